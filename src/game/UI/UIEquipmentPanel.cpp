// The equipment shop.
//   --- slot, fields, start-up ---
//   --- tabs ---
//   --- item buttons and the grid ---
//   --- looking, use and buy ---
#include "UI/UIEquipmentPanel.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "Manager/AudioManager.h"
#include "Manager/DataManager.h"
#include "Manager/SaveManager.h"
#include "Tools/EventTriggerListener.h"
#include "UI/PanelHelpers.h"
#include "UI/RawImageFor3DBow.h"
#include "core/Log.h"
#include "scene/Scene.h"
#include "ui/LayoutFile.h"
#include "ui/RectTransform.h"

QV_REGISTER_COMPONENT(UIEquipmentPanel);

UIEquipmentPanel* UIEquipmentPanel::_inst = nullptr;

namespace {

// Several of these paths are looked up by string further down, where a missing widget is silently
// skipped. A path renamed in the layout has to be changed here and in the matching Find, Mark and
// TextOf calls alike.
const bool required = qv::RequireWidgetPaths("UIEquipmentPanel",
                                             {"BtnBow/Txt_Des",
                                              "BtnArrow/Txt_Des",
                                              "BtnAim/Txt_Des",
                                              "BtnCoin/ImgChoose",
                                              "BtnCoin/Txt_Des",
                                              "BtnDiamond/ImgChoose",
                                              "BtnDiamond/Txt_Des",
                                              "BtnOwned/ImgChoose",
                                              "BtnOwned/Txt_Des",
                                              "Ga_Des/Ga_Des_Poundage/Text",
                                              "Ga_Des/Ga_Des_OpenBowSpeed/Text",
                                              "Ga_Des/Ga_Des_WindCost/Text",
                                              "Ga_Des/Ga_Des_AimDistance/Text",
                                              "BowSV/BowGrid",
                                              "Ga_WaitBtnList",
                                              "BowPrefab/ImgBowIcon",
                                              "BowPrefab/ImgMoney/TxtMoney",
                                              "BowPrefab/TxtUnlock",
                                              "BowPrefab/ImgUnlock",
                                              "BowPrefab/ImgUsed",
                                              "BowPrefab/ImgBGUsed",
                                              "EP_ImgMessageBG/MsgBG/EP_BtnOK",
                                              "RawImageFor3DBow"},
                                             "UIEquipmentPanel");

constexpr qv::Color Rgb(int r, int g, int b) { return {float(r) / 255, float(g) / 255, float(b) / 255, 1}; }
constexpr qv::Color kTypeOff = Rgb(78, 78, 78), kTypeOn = Rgb(33, 76, 14);
constexpr qv::Color kCostOff = Rgb(168, 168, 168), kDiamondOff = Rgb(237, 163, 66);
constexpr qv::Color kCostOn = Rgb(23, 67, 130), kDiamondOn = Rgb(116, 13, 6);

// Marks show by scale.
void Mark(qv::Node* button, const char* mark, bool on) {
    // Writes the scale only, so a mark whose node is inactive stays hidden whatever is passed;
    // MarkShown tests both. A nested mark such as ImgMoney/TxtMoney is also flattened by a parent
    // at scale 0, so callers set parent and child together.
    if (qv::Node* m = button ? button->Find(mark) : nullptr) m->localScale = on ? qv::Vec3(1) : qv::Vec3(0);
}

qv::Text* TextOf(qv::Node* n, const char* child) {
    qv::Node* c = n ? n->Find(child) : nullptr;
    return c ? c->GetComponent<qv::Text>() : nullptr;
}

void Label(qv::Node* tab, const qv::Color& c, float scale) {
    if (qv::Node* d = tab ? tab->Find("Txt_Des") : nullptr) {
        d->localScale = qv::Vec3(scale, scale, 1);
        if (qv::Text* t = d->GetComponent<qv::Text>()) t->color = c;
    }
}

// The result points into the manager's own table and is not a copy, so use it at once and do not
// store it. Null means either that there is no manager yet or that the id is unknown.
const EquipmentDataPrefab* Entry(int32_t id) {
    if (!DataManager::_inst) return nullptr;
    const auto& dic = DataManager::_inst->Dic_EquipmentData;
    auto it = dic.find(id);
    return it == dic.end() ? nullptr : &it->second;
}

// Without a save manager nothing counts as owned, so items are dressed with their price.
bool Owned(int32_t id) {
    if (!SaveManager::_inst) return false;
    const auto& owned = SaveManager::_inst->playerData.UnlockEquipmentList;
    return std::find(owned.begin(), owned.end(), id) != owned.end();
}

// Gives 0 when there is no save manager or the type has no case; ButtonFor then finds a button
// only if an item is numbered 0.
int32_t InUse(EquipmentType t) {
    if (!SaveManager::_inst) return 0;
    const PlayerData& p = SaveManager::_inst->playerData;
    switch (t) {
    case EquipmentType::弓: return p.NowChooseBow;
    case EquipmentType::箭: return p.NowChooseArrow;
    case EquipmentType::瞄准镜: return p.NowChooseAim;
    }
    return 0;
}

void SetInUse(EquipmentType t, int32_t id) {
    SaveManager* save = SaveManager::_inst;
    if (!save) return;
    switch (t) {
    case EquipmentType::弓: save->SetPlayerNowChooseBow(id); break;
    case EquipmentType::箭: save->SetPlayerNowChooseArrow(id); break;
    case EquipmentType::瞄准镜: save->SetPlayerNowChooseAim(id); break;
    }
}

// The id an item button stands for: its name without any "BtnBow".
int32_t IdOf(const qv::Node* button) {
    // Both "BtnBow12" and the plain "12" that ShowEquipmentPanel assigns give 12. A name that does
    // not begin with a number after the removal leaves id at 0, because from_chars does not touch
    // it on failure.
    if (!button) return 0;
    std::string s = button->name;
    for (size_t at; (at = s.find("BtnBow")) != std::string::npos;) s.erase(at, 6);
    int32_t id = 0;
    std::from_chars(s.data(), s.data() + s.size(), id);
    return id;
}

} // namespace

