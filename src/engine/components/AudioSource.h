#pragma once
// A non-positional sound source. Play and Stop keep the state the sound backend reads.
#include <string>

#include "scene/Component.h"

namespace qv {

class AudioSource : public Component {
    QV_COMPONENT(AudioSource)
public:
    std::string clip; // clip name, found in content/audio
    bool loop = false;
    float volume = 1;         // 0..1
    bool playOnAwake = false; // plays whenever the source becomes enabled on an active node
    bool isPlaying = false;   // runtime

    void Play() { isPlaying = true; }
    void Stop() { isPlaying = false; }
    // An enabled source on an active node is on the sound system's list: its sync looks at
    // these, not at every component of the scene.
    void OnEnable() override;
    void OnDisable() override;             // a switched-off source is silent
    void Fields(FieldVisitor& v) override; // the authored values only

    size_t listSlot = size_t(-1); // its place on that list, kept by the sound system
};

} // namespace qv
