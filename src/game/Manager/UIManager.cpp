#include "Manager/UIManager.h"

#include "core/Log.h"

QV_REGISTER_COMPONENT(UIManager);

UIManager* UIManager::_inst = nullptr;

void UIManager::Awake() {
    if (_inst && _inst != this) qv::LogError("a second UIManager was created");
    _inst = this;
}

void UIManager::OnDestroy() {
    if (_inst == this) _inst = nullptr;
}

void UIManager::FMP_ShowReadyGo() { }
void UIManager::FMP_ShowResult(const std::string& /*str*/) { }
void UIManager::Flash(Arrow* /*arrow*/) { }
void UIManager::ChooseWatchVideo(bool /*_yes*/) { }
void UIManager::ShowEffCoin() { }
void UIManager::SetWaitingPanel(bool /*_show*/) { }
void UIManager::ClickTitle(qv::Node* /*ga*/) { }
void UIManager::GM_BtnClick(qv::Node* /*ga*/) { }
