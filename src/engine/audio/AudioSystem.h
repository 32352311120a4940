#pragma once
// The bridge between the scene's sound sources and the sound backend. Each frame it looks at the
// enabled sources on active nodes, in hierarchy order, and keeps one backend voice per playing
// AudioSource:
//   - a source that is playing (isPlaying, enabled, on an active node not marked for removal)
//     and has no voice gets one, with its clip, loop flag and volume;
//   - a source that stops, is switched off, deactivated or destroyed loses its voice;
//   - volume changes follow; a changed clip or loop flag restarts the voice with them;
//   - a one-shot whose clip has ended has isPlaying cleared.
// A source whose clip is empty or missing plays silence: a looping one stays "playing", a
// one-shot ends at once.
//
// The frame's sync runs from the AudioOutput component's late step, so that every change made
// by the frame's per-frame steps and by its tween and timer completions (delayed sounds, voices
// removed by a timer) is heard in the same frame. A node destroyed during the frame is silent
// from that frame's sync on, although it is removed only at the end of the frame.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "scene/Component.h"

namespace qv {

class AudioBackend;
class AudioSource;
class Node;
class Scene;
class SilentAudioBackend;

class AudioSystem {
public:
    // Replaces the backend (stopping every voice): the silent one when `silent` (headless runs,
    // tests), else SDL_mixer, which falls back to silent when no device opens. Clips are found in
    // <contentDir>/audio.
    static void Init(bool silent, const std::string& contentDir);
    // Stops every voice and closes the backend. Sync does nothing until the next Init.
    static void Shutdown();
    static AudioBackend* Backend();      // nullptr before Init
    static SilentAudioBackend* Silent(); // the backend when it is the silent one, else nullptr
    static void SetMuted(bool muted);    // all output, voices untouched (a minimised window)

    // One frame: advances the backend by the real frame time, then brings it in line with the
    // scene's sources (above).
    static void Sync(Scene& scene, double realDeltaSeconds);

    // Enabled sources on active nodes enter and leave the list the sync looks at (AudioSource's
    // enable and disable hooks).
    static void Listen(AudioSource* source);
    static void Unlisten(AudioSource* source);

    // What would be heard: the voices that are playing now, oldest first.
    struct Voice {
        const AudioSource* source = nullptr;
        const Node* node = nullptr;
        std::string clip;
        bool loop = false;
        float volume = 1;
        double elapsed = 0; // seconds since it started (silent backend; 0 with the mixer)
    };
    static std::vector<Voice> Voices();
    // The playing voice of this source; nothing when it has none.
    static std::optional<Voice> VoiceOf(const AudioSource* source);
};

// Drives AudioSystem::Sync once per frame from its late step; one per scene (the builder puts it
// on the "AudioManager" node). Destroying it does not stop the voices: the next Sync, or
// Shutdown, does.
class AudioOutput : public Component {
    QV_COMPONENT(AudioOutput)
public:
    void LateUpdate() override;
};

} // namespace qv
