#include "UI/UISettingPanel.h"

#include "core/Log.h"

QV_REGISTER_COMPONENT(UISettingPanel);

UISettingPanel* UISettingPanel::_inst = nullptr;

void UISettingPanel::Awake() {
    if (_inst && _inst != this) qv::LogError("a second UISettingPanel was created");
    _inst = this;
}

void UISettingPanel::OnDestroy() {
    if (_inst == this) _inst = nullptr;
}

void UISettingPanel::ShowPanel() { }
void UISettingPanel::ClosePanle() { }
