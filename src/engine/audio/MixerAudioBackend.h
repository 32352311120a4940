#pragma once
// Plays voices through SDL_mixer: 44.1 kHz stereo, one mixer channel per voice (64 to start,
// more when they are all busy). Clips are decoded into memory on first use and kept.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "audio/AudioBackend.h"
#include "audio/ClipCatalog.h"

struct Mix_Chunk;

namespace qv {

class MixerAudioBackend final : public AudioBackend {
public:
    // Opens the sound device; nullptr, with the reason logged, when it cannot (or when another
    // mixer backend already holds it: SDL_mixer has one device per process).
    static std::unique_ptr<MixerAudioBackend> Open(const std::string& contentDir);
    ~MixerAudioBackend() override;
    MixerAudioBackend(const MixerAudioBackend&) = delete;
    MixerAudioBackend& operator=(const MixerAudioBackend&) = delete;

    int Play(const std::string& clipName, bool loop, float volume) override;
    void SetVolume(int voice, float volume) override;
    void Stop(int voice) override;
    bool IsPlaying(int voice) const override;
    void Update(double dt) override;
    double ClipLength(const std::string& clipName) override;
    void SetMuted(bool muted) override;

private:
    explicit MixerAudioBackend(std::string contentDir);
    Mix_Chunk* Chunk(const std::string& clipName); // nullptr when missing (logged once)
    int FreeChannel();                             // -1 when no more can be allocated
    int ChannelOf(int voice) const;                // -1 unless the voice still holds one

    ClipCatalog catalog_;
    std::unordered_map<std::string, Mix_Chunk*> chunks_; // nullptr remembers a missing clip
    std::vector<int> channelVoice_;                      // voice id per channel, 0 for none
    std::unordered_map<int, int> voiceChannel_;
    int nextId_ = 1;
    int frameBytes_ = 4; // bytes per sample frame of the opened device
    int frequency_ = 44100;
    int unmutedVolume_ = -1; // the master volume to go back to, while muted
};

} // namespace qv