// --- slot, fields, start-up ---

void UIEquipmentPanel::Fields(qv::FieldVisitor& v) {
    QV_FIELD(v, EP_Sprite_BtnOn);
    QV_FIELD(v, EP_Sprite_BtnOff);
    QV_FIELD(v, EP_Sprite_Coin);
    QV_FIELD(v, EP_Sprite_Diamond);
    QV_FIELD(v, EquipmentPanel);
    QV_FIELD(v, EP_BtnUse);
    QV_FIELD(v, EP_ImgUsing);
    QV_FIELD(v, EP_BtnBuy);
    QV_FIELD(v, EP_ImgMessageBG);
    QV_FIELD(v, Ga_Des_Poundage);
    QV_FIELD(v, Ga_Des_OpenBowSpeed);
    QV_FIELD(v, Ga_Des_WindCost);
    QV_FIELD(v, Ga_Des_AimDistance);
    QV_FIELD(v, BtnCoin);
    QV_FIELD(v, BtnDiamond);
    QV_FIELD(v, BtnOwned);
    QV_FIELD(v, BowPrefab);
    QV_FIELD(v, BowGrid);
    QV_FIELD(v, BowSV);
    QV_FIELD(v, Ga_WaitBtnList);
    QV_FIELD(v, EP_BtnOK);
    QV_FIELD(v, BtnBow);
    QV_FIELD(v, BtnArrow);
    QV_FIELD(v, BtnAim);
    QV_FIELD(v, EP_TxtMessage);
    QV_FIELD(v, EP_EquipmentName);
    QV_FIELD(v, GridColumns);
    QV_FIELD(v, GridCell);
}

void UIEquipmentPanel::Awake() {
    // A second panel is only logged and still takes over the slot.
    if (_inst && _inst != this) qv::LogError("a second UIEquipmentPanel was created");
    _inst = this;
}

void UIEquipmentPanel::OnDestroy() {
    // Clears the slot only if it is still this panel's, so destroying an older panel does not wipe
    // out a newer one.
    if (_inst == this) _inst = nullptr;
}

