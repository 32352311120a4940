#pragma once
// The in-stage supplement popup: offered when a stage is about to be lost, it sells three more
// arrows or fifteen more seconds for 10 diamonds or a video, and earns 10 diamonds by video.
// Widget fields come from content/ui/UISupplePanel.json (each widget is the node named after
// its field); This_Ga is the popup's root: shown = open.
#include <functional>

#include "UI/ShopType.h"
#include "scene/Node.h"
#include "ui/Widgets.h"

class UISupplePanel : public qv::Component {
    QV_COMPONENT(UISupplePanel)
public:
    static UISupplePanel* _inst;
    static constexpr int kPrice = 10;         // diamonds for one supplement
    static constexpr int kVideoDiamonds = 10; // diamonds the add-diamonds video gives
    // Where BtnBuy sits: beside the video button, or alone in the middle.
    static inline const qv::Vec3 kBuyBeside{-137.7f, -150, 0};
    static inline const qv::Vec3 kBuyAlone{0, -150, 0};

    qv::Ref<qv::Node> This_Ga;
    qv::Ref<qv::Node> ImgBG;
    qv::Ref<qv::Text> Txt_Title;
    qv::Ref<qv::Text> Txt_Diamond;
    qv::Ref<qv::Node> BtnAddDiamond;
    qv::Ref<qv::Image> Img_Icon;
    qv::Ref<qv::Text> Txt_Number;
    qv::Ref<qv::Node> BtnBuy;
    qv::Ref<qv::Node> BtnBlack; // shown while fewer than kPrice diamonds are held
    qv::Ref<qv::Node> BtnWV;
    qv::Ref<qv::Node> BtnClose;
    ShopType NowShopType = ShopType::无;

    void Fields(qv::FieldVisitor& v) override;
    void Awake() override;
    void Start() override;  // attaches BtnClick to the four buttons
    void Update() override; // BtnWV's scale back to 1
    void OnDestroy() override;

    // Opens the offer; closeAct runs if the popup is later closed by CloseSupplePanel while the
    // offer is still armed (buying or watching disarms it).
    void ShowSupplePanel(ShopType shopType, std::function<void()> closeAct = nullptr);
    void CloseSupplePanel(); // hides the popup, then runs the armed close action, if any
    void BtnClick(qv::Node* ga);
    void DisarmCloseAct() { CloseAct = nullptr; }
    bool IsArmed() const { return bool(CloseAct); }

private:
    std::function<void()> CloseAct;
};
