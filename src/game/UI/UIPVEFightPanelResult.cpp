// The end of a stage and its results.
//   --- GameEnd: once per stage, banner, fade out and in ---
//   --- result panel ---
//   --- success: coins, life back, stars recorded ---
//   --- failed ---
//   --- result buttons ---
#include "UI/UIPVEFightPanel.h"

#include <cmath>

#include "ADS/AdsMananger.h"
#include "Games/Arrow.h"
#include "Games/Player.h"
#include "Manager/AudioManager.h"
#include "Manager/ConfigureManager.h"
#include "Manager/DataManager.h"
#include "Manager/SaveManager.h"
#include "Manager/UIManager.h"
#include "Manager/_GameManager.h"
#include "Tools/DestroyByTime.h"
#include "UI/PanelHelpers.h"
#include "UI/UIChallengePanel.h"
#include "UI/UIMainMenuPanel.h"
#include "UI/UINoLivePanel.h"
#include "UI/UISupplePanel.h"
#include "core/Log.h"
#include "core/Time.h"
#include "scene/Scene.h"
#include "tween/Tween.h"
#include "ui/UITweens.h"

namespace {

// A widget the layout left unset is skipped, so callers pass their fields unchecked. A key with a
// placeholder such as {0} comes with its args; plain numbers are passed as the key itself.
void SetText(qv::Text* t, const std::string& key, std::vector<std::string> args = {}) {
    if (t) t->Set(key, std::move(args));
}

// An effect from the catalogue under parent, at its origin and scale 1; removed after `seconds`
// when that is positive.
qv::Node* SpawnEffect(const std::string& name, qv::Node* parent, float seconds) {
    // Returns null when there is no catalogue, no effect of that name or no parent, so a caller
    // that keeps the result must accept null.
    qv::Node* tmpl = DataManager::_inst ? DataManager::_inst->GetEffectByName(name) : nullptr;
    if (!tmpl || !parent) return nullptr;
    qv::Node* e = qv::Instantiate(tmpl, parent);
    e->localPosition = {0, 0, 0};
    e->localScale = {1, 1, 1};
    if (seconds > 0) {
        // A DestroyByTime the template already carries is reused, so the copy does not end up with
        // two timers of different lengths.
        DestroyByTime* d = e->GetComponent<DestroyByTime>();
        if (!d) d = e->AddComponent<DestroyByTime>();
        d->destroyTime = seconds;
    }
    return e;
}

// The fade is borrowed from the main menu. It is looked up again at each stage of the fade instead
// of being kept, because seconds pass in between; without a menu it is null.
qv::Image* FadeImage() { return UIMainMenuPanel::_inst ? UIMainMenuPanel::_inst->WhitePanel.get() : nullptr; }

} // namespace

// --- GameEnd: once per stage, banner, fade out and in ---

