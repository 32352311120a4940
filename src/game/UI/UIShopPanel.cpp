/*
 * Gives currency for watched videos. Start ties the three layout buttons to their handlers, and a
 * handler passes Offer a reward that adds the goods to the profile and then opens the income
 * popup. The reward may run long after the click, so the lambdas capture nothing and look up the
 * singletons when they run.
 */
#include "UI/UIShopPanel.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>

#include "ADS/AdsMananger.h"
#include "Manager/AudioManager.h"
#include "Manager/SaveManager.h"
#include "Tools/EventTriggerListener.h"
#include "UI/UIInComePanel.h"
#include "core/Log.h"
#include "ui/LayoutFile.h"

QV_REGISTER_COMPONENT(UIShopPanel);

UIShopPanel* UIShopPanel::_inst = nullptr;

namespace {

const bool required = qv::RequireWidgetPaths(
    "UIShopPanel", {"CardDiamond/BtnAddDia", "CardCoin/BtnAddCoin", "CardLive/BtnAddLift"}, "UIShopPanel");

// The video first, the button sound at once; the reward runs when the video pays.
void Offer(std::function<void()> reward) {
    // Without an ads service the reward is dropped and nothing is paid, though the click is still
    // heard.
    if (AdsMananger::Instance) AdsMananger::Instance->ShowRewardedAd(std::move(reward));
    if (AudioManager::_inst) AudioManager::_inst->CreateAudio(AudioEnum::按钮音效2);
}

void Income(int number, ShopType type) {
    if (UIInComePanel::_inst) UIInComePanel::_inst->ShowInComePanel(number, type);
}

} // namespace

void UIShopPanel::Awake() {
    // The newer panel takes over _inst even when this is logged.
    if (_inst && _inst != this) qv::LogError("a second UIShopPanel was created");
    _inst = this;
}

void UIShopPanel::OnDestroy() {
    // A replaced panel leaves its successor's pointer alone.
    if (_inst == this) _inst = nullptr;
}

void UIShopPanel::Start() {
    qv::Ref<UIShopPanel> self(this);
    const std::pair<const char*, void (UIShopPanel::*)()> buttons[] = {
        {"CardDiamond/BtnAddDia", &UIShopPanel::HandleAddDia},
        {"CardCoin/BtnAddCoin", &UIShopPanel::HandleAddCoin},
        {"CardLive/BtnAddLift", &UIShopPanel::HandleAddLift}};
    for (const auto& [path, handler] : buttons) {
        qv::Node* b = qv::FindWidget(node(), path, "UIShopPanel");
        // The listener outlives the local buttons table, so h holds its own copy of the member
        // pointer, and self is tested before the call.
        if (EventTriggerListener* l = EventTriggerListener::Get(b))
            l->onClick = [self, h = handler](qv::Node*) {
                if (self) (self.get()->*h)();
            };
    }
}

void UIShopPanel::OpenShopPanel() { gameObject()->SetActive(true); }

void UIShopPanel::HandleAddDia() {
    Offer([] {
        if (SaveManager* s = SaveManager::_inst) s->AddPlayerDiamond(kVideoDiamonds);
        Income(kVideoDiamonds, ShopType::钻石);
    });
}

void UIShopPanel::HandleAddCoin() {
    Offer([] {
        if (SaveManager* s = SaveManager::_inst) s->AddPlayerMoney(kVideoCoins);
        Income(kVideoCoins, ShopType::金币);
    });
}

void UIShopPanel::HandleAddLift() {
    Offer([] {
        if (SaveManager* s = SaveManager::_inst) s->playerData.NowHP(kVideoLives);
        Income(kVideoLives, ShopType::体力);
    });
}
