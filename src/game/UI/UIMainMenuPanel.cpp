#include "UI/UIMainMenuPanel.h"

#include "core/Log.h"

QV_REGISTER_COMPONENT(UIMainMenuPanel);

UIMainMenuPanel* UIMainMenuPanel::_inst = nullptr;

void UIMainMenuPanel::Awake() {
    if (_inst && _inst != this) qv::LogError("a second UIMainMenuPanel was created");
    _inst = this;
}

void UIMainMenuPanel::OnDestroy() {
    if (_inst == this) _inst = nullptr;
}

void UIMainMenuPanel::MainMenuStart() { }
void UIMainMenuPanel::OpenShopPanel() { }
void UIMainMenuPanel::ShowSettingPanel() { }
