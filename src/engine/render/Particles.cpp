/*
 * Simulates particles on the CPU and turns them into billboards. Play stores a copy of a
 * description as an emitter and fires its burst; Update then emits at the given rate, moves the
 * particles and removes what has finished, and AppendBillboards reads the result. Particles name
 * their emitter by id and look up gravity, drag, size and colour in it, so an emitter must stay
 * until its last particle is gone.
 */
#include "render/Particles.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "render/CameraMath.h"

namespace qv {

ParticleEmitterDesc ParticleEmitterDesc::Burst(glm::vec3 at, glm::vec4 color, int count) {
    ParticleEmitterDesc d;
    d.position = at;
    d.burst = count;
    d.duration = 0.0f;
    d.lifetimeMin = 0.4f;
    d.lifetimeMax = 0.9f;
    d.speedMin = 2.0f;
    d.speedMax = 5.0f;
    d.drag = 1.5f;
    d.sizeStart = 0.25f;
    d.sizeEnd = 0.05f;
    d.colorStart = color;
    // The same colour with alpha 0, so fragments fade out without changing hue.
    d.colorEnd = glm::vec4(glm::vec3(color), 0.0f);
    d.spinMin = -180.0f;
    d.spinMax = 180.0f;
    return d;
}

ParticleEmitterDesc ParticleEmitterDesc::Sparkle(glm::vec3 at, glm::vec4 color) {
    ParticleEmitterDesc d;
    d.position = at;
    d.shape = Shape::Sphere;
    d.extents = glm::vec3(0.5f);
    d.burst = 6;
    // At this rate 0.6 seconds of emission adds about 12 particles to the 6 that start at once.
    d.rate = 20.0f;
    d.duration = 0.6f;
    d.lifetimeMin = 0.3f;
    d.lifetimeMax = 0.6f;
    d.speedMin = 0.1f;
    d.speedMax = 0.5f;
    d.gravity = glm::vec3(0.0f);
    d.sizeStart = 0.15f;
    d.sizeEnd = 0.0f;
    d.colorStart = color;
    d.colorEnd = glm::vec4(1.0f, 1.0f, 1.0f, 0.0f);
    return d;
}

ParticleEmitterDesc ParticleEmitterDesc::CoinRain(glm::vec3 centre, glm::vec3 halfExtents, float seconds) {
    ParticleEmitterDesc d;
    d.position = centre;
    d.shape = Shape::Box;
    d.extents = halfExtents;
    d.rate = 30.0f;
    d.duration = seconds;
    d.lifetimeMin = 1.2f;
    d.lifetimeMax = 1.8f;
    d.direction = glm::vec3(0.0f, -1.0f, 0.0f);
    d.spreadDegrees = 10.0f;
    d.speedMin = 1.0f;
    d.speedMax = 2.0f;
    d.gravity = glm::vec3(0.0f, -6.0f, 0.0f);
    d.sizeStart = d.sizeEnd = 0.3f;
    d.colorStart = {1.0f, 0.82f, 0.2f, 1.0f};
    d.colorEnd = {1.0f, 0.7f, 0.1f, 0.8f};
    d.spinMin = -360.0f;
    d.spinMax = 360.0f;
    return d;
}

// An empty or reversed range returns a, since the standard distribution requires a <= b; equal
// limits thus give a fixed value.
float ParticleSystem::Uniform(float a, float b) {
    if (b <= a) return a;
    return std::uniform_real_distribution<float>(a, b)(rng_);
}

int ParticleSystem::Play(const ParticleEmitterDesc& desc) {
    Emitter e{nextId_++, desc};
    for (int i = 0; i < desc.burst; ++i) Emit(e);
    emitters_.push_back(e);
    return e.id;
}

// Only marks the emitter; Update removes it once its particles are gone. An unknown id has no
// effect.
void ParticleSystem::Stop(int id, bool clear) {
    for (auto& e : emitters_)
        if (e.id == id) e.stopped = true;
    if (clear) std::erase_if(particles_, [id](const Particle& p) { return p.emitter == id; });
}

// nextId_ keeps counting, so an id from before cannot match a later emitter.
void ParticleSystem::Clear() {
    emitters_.clear();
    particles_.clear();
}

void ParticleSystem::Emit(const Emitter& e) {
    const auto& d = e.desc;
    glm::vec3 offset(0.0f);
    if (d.shape == ParticleEmitterDesc::Shape::Sphere) {
        glm::vec3 v;
        // Redraws points of the cube that fall outside the unit ball, which leaves the rest evenly
        // spread through the ball.
        do v = {Uniform(-1, 1), Uniform(-1, 1), Uniform(-1, 1)};
        while (glm::dot(v, v) > 1.0f);
        offset = v * d.extents.x;
    } else if (d.shape == ParticleEmitterDesc::Shape::Box) {
        offset = {Uniform(-d.extents.x, d.extents.x), Uniform(-d.extents.y, d.extents.y),
                  Uniform(-d.extents.z, d.extents.z)};
    }
    // A direction inside the cone: uniform in solid angle around the axis.
    const glm::vec3 axis = glm::length(d.direction) > 1e-6f ? glm::normalize(d.direction) : glm::vec3(0, 1, 0);
    // Equal steps of z cover equal areas on a sphere, so drawing z evenly from cosMax to 1 avoids
    // crowding at the axis. A spread of 0 gives exactly the axis, 180 the whole sphere.
    const float cosMax = std::cos(glm::radians(std::clamp(d.spreadDegrees, 0.0f, 180.0f)));
    const float z = Uniform(cosMax, 1.0f), phi = Uniform(0.0f, glm::two_pi<float>());
    const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    // The helper must not be parallel to the axis, or the cross product would be zero and could
    // not be normalised.
    const glm::vec3 helper = std::abs(axis.y) < 0.99f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
    const glm::vec3 u = glm::normalize(glm::cross(helper, axis)), v = glm::cross(axis, u);
    const glm::vec3 dir = axis * z + (u * std::cos(phi) + v * std::sin(phi)) * r;
    particles_.push_back({e.id, d.position + offset, dir * Uniform(d.speedMin, d.speedMax), 0.0f,
                          Uniform(d.lifetimeMin, d.lifetimeMax), Uniform(0.0f, 360.0f), Uniform(d.spinMin, d.spinMax)});
}

void ParticleSystem::Update(float dt) {
    if (dt <= 0.0f) return;
    for (auto& e : emitters_) {
        e.age += dt;
        const bool emitting = !e.stopped && (e.desc.loop || e.age <= e.desc.duration + dt);
        if (emitting && e.desc.rate > 0.0f) {
            // The part of this step that lies within the duration: with 0.6 seconds and steps of
            // 0.25, the third step counts only 0.1.
            const float span = e.desc.loop ? dt : std::max(0.0f, std::min(e.age, e.desc.duration) - (e.age - dt));
            // Fractions carry over between steps: 20 per second at 0.016 s adds 0.32, so the
            // fourth step reaches 1.28, emits one and keeps 0.28.
            e.carry += e.desc.rate * span;
            while (e.carry >= 1.0f) {
                Emit(e);
                e.carry -= 1.0f;
            }
        }
    }
    for (auto& p : particles_) {
        const Emitter* e = nullptr;
        for (const auto& em : emitters_)
            if (em.id == p.emitter) e = &em;
        p.age += dt;
        if (e) {
            p.vel += e->desc.gravity * dt;
            // The factor stops at 0, as a long step with strong drag would otherwise reverse the
            // velocity.
            p.vel *= std::max(0.0f, 1.0f - e->desc.drag * dt);
        }
        p.pos += p.vel * dt;
        p.rotation += p.spin * dt;
    }
    // Dead particles go first, so an emitter whose last one died in this step can be removed in
    // the same step.
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.life; });
    // Emitters that will emit no more and have no live particles are done.
    std::erase_if(emitters_, [this](const Emitter& e) {
        const bool done = e.stopped || (!e.desc.loop && e.age > e.desc.duration);
        return done &&
               std::none_of(particles_.begin(), particles_.end(), [&](const Particle& p) { return p.emitter == e.id; });
    });
}

void ParticleSystem::AppendBillboards(std::vector<Billboard>& out, std::uint32_t mask) const {
    for (const auto& p : particles_) {
        const Emitter* e = nullptr;
        for (const auto& em : emitters_)
            if (em.id == p.emitter) e = &em;
        if (!e || !InCullingMask(mask, e->desc.layer)) continue;
        // Fraction of the life used, with a floor that avoids dividing by zero. Halfway, a Burst
        // particle has shrunk from 0.25 to 0.15.
        const float t = std::clamp(p.age / std::max(p.life, 1e-6f), 0.0f, 1.0f);
        Billboard b;
        b.position = p.pos;
        b.size = glm::vec2(e->desc.sizeStart + (e->desc.sizeEnd - e->desc.sizeStart) * t);
        b.rotation = p.rotation;
        b.color = glm::mix(e->desc.colorStart, e->desc.colorEnd, t);
        b.texture = e->desc.texture;
        out.push_back(b);
    }
}

bool ParticleSystem::Idle() const { return particles_.empty() && emitters_.empty(); }

} // namespace qv
