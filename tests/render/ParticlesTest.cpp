/*
 * Steps particle systems by hand at fixed time steps and checks what they hold or hand over as
 * billboards. Emitters enter through Play, age in Update and come out through AppendBillboards, so
 * no renderer is needed.
 */
#include "render/Particles.h"

#include <gtest/gtest.h>

namespace {

using qv::ParticleEmitterDesc;
using qv::ParticleSystem;

TEST(Particles, BurstLivesItsLifetimeThenTheSystemIsIdle) {
    ParticleSystem ps(7);
    ParticleEmitterDesc d = ParticleEmitterDesc::Burst({0, 1, 0}, {1, 0, 0, 1}, 25);
    // Equal limits remove the random spread, so all 25 particles expire together.
    d.lifetimeMin = d.lifetimeMax = 0.5f;
    ps.Play(d);
    EXPECT_EQ(ps.ParticleCount(), 25);
    // 29 steps are about 0.483 s, just short of the lifetime; three more make 0.533 s. Step 30
    // falls on 0.5 s, where float rounding could decide either way, so nothing is checked there.
    for (int i = 0; i < 29; ++i) ps.Update(1 / 60.0f);
    EXPECT_EQ(ps.ParticleCount(), 25);
    for (int i = 0; i < 3; ++i) ps.Update(1 / 60.0f);
    EXPECT_EQ(ps.ParticleCount(), 0);
    EXPECT_TRUE(ps.Idle());
}

TEST(Particles, RateEmitsForTheDurationOnly) {
    ParticleSystem ps;
    ParticleEmitterDesc d;
    d.rate = 30;
    d.duration = 1;
    // Particles outlive the 2 s run, so the final count is the total emitted: 30 per second for 1
    // s.
    d.lifetimeMin = d.lifetimeMax = 10;
    ps.Play(d);
    for (int i = 0; i < 120; ++i) ps.Update(1 / 60.0f);
    EXPECT_NEAR(ps.ParticleCount(), 30, 1);
}

TEST(Particles, SameSeedSameParticles) {
    auto run = [](std::uint32_t seed) {
        ParticleSystem ps(seed);
        ps.Play(ParticleEmitterDesc::CoinRain({0, 5, 10}, {2, 0.1f, 1}));
        for (int i = 0; i < 30; ++i) ps.Update(1 / 60.0f);
        std::vector<qv::Billboard> out;
        ps.AppendBillboards(out);
        return out;
    };
    const auto a = run(3), b = run(3), c = run(4);
    ASSERT_FALSE(a.empty());
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i].position, b[i].position);
    EXPECT_NE(a[0].position, c[0].position);
    for (const auto& bb : a) { // coins fall from the box, not up out of it
        EXPECT_LT(bb.position.y, 5.2f);
        EXPECT_NEAR(bb.position.x, 0, 2.5f);
    }
}

TEST(Particles, CullingMaskAndColourFade) {
    ParticleSystem ps;
    ParticleEmitterDesc d = ParticleEmitterDesc::Burst({}, {1, 1, 1, 1}, 5);
    d.layer = 13;
    d.lifetimeMin = d.lifetimeMax = 1;
    ps.Play(d);
    ps.Update(0.5f);
    std::vector<qv::Billboard> out;
    ps.AppendBillboards(out, 1u << 0);
    EXPECT_TRUE(out.empty());
    // The vector is appended to, not replaced; it is still empty here, so 5 is this call's output
    // alone.
    ps.AppendBillboards(out, 1u << 13);
    ASSERT_EQ(out.size(), 5u);
    EXPECT_NEAR(out[0].color.w, 0.5f, 1e-4f); // halfway from opaque to clear
}

} // namespace
