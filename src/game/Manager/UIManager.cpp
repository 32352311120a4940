// The interface root.
//   --- slot, fields, start-up ---
//   --- title ---
//   --- stage sequences: ready/go, end banner, hit flash ---
//   --- coins, video answers, waiting overlay ---
//   --- per-frame ---
//   --- debug panel ---
#include "Manager/UIManager.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "Games/Arrow.h"
#include "Games/Player.h"
#include "Manager/AudioManager.h"
#include "Manager/ConfigureManager.h"
#include "Manager/DataManager.h"
#include "Manager/SaveManager.h"
#include "Manager/_GameManager.h"
#include "Tools/DestroyByTime.h"
#include "Tools/EventTriggerListener.h"
#include "UI/PanelHelpers.h"
#include "UI/UIChallengePanel.h"
#include "UI/UIInComePanel.h"
#include "UI/UIMainMenuPanel.h"
#include "UI/UINoLivePanel.h"
#include "UI/UIPVEFightPanel.h"
#include "UI/UISupplePanel.h"
#include "core/Log.h"
#include "core/Time.h"
#include "input/Input.h"
#include "scene/Scene.h"
#include "tween/Tween.h"
#include "ui/Canvas.h"
#include "ui/UITweens.h"

QV_REGISTER_COMPONENT(UIManager);

UIManager* UIManager::_inst = nullptr;

namespace {

// A popup without a root counts as closed.
bool IsOpen(const qv::Ref<qv::Node>& popupRoot) { return popupRoot && popupRoot->activeSelf(); }

// max(1, 2 x n), held at the largest count a profile can store.
int32_t Doubled(int32_t n) { return std::max(1, SaturatingAdd(n, n)); }

} // namespace

// --- slot, fields, start-up ---

void UIManager::Fields(qv::FieldVisitor& v) {
    // These references can be unset, which is why the code below tests ones such as ImgFlash,
    // GaGameTitle and Coineff before using them.
    QV_FIELD(v, Ga_UIPVEFightPanel);
    QV_FIELD(v, Ga_UITutorialPanel);
    QV_FIELD(v, Prefab_UIEquipmentPanel);
    QV_FIELD(v, Prefab_UIShopPanel);
    QV_FIELD(v, Prefab_UIPVEFightPanel);
    QV_FIELD(v, Prefab_UITutorialPanel);
    QV_FIELD(v, GaGameTitle);
    QV_FIELD(v, GGT_Logo);
    QV_FIELD(v, GGT_Txt);
    QV_FIELD(v, FMP_ImgMessageBG);
    QV_FIELD(v, FMP_TxtMessage);
    QV_FIELD(v, FMP_TxtCountDown);
    QV_FIELD(v, FMP_ImgCountDown);
    QV_FIELD(v, ImgFlash);
    QV_FIELD(v, GaWaitingPanel);
    QV_FIELD(v, BtnGM);
    QV_FIELD(v, GMPanel);
    QV_FIELD(v, BtnInfinite);
    QV_FIELD(v, ChooseInfinite);
    QV_FIELD(v, BtnDoubleScore);
    QV_FIELD(v, ChooseDoubleScore);
    QV_FIELD(v, BtnNoWind);
    QV_FIELD(v, ChooseNoWind);
    QV_FIELD(v, BtnNoBowInertia);
    QV_FIELD(v, ChooseNoBowInertia);
    QV_FIELD(v, BtnUnlockAllStage);
    QV_FIELD(v, BtnDoubleCoin);
    QV_FIELD(v, BtnDoubleDiamond);
    QV_FIELD(v, BtnDoubleLive);
    QV_FIELD(v, BtnGMClose);
    QV_FIELD(v, SpriteList_Coin);
    QV_FIELD(v, SpriteList_Diamond);
    QV_FIELD(v, SpriteList_Live);
    QV_FIELD(v, SpriteList_Arrow);
    QV_FIELD(v, SpriteList_Time);
    QV_FIELD(v, Coineff);
}

void UIManager::Awake() {
    // Unlike SaveManager, the newer instance takes the slot after the error is logged.
    if (_inst && _inst != this) qv::LogError("a second UIManager was created");
    _inst = this;
}

void UIManager::OnDestroy() {
    // An instance that has been replaced must not clear the slot of its successor.
    if (_inst != this) return;
    _inst = nullptr;
}

