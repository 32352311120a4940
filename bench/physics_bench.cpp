// One fixed physics step of a busy stage: 60 moving target shapes and one arrow swept through them.
#include "physics/PhysicsWorld.h"

#include <benchmark/benchmark.h>
#include <glm/gtc/constants.hpp>

#include <cmath>

using namespace qv;

namespace {

const glm::quat kIdentity = glm::identity<glm::quat>();

// A closed disc facing along z, with a centre and a rim on each face: 32 segments give 2 × 33 = 66
// vertices and 4 × 32 = 128 triangles.
ShapeDesc Disc(float radius, float depth, int segments) {
    ShapeDesc d;
    d.kind = ShapeDesc::Mesh;
    d.layer = 9;
    for (int face = 0; face < 2; ++face) {
        const float z = face == 0 ? -depth / 2 : depth / 2;
        d.vertices.push_back({0, 0, z});
        for (int i = 0; i < segments; ++i) {
            const float a = 2 * glm::pi<float>() * float(i) / float(segments);
            d.vertices.push_back({radius * std::cos(a), radius * std::sin(a), z});
        }
    }
    // Offset from a vertex of the first face to its twin on the second: with 32 segments, centre 0
    // pairs with 33 and rim vertex 1 with 34.
    const uint32_t ring = uint32_t(segments) + 1;
    for (uint32_t i = 0; i < uint32_t(segments); ++i) {
        const uint32_t a = 1 + i, b = 1 + (i + 1) % uint32_t(segments);
        // Two cap triangles, then two for the side wall, all wound to face outwards; the first cap
        // takes b before a because it faces -z.
        d.indices.insert(d.indices.end(), {0, b, a, ring, ring + a, ring + b, a, b, ring + b, a, ring + b, ring + a});
    }
    return d;
}

// Targets: a third are ring-band meshes, the rest boxes, on a 10 × 6 grid 40 units away; the
// arrow flies through the one at column 5, row 3 again and again.
// kinematic: each target is a kinematic body; otherwise a static shape moved by its transform.
struct Stage {
    PhysicsWorld world;
    // Filled only when kinematic; bodies[i], shapes[i] and homes[i] are then the same target.
    std::vector<BodyId> bodies;
    std::vector<ShapeId> shapes;
    // Rest positions; Frame computes each pose from these, so the sway does not drift.
    std::vector<glm::vec3> homes;
    BodyId arrow;
    float z = 0;
    int frame = 0;
    bool kinematic;

    explicit Stage(bool kinematicTargets) : kinematic(kinematicTargets) {
        ShapeDesc box;
        box.kind = ShapeDesc::Box;
        box.size = {1.5f, 1.5f, 0.1f};
        box.layer = 9;
        const ShapeDesc disc = Disc(1, 0.05f, 32);
        for (int i = 0; i < 60; ++i) {
            const glm::vec3 home{float(i % 10) * 3.5f - 15.75f, float(i / 10) * 3.5f - 8.75f, 40};
            homes.push_back(home);
            // Left default in the static case, so the shape is added without a body of its own.
            BodyId body;
            if (kinematic) {
                BodyDesc bd;
                bd.isKinematic = true;
                body = world.AddBody(bd, home, kIdentity);
                bodies.push_back(body);
            }
            shapes.push_back(world.AddShape(i % 3 == 0 ? disc : box, home, kIdentity, glm::vec3(1), body));
        }
        BodyDesc bd;
        bd.isKinematic = true;
        // Column 5, row 3 is i = 35, a box centred at (1.75, 1.75) with half-width 0.75; a sway of
        // at most 0.3 keeps it in the arrow's path.
        arrow = world.AddBody(bd, {1.75f, 1.8f, 0}, kIdentity);
        ShapeDesc tip;
        tip.radius = 0.05f;
        world.AddShape(tip, {1.75f, 1.8f, 0}, kIdentity, glm::vec3(1), arrow);
        world.Step();
    }

    void Frame() {
        ++frame;
        const float t = float(frame) * 0.02f;
        for (size_t i = 0; i < homes.size(); ++i) {
            const glm::vec3 p = homes[i] + glm::vec3(0.3f * std::sin(t + float(i)), 0, 0);
            const glm::quat r = glm::angleAxis(t, glm::vec3(0, 0, 1));
            if (kinematic) world.SetBodyPose(bodies[i], p, r);
            else world.SetShapePose(shapes[i], p, r, glm::vec3(1));
        }
        // That is 3 units a step, from 39 to 42 across the thin target at 40, so only a swept test
        // can meet it. Past 60 the arrow restarts, 21 steps a round, with teleport marking the
        // jump back as no flight.
        z += 150 * 0.02f; // 150 units per second
        bool teleport = false;
        if (z > 60) {
            z = 0;
            teleport = true;
        }
        world.SetBodyPose(arrow, {1.75f, 1.8f, z}, kIdentity, teleport);
        world.Step(0.02f);
    }
};

// Frame() also sets the 61 poses, so the timing holds that cost as well as the step.
void BM_Step(benchmark::State& state) {
    Stage stage(state.range(0) != 0);
    size_t events = 0;
    for (auto _ : state) {
        stage.Frame();
        events += stage.world.Events().size();
    }
    state.counters["events/step"] = benchmark::Counter(double(events) / double(state.iterations()));
    state.SetLabel(state.range(0) ? "60 kinematic targets + swept arrow" : "60 moved static targets + swept arrow");
}
BENCHMARK(BM_Step)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

} // namespace
