#pragma once
#include "scene/Node.h"
#include "ui/RectTransform.h"
#include "ui/Widgets.h"
#include <vector>

class Arrow;

class UIManager : public qv::Component {
    QV_COMPONENT(UIManager)
public:
    static UIManager* _inst;
    qv::Ref<qv::Node> Ga_UIPVEFightPanel, Ga_UITutorialPanel;
    qv::Ref<qv::Node> Prefab_UIEquipmentPanel, Prefab_UIShopPanel, Prefab_UIPVEFightPanel, Prefab_UITutorialPanel;
    qv::Ref<qv::Node> GaGameTitle;
    qv::Ref<qv::RawImage> GGT_Logo;
    qv::Ref<qv::Text> GGT_Txt;
    qv::Ref<qv::Image> ImgFlash;
    qv::Ref<qv::Node> GaWaitingPanel;
    qv::Ref<qv::Node> BtnGM, GMPanel;
    bool GM_Infinite = false, GM_DoubleScore = false, GM_NoWind = false, GM_NoBowInertia = false;
    bool Is_TallScreen = false;
    std::vector<std::string> SpriteList_Coin, SpriteList_Diamond, SpriteList_Live, SpriteList_Arrow, SpriteList_Time;
    qv::Ref<qv::Node> Coineff;

    void Awake() override;
    void OnDestroy() override;
    void FMP_ShowReadyGo();
    void FMP_ShowResult(const std::string& str);
    void Flash(Arrow* arrow);
    void ChooseWatchVideo(bool _yes);
    void ShowEffCoin();
    void SetWaitingPanel(bool _show);
    void ClickTitle(qv::Node* ga);
    void GM_BtnClick(qv::Node* ga);
};