void UIPVEFightPanel::GameEnd(const std::string& showMessage, float /*wait_time0*/) {
    _GameManager* gm = _GameManager::_inst;
    // OnceGameStart is the latch: the first call clears it before doing anything else, so a second
    // cause of ending, even in the same frame, returns here. UISupplePanel reads the same flag to
    // decide whether a purchase can still help.
    if (!gm || !gm->OnceGameStart) return;
    gm->OnceGameStart = false;
    StopTheStage();

    // The callbacks below run seconds later, when the panel may be gone, so they hold a Ref and
    // test it before use.
    qv::Ref<UIPVEFightPanel> self(this);
    // The fade reaches full at 1 + 2 s; then the results open under it and it clears.
    auto fadeOut = [self](const qv::Color& colour) {
        qv::Image* fade = FadeImage();
        auto opened = [self] {
            if (!self) return;
            self->ShowPVEResultPanel();
            qv::Image* fade = FadeImage();
            if (!fade) return;
            // An unfinished tween on the image is ended first; otherwise two tweens would write
            // its alpha.
            qv::DOKill(fade);
            qv::Ref<qv::Image> f(fade);
            qv::DOFade(fade, 0, 2).OnComplete([f] {
                if (f) f->gameObject()->SetActive(false);
            });
        };
        if (!fade) {
            qv::LogWarning("GameEnd: no fade image (main menu's WhitePanel); the results open without a fade");
            // Three seconds equals the 1 s delay plus the 2 s fade, so the results open at the
            // same moment with or without the image. The link ties the timer to this panel.
            qv::DelayTimer(3, opened).SetLink(self.get());
            return;
        }
        fade->gameObject()->SetActive(true);
        qv::DOKill(fade);
        // The image starts in the target colour at alpha 0, so the tween changes nothing but alpha
        // and no tint from an earlier fade shows through. Counted from here, it is opaque at 3 s
        // and clear again at 5 s.
        fade->color = qv::Color(colour.r, colour.g, colour.b, 0);
        qv::DOColor(fade, qv::Color(colour.r, colour.g, colour.b, 1), 2).SetDelay(1).OnComplete(opened);
    };
    // Holds a plain pointer to the manager, so it may be called just within GameEnd itself; the
    // delayed path below uses gmRef instead.
    auto hidePlayer = [gm] {
        if (gm->player) gm->player->gameObject()->SetActive(false);
    };

    // "RUN" ends the stage at once: no banner, no aim reset, and a black fade whatever the stage
    // type.
    if (showMessage == "RUN") {
        Sound(AudioEnum::关卡结束音效);
        Show(BtnReturnMenu, false);
        hidePlayer();
        fadeOut(qv::Color(0, 0, 0, 1));
        return;
    }

    qv::Ref<_GameManager> gmRef(gm);
    // The message is captured as a copy, because the caller's string behind the reference may be
    // gone 0.1 s later. On this path the results open about 3.1 s after the call.
    qv::DelayTimer(0.1f, [self, gmRef, showMessage, fadeOut] {
        if (!self || !gmRef) return;
        Sound(AudioEnum::关卡结束音效);
        Show(self->BtnReturnMenu, false);
        if (Player* p = gmRef->player) p->AimReset(true);
        qv::LogInfo("showMessage:" + showMessage);
        if (UIManager::_inst) UIManager::_inst->FMP_ShowResult(showMessage);
        if (gmRef->player) gmRef->player->gameObject()->SetActive(false);
        // A zombie hunt lost to a zombie fades through dark red.
        qv::Color colour(0, 0, 0, 1);
        if (gmRef->NowStageData.StageType == 2 && gmRef->_GameZombieState == GameZombieState::Dead)
            colour = qv::Color(0.5f, 0, 0, 1);
        fadeOut(colour);
    }).SetLink(this);
}

// Runs at once, ahead of GameEnd's delays, so nothing in the stage can score or offer help while
// the banner and the fade are playing.
void UIPVEFightPanel::StopTheStage() {
    TimePause = true;
    if (AudioManager::_inst) AudioManager::_inst->StopSounds();
    // An arrow still in flight goes unscored, also one stopped at a target waiting for its check.
    for (Arrow* a : gameObject()->scene()->Root()->GetComponentsInChildren<Arrow>())
        if (a->arrowState == ArrowState::Shoot) a->Discard();
    if (UISupplePanel* supple = UISupplePanel::_inst) {
        // Disarming has to come before closing, since CloseSupplePanel runs an armed action and
        // the stage has already ended. It is done for a hidden popup too: BtnClose hides the popup
        // without clearing the action itself.
        supple->DisarmCloseAct();
        if (supple->This_Ga && supple->This_Ga->activeSelf()) supple->CloseSupplePanel();
    }
    if (GaWatchVideoForHelp) GaWatchVideoForHelp->SetActive(false);
    qv::Time::SetTimeScale(1);
    if (_GameManager* gm = _GameManager::_inst; gm && gm->player) {
        // This switches off the player's component, not its node; GameEnd hides the node itself,
        // 0.1 s later on the banner path.
        gm->player->StageReset();
        gm->player->SetEnabled(false);
    }
}

// --- result panel ---

void UIPVEFightPanel::ShowPVEResultPanel() {
    Sound(AudioEnum::背景音乐);
    Show(ResultPanel, true);
    // Both outcomes are hidden first, so one left from an earlier stage cannot show beside the new
    // one.
    Show(SuccessPanel, false);
    Show(FailedPanel, false);
    // The menu is activated now, beneath the results, because CloseResults just hides this panel
    // and opens nothing in its place.
    if (UIMainMenuPanel::_inst) UIMainMenuPanel::_inst->gameObject()->SetActive(true);
    Show(WindBox(), false);
    Show(Ga_MissionData, false);

    // Zero stars or fewer is a loss, so ShowResultSuccess can count on at least one star.
    if (ResultStar <= 0) ShowResultFailed();
    else ShowResultSuccess();

    Sound(AudioEnum::背景音乐);
    if (AdsMananger::Instance) AdsMananger::Instance->ShowBanner();
}

// --- success: coins, life back, stars recorded ---