void UIEquipmentPanel::Start() {
    // Each listener captures this Ref and tests it before calling into the panel. EP_BtnUse and
    // EP_BtnBuy are not wired here; ShowEquipmentPanel does that when it builds the item buttons.
    qv::Ref<UIEquipmentPanel> self(this);
    if (EventTriggerListener* l = EventTriggerListener::Get(EP_BtnOK))
        l->onClick = [self](qv::Node* ga) {
            if (self) self->EP_BtnClick(ga);
        };
    // These tabs are held as Image components, so their node is passed; BtnShopTypeClick compares
    // the clicked node with that same gameObject().
    for (qv::Image* tab : {BtnBow.get(), BtnArrow.get(), BtnAim.get()})
        if (EventTriggerListener* l = EventTriggerListener::Get(tab ? tab->gameObject() : nullptr))
            l->onClick = [self](qv::Node* ga) {
                if (self) self->BtnShopTypeClick(ga);
            };
    for (qv::Node* tab : {BtnCoin.get(), BtnDiamond.get(), BtnOwned.get()})
        if (EventTriggerListener* l = EventTriggerListener::Get(tab))
            l->onClick = [self](qv::Node* ga) {
                if (self) self->BtnCostTypeClick(ga);
            };
}

// --- tabs ---

void UIEquipmentPanel::OpenEquipmentPanel() {
    ChangeShopCostType(EquipmentCostType::Coin);
    Show(BowSV, true);
    ChangeShopType(EquipmentType::弓);
    ShowEquipmentPanel();
    // Needed although ChangeShopCostType has already run it: that call came before the type was
    // set to 弓 and, on the first opening, before any item button existed.
    ShowBtnList();
}

void UIEquipmentPanel::BtnShopTypeClick(qv::Node* ga) {
    Show(BowSV, true);
    const std::pair<qv::Image*, EquipmentType> tabs[] = {
        {BtnBow.get(), EquipmentType::弓}, {BtnArrow.get(), EquipmentType::箭}, {BtnAim.get(), EquipmentType::瞄准镜}};
    for (const auto& [tab, type] : tabs)
        if (ga && tab && ga == tab->gameObject()) {
            // Changing the item type goes back to the coin tab. This call still deals the buttons
            // out for the old type, since ShopEquipmentType changes on the next line; the
            // ShowBtnList after the loop deals them again for the new one.
            ChangeShopCostType(EquipmentCostType::Coin);
            ChangeShopType(type);
            ShowEquipmentPanel();
            break;
        }
    ShowBtnList();
}

void UIEquipmentPanel::BtnCostTypeClick(qv::Node* ga) {
    if (!ga) return;
    if (ga == BtnCoin.get()) ChangeShopCostType(EquipmentCostType::Coin);
    else if (ga == BtnDiamond.get()) ChangeShopCostType(EquipmentCostType::Diamond);
    else if (ga == BtnOwned.get()) ChangeShopCostType(EquipmentCostType::Owned);
}

// Records the type and dresses the tabs, nothing more. The grid keeps its old items until the
// caller runs ShowBtnList, unlike ChangeShopCostType, which runs it itself. All three tabs are
// switched off first, so the one that was on need not be remembered.
void UIEquipmentPanel::ChangeShopType(EquipmentType t) {
    ShopEquipmentType = t;
    for (qv::Image* tab : {BtnBow.get(), BtnArrow.get(), BtnAim.get()}) {
        if (!tab) continue;
        tab->sprite = EP_Sprite_BtnOff;
        Label(tab->gameObject(), kTypeOff, 1);
    }
    qv::Image* on = t == EquipmentType::弓       ? BtnBow.get()
                    : t == EquipmentType::箭     ? BtnArrow.get()
                    : t == EquipmentType::瞄准镜 ? BtnAim.get()
                                                 : nullptr;
    if (on) {
        on->sprite = EP_Sprite_BtnOn;
        Label(on->gameObject(), kTypeOn, 1.1f);
    }
}

void UIEquipmentPanel::ChangeShopCostType(EquipmentCostType c) {
    ShopEquipmentCostType = c;
    const struct {
        qv::Node* tab;
        EquipmentCostType type;
        qv::Color off, on;
    } tabs[] = {{BtnCoin.get(), EquipmentCostType::Coin, kCostOff, kCostOn},
                {BtnDiamond.get(), EquipmentCostType::Diamond, kDiamondOff, kDiamondOn},
                {BtnOwned.get(), EquipmentCostType::Owned, kCostOff, kCostOn}};
    for (const auto& t : tabs) {
        if (!t.tab) continue;
        Show(t.tab->Find("ImgChoose"), t.type == c);
        Label(t.tab, t.type == c ? t.on : t.off, 1);
    }
    ShowBtnList();
}

