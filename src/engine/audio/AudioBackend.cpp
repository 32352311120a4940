#include "audio/AudioBackend.h"

#include "audio/MixerAudioBackend.h"
#include "audio/SilentAudioBackend.h"
#include "core/Log.h"

namespace qv {

AudioBackend::~AudioBackend() = default;

std::unique_ptr<AudioBackend> CreateAudioBackend(bool silent, const std::string& contentDir) {
    if (!silent) {
        if (auto mixer = MixerAudioBackend::Open(contentDir)) return mixer;
        LogWarning("audio: playing silently");
    }
    return std::make_unique<SilentAudioBackend>(contentDir);
}

} // namespace qv
