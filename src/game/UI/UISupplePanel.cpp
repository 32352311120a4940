/*
 * Presents the offer of extra time or arrows and passes the player's answer to the stage panel,
 * the profile or the ads service. ShowSupplePanel stores the close action and fills in the
 * widgets; CloseSupplePanel hides the popup and runs that action once. BtnClick clears the action
 * before buying or watching goes ahead, because the help then comes through UIPVEFightPanel and
 * the action must not follow it.
 */
#include "UI/UISupplePanel.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "ADS/AdsMananger.h"
#include "Manager/AudioManager.h"
#include "Manager/SaveManager.h"
#include "Manager/UIManager.h"
#include "Manager/_GameManager.h"
#include "Tools/EventTriggerListener.h"
#include "UI/PanelHelpers.h"
#include "UI/UIPVEFightPanel.h"
#include "core/Log.h"
#include "tween/Tween.h"

QV_REGISTER_COMPONENT(UISupplePanel);

UISupplePanel* UISupplePanel::_inst = nullptr;

namespace {

std::string FirstSprite(const std::vector<std::string>& list, const char* name) {
    // An empty result means "keep the present icon", which the caller tests before setting the
    // sprite.
    if (list.empty()) {
        qv::LogWarning(std::string("UISupplePanel: UIManager.") + name + " is empty; the icon is left as it was");
        return {};
    }
    return list.front();
}

} // namespace

void UISupplePanel::Fields(qv::FieldVisitor& v) {
    QV_FIELD(v, This_Ga);
    QV_FIELD(v, ImgBG);
    QV_FIELD(v, Txt_Title);
    QV_FIELD(v, Txt_Diamond);
    QV_FIELD(v, BtnAddDiamond);
    QV_FIELD(v, Img_Icon);
    QV_FIELD(v, Txt_Number);
    QV_FIELD(v, BtnBuy);
    QV_FIELD(v, BtnBlack);
    QV_FIELD(v, BtnWV);
    QV_FIELD(v, BtnClose);
    QV_FIELD(v, NowShopType);
}

void UISupplePanel::Awake() {
    if (_inst && _inst != this) qv::LogError("a second UISupplePanel was created");
    _inst = this;
}

void UISupplePanel::OnDestroy() {
    if (_inst == this) _inst = nullptr;
}

void UISupplePanel::Start() {
    qv::Ref<UISupplePanel> self(this);
    for (qv::Node* b : {BtnAddDiamond.get(), BtnBuy.get(), BtnWV.get(), BtnClose.get()})
        if (EventTriggerListener* l = EventTriggerListener::Get(b))
            l->onClick = [self](qv::Node* ga) {
                if (self) self->BtnClick(ga);
            };
}

void UISupplePanel::Update() {
    if (BtnWV) BtnWV->localScale = {1, 1, 1};
}

void UISupplePanel::ShowSupplePanel(ShopType shopType, std::function<void()> closeAct) {
    // Replaces whatever action an earlier offer left; with the default null the popup opens
    // unarmed.
    CloseAct = std::move(closeAct);

    // Read once on opening, and it settles both whether the video button shows and where the buy
    // button sits.
    const bool video = AdsMananger::Instance && AdsMananger::Instance->RewardedAdIsLoad;
    Show(BtnWV, video);
    if (BtnBuy) BtnBuy->localPosition = video ? kBuyBeside : kBuyAlone;

    NowShopType = shopType;
    Show(This_Ga, true);
    if (ImgBG) {
        qv::DOKill(ImgBG.get());
        ImgBG->localScale = {1, 1, 1};
    }

    const UIManager* ui = UIManager::_inst;
    auto offer = [this](const char* title, const std::string& icon, const char* number, std::vector<std::string> args) {
        if (Txt_Title) Txt_Title->Set(title);
        if (Img_Icon && !icon.empty()) Img_Icon->sprite = icon;
        if (Txt_Number) Txt_Number->Set(number, std::move(args));
    };
    // Another shop type matches neither branch, so title, icon and number stay as the previous
    // offer left them.
    if (shopType == ShopType::时间)
        offer("时间结束!", ui ? FirstSprite(ui->SpriteList_Time, "SpriteList_Time") : "", "+{0}秒", {"15"});
    else if (shopType == ShopType::箭)
        offer("箭的数量不足!", ui ? FirstSprite(ui->SpriteList_Arrow, "SpriteList_Arrow") : "", "+3", {});

    // Read once: the counter and the grey cover keep these states while the popup stays open.
    const int diamonds = SaveManager::_inst ? SaveManager::_inst->playerData.PlayerDiamond : 0;
    if (Txt_Diamond) Txt_Diamond->text = std::to_string(diamonds);
    // With 9 diamonds the cover shows, with 10 it does not.
    Show(BtnBlack, diamonds < kPrice);
}

void UISupplePanel::CloseSupplePanel() {
    Show(This_Ga, false);
    if (CloseAct) {
        // The action is moved out and the field cleared before the call, so an action that closes
        // the popup again cannot run twice, and one that opens a new offer does not lose its new
        // action. A moved-from function has no defined content, hence the explicit null.
        auto act = std::move(CloseAct);
        CloseAct = nullptr;
        act();
    }
}

void UISupplePanel::BtnClick(qv::Node* ga) {
    qv::LogInfo("ga:" + (ga ? ga->name : std::string("null")));
    if (!ga) return;
    AdsMananger* ads = AdsMananger::Instance;
    UIPVEFightPanel* panel = UIPVEFightPanel::_inst;

    if (ga == BtnAddDiamond.get()) {
        if (AudioManager::_inst) AudioManager::_inst->CreateAudio(AudioEnum::按钮音效2);
        if (ads)
            ads->ShowRewardedAd([] {
                if (SaveManager* s = SaveManager::_inst) s->AddPlayerDiamond(kVideoDiamonds);
            });
    } else if (ga == BtnBuy.get()) {
        SaveManager* save = SaveManager::_inst;
        // The balance is read afresh, because the grey cover shows the state at opening and a
        // video may have added diamonds since.
        if (!save || save->playerData.PlayerDiamond < kPrice) return;
        // Charged only where the help is given: a stage that has ended has nothing left to help.
        const bool helps = panel && _GameManager::_inst && _GameManager::_inst->OnceGameStart;
        if (helps) save->AddPlayerDiamond(-kPrice);
        // Cleared on both paths: the CloseSupplePanel below then just hides the popup. With 25
        // diamonds and a running stage 15 remain; after the stage has ended the 25 are kept.
        CloseAct = nullptr;
        if (helps) panel->WatchVideoToGetHelp();
        else CloseSupplePanel();
    } else if (ga == BtnWV.get()) {
        CloseAct = nullptr;
        if (panel) panel->IsWathcVideo(true);
    } else if (ga == BtnClose.get()) {
        // Declining is left to the stage panel. The popup is hidden directly and not through
        // CloseSupplePanel, so this branch does not run the close action itself.
        if (panel) panel->IsWathcVideo(false);
        Show(This_Ga, false);
    }
}
