#include "UI/UIChallengePanel.h"

#include "core/Log.h"

QV_REGISTER_COMPONENT(UIChallengePanel);

UIChallengePanel* UIChallengePanel::_inst = nullptr;

void UIChallengePanel::Awake() {
    if (_inst && _inst != this) qv::LogError("a second UIChallengePanel was created");
    _inst = this;
}

void UIChallengePanel::OnDestroy() {
    if (_inst == this) _inst = nullptr;
}

void UIChallengePanel::OpenChallengeMap() { }
void UIChallengePanel::GotoNowStage() { }
void UIChallengePanel::SetBtnMission(int /*mission_id*/) { }
void UIChallengePanel::RefreshMissionBtn(int /*type*/) { }
void UIChallengePanel::BtnMissionClick(qv::Node* /*ga*/) { }
void UIChallengePanel::OpenMissionDataPanel(int /*mission_id*/) { }
void UIChallengePanel::SMD_BtnClick(qv::Node* /*ga*/) { }
void UIChallengePanel::StageReset() { }
void UIChallengePanel::OpenNextMissionDataPanelBegin() { }
void UIChallengePanel::OpenNextMissionDataPanelEnd() { }
