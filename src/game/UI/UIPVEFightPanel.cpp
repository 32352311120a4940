#include "UI/UIPVEFightPanel.h"

#include "core/Log.h"

QV_REGISTER_COMPONENT(UIPVEFightPanel);

UIPVEFightPanel* UIPVEFightPanel::_inst = nullptr;

void UIPVEFightPanel::Awake() {
    if (_inst && _inst != this) qv::LogError("a second UIPVEFightPanel was created");
    _inst = this;
}

void UIPVEFightPanel::OnDestroy() {
    if (_inst == this) _inst = nullptr;
}

void UIPVEFightPanel::PVEStart() { }
void UIPVEFightPanel::ShowMissionData() { }
void UIPVEFightPanel::GetScore(int /*score*/, const std::string& /*other*/) { }
void UIPVEFightPanel::SetNewWind() { }
void UIPVEFightPanel::ShowRedPanel(bool /*_show*/) { }
void UIPVEFightPanel::ShowImgStar(qv::Node* /*star*/) { }
void UIPVEFightPanel::GameEnd(const std::string& /*showMessage*/, float /*wait_time0*/) { }
void UIPVEFightPanel::ShowPVEResultPanel() { }
void UIPVEFightPanel::ShowResultSuccess() { }
void UIPVEFightPanel::ShowResultFailed() { }
void UIPVEFightPanel::ResultBtnClick(qv::Node* /*ga*/) { }
void UIPVEFightPanel::WatchVideoToGetDoubleMoney() { }

