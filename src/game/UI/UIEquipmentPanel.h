#pragma once
// The equipment shop: bows, arrows and scopes in a grid filtered by kind (type tabs) and by
// currency or ownership (cost tabs); the statistics and the turning 3D model of the item looked
// at; use and buy. One button per catalogue entry is made on the first showing and afterwards
// only moved between the grid and the hidden holder. Widgets come from
// content/ui/UIEquipmentPanel.json; the grid's cell size and columns are authored there too.
#include <cstdint>
#include <string>
#include <vector>

#include "Data/EquipmentDataPrefab.h"
#include "core/Math.h"
#include "scene/Node.h"
#include "ui/Widgets.h"

class UIEquipmentPanel : public qv::Component {
    QV_COMPONENT(UIEquipmentPanel)
public:
    static UIEquipmentPanel* _inst;
    std::string EP_Sprite_BtnOn, EP_Sprite_BtnOff;
    std::string EP_Sprite_Coin, EP_Sprite_Diamond;
    qv::Ref<qv::Node> EquipmentPanel;
    qv::Ref<qv::Node> EP_BtnUse;
    qv::Ref<qv::Node> EP_ImgUsing;
    qv::Ref<qv::Node> EP_BtnBuy;
    qv::Ref<qv::Node> EP_ImgMessageBG;
    qv::Ref<qv::Node> Ga_Des_Poundage, Ga_Des_OpenBowSpeed, Ga_Des_WindCost, Ga_Des_AimDistance;
    qv::Ref<qv::Node> BtnCoin, BtnDiamond, BtnOwned;
    qv::Ref<qv::Node> BowPrefab;
    qv::Ref<qv::Node> BowGrid;
    qv::Ref<qv::Node> BowSV;
    qv::Ref<qv::Node> Ga_WaitBtnList;
    qv::Ref<qv::Node> EP_BtnOK;
    qv::Ref<qv::Node> NowClickBowBtn;
    qv::Ref<qv::Node> NowChooseBowBtn;
    qv::Ref<qv::Image> BtnBow, BtnArrow, BtnAim;
    qv::Ref<qv::Text> EP_TxtMessage;
    qv::Ref<qv::Text> EP_EquipmentName;
    EquipmentType ShopEquipmentType = EquipmentType::弓;
    // The grid's layout: cells in rows of GridColumns, from the grid's top edge.
    int GridColumns = 3;
    qv::Vec2 GridCell{220, 230};

    void Fields(qv::FieldVisitor& v) override;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void OpenEquipmentPanel();
    void ChangeShopType(EquipmentType equipmentType);
    void ChangeShopCostType(EquipmentCostType equipmentCostType);
    void BtnShopTypeClick(qv::Node* ga);
    void BtnCostTypeClick(qv::Node* ga);
    void ShowEquipmentPanel();
    void ShowBtnList();
    void ShowBtnBowList();
    void CheckNowBtnList();
    void EP_BtnBowClick(qv::Node* ga);
    void EP_BtnClick(qv::Node* ga);
    void ShowMessage(const std::string& message);

    int32_t NowLook(EquipmentType t) const;
    EquipmentCostType CostTab() const { return ShopEquipmentCostType; }
    const std::vector<qv::Ref<qv::Node>>& Buttons() const { return BtnBowList; }
    qv::Node* ButtonFor(int32_t id) const; // the item button of that id, or null
    // A mark (a child of an item button) counts as shown when active at scale one.
    static bool MarkShown(const qv::Node* button, const char* mark);
    static std::string StatText(float value); // "+{0}%", up to 7 significant digits

private:
    void LayOutGrid();
    int32_t NowLookBow = 0, NowLookArrow = 0, NowLookAim = 0;
    EquipmentCostType ShopEquipmentCostType = EquipmentCostType::Coin;
    std::vector<qv::Ref<qv::Node>> BtnBowList;
};
