#pragma once
// The in-stage screen. UIPVEFightPanel.cpp: the heads-up display and the scoring feed (reset,
// mission box, score popup, stars, wind box, red warning, stage clock).
// UIPVEFightPanelResult.cpp: the end of a stage and the result panels.
// UIPVEFightPanelPause.cpp: pause, help and revive.
//
// Widget fields are filled from the layout content/ui/UIPVEFightPanel.json, where each widget is
// the node named after its field.
#include "scene/Node.h"
#include "ui/RectTransform.h"
#include "ui/Widgets.h"
#include <map>
#include <string>

class UIPVEFightPanel : public qv::Component {
    QV_COMPONENT(UIPVEFightPanel)
public:
    static UIPVEFightPanel* _inst;
    qv::Ref<qv::Node> Ga_MissionData;
    qv::Ref<qv::RectTransform> PointProfess;
    qv::Ref<qv::Text> Txt_Target, Txt_Point, Txt_ArrowTitle, Txt_ArrowNumber;
    qv::Ref<qv::Image> Img_TimeLine, Img_GetScoreBG1;
    qv::Ref<qv::Text> Txt_GetScore1;
    qv::Ref<qv::Node> GaWindJD; // the needle; its parent is the wind box
    qv::Ref<qv::Text> Txt_WindForce;
    qv::Ref<qv::Image> ImgStar1, ImgStar2, ImgStar3;
    int Star1_Need = 0, Star2_Need = 0, Star3_Need = 0;
    int MaxArrows = 0, NowArrows = 0, NowPoint = 0, ResultStar = 0;
    qv::Ref<qv::Node> BtnReturnMenu;
    qv::Ref<qv::Image> RedPanel;
    qv::Ref<qv::Node> GaWatchVideoForHelp;
    qv::Ref<qv::Text> WV_Txt_Title;
    qv::Ref<qv::Node> Ga_ImgHelp;
    qv::Ref<qv::Text> WV_Txt_Pause, WV_Txt_Contiune;
    qv::Ref<qv::Node> WV_Btn_Leave, WV_Btn_Resume, WV_Btn_WatchVideo, WV_Btn_Close;
    float GameTime = 0;
    bool TimePause = false; // the clock is held (ready/go, an arrow in flight)
    bool TimeUp = false;    // the clock has finished, or the stage was won early
    qv::Ref<qv::Node> ResultPanel, SuccessPanel, SP_BG;
    qv::Ref<qv::Text> TxtSP_MissionName;
    qv::Ref<qv::Image> ImgSP_Star;
    std::string Sprite_Star1, Sprite_Star2, Sprite_Star3;
    qv::Ref<qv::Text> TxtSP_Score, TxtSP_Money;
    qv::Ref<qv::Node> BtnSP_Menu, BtnSP_Next, BtnSP_Close, BtnSP_Video;
    qv::Ref<qv::Node> FailedPanel, FP_BG;
    qv::Ref<qv::Text> TxtFP_MissionName, TxtFP_Score;
    qv::Ref<qv::CanvasGroup> FP_GaStar1, FP_GaStar2, FP_GaStar3;
    qv::Ref<qv::Text> FP_TxtStar1, FP_TxtStar2, FP_TxtStar3, FP_TxtMoney1, FP_TxtMoney2, FP_TxtMoney3;
    qv::Ref<qv::Node> BtnFP_Menu, BtnFP_Retry, BtnFP_Close;
    int NewGetCoin = 0; // coins paid by the last success

    void Fields(qv::FieldVisitor& v) override;
    void Awake() override;
    void Start() override;  // attaches the click handlers
    void Update() override; // zombie warning, stage clock, wind box
    void OnDestroy() override;

    // --- stage HUD and scoring ---
    void PVEStart(); // resets the HUD from _GameManager's NowStageData
    void ShowMissionData();
    // A finished shot's total; other is empty or "YOU SHOT THE HOSTAGE".
    void GetScore(int score, const std::string& other = "");
    void SetNewWind();
    void ShowRedPanel(bool _show);
    void ShowImgStar(qv::Node* star);

    // --- stage end and results ---
    // Ends the stage once (later calls do nothing until the next stage starts); wait_time0 is
    // accepted for the callers' sake and changes nothing.
    void GameEnd(const std::string& showMessage, float wait_time0 = 0);
    void ShowPVEResultPanel();
    void ShowResultSuccess();
    void ShowResultFailed();
    void ResultBtnClick(qv::Node* ga);
    void WatchVideoToGetDoubleMoney();

    // --- pause, help and revive ---
    void ShowPause(int type);
    void BtnReturnMenuClick(qv::Node* ga);
    void WV_BtnClick(qv::Node* ga);
    void IsWathcVideo(bool _yes);
    void WatchVideoToGetHelp();
    void AnimalsRelive();
    void HostageRelive();

    // Read-outs for the dump and tests.
    float RedPanelInterval() const { return ShowRedPanelIntervalTime; }
    int HelpOffersLeft() const { return HelpFormVideo; }
    qv::Node* CoinEffect() const { return coin_effect.get(); }
    const std::map<std::string, qv::Vec3>& HomePositions() const { return Dic_UIPos; }
    qv::Node* WindBox() const;

    static constexpr const char* kHostageMessage = "YOU SHOT THE HOSTAGE";
    // Between the stage's start and its end; after the end nothing of the stage acts.
    static bool StageLive();

private:
    void RecordHomePositions();
    qv::Vec3 Home(qv::Node* n) const;
    void ShotEndCheck(const std::string& other);
    void CloseResults();
    void StopTheStage(); // the moment of the end: clock, sounds, arrows, offers, the archer
    void ResultCommonTail();

    qv::Ref<qv::Node> coin_effect;
    float ShowRedPanelIntervalTime = 0; // seconds between red pulses of the zombie warning; 0 = off
    float _redTime = 0;
    int HelpFormVideo = 1; // help offers left in this stage
    std::map<std::string, qv::Vec3> Dic_UIPos;
};
