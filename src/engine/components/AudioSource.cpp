/*
 * Keeps the source on the sound system's list while enabled. Disabling clears isPlaying, so
 * re-enabling stays silent unless playOnAwake is set.
 */
#include "components/AudioSource.h"

#include "audio/AudioSystem.h"

namespace qv {

QV_REGISTER_COMPONENT(AudioSource);

void AudioSource::OnEnable() {
    AudioSystem::Listen(this);
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
    Stop();
    AudioSystem::Unlisten(this);
}

void AudioSource::Fields(FieldVisitor& v) {
    QV_FIELD(v, clip);
    QV_FIELD(v, loop);
    QV_FIELD(v, volume);
    QV_FIELD(v, playOnAwake);
}

} // namespace qv
