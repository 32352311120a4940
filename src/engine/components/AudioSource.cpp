#include "components/AudioSource.h"

namespace qv {

QV_REGISTER_COMPONENT(AudioSource);

void AudioSource::Fields(FieldVisitor& v) {
    QV_FIELD(v, clip);
    QV_FIELD(v, loop);
    QV_FIELD(v, volume);
    QV_FIELD(v, playOnAwake);
}

} // namespace qv
