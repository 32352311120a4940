#pragma once
// Sound output for the engine's sound sources. A voice is one playing clip; its id stays valid
// (and simply stops playing) after the clip ends or the voice is stopped.
#include <memory>
#include <string>

namespace qv {

class AudioBackend {
public:
    virtual ~AudioBackend();

    // Starts `clipName` (found as <content dir>/audio/<clip>.ogg or .wav) at `volume` (0..1),
    // looping until stopped when `loop` is set. Returns the new voice's id, or -1 when the clip
    // is missing or unreadable (logged once per clip name).
    virtual int Play(const std::string& clipName, bool loop, float volume) = 0;
    virtual void SetVolume(int voice, float volume) = 0; // clamped to 0..1; unknown voices ignored
    virtual void Stop(int voice) = 0;                    // unknown or finished voices ignored
    virtual bool IsPlaying(int voice) const = 0;
    // Call once per frame with the real frame time; the silent backend advances its voices' clocks.
    virtual void Update(double dt) = 0;
    // Seconds; 0 for a missing clip (logged once per clip name, like Play).
    virtual double ClipLength(const std::string& clipName) = 0;
    // Silences all output while the window is minimised, without touching the voices.
    virtual void SetMuted(bool /*muted*/) {}
};

// The silent backend when `silent`; otherwise one that opens the SDL_mixer device on another
// thread and plays through it once it is open (keeping the voices silently until then). When no
// sound device opens, it logs a warning and stays silent, with the same voices and timing.
std::unique_ptr<AudioBackend> CreateAudioBackend(bool silent, const std::string& contentDir);

} // namespace qv