// --- item buttons and the grid ---

int32_t UIEquipmentPanel::NowLook(EquipmentType t) const {
    switch (t) {
    case EquipmentType::弓: return NowLookBow;
    case EquipmentType::箭: return NowLookArrow;
    case EquipmentType::瞄准镜: return NowLookAim;
    }
    return 0;
}

// The mark's own active flag must be set and its scale must lie within 0.00001 of 1, as the
// squared distance is compared with 1e-10. A mark hidden by Mark has scale 0 and distance 3. The
// scale of its ancestors is not looked at.
bool UIEquipmentPanel::MarkShown(const qv::Node* button, const char* mark) {
    const qv::Node* m = button ? button->Find(mark) : nullptr;
    if (!m || !m->activeSelf()) return false;
    const qv::Vec3 d = m->localScale - qv::Vec3(1);
    return d.x * d.x + d.y * d.y + d.z * d.z < 1e-10f;
}

void UIEquipmentPanel::ShowEquipmentPanel() {
    Show(EquipmentPanel, true);
    // Looking starts again from what is equipped, so an item that was only browsed before is
    // forgotten.
    NowLookBow = InUse(EquipmentType::弓);
    NowLookArrow = InUse(EquipmentType::箭);
    NowLookAim = InUse(EquipmentType::瞄准镜);

    // The buttons are built once and reused, so the icons and prices set here are not refreshed on
    // later openings. If the template, the waiting node or the data is missing, the list stays
    // empty and the next call tries again.
    if (BtnBowList.empty() && BowPrefab && Ga_WaitBtnList && DataManager::_inst) {
        qv::Ref<UIEquipmentPanel> self(this);
        for (qv::Node* b : {EP_BtnUse.get(), EP_BtnBuy.get()})
            if (EventTriggerListener* l = EventTriggerListener::Get(b))
                l->onClick = [self](qv::Node* ga) {
                    if (self) self->EP_BtnClick(ga);
                };
        for (const auto& [id, e] : DataManager::_inst->Dic_EquipmentData) {
            qv::Node* b = qv::Instantiate(BowPrefab.get(), Ga_WaitBtnList.get());
            // The name is the button's only link to its data: IdOf parses it back to the id and
            // ButtonFor compares it as text, so it must stay the plain decimal id.
            b->name = std::to_string(id);
            b->SetActive(true);
            b->localPosition = {0, 0, 0};
            b->localScale = {1, 1, 1};
            if (qv::Node* icon = b->Find("ImgBowIcon"))
                if (qv::Image* img = icon->GetComponent<qv::Image>())
                    img->sprite = DataManager::_inst->GetEquipmentIconByName(e.equipmentMeshName);
            if (qv::Text* price = TextOf(b, "ImgMoney/TxtMoney")) price->text = std::to_string(e.equipmentCost);
            if (qv::Node* money = b->Find("ImgMoney"))
                if (qv::Image* img = money->GetComponent<qv::Image>())
                    img->sprite = e.equipmentCostType == EquipmentCostType::Coin ? EP_Sprite_Coin : EP_Sprite_Diamond;
            qv::Button* button = b->GetComponent<qv::Button>();
            if (!button) button = b->AddComponent<qv::Button>();
            // Drops listeners the button may already carry, so that one click leads to one
            // EP_BtnBowClick.
            button->onClick.RemoveAllListeners();
            qv::Ref<qv::Node> ref(b);
            button->onClick.AddListener([self, ref] {
                if (self && ref) self->EP_BtnBowClick(ref.get());
            });
            BtnBowList.push_back(ref);
        }
        ShowBtnBowList();
    }

    // Runs the click handler from code to fill in the description of the equipped item. The grid
    // may still hold other items at this point; both callers follow with ShowBtnList, which
    // selects again from the new grid.
    if (qv::Node* b = ButtonFor(NowLook(ShopEquipmentType))) EP_BtnBowClick(b);
}

