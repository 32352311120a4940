/*
 * Registers the four collider shapes and lists their fields for a visitor. Each shape visits the
 * Collider base first, so isTrigger comes ahead of its own fields; a new shape must make that call
 * too, or its trigger flag is left out.
 */
#include "components/Collider.h"

namespace qv {

QV_REGISTER_COMPONENT(SphereCollider);
QV_REGISTER_COMPONENT(BoxCollider);
QV_REGISTER_COMPONENT(CapsuleCollider);
QV_REGISTER_COMPONENT(MeshCollider);

void SphereCollider::Fields(FieldVisitor& v) {
    Collider::Fields(v);
    QV_FIELD(v, center);
    QV_FIELD(v, radius);
}

void BoxCollider::Fields(FieldVisitor& v) {
    Collider::Fields(v);
    QV_FIELD(v, center);
    QV_FIELD(v, size);
}

void CapsuleCollider::Fields(FieldVisitor& v) {
    Collider::Fields(v);
    QV_FIELD(v, center);
    QV_FIELD(v, radius);
    QV_FIELD(v, height);
    QV_FIELD(v, direction);
}

void MeshCollider::Fields(FieldVisitor& v) {
    Collider::Fields(v);
    QV_FIELD(v, convex);
}

} // namespace qv
