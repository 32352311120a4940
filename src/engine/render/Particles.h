#pragma once
// A small CPU particle system for effects: bursts, sparkles, coin rain. Headless and seeded, so
// it behaves the same in tests; the renderer draws its particles as billboards.
#include <cstdint>
#include <random>
#include <vector>

#include <glm/glm.hpp>

#include "render/RenderTypes.h"

namespace qv {

struct ParticleEmitterDesc {
    glm::vec3 position{0.0f};
    enum class Shape { Point, Sphere, Box } shape = Shape::Point;
    glm::vec3 extents{0.0f}; // Sphere: x = radius; Box: half extents
    int burst = 0;           // particles emitted at once when the emitter starts
    float rate = 0.0f;       // particles per second afterwards
    float duration = 1.0f;   // seconds of emission at `rate`
    bool loop = false;       // keep emitting at `rate` until stopped
    float lifetimeMin = 0.5f, lifetimeMax = 1.0f;
    glm::vec3 direction{0.0f, 1.0f, 0.0f};
    float spreadDegrees = 180.0f; // cone half angle around direction (180 = every way)
    float speedMin = 1.0f, speedMax = 3.0f;
    glm::vec3 gravity{0.0f, -4.0f, 0.0f};
    float drag = 0.0f; // per second
    float sizeStart = 0.2f, sizeEnd = 0.0f;
    glm::vec4 colorStart{1.0f}, colorEnd{1.0f, 1.0f, 1.0f, 0.0f};
    float spinMin = 0.0f, spinMax = 0.0f; // degrees per second
    TextureHandle texture;                // 0 = soft round dot
    int layer = 0;

    // Presets: a puff of fragments, a twinkle of sparks, and coins falling from a box above `centre`.
    static ParticleEmitterDesc Burst(glm::vec3 at, glm::vec4 color, int count = 40);
    static ParticleEmitterDesc Sparkle(glm::vec3 at, glm::vec4 color = {1.0f, 0.92f, 0.5f, 1.0f});
    static ParticleEmitterDesc CoinRain(glm::vec3 centre, glm::vec3 halfExtents, float seconds = 1.5f);
};

class ParticleSystem {
public:
    explicit ParticleSystem(std::uint32_t seed = 1) : rng_(seed) {}

    int Play(const ParticleEmitterDesc& desc);    // returns an emitter id
    void Stop(int emitterId, bool clear = false); // ends emission; clear also drops its live particles
    void Clear();
    void Update(float dt);
    // Appends the live particles of emitters on layers in the mask, for a camera pass.
    void AppendBillboards(std::vector<Billboard>& out, std::uint32_t cullingMask = 0xFFFFFFFFu) const;
    int ParticleCount() const { return int(particles_.size()); }
    bool Idle() const; // nothing alive and nothing left to emit

private:
    struct Emitter {
        int id;
        ParticleEmitterDesc desc;
        float age = 0, carry = 0;
        bool stopped = false;
    };
    struct Particle {
        int emitter;
        glm::vec3 pos, vel;
        float age, life, rotation, spin;
    };
    void Emit(const Emitter& e);
    float Uniform(float a, float b);

    std::mt19937 rng_;
    std::vector<Emitter> emitters_;
    std::vector<Particle> particles_;
    int nextId_ = 1;
};

} // namespace qv