// Sets every mark afresh from the save: the price marks and the unlocked marks are opposites, and
// the other two are cleared before they are set. Ids are checked against all three types at once,
// which works on any tab because they are keys of a single table. Later changes are made mark by
// mark in the click handlers.
void UIEquipmentPanel::ShowBtnBowList() {
    const int32_t inUse[3] = {InUse(EquipmentType::弓), InUse(EquipmentType::箭), InUse(EquipmentType::瞄准镜)};
    const int32_t looked[3] = {NowLookBow, NowLookArrow, NowLookAim};
    const int32_t current = InUse(ShopEquipmentType);
    for (const auto& ref : BtnBowList) {
        qv::Node* b = ref.get();
        if (!b) continue;
        const int32_t id = IdOf(b);
        Mark(b, "ImgUsed", false);
        Mark(b, "ImgBGUsed", false);
        const bool owned = Owned(id);
        Mark(b, "TxtUnlock", owned);
        Mark(b, "ImgUnlock", owned);
        Mark(b, "ImgMoney/TxtMoney", !owned);
        Mark(b, "ImgMoney", !owned);
        if (std::find(std::begin(inUse), std::end(inUse), id) != std::end(inUse)) {
            Mark(b, "ImgUsed", true);
            // Three items can be in use, one per type, but only the open type's button is
            // remembered as the chosen one.
            if (id == current) NowChooseBowBtn = b;
        }
        if (std::find(std::begin(looked), std::end(looked), id) != std::end(looked)) Mark(b, "ImgBGUsed", true);
    }
}

void UIEquipmentPanel::ShowBtnList() {
    for (const auto& ref : BtnBowList) {
        qv::Node* b = ref.get();
        if (!b) continue;
        // Every button goes back to the waiting node first, so the grid ends up with the matching
        // ones only. Buttons are moved between the two parents and never destroyed here.
        if (Ga_WaitBtnList) b->SetParent(Ga_WaitBtnList.get(), false);
        const EquipmentDataPrefab* e = Entry(IdOf(b));
        if (e && e->equipmentType == ShopEquipmentType && BowGrid) {
            // The owned tab ignores the currency, while the coin and diamond tabs ignore
            // ownership: an arrow priced in diamonds appears under diamonds before and after it is
            // bought, and under owned only after.
            const bool listed = ShopEquipmentCostType == EquipmentCostType::Owned
                                    ? Owned(e->equipmentID)
                                    : e->equipmentCostType == ShopEquipmentCostType;
            if (listed) b->SetParent(BowGrid.get(), false);
        }
        b->localPosition = {0, 0, 0};
        b->localScale = {1, 1, 1};
    }
    LayOutGrid();
    CheckNowBtnList();
}

// The grid's children in rows from its top edge; the grid grows to hold them, so it scrolls.
void UIEquipmentPanel::LayOutGrid() {
    if (!BowGrid) return;
    // At least one column, as the count is a divisor below.
    const int columns = std::max(1, GridColumns);
    int n = 0;
    for (int i = 0; i < BowGrid->childCount(); ++i) {
        qv::Node* c = BowGrid->GetChild(i);
        if (!c->activeSelf()) continue;
        if (qv::RectTransform* rt = qv::GetRect(c)) {
            // With 3 columns and a 200 by 220 cell, the fifth button has n = 4, so column 1 and
            // row 1: x = (1 - 1) * 200 = 0 and y = -1.5 * 220 = -330. The anchor is the grid's top
            // centre, so columns spread evenly to both sides and rows run downwards. Inactive
            // children were skipped and leave no gap.
            const int col = n % columns, row = n / columns;
            rt->anchorMin = rt->anchorMax = {0.5f, 1};
            rt->SetAnchoredPosition(
                {(float(col) - float(columns - 1) / 2) * GridCell.x, -(float(row) + 0.5f) * GridCell.y});
        }
        ++n;
    }
    if (qv::RectTransform* grid = qv::GetRect(BowGrid.get())) {
        // Rounds up, so 7 items in 3 columns take (7 + 2) / 3 = 3 rows, and an empty grid takes 0.
        const int rows = (n + columns - 1) / columns;
        const float want = float(rows) * GridCell.y;
        const qv::Vec2 size = grid->size();
        // The height is rewritten only when it is too small or more than half a unit too large:
        // for a wanted 660, anything from 660 to 660.5 is left alone. The width is passed back
        // unchanged.
        if (size.y < want || size.y > want + 0.5f) grid->SetSizeWithCurrentAnchors({size.x, std::max(want, 0.0f)});
    }
}