// A 1080 x 2400 screen gives 2.22 and is tall; 1080 x 1920 gives 1.78 and is not. A width of 0
// returns false before the division.
bool UIManager::TallScreen(float widthPixels, float heightPixels) {
    // In double: 2052 / 1080 must come out exactly 1.9, which is not tall.
    return widthPixels > 0 && double(heightPixels) / double(widthPixels) > 1.9;
}

// Redraws all four ticks from their flags, so a click handler only has to flip a flag and call
// this.
void UIManager::ShowTicks() {
    Show(ChooseInfinite.get(), GM_Infinite);
    Show(ChooseDoubleScore.get(), GM_DoubleScore);
    Show(ChooseNoWind.get(), GM_NoWind);
    Show(ChooseNoBowInertia.get(), GM_NoBowInertia);
}

void UIManager::Start() {
    _RectTransform = qv::GetRect(gameObject());
    // Cleared before ShowTicks, so the ticks start hidden.
    GM_Infinite = GM_DoubleScore = GM_NoWind = GM_NoBowInertia = false;
    ShowTicks();

    // The callbacks below can fire after this object is gone, so each holds this reference and
    // tests it before use.
    qv::Ref<UIManager> self(this);
    if (qv::Node* title = GaGameTitle) {
        if (EventTriggerListener* l = EventTriggerListener::Get(title->Find("ImgBG")))
            l->onClick = [self](qv::Node* ga) {
                if (self) self->ClickTitle(ga);
            };
        title->SetActive(true);
    }
    Show(FMP_ImgMessageBG, false);
    Show(FMP_TxtMessage, false);
    Show(FMP_TxtCountDown, false);
    Show(FMP_ImgCountDown, false);

    if (GGT_Logo) {
        qv::Node* logo = GGT_Logo->gameObject();
        // The target is taken from the present height, so the laid-out position stays the lower
        // end of an endless 20-unit swing up and back.
        qv::DOLocalMoveY(logo, logo->localPosition.y + 20, 2).SetLoops(-1, qv::LoopType::Yoyo);
    }
    if (GGT_Txt) qv::DOFade(GGT_Txt.get(), 0.5f, 1).SetLoops(-1, qv::LoopType::Yoyo);

    // All these buttons share GM_BtnClick, which tells them apart by node. A new debug button
    // needs an entry here as well as a branch there.
    for (qv::Node* b :
         {BtnGM.get(), BtnInfinite.get(), BtnDoubleScore.get(), BtnNoWind.get(), BtnNoBowInertia.get(),
          BtnUnlockAllStage.get(), BtnDoubleCoin.get(), BtnDoubleDiamond.get(), BtnDoubleLive.get(), BtnGMClose.get()})
        if (EventTriggerListener* l = EventTriggerListener::Get(b))
            l->onClick = [self](qv::Node* ga) {
                if (self) self->GM_BtnClick(ga);
            };
    // The debug panel is reachable only in a --debug run.
    Show(BtnGM.get(), ConfigureManager::debugEnabled);
    Show(GMPanel.get(), false);

    const qv::Vec2 screen = qv::Canvas::ScreenSize();
    // Worked out once at start; this file does not update it when the screen size changes.
    Is_TallScreen = TallScreen(screen.x, screen.y);

    // Untouched, the title leaves by itself after a second.
    qv::DelayTimer(1, [self] {
        // ClickTitle ignores its argument, so null will do, and titleLeft_ makes this call do
        // nothing when the player has clicked first.
        if (self) self->ClickTitle(nullptr);
    }).SetLink(this);
}

// --- title ---

