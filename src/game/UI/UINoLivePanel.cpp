#include "UI/UINoLivePanel.h"

#include "ADS/AdsMananger.h"
#include "Manager/SaveManager.h"
#include "Manager/UIManager.h"
#include "Tools/EventTriggerListener.h"
#include "UI/UIChallengePanel.h"
#include "UI/UIPVEFightPanel.h"
#include "core/Log.h"

QV_REGISTER_COMPONENT(UINoLivePanel);

UINoLivePanel* UINoLivePanel::_inst = nullptr;

void UINoLivePanel::Fields(qv::FieldVisitor& v) {
    QV_FIELD(v, This_Ga);
    QV_FIELD(v, BtnClose);
    QV_FIELD(v, BtnWatchVideo);
    QV_FIELD(v, BtnPrefab);
    QV_FIELD(v, BtnPrefabList);
    QV_FIELD(v, NowChooseShopID);
}

void UINoLivePanel::Awake() {
    if (_inst && _inst != this) qv::LogError("a second UINoLivePanel was created");
    _inst = this;
}

void UINoLivePanel::OnDestroy() {
    if (_inst == this) _inst = nullptr;
}

void UINoLivePanel::Start() {
    qv::Ref<UINoLivePanel> self(this);
    for (qv::Node* b : {BtnClose.get(), BtnWatchVideo.get()})
        if (EventTriggerListener* l = EventTriggerListener::Get(b))
            l->onClick = [self](qv::Node* ga) {
                if (self) self->BtnClick(ga);
            };
}

void UINoLivePanel::ShowNoLivePanel(bool /*DownloadVideo*/) {
    if (This_Ga) This_Ga->SetActive(true);
    if (BtnWatchVideo) BtnWatchVideo->SetActive(true);
}

void UINoLivePanel::BtnClick(qv::Node* ga) {
    if (!ga) return;
    if (ga == BtnClose.get()) {
        if (This_Ga) This_Ga->SetActive(false);
        if (UIManager::_inst) UIManager::_inst->ChooseWatchVideo(false);
    } else if (ga == BtnWatchVideo.get()) {
        qv::Ref<UINoLivePanel> self(this);
        if (AdsMananger::Instance)
            AdsMananger::Instance->ShowRewardedAd([self] {
                if (self) self->WatchVideoToGetLive();
            });
    }
}

void UINoLivePanel::WatchVideoToGetLive() {
    if (SaveManager::_inst) SaveManager::_inst->playerData.NowHP(1);
    if (This_Ga && This_Ga->activeSelf()) This_Ga->SetActive(false);
    // The new life is spent at once on the stage the player wanted.
    UIPVEFightPanel* fight = UIPVEFightPanel::_inst;
    if (fight && fight->FailedPanel && fight->FailedPanel->activeSelf()) {
        qv::LogInfo("UINoLivePanel: a life from the video; the failed stage is retried");
        fight->ResultBtnClick(fight->BtnFP_Retry);
    } else if (UIChallengePanel* map = UIChallengePanel::_inst) {
        qv::LogInfo("UINoLivePanel: a life from the video; the chosen mission starts");
        map->SMD_BtnClick(map->SMD_BtnPlay);
    }
}

void UINoLivePanel::ShopBuySuccess() {
    NowChooseShopID.clear();
    if (This_Ga) This_Ga->SetActive(false);
}

void UINoLivePanel::ShopBuyFail() { NowChooseShopID.clear(); }