// Picks the item to show: the first one in use, else the first owned, else the first in the grid.
// It reads the marks on the buttons and not the save, so the marks must be up to date before the
// call.
void UIEquipmentPanel::CheckNowBtnList() {
    if (!BowGrid) return;
    std::vector<qv::Node*> grid;
    for (int i = 0; i < BowGrid->childCount(); ++i)
        if (qv::Node* c = BowGrid->GetChild(i); c->activeSelf()) grid.push_back(c);
    // With nothing listed, the previous selection and its description stay as they are.
    if (grid.empty()) return;
    for (qv::Node* b : grid)
        if (MarkShown(b, "ImgUsed")) {
            NowChooseBowBtn = b;
            EP_BtnBowClick(b);
            return;
        }
    for (qv::Node* b : grid)
        if (MarkShown(b, "ImgUnlock")) {
            EP_BtnBowClick(b);
            return;
        }
    EP_BtnBowClick(grid.front());
}

// --- looking, use and buy ---

qv::Node* UIEquipmentPanel::ButtonFor(int32_t id) const {
    // Compares the whole name, so it matches the plain ids ShowEquipmentPanel assigns. The result
    // is null for an unknown id and before the buttons are built.
    const std::string name = std::to_string(id);
    for (const auto& b : BtnBowList)
        if (b && b->name == name) return b.get();
    return nullptr;
}

std::string UIEquipmentPanel::StatText(float value) {
    // %.7g drops trailing zeros: 12 becomes "+12%" and 2.5 becomes "+2.5%".
    char buf[48];
    std::snprintf(buf, sizeof buf, "+%.7g%%", double(value));
    return buf;
}

// Serves real clicks and also selections made by ShowEquipmentPanel and CheckNowBtnList, so the
// sound call and the change of the looked-at id go with those too.
void UIEquipmentPanel::EP_BtnBowClick(qv::Node* ga) {
    if (!ga) return;
    Sound(AudioEnum::按钮音效4);
    const int32_t id = IdOf(ga);
    // The old highlight goes off before the new one comes on, so clicking the same button twice
    // leaves it highlighted.
    if (NowClickBowBtn) Mark(NowClickBowBtn.get(), "ImgBGUsed", false);
    NowClickBowBtn = ga;
    Mark(ga, "ImgBGUsed", true);

    // Starts from the state of an item not owned. For an owned one Buy is hidden just below, and
    // the choice between Use and the in-use image waits until the end of the method.
    Show(EP_BtnBuy, true);
    Show(EP_ImgUsing, false);
    Show(EP_BtnUse, false);
    const bool owned = Owned(id);
    if (owned) Show(EP_BtnBuy, false);

    const EquipmentDataPrefab* e = Entry(id);
    if (!e) return;
    auto row = [](qv::Node* r, bool on, const std::string& text) {
        Show(r, on);
        if (on)
            if (qv::Text* t = TextOf(r, "Text")) t->text = text;
    };
    // The case follows the open tab, not the entry's own type. The two agree because ShowBtnList
    // lists only items of the open type and ShowEquipmentPanel looks up the id kept for that type.
    switch (ShopEquipmentType) {
    case EquipmentType::弓:
        NowLookBow = id;
        row(Ga_Des_Poundage, true, StatText(float(e->poundage)));
        // The stored speed counts 100 as the base, so 115 is shown as "+15%".
        row(Ga_Des_OpenBowSpeed, true, StatText(float(e->openBowSpeed - 100)));
        row(Ga_Des_WindCost, false, "");
        row(Ga_Des_AimDistance, false, "");
        break;
    case EquipmentType::箭:
        NowLookArrow = id;
        row(Ga_Des_Poundage, false, "");
        row(Ga_Des_OpenBowSpeed, false, "");
        row(Ga_Des_WindCost, true, StatText(float(e->WindCost)));
        row(Ga_Des_AimDistance, false, "");
        break;
    case EquipmentType::瞄准镜:
        NowLookAim = id;
        row(Ga_Des_Poundage, false, "");
        row(Ga_Des_OpenBowSpeed, false, "");
        row(Ga_Des_WindCost, false, "");
        row(Ga_Des_AimDistance, true, StatText(e->AimDistance));
        break;
    default: return;
    }
    if (EP_EquipmentName) EP_EquipmentName->text = e->equipmentName;
    if (RawImageFor3DBow::_inst) RawImageFor3DBow::_inst->Set3DBow(e->equipmentMeshName);

    // Leaves one of the three visible: Buy for an item not owned, the in-use image for the
    // equipped one, Use for any other owned one.
    if (owned) {
        if (id == InUse(ShopEquipmentType)) Show(EP_ImgUsing, true);
        else Show(EP_BtnUse, true);
    }
}