void UIManager::ClickTitle(qv::Node* /*ga*/) {
    // Both a click and the one-second timer lead here; only the first arrival goes on.
    if (titleLeft_) return;
    titleLeft_ = true;
    Sound(AudioEnum::按钮音效1);
    if (qv::Image* flash = ImgFlash) {
        flash->gameObject()->SetActive(true);
        // White but fully transparent. After 0.25 seconds it takes one second to cover the screen,
        // the title is hidden behind it, and another second uncovers what lies below, 2.25 seconds
        // in all.
        flash->color = qv::Color(1, 1, 1, 0);
        qv::Ref<UIManager> self(this);
        qv::Ref<qv::Image> f(flash);
        qv::DOFade(flash, 1, 1).SetDelay(0.25f).OnComplete([self, f] {
            if (!self || !f) return;
            Show(self->GaGameTitle.get(), false);
            // Ends any other fade on the image, so that only the fade-out below drives its alpha.
            qv::DOKill(f.get());
            qv::DOFade(f.get(), 0, 1).OnComplete([f] {
                if (f) f->gameObject()->SetActive(false);
            });
        });
    } else {
        Show(GaGameTitle.get(), false);
    }
    // Runs at once and not when the fade ends, so the menu and the map are set up while the title
    // still covers them.
    if (UIMainMenuPanel::_inst) UIMainMenuPanel::_inst->MainMenuStart();
    if (UIChallengePanel::_inst) UIChallengePanel::_inst->OpenChallengeMap();
    // Comes after the two calls above, so that closing the menu has the last word.
    if (keepMenuClosed) {
        // As the mission panel's play does: the menu closes and the stage's cameras show again.
        if (UIMainMenuPanel::_inst) UIMainMenuPanel::_inst->gameObject()->SetActive(false);
        if (_GameManager* gm = _GameManager::_inst) {
            if (gm->MainCamera) gm->MainCamera->gameObject()->SetActive(true);
            if (gm->AimCamera) gm->AimCamera->gameObject()->SetActive(true);
        }
    }
}

// --- stage sequences: ready/go, end banner, hit flash ---

namespace {
// An effect from the catalogue as a child of parent at its origin, removed after `seconds`.
qv::Node* SpawnTimedEffect(const std::string& name, qv::Node* parent, float seconds) {
    // Without a DataManager or a matching effect nothing is spawned and the caller's sequence
    // simply goes on.
    qv::Node* tmpl = DataManager::_inst ? DataManager::_inst->GetEffectByName(name) : nullptr;
    if (!tmpl) return nullptr;
    qv::Node* e = qv::Instantiate(tmpl, parent);
    // Set after parenting, so the template's own offset and scale do not carry over.
    e->localPosition = {0, 0, 0};
    e->localScale = {1, 1, 1};
    // A timer the template already carries is reused, so the effect does not end up with two.
    DestroyByTime* d = e->GetComponent<DestroyByTime>();
    if (!d) d = e->AddComponent<DestroyByTime>();
    d->destroyTime = seconds;
    return e;
}
} // namespace

// Runs the stage opening on two nested timers: the stage clock stops now, the ready voice and
// effect come after 1 second, and at 3.5 seconds the go voice plays, the player is enabled and the
// clock runs again.
void UIManager::FMP_ShowReadyGo() {
    if (UIPVEFightPanel::_inst) UIPVEFightPanel::_inst->TimePause = true;
    qv::Ref<UIManager> self(this);
    qv::DelayTimer(1, [self] {
        if (!self) return;
        Sound(AudioEnum::人声_ready);
        SpawnTimedEffect("ready_go", self->gameObject(), kEffectSeconds);
        qv::DelayTimer(2.5f, [] {
            Sound(AudioEnum::人声_go);
            // The player and the fight panel are looked up when the timer fires, because either
            // may have gone since the sequence began.
            if (_GameManager::_inst && _GameManager::_inst->player) _GameManager::_inst->player->SetEnabled(true);
            if (UIPVEFightPanel::_inst) UIPVEFightPanel::_inst->TimePause = false;
        }).SetLink(self.get());
    }).SetLink(this);
}

// The text must match exactly; another string shows nothing and plays nothing. The death banner
// comes without a voice here.
void UIManager::FMP_ShowResult(const std::string& str) {
    const char* effect = nullptr;
    if (str == "FINISH") {
        Sound(AudioEnum::人声_finish);
        effect = "finish";
    } else if (str == "TIME UP") {
        Sound(AudioEnum::人声_finish); // the finish voice, not the time-up one
        effect = "time_up";
    } else if (str == "YOU ARE DEAD") {
        effect = "youareDead";
    }
    if (effect) SpawnTimedEffect(effect, gameObject(), kEffectSeconds);
}

void UIManager::Flash(Arrow* arrow) {
    if (!_GameManager::_inst || !_GameManager::_inst->OnceGameStart) return;
    qv::Image* flash = ImgFlash;
    // Leaves before the arrow is paused, because only the fade's completion releases it again.
    if (!flash) return;
    flash->color = qv::Color(1, 1, 1, 0.35f);
    flash->gameObject()->SetActive(true);
    // Holds the arrow still for the delay and the fade, 0.03 + 0.05 = 0.08 seconds, until the fade
    // completes.
    if (arrow) arrow->pause = true;
    // The arrow may be destroyed while the fade runs, so the callback tests a reference and not
    // the raw pointer.
    qv::Ref<Arrow> held(arrow);
    qv::DOKill(flash);
    qv::DOFade(flash, 0, 0.05f).SetEase(qv::Ease::Linear).SetDelay(0.03f).OnComplete([held] {
        if (held) held->pause = false;
    });
}

