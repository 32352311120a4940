// Pause, help and revive of the in-stage panel.
//   --- pause and help offers ---
//   --- pause panel buttons ---
//   --- the answer to a help offer ---
//   --- granting help ---
//   --- revive ---
// Every way out of a pause or a help offer puts the time scale back to 1.
#include "UI/UIPVEFightPanel.h"

#include "ADS/AdsMananger.h"
#include "Games/Player.h"
#include "Games/TargetAnimation.h"
#include "Games/TargetPrefab.h"
#include "Manager/AudioManager.h"
#include "Manager/_GameManager.h"
#include "UI/PanelHelpers.h"
#include "UI/UISupplePanel.h"
#include "core/Log.h"
#include "core/Time.h"

namespace {

void EnablePlayer() {
    if (_GameManager::_inst && _GameManager::_inst->player) _GameManager::_inst->player->SetEnabled(true);
}

const StageData* Stage() { return _GameManager::_inst ? &_GameManager::_inst->NowStageData : nullptr; }

// Stop, then start again from the first step: the target is back at its starting pose and scores again.
void Relive(TargetPrefab* t) {
    t->Shooted = false;
    if (auto* a = t->gameObject()->GetComponent<TargetAnimation>()) {
        a->AnimationStop();
        a->AnimationPlay();
    }
}

} // namespace

// --- pause and help offers ---

void UIPVEFightPanel::ShowPause(int type) {
    if (!StageLive()) return; // no pause or offer over the results
    Show(BtnReturnMenu, false);
    if (type == 0) {
        qv::Time::SetTimeScale(0);
        Show(GaWatchVideoForHelp, true);
        if (WV_Txt_Title) WV_Txt_Title->text = "暂停";
        Show(Ga_ImgHelp, false);
        Show(WV_Txt_Pause, true);
        Show(WV_Txt_Contiune, false);
        Show(WV_Btn_WatchVideo, false);
        Show(WV_Btn_Leave, true);
        Show(WV_Btn_Resume, true);
        const StageData* s = Stage();
        if (s && s->StageID > 5 && AdsMananger::Instance) AdsMananger::Instance->ShowInterstitial();
        return;
    }
    if (type != 1 && type != 2) return;
    // The stage keeps running behind the offer; closing it unanswered ends the stage.
    if (UISupplePanel* supple = UISupplePanel::_inst) {
        qv::Ref<UIPVEFightPanel> self(this);
        supple->ShowSupplePanel(type == 1 ? ShopType::箭 : ShopType::时间, [self] {
            if (self) self->GameEnd("FINISH");
        });
    }
}

void UIPVEFightPanel::BtnReturnMenuClick(qv::Node* /*ga*/) { ShowPause(0); }

// --- pause panel buttons ---

void UIPVEFightPanel::WV_BtnClick(qv::Node* ga) {
    qv::LogInfo(":::" + (ga ? ga->name : std::string("null")));
    if (!ga) return;
    if (ga == WV_Btn_Leave.get()) {
        if (!StageLive()) return;
        qv::Time::SetTimeScale(1);
        ResultStar = 0; // leaving always reports the stage as failed
        Show(GaWatchVideoForHelp, false);
        const StageData* s = Stage();
        GameEnd(s && s->StageType == 2 ? "RUN" : "FINISH");
    } else if (ga == WV_Btn_Resume.get() || ga == WV_Btn_Close.get()) {
        Show(BtnReturnMenu, true);
        qv::Time::SetTimeScale(1);
        Show(GaWatchVideoForHelp, false);
    }
    // WV_Btn_WatchVideo: the pause hides it; nothing to do.
}

// --- the answer to a help offer ---

void UIPVEFightPanel::IsWathcVideo(bool _yes) {
    if (_yes) {
        // Nothing changes until the video pays.
        qv::Ref<UIPVEFightPanel> self(this);
        if (AdsMananger::Instance)
            AdsMananger::Instance->ShowRewardedAd([self] {
                if (self) self->WatchVideoToGetHelp();
            });
        Sound(AudioEnum::按钮音效2);
        return;
    }
    Show(GaWatchVideoForHelp, false);
    qv::Time::SetTimeScale(1);
    Show(BtnReturnMenu, true);
    EnablePlayer();
    const StageData* s = Stage();
    switch (s ? s->StageType : 0) {
    case 1:
    case 4: GameEnd("FINISH"); break;
    case 3:
    case 5: GameEnd("TIME UP"); break;
    default: break;
    }
    Sound(AudioEnum::按钮音效3); // after the end, which silences the stage's sounds
}

// --- granting help ---

void UIPVEFightPanel::WatchVideoToGetHelp() {
    // Help that has been paid for never ends the stage: a fresh offer made while the video played
    // (the clock ran out behind it) re-armed the popup's close action, so it is disarmed here.
    if (UISupplePanel* supple = UISupplePanel::_inst) {
        supple->DisarmCloseAct();
        supple->CloseSupplePanel();
    }
    qv::Time::SetTimeScale(1);
    _GameManager* gm = _GameManager::_inst;
    if (gm && !gm->OnceGameStart) {
        // A reward that arrives after the stage has ended has nothing left to help.
        qv::LogWarning("WatchVideoToGetHelp: the stage has already ended; no help is granted");
        return;
    }
    HelpFormVideo = 0;
    Show(BtnReturnMenu, true);
    EnablePlayer();
    const StageData* s = Stage();
    switch (s ? s->StageType : 0) {
    case 1:
        NowArrows = 3;
        ShowMissionData();
        break;
    case 4:
        NowArrows = 3;
        ShowMissionData();
        AnimalsRelive();
        break;
    case 3:
        GameTime = 15;
        TimeUp = false;
        break;
    case 5:
        GameTime = 15;
        TimeUp = false;
        HostageRelive();
        break;
    default: break;
    }
}

// --- revive ---

void UIPVEFightPanel::AnimalsRelive() {
    if (!_GameManager::_inst) return;
    for (const qv::Ref<TargetPrefab>& t : _GameManager::_inst->TargetList)
        if (t && t->Animal) Relive(t.get());
}

void UIPVEFightPanel::HostageRelive() {
    if (!_GameManager::_inst) return;
    for (const qv::Ref<TargetPrefab>& t : _GameManager::_inst->TargetList) {
        if (!t) continue;
        const auto* a = t->gameObject()->GetComponent<TargetAnimation>();
        if (a && a->newType == NewType::人质A) Relive(t.get());
    }
}