void UIPVEFightPanel::ShowResultSuccess() {
    NewGetCoin = 0;
    Sound(AudioEnum::过关成功音效);
    Show(SuccessPanel, true);
    // One branch is a temporary, so the conditional yields a copy, which the reference keeps alive
    // to the end of the method. Later changes to NowStageData do not reach it.
    const StageData& stage = _GameManager::_inst ? _GameManager::_inst->NowStageData : StageData();
    SetText(TxtSP_MissionName, "关卡{0}", {std::to_string(stage.StageID)});

    if (qv::Node* bg = SP_BG) {
        qv::DOKill(bg);
        bg->localScale = {1, 0, 1};
        qv::DOScale(bg, qv::Vec3(1, 1, 1), 0.5f);
    }

    const ConfigureManager* config = ConfigureManager::_inst;
    // Stages count from 1 and rows from 0: stage 7 reads row 6. A StageID of 0 gives row -1, which
    // the check below refuses, leaving the coins at zero.
    const int row = stage.StageID - 1;
    qv::Vec3 coins(0);
    if (config && row >= 0 && row < int(config->StageCoinList.size())) coins = config->StageCoinList[size_t(row)];
    else
        qv::LogError("ShowResultSuccess: StageCoinList has no row for stage " + std::to_string(stage.StageID) +
                     "; no coins are paid");
    std::string picture;
    // The row holds the pay for one, two and three stars in x, y and z, and fractions are dropped:
    // a y of 150.9 pays 150 for two stars. NewGetCoin stays in the panel because the video button
    // pays the same amount again.
    if (ResultStar >= 3) {
        NewGetCoin = int(std::trunc(coins.z));
        picture = Sprite_Star3;
    } else if (ResultStar == 2) {
        NewGetCoin = int(std::trunc(coins.y));
        picture = Sprite_Star2;
    } else {
        NewGetCoin = int(std::trunc(coins.x));
        picture = Sprite_Star1;
    }

    if (qv::Image* star = ImgSP_Star) {
        qv::Node* n = star->gameObject();
        star->sprite = picture;
        // Two kills are needed: the colour tween belongs to the image, the scale tween to its
        // node.
        qv::DOKill(star);
        qv::DOKill(n);
        star->color = qv::Color(1, 1, 1, 0);
        n->localScale = {5, 5, 5};
        qv::Ref<UIPVEFightPanel> self(this);
        qv::Ref<qv::Node> ref(n);
        // The star shrinks from five times its size and lands at 0.3 + 0.5 = 0.8 s, which is when
        // the effects start.
        qv::DOScale(n, 1, 0.5f).SetEase(qv::Ease::InSine).SetDelay(0.3f).OnComplete([self, ref] {
            if (!self || !ref) return;
            SpawnEffect("JS_par", ref.get(), 2);
            // JS_Gold is spawned with no lifetime, so the panel keeps it in coin_effect and
            // removes the previous one here; otherwise they would pile up on the star with each
            // win. JS_par removes itself after 2 s.
            if (self->coin_effect) qv::Destroy(self->coin_effect.get());
            self->coin_effect = SpawnEffect("JS_Gold", ref.get(), 0);
        });
        qv::DOColor(star, qv::Color::White(), 0.5f).SetDelay(0.3f);
    }

    SetText(TxtSP_Score, std::to_string(NowPoint));
    SetText(TxtSP_Money, std::to_string(NewGetCoin));

    if (SaveManager* save = SaveManager::_inst) {
        // The mission the map chose; a stage started without the map (--stage) records its own number.
        int mission = UIChallengePanel::_inst ? UIChallengePanel::_inst->NowChooseMission : 0;
        // Must be read before the fallback below fills in mission. With mission 4 chosen on the
        // map this is true; with none chosen, stage 4 is still recorded as mission 4, but with
        // false.
        const bool lifeSpent = mission >= 1; // only the map spends a life to start
        if (mission < 1) mission = stage.StageID;
        save->WinMission(mission, ResultStar, NewGetCoin, lifeSpent);
    }

    // Checked once, as the panel opens: a video that finishes loading later does not bring the
    // button up here.
    Show(BtnSP_Video, AdsMananger::Instance && AdsMananger::Instance->RewardedAdIsLoad);
}

// --- failed ---