// --- coins, video answers, waiting overlay ---

void UIManager::ChooseWatchVideo(bool _yes) { Sound(_yes ? AudioEnum::按钮音效2 : AudioEnum::按钮音效3); }

void UIManager::ShowEffCoin() {
    // Without the effect template the sound is left out too.
    if (!Coineff) return;
    qv::Node* rain = qv::Instantiate(Coineff.get(), gameObject());
    DestroyByTime* d = rain->GetComponent<DestroyByTime>();
    if (!d) d = rain->AddComponent<DestroyByTime>();
    d->destroyTime = 2;
    Sound(AudioEnum::金币雨的特效, 0.3f);
}

void UIManager::SetWaitingPanel(bool _show) {
    Show(GaWaitingPanel.get(), _show);
    // Limits a shown overlay to 15 seconds. It is also reset when hiding, so Update, which hides
    // the panel once the time runs out, repeats that about every 15 seconds and not on every
    // frame.
    WaitingPanelShowTime = 15;
}

// --- per-frame ---

void UIManager::Update() {
    if (ConfigureManager::debugEnabled && qv::Input::GetKeyDown("F12") && UIMainMenuPanel::_inst)
        UIMainMenuPanel::_inst->gameObject()->SetActive(false);

    if (WaitingPanelShowTime > 0) WaitingPanelShowTime -= qv::Time::deltaTime();
    else SetWaitingPanel(false);

    // The flash covers everything but an open popup.
    if (ImgFlash) {
        if (qv::Canvas* canvas = ImgFlash->gameObject()->GetComponent<qv::Canvas>()) {
            // Asked again each frame, because the popups open and close without telling this
            // class.
            const bool popup = (UINoLivePanel::_inst && IsOpen(UINoLivePanel::_inst->This_Ga)) ||
                               (UISupplePanel::_inst && IsOpen(UISupplePanel::_inst->This_Ga)) ||
                               (UIInComePanel::_inst && IsOpen(UIInComePanel::_inst->This_Ga));
            // The lowered order lets an open popup draw above the flash; the high one returns when
            // no popup is open.
            canvas->sortingOrder = popup ? 0 : kFlashSortingOrder;
        }
    }
}

// --- debug panel ---

void UIManager::GM_BtnClick(qv::Node* ga) {
    // Also needed for the comparisons below: an unset button is null and would match a null node.
    if (!ga) return;
    SaveManager* save = SaveManager::_inst;
    if (ga == BtnGM.get()) {
        Show(GMPanel.get(), true);
    } else if (ga == BtnGMClose.get()) {
        Show(GMPanel.get(), false);
    } else if (ga == BtnInfinite.get()) {
        GM_Infinite = !GM_Infinite;
    } else if (ga == BtnDoubleScore.get()) {
        GM_DoubleScore = !GM_DoubleScore;
    } else if (ga == BtnNoWind.get()) {
        GM_NoWind = !GM_NoWind;
    } else if (ga == BtnNoBowInertia.get()) {
        GM_NoBowInertia = !GM_NoBowInertia;
    } else if (ga == BtnUnlockAllStage.get()) {
        if (_GameManager::_inst) _GameManager::_inst->UnlockAllStages();
    } else if (ga == BtnDoubleCoin.get()) {
        // 50 becomes 100 and 0 becomes 1, so the button also works on an empty balance. Going
        // through the setter stores the total and plays the coin effect when it grows.
        if (save) save->SetPlayerMoney(Doubled(save->playerData.PlayerMoney));
    } else if (ga == BtnDoubleDiamond.get()) {
        if (save) save->SetPlayerDiamond(Doubled(save->playerData.PlayerDiamond));
    } else if (ga == BtnDoubleLive.get()) {
        // NowHP takes the number of lives to add, so passing the present count doubles it: 3 lives
        // become 6, and 0 becomes 1.
        if (save) save->playerData.NowHP(std::max(1, save->playerData.nowHP));
    }
    // Runs after every branch, so the four toggles need no redraw of their own.
    ShowTicks();
}
