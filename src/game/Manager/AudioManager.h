#pragma once
// The game's sounds: one piece of music at a time and any number of effects. Each sound plays on
// a voice of its own, a child node of the manager's node named after its AudioEnum member, with
// an AudioSource holding the clip, the loop flag and the volume (the engine's AudioSystem makes
// them heard). Volumes follow the player's music and sound switches.
#include "Manager/AudioEnum.h"
#include "scene/Node.h"

class AudioManager : public qv::Component {
    QV_COMPONENT(AudioManager)
public:
    static AudioManager* _inst;
    qv::Ref<qv::Node> BGM; // the voice of the current music; absent when none plays

    // How long an effect's voice lives, whether or not its clip has ended.
    static constexpr float EffectLifetime = 5.0f;

    void Awake() override;
    void OnDestroy() override;
    void Update() override; // keeps music and loop volumes in line with the switches
    // Plays audioEnum (or, with Des, removes its first voice); a non-zero wait_time does the same
    // that many seconds later. Music replaces the current music; effects live EffectLifetime s.
    void CreateAudio(AudioEnum audioEnum, bool Des = false, float wait_time = 0);
    // Silences every voice but the music, and drops the sounds still waiting to start: what a
    // finished stage started ends with it.
    void StopSounds();

private:
    void Play(const AudioInfo& info);
    void Stop(const AudioInfo& info);
    bool warnedNoCatalogue_ = false;
    int generation_ = 0; // a delayed sound made before the last StopSounds does not start
};
