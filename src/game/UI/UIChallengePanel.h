#pragma once
#include "scene/Node.h"

class UIChallengePanel : public qv::Component {
    QV_COMPONENT(UIChallengePanel)
public:
    static UIChallengePanel* _inst;
    qv::Ref<qv::Node> SMD_BtnPlay, SMD_BtnClose, ShowMissionDataPanel, ChallengeMap;
    int NowChooseMission = 0;
    bool GotoNext = false;

    void Awake() override;
    void OnDestroy() override;
    void OpenChallengeMap();
    void GotoNowStage();
    void SetBtnMission(int mission_id);
    void RefreshMissionBtn(int type = 0);
    void BtnMissionClick(qv::Node* ga);
    void OpenMissionDataPanel(int mission_id);
    void SMD_BtnClick(qv::Node* ga);
    void StageReset();
    void OpenNextMissionDataPanelBegin();
    void OpenNextMissionDataPanelEnd();
};