void UIPVEFightPanel::ShowResultFailed() {
    Show(FailedPanel, true);
    const StageData& stage = _GameManager::_inst ? _GameManager::_inst->NowStageData : StageData();
    SetText(TxtFP_MissionName, "关卡{0}", {std::to_string(stage.StageID)});
    SetText(TxtFP_Score, std::to_string(NowPoint));
    SetText(FP_TxtStar1, std::to_string(stage.Star1));
    SetText(FP_TxtStar2, std::to_string(stage.Star2));
    SetText(FP_TxtStar3, std::to_string(stage.Star3));
    // These amounts come from StageData, whereas a win pays from ConfigureManager's StageCoinList,
    // so look at both when changing rewards.
    SetText(FP_TxtMoney1, std::to_string(stage.Star1Coin));
    SetText(FP_TxtMoney2, std::to_string(stage.Star2Coin));
    SetText(FP_TxtMoney3, std::to_string(stage.Star3Coin));

    qv::CanvasGroup* boxes[3] = {FP_GaStar1, FP_GaStar2, FP_GaStar3};
    for (qv::CanvasGroup* g : boxes) {
        if (!g) continue;
        qv::DOKill(g);
        qv::DOKill(g->gameObject());
        g->alpha = 0;
        // An earlier loss left the boxes at -105, so they go back to the start of their slide.
        g->gameObject()->localPosition.y = -20;
    }
    if (FP_BG) FP_BG->localScale = {1, 1, 1};

    for (int k = 0; k < 3; ++k) {
        if (!boxes[k]) continue;
        // The boxes start at 0.3, 0.4 and 0.5 s and land at 0.8, 0.9 and 1.0 s. The failure sound
        // hangs on the third box's landing, so it is not heard if that box is missing.
        const float delay = 0.3f + 0.1f * float(k);
        qv::DOFade(boxes[k], 1, 0.5f).SetDelay(delay);
        qv::Tween& move = qv::DOLocalMoveY(boxes[k]->gameObject(), -105, 0.5f).SetDelay(delay);
        if (k == 2) move.OnComplete([] { Sound(AudioEnum::过关失败音效); });
    }
    // Nothing is written to the profile: the life spent stays spent.
}

// --- result buttons ---

void UIPVEFightPanel::CloseResults() {
    Show(ResultPanel, false);
    gameObject()->SetActive(false);
}

// Shared ending of the menu, close, next and retry buttons, called after CloseResults. The video
// button skips it, because the results stay open there.
void UIPVEFightPanel::ResultCommonTail() {
    if (UIChallengePanel::_inst) UIChallengePanel::_inst->RefreshMissionBtn(0);
    Show(FailedPanel, false);
    Show(SuccessPanel, false);
    if (AdsMananger* ads = AdsMananger::Instance) {
        ads->ShowInterstitial();
        ads->HideBanner();
    }
}

// Buttons are told apart by node identity. A null or unknown node does no more than hide the
// banner.
void UIPVEFightPanel::ResultBtnClick(qv::Node* ga) {
    AdsMananger* ads = AdsMananger::Instance;
    if (!ga) {
        if (ads) ads->HideBanner();
        return;
    }
    if (ga == BtnSP_Menu.get() || ga == BtnFP_Menu.get()) {
        CloseResults();
        Sound(AudioEnum::按钮音效1);
        ResultCommonTail();
    } else if (ga == BtnSP_Close.get() || ga == BtnFP_Close.get()) {
        CloseResults();
        Sound(AudioEnum::按钮音效3);
        ResultCommonTail();
    } else if (ga == BtnSP_Next.get()) {
        CloseResults();
        if (UIChallengePanel::_inst) UIChallengePanel::_inst->OpenNextMissionDataPanelBegin();
        Sound(AudioEnum::按钮音效1);
        ResultCommonTail();
    } else if (ga == BtnFP_Retry.get()) {
        CloseResults();
        const SaveManager* save = SaveManager::_inst;
        // A retry needs a life left, since the lost one is not given back. Without a SaveManager
        // there is no count to check and the retry goes ahead.
        if (save && save->playerData.nowHP <= 0) {
            if (UINoLivePanel::_inst) UINoLivePanel::_inst->ShowNoLivePanel(false);
        } else if (UIChallengePanel::_inst) {
            UIChallengePanel::_inst->StageReset();
        }
        Sound(AudioEnum::按钮音效1);
        ResultCommonTail();
    } else if (ga == BtnSP_Video.get()) {
        // Hidden before the video is requested, so one result can be doubled once at most; the
        // next win decides afresh whether to show it.
        Show(BtnSP_Video, false);
        if (ads) {
            qv::Ref<UIPVEFightPanel> self(this);
            ads->ShowRewardedAd([self] {
                if (self) self->WatchVideoToGetDoubleMoney();
            });
            ads->HideBanner();
        }
    } else if (ads) {
        ads->HideBanner();
    }
}

void UIPVEFightPanel::WatchVideoToGetDoubleMoney() {
    // The text shows the doubled total, but one more NewGetCoin is added, because WinMission was
    // already given the first. With 120 coins the text reads 240 and 120 are added.
    SetText(TxtSP_Money, std::to_string(2 * NewGetCoin));
    if (SaveManager* save = SaveManager::_inst) save->AddPlayerMoney(NewGetCoin);
}
