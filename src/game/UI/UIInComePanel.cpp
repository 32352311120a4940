#include "UI/UIInComePanel.h"

#include "core/Log.h"

QV_REGISTER_COMPONENT(UIInComePanel);

UIInComePanel* UIInComePanel::_inst = nullptr;

void UIInComePanel::Awake() {
    if (_inst && _inst != this) qv::LogError("a second UIInComePanel was created");
    _inst = this;
}

void UIInComePanel::OnDestroy() {
    if (_inst == this) _inst = nullptr;
}

void UIInComePanel::ShowInComePanel(int /*number*/, ShopType /*shopType*/, int /*level*/) { }
