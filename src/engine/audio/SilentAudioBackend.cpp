/*
 * Simulates playback without a device. Play looks up the clip's length through the cache in Length
 * and adds a voice under a new id; Update advances the clocks and erases voices that have run out.
 * A voice is therefore playing exactly as long as it is in voices_, which is what IsPlaying, Find
 * and Playing rely on.
 */
#include "audio/SilentAudioBackend.h"

#include <algorithm>
#include <cmath>

#include "audio/ClipFile.h"

namespace qv {

namespace {

float ClampVolume(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }

} // namespace

SilentAudioBackend::SilentAudioBackend(std::string contentDir) : catalog_(std::move(contentDir)) {}

std::optional<double> SilentAudioBackend::Length(const std::string& clipName) {
    const auto cached = lengths_.find(clipName);
    if (cached != lengths_.end()) return cached->second;
    std::optional<double> length;
    const std::string path = catalog_.Locate(clipName);
    if (!path.empty()) {
        std::string why;
        length = ReadClipDuration(path, &why);
        if (!length) catalog_.ReportUnreadable(clipName, path, why);
    }
    // A failed lookup is cached as an empty optional, so the file is read and reported just once.
    lengths_.emplace(clipName, length);
    return length;
}

int SilentAudioBackend::Play(const std::string& clipName, bool loop, float volume) {
    const std::optional<double> length = Length(clipName);
    if (!length) return -1;
    const int id = nextId_++;
    voices_.emplace(id, Voice{clipName, loop, ClampVolume(volume), 0.0, *length});
    return id;
}

void SilentAudioBackend::SetVolume(int voice, float volume) {
    const auto it = voices_.find(voice);
    if (it != voices_.end()) it->second.volume = ClampVolume(volume);
}

void SilentAudioBackend::Stop(int voice) { voices_.erase(voice); }

bool SilentAudioBackend::IsPlaying(int voice) const { return voices_.count(voice) != 0; }

void SilentAudioBackend::Update(double dt) {
    if (!(dt > 0.0)) return; // also refuses NaN
    for (auto it = voices_.begin(); it != voices_.end();) {
        Voice& v = it->second;
        // A clip of 1.0 s stepped by 0.5 ends on the second step, when elapsed equals length.
        // Looping voices are not wrapped, so their elapsed keeps growing past length.
        v.elapsed += dt;
        if (!v.loop && v.elapsed >= v.length) it = voices_.erase(it);
        else ++it;
    }
}

double SilentAudioBackend::ClipLength(const std::string& clipName) { return Length(clipName).value_or(0.0); }

// The pointer stays valid until the voice is erased by Stop or Update; adding other voices does
// not move map entries.
const SilentAudioBackend::Voice* SilentAudioBackend::Find(int voice) const {
    const auto it = voices_.find(voice);
    return it == voices_.end() ? nullptr : &it->second;
}

std::vector<int> SilentAudioBackend::Playing() const {
    std::vector<int> ids;
    ids.reserve(voices_.size());
    for (const auto& [id, v] : voices_) ids.push_back(id);
    return ids;
}

} // namespace qv
