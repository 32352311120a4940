#include "UI/UINoLivePanel.h"

#include "core/Log.h"

QV_REGISTER_COMPONENT(UINoLivePanel);

UINoLivePanel* UINoLivePanel::_inst = nullptr;

void UINoLivePanel::Awake() {
    if (_inst && _inst != this) qv::LogError("a second UINoLivePanel was created");
    _inst = this;
}

void UINoLivePanel::OnDestroy() {
    if (_inst == this) _inst = nullptr;
}

void UINoLivePanel::ShowNoLivePanel(bool /*DownloadVideo*/) { }
void UINoLivePanel::BtnClick(qv::Node* /*ga*/) { }
void UINoLivePanel::ShopBuySuccess() { }
void UINoLivePanel::ShopBuyFail() { }
