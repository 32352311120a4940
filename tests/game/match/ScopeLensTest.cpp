// The view in a mounted scope's lens: it looks where the aim does and magnifies more than the
// screen around it, more as the bow draws and more with a better scope.
#include "Games/ScopeLens.h"

#include "MatchFixture.h"

namespace {

class ScopeLensTest : public MatchTest {
protected:
    // The lens camera's zoom over the undrawn world view's (focal length over sensor width).
    float Magnification(const ScopeLens* lens) const {
        const qv::Camera* cam = lens->lensCamera;
        const qv::Camera* world = player->WorldCamera;
        return (cam->focalLength / cam->sensorSize.x) / (world->focalLength / 36.0f);
    }
    ScopeLens* Mount(const char* scope) {
        qv::Node* n = assets->Instantiate(scope, player->MagnifierMass, scene.get());
        return n ? n->GetComponent<ScopeLens>() : nullptr;
    }
};

TEST_F(ScopeLensTest, TheLensLooksAtTheAimAndZoomsWithTheDrawAndTheScope) {
    Equip(100, 0, 0, 50);
    ScopeLens* lens = Mount("Scope_1");
    ScopeLens* better = Mount("Scope_4");
    ASSERT_TRUE(lens && better && lens->lensCamera);
    Frames(2);
    const float rest = Magnification(lens);
    EXPECT_GT(rest, 1.5f) << "the lens magnifies the undrawn view already";
    EXPECT_GT(Magnification(better), rest) << "a better scope magnifies more";

    Frame({Down()});
    ASSERT_GE(FramesUntil([this] { return player->playerState == PlayerState::Aim; }), 0);
    Frames(1);
    // At full draw the world view zooms by the scope's catalogue distance, and the lens on top.
    const float worldZoom = 36.0f / player->WorldCamera->sensorSize.x;
    EXPECT_GT(worldZoom, 1.1f);
    EXPECT_NEAR(Magnification(lens), rest * worldZoom, rest * 0.01f);

    // Its view's centre is the aim point.
    const qv::Node* cam = lens->lensCamera->node();
    const qv::Vec3 toAim = glm::normalize(player->Cube->position() - cam->position());
    EXPECT_GT(glm::dot(cam->forward(), toAim), 0.9999f);
}

} // namespace