void UIEquipmentPanel::EP_BtnClick(qv::Node* ga) {
    if (!ga) return;
    SaveManager* save = SaveManager::_inst;
    if (ga == EP_BtnUse.get()) {
        Sound(AudioEnum::按钮音效4);
        // Must be looked up before SetInUse replaces the stored id, or the old button could no
        // longer be found to clear its mark.
        qv::Node* previous = ButtonFor(InUse(ShopEquipmentType));
        SetInUse(ShopEquipmentType, NowLook(ShopEquipmentType));
        if (NowClickBowBtn) Mark(NowClickBowBtn.get(), "ImgUsed", true);
        Show(EP_BtnUse, false);
        Show(EP_ImgUsing, true);
        // The new mark is already set here, so the comparison keeps it from being cleared when the
        // old and new buttons are the same.
        if (previous && previous != NowClickBowBtn.get()) Mark(previous, "ImgUsed", false);
        NowChooseBowBtn = NowClickBowBtn;
    } else if (ga == EP_BtnBuy.get()) {
        if (!save) return;
        const int32_t id = NowLook(ShopEquipmentType);
        const EquipmentDataPrefab* e = Entry(id);
        const int32_t price = e && e->equipmentType == ShopEquipmentType ? e->equipmentCost : 0;
        // The open tab tells which balance pays, since the coin and diamond tabs list only items
        // priced in that currency.
        const bool diamonds = ShopEquipmentCostType == EquipmentCostType::Diamond;
        const int32_t balance = diamonds ? save->playerData.PlayerDiamond : save->playerData.PlayerMoney;
        // Taken before Purchase, because afterwards the bought item is treated as the one in use.
        qv::Node* previous = ButtonFor(InUse(ShopEquipmentType));
        // The balance is tested first, so with 300 coins and a price of 500 Purchase is not called
        // at all. A refusal by Purchase itself leads to the same message.
        if (balance < price || !save->Purchase(id, ShopEquipmentType, price, diamonds)) {
            Sound(AudioEnum::按钮音效1);
            ShowMessage(diamonds ? "钻石不足!" : "金币不足!");
            return;
        }
        Sound(AudioEnum::购买音效);
        ShowMessage("购买成功!");

        // Cleared before the clicked button is marked, so no comparison is needed here: if both
        // are the same button, the mark set next wins.
        if (previous) Mark(previous, "ImgUsed", false);
        if (qv::Node* b = NowClickBowBtn.get()) {
            Mark(b, "ImgUsed", true);
            Mark(b, "ImgMoney/TxtMoney", false);
            Mark(b, "ImgMoney", false);
            Mark(b, "TxtUnlock", true);
            Mark(b, "ImgUnlock", true);
            Mark(b, "ImgBGUsed", true);
        }
        Show(EP_BtnUse, false);
        Show(EP_BtnBuy, false);
        Show(EP_ImgUsing, true);
        // Comes after the marks, because it searches the grid for ImgUsed. It then clicks the
        // button it finds, which sets NowChooseBowBtn and works out Use, Buy and the in-use image
        // again from the save.
        CheckNowBtnList();
    } else if (ga == EP_BtnOK.get()) {
        Sound(AudioEnum::按钮音效3);
        Show(EP_ImgMessageBG, false);
    }
}

// The message stays up until the EP_BtnOK branch of EP_BtnClick hides it; another message before
// that replaces the text.
void UIEquipmentPanel::ShowMessage(const std::string& message) {
    Show(EP_ImgMessageBG, true);
    if (EP_TxtMessage) EP_TxtMessage->text = message;
}
