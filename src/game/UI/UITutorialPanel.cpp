// The tutorial.
//   --- slot, fields, start ---
//   --- the state and its entry actions ---
//   --- per-frame table ---
//   --- the wind box's flight ---
//   --- the pass ---
#include "UI/UITutorialPanel.h"

#include <vector>

#include "Games/Player.h"
#include "Manager/AudioManager.h"
#include "Manager/SaveManager.h"
#include "Manager/UIManager.h"
#include "Manager/_GameManager.h"
#include "UI/PanelHelpers.h"
#include "UI/UIChallengePanel.h"
#include "UI/UIMainMenuPanel.h"
#include "UI/UIPVEFightPanel.h"
#include "core/Log.h"
#include "input/Input.h"
#include "scene/Scene.h"
#include "tween/Tween.h"
#include "ui/LayoutFile.h"
#include "ui/RectTransform.h"
#include "ui/UITweens.h"

QV_REGISTER_COMPONENT(UITutorialPanel);

UITutorialPanel* UITutorialPanel::_inst = nullptr;

namespace {

// A static initialiser, so the paths are handed over before main runs. ShowWind looks up "WindJD"
// and "Txt_WindForce" by name, so renaming either in the layout means changing it both here and
// there.
const bool required = qv::RequireWidgetPaths(
    "UITutorialPanel", {"GaWind/WindJD", "GaWind/Txt_WindForce", "GaWindMB", "Ga_Top", "Ga_Press", "ImgPass"},
    "UITutorialPanel");

// Null while there is no game manager or it holds no player; callers test the result before use.
Player* ThePlayer() { return _GameManager::_inst ? _GameManager::_inst->player.get() : nullptr; }

void EnablePlayer(bool on) {
    if (Player* p = ThePlayer()) p->SetEnabled(on);
}

// Without the fight panel the total reads 0, the same as the starting Basic_Point, so a shot then
// counts as a miss.
int NowPoint() { return UIPVEFightPanel::_inst ? UIPVEFightPanel::_inst->NowPoint : 0; }

// Anchored widgets take their place from their parents' sizes: bring the chain into step, root
// first, before reading where one is.
void SyncRects(qv::Node* n) {
    // The walk up collects child to root and the reverse loop visits root to child.
    // anchoredPosition() is called for its effect on the rect, and its result is dropped.
    std::vector<qv::Node*> chain;
    for (; n; n = n->parent()) chain.push_back(n);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        if (auto* rt = qv::GetRect(*it)) rt->anchoredPosition();
}

// Squared to spare the root: Update's limit of 1e-10 means the box is within 0.00001 of home on a
// straight line.
float DistanceSquared(const qv::Vec3& a, const qv::Vec3& b) {
    const qv::Vec3 d = a - b;
    return d.x * d.x + d.y * d.y + d.z * d.z;
}

} // namespace

// --- slot, fields, start ---

void UITutorialPanel::Fields(qv::FieldVisitor& v) {
    QV_FIELD(v, ImgBG);
    QV_FIELD(v, ImgWindBG);
    QV_FIELD(v, Ga_Top);
    QV_FIELD(v, Txt_TopMessage);
    QV_FIELD(v, Ga_Press);
    QV_FIELD(v, ImgHit1);
    QV_FIELD(v, ImgHit2);
    QV_FIELD(v, GaWindMB);
    QV_FIELD(v, GaWind);
    QV_FIELD(v, Txt_Wind);
    QV_FIELD(v, ImgPass);
}

void UITutorialPanel::Awake() {
    if (_inst && _inst != this) qv::LogError("a second UITutorialPanel was created");
    _inst = this;
}

void UITutorialPanel::OnDestroy() {
    // Only the holder empties the slot. If a second panel has taken it over in Awake, destroying
    // the first leaves the newer pointer in place.
    if (_inst == this) _inst = nullptr;
}

// Everything is hidden first and the first state entered afterwards, because that state shows
// Ga_Top again; the other order would leave it hidden.
void UITutorialPanel::Start() {
    if (ImgBG) ImgBG->SetEnabled(false);
    Show(ImgWindBG, false);
    Show(Ga_Top, false);
    if (Txt_TopMessage) Txt_TopMessage->text.clear();
    Show(Ga_Press, false);
    Show(ImgHit1, false);
    Show(ImgHit2, false);
    Show(GaWindMB, false);
    Show(GaWind, false);
    Show(Txt_Wind, false);
    Show(ImgPass, false);
    Set_TutorialState(TutorialState::初始);
    // Has to follow Set_TutorialState, which has just written kOutOfReach here. The 1000 lasts
    // until the next state change writes 100000 again.
    if (UIPVEFightPanel::_inst) UIPVEFightPanel::_inst->Star3_Need = 1000;
    if (GaWind) {
        // The home position is only right once the parents' sizes are settled. ShowWind puts the
        // box back there and Update compares against it, so both depend on this reading.
        SyncRects(GaWind);
        GaWind_Pos = GaWind->localPosition;
    }
}

// --- the state and its entry actions ---

