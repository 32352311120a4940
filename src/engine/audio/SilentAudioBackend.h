#pragma once
// Plays nothing but keeps every voice and its clock as if it did: a voice that does not loop
// stops when its clip's length has elapsed. Used headless and when no sound device opens.
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "audio/AudioBackend.h"
#include "audio/ClipCatalog.h"

namespace qv {

class SilentAudioBackend final : public AudioBackend {
public:
    explicit SilentAudioBackend(std::string contentDir);

    int Play(const std::string& clipName, bool loop, float volume) override;
    void SetVolume(int voice, float volume) override;
    void Stop(int voice) override;
    bool IsPlaying(int voice) const override;
    void Update(double dt) override;
    double ClipLength(const std::string& clipName) override;

    // What would be heard, for tests and state dumps.
    struct Voice {
        std::string clip;
        bool loop = false;
        float volume = 1.0f;
        double elapsed = 0.0; // seconds since it started
        double length = 0.0;  // the clip's length
    };
    const Voice* Find(int voice) const; // nullptr once it has stopped
    std::vector<int> Playing() const;   // ids of the playing voices, oldest first

private:
    // The clip's length, read once; nothing when it is missing or unreadable (logged once).
    std::optional<double> Length(const std::string& clipName);

    ClipCatalog catalog_;
    std::unordered_map<std::string, std::optional<double>> lengths_;
    std::map<int, Voice> voices_; // ordered by id, which is start order
    int nextId_ = 1;
};

} // namespace qv
