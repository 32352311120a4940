#pragma once
// Small stages for the hit resolution: real physics, targets built in code, and an arrow that a
// test component moves by its transform each frame, as the flight does.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Games/Arrow.h"
#include "Games/TargetPrefab.h"
#include "Manager/_GameManager.h"
#include "components/Collider.h"
#include "components/MeshFilter.h"
#include "components/Renderer.h"
#include "components/Rigidbody.h"
#include "core/Log.h"
#include "physics/PhysicsSystem.h"
#include "scene/SceneFixture.h"

namespace hitstest {

// Moves the arrow straight on each frame until the shot has ended. The arrow's own flight step
// stops at a target for rings, animals and hostages (stopOnStick) and at the end of the shot;
// here the end is seen in the log, and the arrow is then left in the Finish state as ShootEnd
// leaves it.
class Flight : public qv::Component {
    QV_COMPONENT(Flight)
public:
    qv::Vec3 velocity{0, 0, 150};
    bool stopOnStick = false;
    const qv::LogCapture* capture = nullptr;
    Arrow* arrow = nullptr;
    qv::Node* startParent = nullptr;

    void Update() override;
};

class HitsTest : public qvtest::SceneTest {
protected:
    HitsTest();

    // A target root on layer 9 with its TargetPrefab, at world position at.
    qv::Node* Target(const std::string& name, qv::Vec3 at, const TargetPrefabData& data);
    // A box collision shape on layer 9 under parent.
    qv::Node* Shape(qv::Node* parent, const std::string& name, qv::Vec3 local, qv::Vec3 size = {1, 1, 0.02f});
    // An untargeted shape on layer 9 at the scene's root ("Air", "Plane").
    qv::Node* Backstop(const std::string& name, qv::Vec3 at, qv::Vec3 size = {20, 20, 0.1f});
    // A shot at z = 0 in flight, moving along +Z; the tip is a small sphere on the arrow's node.
    Arrow* Shoot(qv::Vec3 from, bool stopOnStick = false, float speed = 150);
    void Frames(int count, float dt = 1.0f / 60) { qvtest::SceneTest::Frames(count, dt); }
    // The ShootEnd requests logged since the capture began, in order.
    std::vector<std::string> Requests() const;

    qv::LogCapture capture;
    qv::Node* targetParent = nullptr;
    _GameManager* game = nullptr;
};

// The shot of HitsTest::Shoot in any scene; its flight watches capture for the end of the shot.
Arrow* MakeArrow(qv::Scene& scene, const qv::LogCapture& capture, qv::Vec3 from, bool stopOnStick = false,
                 float speed = 150);

// The first request's text for a ShootEnd(camera) with those scores.
std::string Request(bool camera, int ring, int animal, int hostage, int targets);

} // namespace hitstest
