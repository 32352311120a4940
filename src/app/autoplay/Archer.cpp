#include "autoplay/Archer.h"

#include <algorithm>
#include <cmath>

#include "Games/Player.h"
#include "Games/TargetPrefab.h"
#include "Manager/ConfigureManager.h"
#include "Manager/_GameManager.h"
#include "UI/UIPVEFightPanel.h"
#include "core/Time.h"
#include "platform/Platform.h"
#include "scene/Scene.h"

namespace qv::app::autoplay {
namespace {

constexpr float kMovingSpeed = 0.15f; // units per second above which a target is led
constexpr int kMovingPatience = 300;  // frames to wait for a moving target before choosing again
constexpr int kNothingPatience = 240; // frames at full draw with nothing to shoot before letting fly
constexpr int kDrawPatience = 150;    // frames a draw may take before the archer lets go and tries again
// A plan that has not fired in this long is dropped and its target left alone until the next
// shot; a draw held this long without a shot is loosed as it points. Long enough for a jumping
// animal to come down again.
constexpr int kPlanPatience = 6 * 60;
constexpr int kHoldPatience = 15 * 60;

bool CanShoot(int type) {
    const UIPVEFightPanel* panel = UIPVEFightPanel::_inst;
    if (!panel) return false;
    if ((type == 1 || type == 4) && panel->NowArrows < 1) return false;
    if ((type == 3 || type == 5) && panel->GameTime <= 0) return false;
    return true;
}

} // namespace

Skill Skill::From(float s) {
    s = std::clamp(s, 0.0f, 1.0f);
    const float clumsy = 1 - s;
    Skill k;
    k.aimSigma = 0.0008f + 0.011f * std::pow(clumsy, 1.5f);
    k.windError = 0.6f * clumsy;
    k.settleFrames = 3 + int(std::lround(25 * clumsy));
    k.reactionJitter = int(std::lround(8 * clumsy));
    k.gain = 0.2f + 0.2f * s;
    k.tremor = 0.00004f * clumsy;
    return k;
}

Archer::Archer(float skill, std::mt19937_64& rng) : skill_(Skill::From(skill)), rng_(rng) {}

void Archer::NewStage() {
    drawFrames_ = 0;
    stuckDraws_ = 0;
    planned_ = false;
    settled_ = 0;
    releaseIn_ = -1;
    waitFrames_ = 0;
    shots_ = 0;
    wasAiming_ = false;
    aimFrames_ = 0;
    givenUp_.clear();
}

void Archer::Loose(std::vector<InputEvent>& out) {
    out.push_back({InputEvent::PointerUp, pointer_, ""});
    down_ = false;
    planned_ = false;
    aimFrames_ = 0;
    givenUp_.clear();
    ++shots_;
}

void Archer::LetGo(std::vector<InputEvent>& out) {
    if (down_) out.push_back({InputEvent::PointerUp, pointer_, ""});
    down_ = false;
}

Vec3 Archer::AimPoint() const {
    Vec3 p = plan_.moving || !plan_.target ? plan_.ambush : plan_.target->node()->TransformPoint(plan_.local);
    p.x += plan_.error.x;
    p.y += plan_.error.y;
    return p;
}

bool Archer::Choose(const Node* root, int stageType) {
    (void)root;
    const Player* player = Player::_inst;
    const float smax = std::max(player->SlidingMax, 1e-5f);
    struct Best {
        float score = 0;
        Plan plan;
    } best;
    std::vector<const TargetPrefab*> seen;
    for (const Shape& s : model_.shapes()) {
        if (!s.target || std::ranges::count(givenUp_, s.target) > 0) continue;
        const Vec3 centre = s.WorldCenter();
        const float dist = std::max(centre.z - model_.eye().z, 1.0f);
        if (dist < 2) continue;
        const Vec3 vel = model_.VelocityOf(s.target);
        const bool moving = glm::length(vel) > kMovingSpeed;
        // Time to swing the aim there and settle; a moving target is met where it will be then.
        const Vec2 there = model_.SolveShift(centre, player->shift);
        const float swing = glm::length(there - player->shift) / smax + 20 + skill_.settleFrames;
        const float lead = moving ? swing / 60.0f : 0.0f;
        const Vec3 ambush = centre + vel * lead;
        // Expected points over the spread of this archer's own aim.
        const float sigma = skill_.aimSigma * dist;
        static const Vec2 kPattern[] = {{0, 0},       {1, 0},        {-1, 0},       {0, 1},        {0, -1},
                                        {0.7f, 0.7f}, {-0.7f, 0.7f}, {0.7f, -0.7f}, {-0.7f, -0.7f}};
        float expected = 0;
        for (const Vec2& k : kPattern) {
            const Vec3 p = ambush + Vec3(k.x * sigma * 1.2f, k.y * sigma * 1.2f, 0);
            const Flight f = model_.FlightFor(model_.SolveShift(p, there));
            const ShotOutcome o = model_.Predict(f, lead);
            expected += o.target == s.target ? o.value : std::min(o.value, 0.0f);
        }
        expected /= float(std::size(kPattern));
        if (moving) expected *= 0.85f; // a moving target is a gamble
        if (stageType == 2 && expected > 0)
            expected = (expected + 10) * 60 / std::max(dist, 10.0f); // nearest zombie first
        if (expected > best.score) {
            best.score = expected;
            best.plan = Plan{};
            best.plan.target = s.target;
            best.plan.local = s.target->node()->InverseTransformPoint(centre);
            best.plan.moving = moving;
            best.plan.ambush = ambush;
            best.plan.value = expected;
        }
    }
    if (!best.plan.target) return false;
    plan_ = best.plan;
    const float dist = std::max(AimPoint().z - model_.eye().z, 1.0f);
    plan_.error = Vec2(Gauss(), Gauss()) * skill_.aimSigma * dist;
    plan_.windBelief = 1 + Gauss() * skill_.windError;
    plan_.frames = 0;
    settled_ = 0;
    return true;
}

void Archer::Step(std::vector<InputEvent>& out) {
    Player* player = Player::_inst;
    _GameManager* gm = _GameManager::_inst;
    Scene* scene = Scene::Current();
    if (!player || !gm || !scene || !gm->OnceGameStart) {
        LetGo(out);
        return;
    }
    const int type = gm->NowStageData.StageType;
    const bool control = player->enabled() && player->node()->activeInHierarchy() && Time::timeScale() > 0;
    if (!control || !CanShoot(type)) {
        if (player->playerState != PlayerState::Aim) LetGo(out); // a drawn bow may stay drawn
        return;
    }
    const float w = float(platform::ScreenWidth()), h = float(platform::ScreenHeight());
    // Watched every frame, so the targets' speeds are known by the time the bow is drawn.
    if (!model_.Capture(scene->Root())) return;

    switch (player->playerState) {
    case PlayerState::Stay:
        wasAiming_ = false;
        drawFrames_ = 0;
        // A person looks at the new arrow before pressing again (and the tutorial, which waits
        // to see the archer at rest, needs that moment too).
        if (!down_ && ++restFrames_ > 10 + skill_.settleFrames / 2) {
            restFrames_ = 0;
            pointer_ = {w * 0.5f, h * 0.42f};
            out.push_back({InputEvent::PointerDown, pointer_, ""});
            down_ = true;
        }
        return;
    case PlayerState::DrawBow:
        // A draw that never comes to full (the bow can hang mid-draw): let go and draw again.
        // (A stage that ended mid-draw leaves the next one in DrawBow with the hand parked.)
        if (down_ && ++drawFrames_ > kDrawPatience) {
            drawFrames_ = -30; // a moment before the next press
            ++stuckDraws_;
            LetGo(out);
            return;
        }
        if (!down_) {
            if (drawFrames_ < 0) {
                ++drawFrames_;
                return;
            }
            out.push_back({InputEvent::PointerDown, pointer_, ""}); // press (again) to draw
            down_ = true;
            drawFrames_ = 0;
        }
        return;
    case PlayerState::WaitForEnd: down_ = false; return;
    case PlayerState::Aim: break;
    }
    drawFrames_ = 0;
    if (!down_) {
        // The finger was lifted by something else at full draw; press and carry on aiming.
        out.push_back({InputEvent::PointerDown, pointer_, ""});
        down_ = true;
        return;
    }

    if (!wasAiming_) {
        wasAiming_ = true;
        planned_ = false;
        releaseIn_ = -1;
        aimFrames_ = 0;
    }
    if (releaseIn_ >= 0) {
        if (releaseIn_-- == 0) {
            Loose(out);
            return;
        }
    }
    // However the plans go, a draw ends in a shot: a plain one where the bow points.
    if (++aimFrames_ > kHoldPatience) {
        Loose(out);
        return;
    }
    if (planned_ && (!plan_.target || plan_.target->Shooted)) planned_ = false;
    if (planned_ && plan_.frames > kPlanPatience && releaseIn_ < 0) {
        givenUp_.push_back(plan_.target.get());
        planned_ = false;
    }
    // A target taken for still that turns out to move (or the reverse) is planned again.
    if (planned_ && plan_.target && !plan_.moving && glm::length(model_.VelocityOf(plan_.target)) > 2 * kMovingSpeed &&
        releaseIn_ < 0)
        planned_ = false;
    if (!planned_) {
        planned_ = Choose(scene->Root(), type);
        if (!planned_) {
            // Nothing worth an arrow in view: hold the draw a while, then loose it anyway so an
            // arrow-limited stage can come to its end.
            if (++waitFrames_ > kNothingPatience && (type == 1 || type == 4)) {
                waitFrames_ = 0;
                Loose(out);
            }
            return;
        }
    }
    waitFrames_ = 0;
    ++plan_.frames;

    // Drag toward the aim offset that puts the arrow on the point; the pointer's movement this
    // frame changes the aim velocity by BowMoveSpeed × frame time per axis unit.
    const Vec2 want = model_.SolveShift(AimPoint(), lastSolve_, plan_.windBelief);
    lastSolve_ = want;
    const Vec2 e = want - player->shift, v = player->Pos_Axis;
    const float smax = player->SlidingMax * 0.95f;
    Vec2 vWant = glm::clamp(e * skill_.gain, Vec2(-smax), Vec2(smax));
    vWant += Vec2(Gauss(), Gauss()) * skill_.tremor;
    const float dt = Time::deltaTime() > 0 ? Time::deltaTime() : 1.0f / 60.0f;
    const float k = (ConfigureManager::_inst ? ConfigureManager::_inst->BowMoveSpeed : 0.05f) * dt;
    const float axisPerPixel = 750.0f / std::max(Input::ScreenWidth(), 1.0f) * 0.1f;
    if (k > 0) {
        const Vec2 delta = (vWant - v) / k / axisPerPixel;
        pointer_ += delta;
        out.push_back({InputEvent::PointerMove, pointer_, ""});
    }

    // Let go once the aim has come to rest on the target (or as near the chosen point as this
    // archer gets), allowing for its own reaction time when the target moves.
    const bool resting = glm::length(v) < 0.25f * player->SlidingMax;
    settled_ = resting ? settled_ + 1 : 0;
    const UIPVEFightPanel* panel = UIPVEFightPanel::_inst;
    const bool hurry = (type == 3 || type == 5) && panel && panel->GameTime < 1.0f;
    if (releaseIn_ >= 0) return;
    const bool converged = glm::length(e) < 4e-4f;
    const int need = plan_.moving ? 2 : skill_.settleFrames;
    if (settled_ < need && !(hurry && settled_ >= 2)) return;
    const float reaction = plan_.moving ? (1 + skill_.reactionJitter / 2.0f) / 60.0f : 0.0f;
    const ShotOutcome now = model_.Predict(model_.FlightFor(player->shift, plan_.windBelief), reaction);
    const ShotOutcome ideal = model_.Predict(model_.FlightFor(want, plan_.windBelief), reaction);
    const bool onTarget = now.target == plan_.target.get() && now.value > 0 && now.value >= 0.8f * ideal.value;
    const bool patienceGone = plan_.frames > kMovingPatience && now.value > 0;
    if (onTarget || (converged && !plan_.moving && now.value >= 0) || hurry || patienceGone) {
        const int late =
            plan_.moving && skill_.reactionJitter > 0 ? int(rng_() % unsigned(skill_.reactionJitter + 1)) : 0;
        releaseIn_ = late;
    }
}

} // namespace qv::app::autoplay
