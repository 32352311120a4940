#pragma once
// The built-in player's hands in a stage: it presses to draw, drags the pointer to bring the aim
// onto the target it chose (the aim has inertia, so it drags toward the offset it wants and then
// brings the drift to rest), holds still, and lifts to loose. It reads the game to decide but acts
// only through pointer events, as a person's finger would.
#include <random>
#include <vector>

#include "autoplay/ShotModel.h"
#include "input/Input.h"
#include "scene/Node.h"

class TargetPrefab;

namespace qv::app::autoplay {

// How well the built-in player shoots, from --skill (0..1).
struct Skill {
    float aimSigma;     // aim error, radians (one standard deviation)
    float windError;    // misjudgement of the wind's effect (standard deviation of the factor)
    int settleFrames;   // frames it holds still before it lets go at a still target
    int reactionJitter; // frames it may be late letting go at a moving target
    float gain;         // how quickly it closes on the aim it wants
    float tremor;       // aim-velocity noise while holding, per frame
    static Skill From(float skill);
};

class Archer {
public:
    Archer(float skill, std::mt19937_64& rng);
    void NewStage();
    // This frame's pointer events while a stage is being played.
    void Step(std::vector<InputEvent>& out);
    // Lifts the finger if it is down (leaving a stage, a popup in the way).
    void LetGo(std::vector<InputEvent>& out);
    int shots() const { return shots_; }
    int stuckDraws() const { return stuckDraws_; } // draws that hung and were let go

private:
    struct Plan {
        Ref<TargetPrefab> target;
        Vec3 local{0}; // the aim point in the target's own space
        bool moving = false;
        Vec3 ambush{0}; // where a moving target is waited for
        Vec2 error{0};  // this shot's aim error, world units at the target
        float windBelief = 1;
        float value = 0;
        int frames = 0; // frames since the plan was made
    };
    bool Choose(const Node* root, int stageType);
    void Loose(std::vector<InputEvent>& out);
    Vec3 AimPoint() const;
    float Gauss() { return normal_(rng_); }

    Skill skill_;
    std::mt19937_64& rng_;
    std::normal_distribution<float> normal_{0.0f, 1.0f};
    ShotModel model_;
    Plan plan_;
    bool planned_ = false;
    bool down_ = false;
    Vec2 pointer_{0};
    Vec2 lastSolve_{0};
    int settled_ = 0;
    int releaseIn_ = -1; // frames until a decided release; -1 none
    int waitFrames_ = 0; // frames at full draw with nothing worth shooting
    int shots_ = 0;
    int drawFrames_ = 0; // frames of the current draw
    int stuckDraws_ = 0;
    int restFrames_ = 0; // frames the archer has been at rest since its last shot
    bool wasAiming_ = false;
    int aimFrames_ = 0;                        // frames at full draw in this draw
    std::vector<const TargetPrefab*> givenUp_; // targets whose plan could not fire, until the next shot
};

} // namespace qv::app::autoplay