void UITutorialPanel::Set_TutorialState(TutorialState value) {
    // No end condition of the stage can be reached while the tutorial runs.
    if (UIPVEFightPanel* p = UIPVEFightPanel::_inst) {
        p->Star1_Need = p->Star2_Need = p->Star3_Need = kOutOfReach;
        // Computed from MaxArrows, not from the arrows left, so each state change refills the
        // quiver instead of multiplying it again: 5 arrows give 5000 every time.
        p->NowArrows = p->MaxArrows * kArrowFactor;
    }
    qv::Node* messageBox = Txt_TopMessage ? Txt_TopMessage->gameObject()->parent() : nullptr;
    auto message = [this](const char* s) {
        if (Txt_TopMessage) Txt_TopMessage->text = s;
    };

    switch (value) {
    case TutorialState::初始:
        Show(Ga_Top, true);
        message("");
        Show(messageBox, false);
        break;
    case TutorialState::准备点击:
        Show(Ga_Top, true);
        message("");
        Show(messageBox, false);
        Show(Ga_Press, true);
        break;
    case TutorialState::瞄准:
        Show(Ga_Top, true);
        Show(messageBox, false);
        message("");
        Show(Ga_Press, false);
        break;
    case TutorialState::显示风量1:
        Show(Ga_Top, false);
        ShowWind(kWind1);
        break;
    case TutorialState::第一箭:
        Show(Ga_Top, true);
        Show(messageBox, true);
        message("击中目标两次");
        // Both marks start black; ShotEnded turns them white one at a time as scoring shots land.
        for (qv::Image* hit : {ImgHit1.get(), ImgHit2.get()}) {
            if (!hit) continue;
            hit->gameObject()->SetActive(true);
            hit->color = qv::Color(0, 0, 0, 1);
        }
        break;
    // Ga_Top is left alone here, unlike in the first wind state, so the message and the two marks
    // stay up during the second explanation.
    case TutorialState::显示风量2: ShowWind(kWind2); break;
    // Nothing to set up: message and marks are still showing, and FlyWindBox enables the player
    // right after entering this state.
    case TutorialState::第二箭: break;
    case TutorialState::通过:
        EnablePlayer(false);
        if (ImgBG) ImgBG->SetEnabled(false);
        Show(ImgWindBG, false);
        Show(Ga_Top, false);
        message("");
        Show(Ga_Press, false);
        Show(ImgHit1, false);
        Show(ImgHit2, false);
        Show(GaWindMB, false);
        Show(GaWind, false);
        Show(Txt_Wind, false);
        Show(ImgPass, true);
        break;
    }
    // Stored last, so Get_TutorialState still gives the old state while the entry actions run.
    tutorialState = value;
}

void UITutorialPanel::ShowWind(float power) {
    Show(ImgWindBG, true);
    Show(Txt_Wind, true);
    if (qv::Node* box = GaWind) {
        // An unfinished flight would go on moving the box after it is put back. The reset itself
        // is needed because the first flight leaves the box at GaWindMB, and Update accepts a
        // press only when it is home.
        qv::DOKill(box);
        box->localPosition = GaWind_Pos;
        box->localScale = {1, 1, 1};
        box->SetActive(true);
    }
    // Also sets the hidden panel's wind box.
    if (Player::_inst) Player::_inst->SetWind(power, kWindAngle);
    // Read back from the player after SetWind, so the box shows the wind the player holds; the
    // arguments serve only when there is no player.
    const float shownPower = Player::_inst ? Player::_inst->WindPower : power;
    const float shownAngle = Player::_inst ? Player::_inst->WindJD : kWindAngle;
    if (GaWind) {
        if (qv::Node* needle = GaWind->Find("WindJD")) needle->SetLocalEulerAngles({0, 0, -shownAngle});
        if (auto* txt = qv::FindWidget<qv::Text>(GaWind.get(), "Txt_WindForce", "UITutorialPanel")) {
            // Wind is kept in tenths: 15 gives 15 / 10 = 1 and 15 % 10 = 5, shown as "1.5", and 30
            // is shown as "3.0".
            const int p = int(shownPower);
            txt->text = std::to_string(p / 10) + "." + std::to_string(p % 10);
        }
    }
    EnablePlayer(false); // no shot during the explanation
}

// --- per-frame table ---

void UITutorialPanel::Update() {
    Player* player = ThePlayer();
    // Latched, because the player is in Stay both before a shot and after it. Only a WaitForEnd
    // seen in between tells the two apart.
    if (player && player->playerState == PlayerState::WaitForEnd) waitForEnd = true;
    const bool press = qv::Input::GetMouseButtonDown(0);

    switch (tutorialState) {
    case TutorialState::初始:
        if (player && player->enabled()) Set_TutorialState(TutorialState::准备点击);
        break;
    case TutorialState::准备点击:
        if (player && player->playerState == PlayerState::Aim) Set_TutorialState(TutorialState::瞄准);
        break;
    case TutorialState::瞄准:
    case TutorialState::第一箭:
    case TutorialState::第二箭:
        if (waitForEnd && player && player->playerState == PlayerState::Stay) ShotEnded(tutorialState);
        break;
    case TutorialState::显示风量1:
    case TutorialState::显示风量2:
        // While the box flies it is away from home, so a second press does nothing.
        if (press && GaWind && DistanceSquared(GaWind->localPosition, GaWind_Pos) < 1e-10f)
            FlyWindBox(tutorialState == TutorialState::显示风量1 ? TutorialState::第一箭 : TutorialState::第二箭);
        break;
    case TutorialState::通过:
        if (press) Pass();
        break;
    }
}

