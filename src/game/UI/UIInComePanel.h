#pragma once
// The reward popup: shows what was just received, with an icon from UIManager's sprite lists.
// Widgets from content/ui/UIInComePanel.json; This_Ga is the popup's root: shown = open.
#include "UI/ShopType.h"
#include "scene/Node.h"
#include "ui/Widgets.h"

class UIInComePanel : public qv::Component {
    QV_COMPONENT(UIInComePanel)
public:
    static UIInComePanel* _inst;
    qv::Ref<qv::Node> This_Ga;
    qv::Ref<qv::Node> BtnOK;
    qv::Ref<qv::Image> ImgIcon;
    qv::Ref<qv::Text> Txt_Number;
    qv::Ref<qv::Node> ImgLight1, ImgLight2; // rays behind the icon

    void Fields(qv::FieldVisitor& v) override;
    void Awake() override;
    void Start() override; // BtnOK's handler; the rays start turning for ever
    void OnDestroy() override;

    // level picks the entry of the type's sprite list (1 = the first); a level with no entry
    // keeps the previous icon.
    void ShowInComePanel(int number, ShopType shopType, int level = 1);
    void BtnClick(qv::Node* ga);
};
