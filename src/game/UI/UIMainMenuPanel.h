#pragma once
// The frame around every screen outside a stage: the top bar (coins, diamonds, lives and their
// count-down, the "+" buttons, the avatar and the settings button), the content area that holds
// the challenge map, the equipment shop or the currency shop, the bottom bar that switches
// between them, the go-to-current-stage button, the daily gift and the stage-start fade.
// Widgets come from content/ui/UIMainMenuPanel.json; the composition root links the map screen
// and the settings popup, which are laid out in their own files.
#include <string>
#include <vector>

#include "scene/Node.h"
#include "ui/RectTransform.h"
#include "ui/Widgets.h"

class UIMainMenuPanel : public qv::Component {
    QV_COMPONENT(UIMainMenuPanel)
public:
    static UIMainMenuPanel* _inst;
    // The last calendar day ("yyyy-MM-dd") the daily gift was taken.
    static constexpr const char* kNewDayGiftDateKey = "NewDayGiftDate";
    static constexpr int kNewDayGiftCoins = 500;

    qv::Ref<qv::RectTransform> ImgContent;
    qv::Ref<qv::RectTransform> ImgTop;
    qv::Ref<qv::Node> BtnGotoNowStage;
    qv::Ref<qv::Node> BtnAddDiamond, BtnAddMoney, BtnAddHP;
    qv::Ref<qv::Text> Txt_PlayerMoney, Txt_PlayerDiamond;
    qv::Ref<qv::Text> Txt_PlayerHP;
    qv::Ref<qv::Text> Txt_PlayerHPRecoveTime;
    qv::Ref<qv::Node> BtnGame, BtnEquipment, BtnShop;
    qv::Ref<qv::Node> _UIChallengePanel;
    qv::Ref<qv::Button> SettingBtn;
    qv::Ref<qv::Node> SettingPanel;
    qv::Ref<qv::Image> WhitePanel;
    qv::Ref<qv::Button> freecoinbtn;
    // Our own controls: the daily gift (shown while today's gift is still to take) and the
    // avatar choice (the top bar's picture opens a small choice of faces named "1", "2", ...).
    qv::Ref<qv::Node> BtnNewDayGift;
    qv::Ref<qv::Node> BtnFace, FacePanel, FaceList, BtnFaceClose;
    qv::Ref<qv::Image> ImgFace;
    std::vector<std::string> FaceSprites; // the picture of face k is FaceSprites[k - 1]

    void Fields(qv::FieldVisitor& v) override;
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void MainMenuStart();
    void Bottom_BtnClick(qv::Node* ga);
    void Top_BtnClick(qv::Node* ga);
    void BtnClick_GotoNowStage(qv::Node* ga);
    void OpenShopPanel();
    void ShowSettingPanel();
    void GetFreeCoin();
    // 500 coins and the income popup, once per calendar day; false when today's was taken.
    bool GetNewDayGift();
    bool NewDayGiftReady() const;
    void BtnClickChooseFace(qv::Node* ga);

    static std::string LivesText(int lives, int cap); // "{0}/{1}"

    qv::Node* EquipmentScreen() const { return equipmentScreen_.get(); }
    qv::Node* CurrencyShopScreen() const;
    bool CurrencyShopShown() const; // opened from the bars and still up

private:
    void HideMarks();
    void HideCurrencyShop();
    void Mark(qv::Node* tab);
    qv::Node* CreateInContent(qv::Node* prefab);
    qv::Ref<qv::Node> equipmentScreen_;
    qv::Ref<qv::Node> shopScreen_;
    std::string shownFace_;
    bool shopOpen_ = false;
};
