#include "audio/AudioBackend.h"

#include <chrono>
#include <future>
#include <map>

#include <SDL.h>

#include "audio/MixerAudioBackend.h"
#include "audio/SilentAudioBackend.h"
#include "core/Log.h"

namespace qv {

AudioBackend::~AudioBackend() = default;

namespace {

// Finding and opening a sound device took longer than building the whole scene, so it opens on
// its own thread while the scene is built and the first frames run. Until it is open the silent
// backend keeps the voices; those still sounding then move to the device, from their start.
class OpeningAudioBackend final : public AudioBackend {
public:
    explicit OpeningAudioBackend(const std::string& contentDir)
        : silent_(std::make_unique<SilentAudioBackend>(contentDir)),
          opening_(std::async(std::launch::async, [contentDir] {
              auto mixer = MixerAudioBackend::Open(contentDir);
              SDL_TLSCleanup(); // SDL keeps this thread's error text, which would outlive it
              return mixer;
          })) {}
    ~OpeningAudioBackend() override {
        if (opening_.valid()) opening_.wait(); // a device opened too late is closed with it
    }

    int Play(const std::string& clipName, bool loop, float volume) override {
        Settle();
        const int inner = Current().Play(clipName, loop, volume);
        if (inner < 0) return -1;
        voices_[nextId_] = inner;
        return nextId_++;
    }
    void SetVolume(int voice, float volume) override {
        Settle();
        if (const int inner = Inner(voice); inner >= 0) Current().SetVolume(inner, volume);
    }
    void Stop(int voice) override {
        Settle();
        if (const int inner = Inner(voice); inner >= 0) Current().Stop(inner);
        voices_.erase(voice);
    }
    bool IsPlaying(int voice) const override {
        const int inner = Inner(voice);
        return inner >= 0 && Current().IsPlaying(inner);
    }
    void Update(double dt) override {
        Settle();
        Current().Update(dt);
        for (auto it = voices_.begin(); it != voices_.end();) // what has ended is forgotten
            it = Current().IsPlaying(it->second) ? std::next(it) : voices_.erase(it);
    }
    double ClipLength(const std::string& clipName) override { return Current().ClipLength(clipName); }
    // Kept here, not only passed on: the device may still be opening on its thread.
    void SetMuted(bool muted) override {
        Settle();
        muted_ = muted;
        Current().SetMuted(muted);
    }

private:
    AudioBackend& Current() const {
        if (mixer_) return *mixer_;
        return *silent_;
    }
    int Inner(int voice) const {
        const auto it = voices_.find(voice);
        return it == voices_.end() ? -1 : it->second;
    }
    void Settle() {
        if (!opening_.valid() || opening_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
        mixer_ = opening_.get();
        if (!mixer_) {
            LogWarning("audio: playing silently");
            return;
        }
        for (auto& [id, inner] : voices_) { // in the order they started
            const SilentAudioBackend::Voice* v = silent_->Find(inner);
            inner = v ? mixer_->Play(v->clip, v->loop, v->volume) : -1;
        }
        silent_.reset();
        if (muted_) mixer_->SetMuted(true);
    }

    std::unique_ptr<SilentAudioBackend> silent_;
    std::future<std::unique_ptr<MixerAudioBackend>> opening_;
    std::unique_ptr<MixerAudioBackend> mixer_;
    std::map<int, int> voices_; // this backend's voice ids to those of the one playing them
    int nextId_ = 1;
    bool muted_ = false;
};

} // namespace

std::unique_ptr<AudioBackend> CreateAudioBackend(bool silent, const std::string& contentDir) {
    if (!silent) return std::make_unique<OpeningAudioBackend>(contentDir);
    return std::make_unique<SilentAudioBackend>(contentDir);
}

} // namespace qv
