#pragma once
// The root of the interface: the title screen and its dismissal, the full-screen flash, the
// ready/go sequence, the end banner, the hit flash, the coin rain, the waiting overlay, the
// reward icon lists and the debug panel with its switches. Widget fields come from the layout
// content/ui/UIManager.json (each widget is the node named after its field).
#include "scene/Node.h"
#include "ui/RectTransform.h"
#include "ui/Widgets.h"
#include <string>
#include <vector>

class Arrow;

class UIManager : public qv::Component {
    QV_COMPONENT(UIManager)
public:
    static UIManager* _inst;
    qv::Ref<qv::Node> Ga_UIPVEFightPanel, Ga_UITutorialPanel;
    qv::Ref<qv::Node> Prefab_UIEquipmentPanel, Prefab_UIShopPanel, Prefab_UIPVEFightPanel, Prefab_UITutorialPanel;
    qv::Ref<qv::Node> GaGameTitle; // its child "ImgBG" is the click area
    qv::Ref<qv::RawImage> GGT_Logo;
    qv::Ref<qv::Text> GGT_Txt;
    qv::Ref<qv::Image> FMP_ImgMessageBG;
    qv::Ref<qv::Text> FMP_TxtMessage, FMP_TxtCountDown;
    qv::Ref<qv::Image> FMP_ImgCountDown;
    qv::Ref<qv::Image> ImgFlash; // on its own canvas, so it can sort above or below the popups
    qv::Ref<qv::Node> GaWaitingPanel;
    qv::Ref<qv::Node> BtnGM, GMPanel;
    qv::Ref<qv::Node> BtnInfinite, ChooseInfinite, BtnDoubleScore, ChooseDoubleScore, BtnNoWind, ChooseNoWind,
        BtnNoBowInertia, ChooseNoBowInertia;
    qv::Ref<qv::Node> BtnUnlockAllStage, BtnDoubleCoin, BtnDoubleDiamond, BtnDoubleLive, BtnGMClose;
    // Debug switches: memory only, all off at every launch.
    bool GM_Infinite = false, GM_DoubleScore = false, GM_NoWind = false, GM_NoBowInertia = false;
    bool Is_TallScreen = false;
    // A stage started from the command line (--stage): the title still builds the menu and map
    // when it leaves, but keeps them closed over the running stage.
    bool keepMenuClosed = false; // the screen is more than 1.9 times as tall as it is wide
    qv::Ref<qv::RectTransform> _RectTransform;
    std::vector<std::string> SpriteList_Coin, SpriteList_Diamond, SpriteList_Live, SpriteList_Arrow, SpriteList_Time;
    qv::Ref<qv::Node> Coineff; // the coin-rain template

    void Fields(qv::FieldVisitor& v) override;
    void Awake() override;  // the slot and SaveManager's coin-effect hook
    void Start() override;  // title, switches, handlers, the tall-screen flag, the title's 1 s timer
    void Update() override; // F12 (debug), the waiting overlay, the flash's sorting order
    void OnDestroy() override;

    void FMP_ShowReadyGo(); // holds the stage clock; ready at 1 s, go (player and clock on) at 3.5 s
    void FMP_ShowResult(const std::string& str);
    void Flash(Arrow* arrow); // while a stage runs: a white flash that holds the arrow for ~0.08 s
    void ChooseWatchVideo(bool _yes);
    void ShowEffCoin();
    void SetWaitingPanel(bool _show);
    void ClickTitle(qv::Node* ga);
    void GM_BtnClick(qv::Node* ga);

    static bool TallScreen(float widthPixels, float heightPixels);
    float WaitingPanelTime() const { return WaitingPanelShowTime; }

    static constexpr float kEffectSeconds = 5; // banners and the ready/go effect
    static constexpr int kFlashSortingOrder = 110;

private:
    void ShowTicks();
    bool titleLeft_ = false; // the title leaves once: by a tap or by its own timer, not both
    float WaitingPanelShowTime = 0;
};
