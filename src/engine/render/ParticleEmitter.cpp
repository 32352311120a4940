/*
 * Registers the ParticleEmitter component and shows its settings to a visitor; the play and stop
 * counters are left out.
 */
#include "render/ParticleEmitter.h"

#include "assets/FieldNames.h"

namespace qv {

QV_REGISTER_COMPONENT(ParticleEmitter);

void ParticleEmitter::Fields(FieldVisitor& v) {
    QV_FIELD(v, preset);
    QV_FIELD(v, color);
    QV_FIELD(v, count);
    QV_FIELD(v, extents);
    QV_FIELD(v, duration);
    QV_FIELD(v, scale);
    QV_FIELD(v, playOnAwake);
}

} // namespace qv
