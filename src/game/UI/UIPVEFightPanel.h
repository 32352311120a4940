#pragma once
#include "scene/Node.h"
#include "ui/RectTransform.h"
#include "ui/Widgets.h"
#include <map>

class UIPVEFightPanel : public qv::Component {
    QV_COMPONENT(UIPVEFightPanel)
public:
    static UIPVEFightPanel* _inst;
    qv::Ref<qv::Node> Ga_MissionData;
    qv::Ref<qv::RectTransform> PointProfess;
    qv::Ref<qv::Text> Txt_Target, Txt_Point, Txt_ArrowTitle, Txt_ArrowNumber;
    qv::Ref<qv::Image> Img_TimeLine, Img_GetScoreBG1;
    qv::Ref<qv::Text> Txt_GetScore1;
    qv::Ref<qv::Node> GaWindJD;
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
    bool TimePause = false;
    bool TimeUp = false;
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
    int NewGetCoin = 0;
    int HelpFormVideo = 1;

    void Awake() override;
    void OnDestroy() override;
    // stage HUD and scoring
    void PVEStart();
    void ShowMissionData();
    void GetScore(int score, const std::string& other = "");
    void SetNewWind();
    void ShowRedPanel(bool _show);
    void ShowImgStar(qv::Node* star);
    // stage end and results
    void GameEnd(const std::string& showMessage, float wait_time0 = 0);
    void ShowPVEResultPanel();
    void ShowResultSuccess();
    void ShowResultFailed();
    void ResultBtnClick(qv::Node* ga);
    void WatchVideoToGetDoubleMoney();
    // pause, help and revive
    void ShowPause(int type);
    void BtnReturnMenuClick(qv::Node* ga);
    void WV_BtnClick(qv::Node* ga);
    void IsWathcVideo(bool _yes);
    void WatchVideoToGetHelp();
    void AnimalsRelive();
    void HostageRelive();
};