// Judges a finished shot by comparing the points total with the one at the last check. From 0, a
// shot worth 8 makes the total 8, which is stored and moves the state on; a miss afterwards leaves
// 8 equal to 8 and the state stays. A miss while 瞄准 goes back to 准备点击, which shows Ga_Press again.
void UITutorialPanel::ShotEnded(TutorialState stateNow) {
    if (Player* p = ThePlayer())
        if (p->Ga_Bow) p->Ga_Bow->localPosition = Player::kBowRest;
    // Cleared before any of the returns below; otherwise Update would judge the same shot again on
    // the next frame in Stay.
    waitForEnd = false;
    const int points = NowPoint();
    if (stateNow == TutorialState::瞄准) {
        if (points == Basic_Point) {
            Set_TutorialState(TutorialState::准备点击);
            return;
        }
        Basic_Point = points;
        Set_TutorialState(TutorialState::显示风量1);
        return;
    }
    if (points == Basic_Point) return; // only scoring shots count
    Basic_Point = points;
    const bool first = stateNow == TutorialState::第一箭;
    if (qv::Image* mark = first ? ImgHit1.get() : ImgHit2.get()) mark->color = qv::Color::White();
    Set_TutorialState(first ? TutorialState::显示风量2 : TutorialState::通过);
}

// --- the wind box's flight ---

void UITutorialPanel::FlyWindBox(TutorialState next) {
    // Used without a null test: Update, the caller, has already checked GaWind.
    qv::Node* box = GaWind;
    qv::DOKill(box);
    // Without GaWindMB the move still runs, to where the box already is, because its completion is
    // what enters the next state.
    qv::Vec3 to = box->position();
    if (qv::Node* mark = GaWindMB) {
        SyncRects(mark);
        to = mark->position();
    } else {
        qv::LogWarning("UITutorialPanel: no GaWindMB; the wind box stays where it is");
    }
    qv::DOScale(box, 1, kFlightSeconds).SetEase(qv::Ease::Linear);
    qv::Ref<UITutorialPanel> self(this);
    qv::DOMove(box, to, kFlightSeconds).SetEase(qv::Ease::Linear).SetLink(this).OnComplete([self, next] {
        if (!self) return;
        if (self->ImgBG) self->ImgBG->SetEnabled(false);
        Show(self->ImgWindBG, false);
        Show(self->Txt_Wind, false);
        self->Set_TutorialState(next);
        // Undoes the disabling done by ShowWind; without it no shot could follow the explanation.
        EnablePlayer(true);
    });
}

// --- the pass ---

void UITutorialPanel::Pass() {
    // Disabled before the fade starts, so that further presses during its 1.25 seconds do not
    // begin the pass again.
    SetEnabled(false);
    qv::Ref<qv::Node> panel(gameObject());
    qv::Image* flash = UIManager::_inst ? UIManager::_inst->ImgFlash.get() : nullptr;
    qv::Ref<qv::Image> flashRef(flash);

    // Runs under the opaque flash; nothing here may rely on this component, which it destroys.
    auto underFlash = [panel, flashRef] {
        if (SaveManager::_inst) SaveManager::_inst->PassTutorial();
        if (UIMainMenuPanel::_inst) UIMainMenuPanel::_inst->gameObject()->SetActive(true);
        if (UIChallengePanel* map = UIChallengePanel::_inst) {
            map->OpenNextMissionDataPanelBegin();
            map->RefreshMissionBtn(0);
        }
        if (AudioManager::_inst) AudioManager::_inst->CreateAudio(AudioEnum::背景音乐);
        if (panel) qv::Destroy(panel.get());
        // Without a flash image the work is done at this point; what follows only fades the flash
        // out.
        if (!flashRef) return;
        qv::DOKill(flashRef.get());
        qv::DOFade(flashRef.get(), 0, 1).OnComplete([flashRef] {
            if (flashRef) flashRef->gameObject()->SetActive(false);
        });
    };

    if (!flash) {
        qv::LogWarning("UITutorialPanel: no flash image (UIManager.ImgFlash); the tutorial passes without it");
        // Runs at once, inside Update's call, and destroys the panel, so this path must return
        // without touching a member.
        underFlash();
        return;
    }
    flash->gameObject()->SetActive(true);
    qv::DOKill(flash);
    // Starts from transparent white whatever an earlier use left behind. The whole effect is 0.25
    // s of delay, 1 s to opaque, the switch underneath, then 1 s back to clear.
    flash->color = qv::Color(1, 1, 1, 0);
    qv::DOFade(flash, 1, 1).SetDelay(0.25f).OnComplete(underFlash);
}
