#include "UI/UIEquipmentPanel.h"

#include "core/Log.h"

QV_REGISTER_COMPONENT(UIEquipmentPanel);

UIEquipmentPanel* UIEquipmentPanel::_inst = nullptr;

void UIEquipmentPanel::Awake() {
    if (_inst && _inst != this) qv::LogError("a second UIEquipmentPanel was created");
    _inst = this;
}

void UIEquipmentPanel::OnDestroy() {
    if (_inst == this) _inst = nullptr;
}

void UIEquipmentPanel::OpenEquipmentPanel() { }
