#pragma once
// Targets built in code under the target parent of a game manager, played through whole
// headless frames of 1/60 s. Pattern time 0 is the end of the first frame: the component's first
// run starts a 0.01 s timer that the same frame's tween phase completes, so the pattern starts
// there and its first tweens advance from the second frame on.
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Games/TargetAnimation.h"
#include "Games/TargetPrefab.h"
#include "Manager/_GameManager.h"
#include "scene/SceneFixture.h"

namespace motiontest {

using qv::Vec3;
constexpr float kFrame = 1.0f / 60;

// Signed angle in (-180, 180].
inline float Signed(float degrees) {
    const float a = qv::WrapAngle360(degrees);
    return a > 180 ? a - 360 : a;
}

// Angle between two orientations, degrees.
inline float AngleBetween(const qv::Quat& a, const qv::Quat& b) {
    const float d = std::fabs(glm::dot(glm::normalize(a), glm::normalize(b)));
    return 2 * std::acos(std::min(1.0f, d)) * 57.29578f;
}

struct Target {
    qv::Node* node = nullptr;
    TargetPrefab* prefab = nullptr;
    TargetAnimation* anim = nullptr;
};

class MotionTest : public qvtest::SceneTest {
protected:
    MotionTest() {
        gm = scene.CreateNode("GameManager")->AddComponent<_GameManager>();
        parent = scene.CreateNode("TargetParent");
        gm->TargetParent = parent;
    }

    // A target at pos facing euler, its pattern set by `set`, its starting pose recorded.
    Target Make(const std::string& name, Vec3 pos, const std::function<void(TargetAnimation&)>& set,
                Vec3 euler = Vec3(0)) {
        qv::Node* n = scene.CreateNode(name, parent);
        n->localPosition = pos;
        n->SetLocalEulerAngles(euler);
        Target t{n, n->AddComponent<TargetPrefab>(), n->AddComponent<TargetAnimation>()};
        set(*t.anim);
        t.anim->SaveInitialState();
        return t;
    }

    static void Steps(TargetAnimation& a, std::vector<std::pair<int, int>> steps) {
        a.AnimationNumber = int(steps.size());
        a.AnimationList_Move.clear();
        a.AnimationList_Rotate.clear();
        for (auto [m, r] : steps) {
            a.AnimationList_Move.push_back(Animation_Move(m));
            a.AnimationList_Rotate.push_back(Animation_Rotate(r));
        }
    }

    void Play() {
        scene.Frame(kFrame);
        now = 0;
    }
    // Runs whole frames until the pattern time is t (never backwards).
    void RunTo(float t) {
        const int frames = int(std::lround((t - now) * 60));
        for (int i = 0; i < frames; ++i) scene.Frame(kFrame);
        now += float(frames) * kFrame;
    }
    // As the game pauses and resumes its targets while an arrow flies.
    static void Pause(TargetAnimation& a) {
        qv::DOPause(a.node());
        a.Ga_Wait.Pause();
        a.IsPause = true;
    }
    static void Resume(TargetAnimation& a) {
        qv::DOPlay(a.node());
        a.Ga_Wait.Play();
        a.IsPause = false;
    }

    _GameManager* gm = nullptr;
    qv::Node* parent = nullptr;
    float now = 0;
};

} // namespace motiontest
