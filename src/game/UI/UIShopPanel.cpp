#include "UI/UIShopPanel.h"

#include "core/Log.h"

QV_REGISTER_COMPONENT(UIShopPanel);

UIShopPanel* UIShopPanel::_inst = nullptr;

void UIShopPanel::Awake() {
    if (_inst && _inst != this) qv::LogError("a second UIShopPanel was created");
    _inst = this;
}

void UIShopPanel::OnDestroy() {
    if (_inst == this) _inst = nullptr;
}

void UIShopPanel::OpenShopPanel() { }
void UIShopPanel::HandleAddDia() { }
void UIShopPanel::HandleAddCoin() { }
void UIShopPanel::HandleAddLift() { }
