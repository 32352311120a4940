#include "UI/UISupplePanel.h"

#include "core/Log.h"

QV_REGISTER_COMPONENT(UISupplePanel);

UISupplePanel* UISupplePanel::_inst = nullptr;

void UISupplePanel::Awake() {
    if (_inst && _inst != this) qv::LogError("a second UISupplePanel was created");
    _inst = this;
}

void UISupplePanel::OnDestroy() {
    if (_inst == this) _inst = nullptr;
}

void UISupplePanel::ShowSupplePanel(ShopType /*shopType*/, std::function<void()> /*closeAct*/) { }
void UISupplePanel::CloseSupplePanel() { }
void UISupplePanel::BtnClick(qv::Node* /*ga*/) { }
