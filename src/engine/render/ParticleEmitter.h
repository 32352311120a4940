#pragma once
// An effect on a node: a preset burst of particles at the node's world position, on its layer.
// The scene renderer starts and advances it in the window build; headless it only counts its
// plays, so effect prefabs behave the same in tests.
#include <string>

#include "core/Math.h"
#include "scene/Component.h"

namespace qv {

class ParticleEmitter : public Component {
    QV_COMPONENT(ParticleEmitter)
public:
    std::string preset = "Burst"; // "Burst" (a puff of fragments), "Sparkle", "CoinRain"; others play as Burst
    Color color = Color::White(); // Burst and Sparkle
    int count = 40;               // Burst: particles at once
    Vec3 extents{1, 0.2f, 1};     // CoinRain: half extents of the box the coins fall from
    float duration = 1.5f;        // CoinRain: seconds of coins
    float scale = 1;              // the whole effect's size (particles, speeds, spread); far targets need bigger ones
    bool playOnAwake = true;      // plays each time the component is enabled on an active node

    void Play() { ++playRequests_; } // starts once more (a running play goes on)
    void Stop() { ++stopRequests_; } // ends emission; live particles fade out as they would
    int playRequests() const { return playRequests_; }
    int stopRequests() const { return stopRequests_; }

    void OnEnable() override {
        if (playOnAwake) Play();
    }
    void Fields(FieldVisitor& v) override;

private:
    int playRequests_ = 0, stopRequests_ = 0;
};

} // namespace qv
