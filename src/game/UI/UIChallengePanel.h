#pragma once
// The challenge map: one button per mission along the map's path, dressed as passed (with its
// best stars), next or locked; the avatar marker on the next mission with the unlock walk and
// effect; the mission info panel that reads the stage record and starts the stage for a life.
// Missions are numbered 1..N (N = the entries of StageCoinList); mission k's stage text is
// stored under the name "k". Widgets come from content/ui/UIChallengePanel.json.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/Math.h"
#include "scene/Node.h"
#include "ui/Widgets.h"

class UIChallengePanel : public qv::Component {
    QV_COMPONENT(UIChallengePanel)
public:
    static UIChallengePanel* _inst;
    static constexpr float max_y = 29800; // the content's extent between its edge offsets

    qv::Ref<qv::Node> ChallengeMap;
    qv::Ref<qv::Node> BtnMissionParent;
    qv::Ref<qv::Node> BtnMissionPrefab;
    qv::Ref<qv::Node> PlayerFace;
    qv::Ref<qv::Node> BtnMissionListParent;
    qv::Ref<qv::Image> ImgNewMap;
    std::string Sprtie_PointNewHard, Sprtie_PointNewNormal;
    std::string Sprtie_PointPassHard, Sprtie_PointPassNormal;
    std::string Sprtie_PointUnlockHard, Sprtie_PointUnlockNormal;
    std::string Sprtie_Star1, Sprtie_Star2, Sprtie_Star3;
    qv::Ref<qv::Node> ShowMissionDataPanel;
    qv::Ref<qv::Node> Ga_Hard, Ga_Normal;
    qv::Ref<qv::Node> SMD_BtnClose, SMD_BtnPlay;
    qv::Ref<qv::CanvasGroup> SMD_GaStar1, SMD_GaStar2, SMD_GaStar3;
    qv::Ref<qv::Text> SMD_TxtTitle;
    qv::Ref<qv::Text> SMD_TxtStar1, SMD_TxtStar2, SMD_TxtStar3;
    qv::Ref<qv::Text> SMD_TxtMoney1, SMD_TxtMoney2, SMD_TxtMoney3;
    int32_t NowChooseMission = 0; // the mission last opened or started; the result is recorded against it
    bool GotoNext = false;        // after the unlock animation, open the following mission's panel
    std::map<int32_t, qv::Vec3> Dic_BtnMissionPos;
    std::map<int32_t, qv::Ref<qv::Node>> Dic_BtnMission; // also N + 1 -> the button of mission N
    std::vector<int32_t> Dic_HardMission;
    int32_t Basic_UnlockMissionCount = 0;
    bool FirstShowBtnMission = false;
    float NowBtnPosY = 0;

    void Fields(qv::FieldVisitor& v) override;
    void Awake() override;
    void Start() override;  // hides the template, routes the panel's buttons, bobs the avatar
    void Update() override; // hides the 3D cameras behind the map; the go-to-current-stage button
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

    // The goal line of the info panel for a stage record.
    // The goal line's string-table key and its values, and that line as read now.
    static std::pair<std::string, std::vector<std::string>> GoalKey(int32_t stageType, int32_t arrowNumber,
                                                                    int32_t timeLimit);
    static std::string GoalText(int32_t stageType, int32_t arrowNumber, int32_t timeLimit);
    static int MissionCount(); // N
    static int PassedCount();  // P
    bool IsHard(int mission_id) const;
    qv::RectTransform* MapContent() const; // second ancestor of ImgNewMap
    qv::Node* MapScrollView() const;       // fourth ancestor of ImgNewMap

private:
    void PlayUnlock(int mission_id);
    void StartStage(); // spends a life and fades into NowStageData
};
