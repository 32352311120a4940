/*
 * Registers the body component and visits its five authored settings, leaving both velocities out.
 */
#include "components/Rigidbody.h"

namespace qv {

QV_REGISTER_COMPONENT(Rigidbody);

void Rigidbody::Fields(FieldVisitor& v) {
    QV_FIELD(v, mass);
    QV_FIELD(v, drag);
    QV_FIELD(v, angularDrag);
    QV_FIELD(v, useGravity);
    QV_FIELD(v, isKinematic);
}

} // namespace qv
