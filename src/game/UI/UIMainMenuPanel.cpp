// The main menu frame.
//   --- slot, fields, start-up ---
//   --- bars and screens ---
//   --- per-frame ---
//   --- gifts and choices ---
#include "UI/UIMainMenuPanel.h"

#include <charconv>

#include "ADS/AdsMananger.h"
#include "Manager/AudioManager.h"
#include "Manager/ConfigureManager.h"
#include "Manager/SaveManager.h"
#include "Manager/UIManager.h"
#include "Tools/EventTriggerListener.h"
#include "UI/PanelHelpers.h"
#include "UI/UIChallengePanel.h"
#include "UI/UIEquipmentPanel.h"
#include "UI/UIInComePanel.h"
#include "UI/UIPVEFightPanel.h"
#include "UI/UISettingPanel.h"
#include "UI/UIShopPanel.h"
#include "core/Log.h"
#include "platform/Platform.h"
#include "prefs/Prefs.h"
#include "scene/Scene.h"
#include "ui/Canvas.h"
#include "ui/LayoutFile.h"

QV_REGISTER_COMPONENT(UIMainMenuPanel);

UIMainMenuPanel* UIMainMenuPanel::_inst = nullptr;

namespace {

// The initialiser makes this call while static objects are set up, so no panel has to exist yet. A
// widget renamed in the layout has to be renamed here too.
const bool required =
    qv::RequireWidgetPaths("UIMainMenuPanel",
                           {"MainMenu", "MainMenu/ImgContent", "MainMenu/ImgTop", "MainMenu/BtnGotoNowStage",
                            "MainMenu/ImgBottom/BtnGame/ImgChoose", "MainMenu/ImgBottom/BtnEquipment/ImgChoose",
                            "MainMenu/ImgBottom/BtnShop/ImgChoose", "MainMenu/MapHost", "WhitePanel"},
                           "UIMainMenuPanel");

// Tests the whole parent chain: a screen that is itself active under a hidden parent counts as not
// shown.
bool Shown(const qv::Node* n) { return n && n->activeInHierarchy(); }

// Update calls this every frame, so the text is assigned only when it differs.
void SetText(qv::Text* t, const std::string& s) {
    if (t && t->text != s) t->text = s;
}

} // namespace

// --- slot, fields, start-up ---

void UIMainMenuPanel::Fields(qv::FieldVisitor& v) {
    QV_FIELD(v, ImgContent);
    QV_FIELD(v, ImgTop);
    QV_FIELD(v, BtnGotoNowStage);
    QV_FIELD(v, BtnAddDiamond);
    QV_FIELD(v, BtnAddMoney);
    QV_FIELD(v, BtnAddHP);
    QV_FIELD(v, Txt_PlayerMoney);
    QV_FIELD(v, Txt_PlayerDiamond);
    QV_FIELD(v, Txt_PlayerHP);
    QV_FIELD(v, Txt_PlayerHPRecoveTime);
    QV_FIELD(v, BtnGame);
    QV_FIELD(v, BtnEquipment);
    QV_FIELD(v, BtnShop);
    QV_FIELD(v, _UIChallengePanel);
    QV_FIELD(v, SettingBtn);
    QV_FIELD(v, SettingPanel);
    QV_FIELD(v, WhitePanel);
    QV_FIELD(v, freecoinbtn);
    QV_FIELD(v, BtnNewDayGift);
    QV_FIELD(v, BtnFace);
    QV_FIELD(v, FacePanel);
    QV_FIELD(v, FaceList);
    QV_FIELD(v, BtnFaceClose);
    QV_FIELD(v, ImgFace);
    QV_FIELD(v, FaceSprites);
}

// The newest panel takes the slot even when another holds it; the clash is only logged.
void UIMainMenuPanel::Awake() {
    if (_inst && _inst != this) qv::LogError("a second UIMainMenuPanel was created");
    _inst = this;
}

void UIMainMenuPanel::OnDestroy() {
    // A panel that has already been replaced must not clear the slot of its successor.
    if (_inst == this) _inst = nullptr;
}

// Three lives with a cap of five give "3/5"; lives above the cap are written as they are, such as
// "7/5".
std::string UIMainMenuPanel::LivesText(int lives, int cap) { return std::to_string(lives) + "/" + std::to_string(cap); }

void UIMainMenuPanel::Start() {
    // Screens laid out in other files, when the composition root did not link them.
    if (!_UIChallengePanel && UIChallengePanel::_inst) _UIChallengePanel = UIChallengePanel::_inst->gameObject();
    // The other panels fill their _inst slots themselves, so these fallbacks find only panels that
    // exist by now; a link that is already set is kept.
    if (!SettingPanel && UISettingPanel::_inst) SettingPanel = UISettingPanel::_inst->This_Ga;

    // Every handler below captures its own copy of this reference and tests it before use, because
    // a click may arrive when the panel is no longer there.
    qv::Ref<UIMainMenuPanel> self(this);
    auto route = [](qv::Node* n, EventTriggerListener::Handler h) {
        if (EventTriggerListener* l = EventTriggerListener::Get(n)) l->onClick = std::move(h);
    };
    route(BtnGotoNowStage, [self](qv::Node* ga) {
        if (self) self->BtnClick_GotoNowStage(ga);
    });
    // The three top buttons share one handler that ignores which was clicked: each leads to the
    // currency shop.
    for (qv::Node* b : {BtnAddDiamond.get(), BtnAddMoney.get(), BtnAddHP.get()})
        route(b, [self](qv::Node* ga) {
            if (self) self->Top_BtnClick(ga);
        });
    // These share a handler too, but it compares the clicked node with the three fields to choose
    // the screen.
    for (qv::Node* b : {BtnGame.get(), BtnEquipment.get(), BtnShop.get()})
        route(b, [self](qv::Node* ga) {
            if (self) self->Bottom_BtnClick(ga);
        });
    if (SettingBtn)
        SettingBtn->onClick.AddListener([self] {
            if (self) self->ShowSettingPanel();
        });
    if (freecoinbtn)
        freecoinbtn->onClick.AddListener([self] {
            if (self) self->GetFreeCoin();
        });

    route(BtnNewDayGift, [self](qv::Node*) {
        if (self) self->GetNewDayGift();
    });
    route(BtnFace, [self](qv::Node*) {
        if (!self) return;
        Sound(AudioEnum::按钮音效1);
        Show(self->FacePanel, true);
    });
    route(BtnFaceClose, [self](qv::Node*) {
        if (!self) return;
        Sound(AudioEnum::按钮音效3);
        Show(self->FacePanel, false);
    });
    // Each child of FaceList is one choice, and its node name carries the face number that
    // BtnClickChooseFace parses. Children added after Start get no handler.
    if (FaceList)
        for (int i = 0; i < FaceList->childCount(); ++i)
            route(FaceList->GetChild(i), [self](qv::Node* ga) {
                if (self) self->BtnClickChooseFace(ga);
            });
    Show(FacePanel, false);

    if (WhitePanel) WhitePanel->gameObject()->SetActive(false);
    if (freecoinbtn) freecoinbtn->gameObject()->SetActive(false);
    // The top bar stays anchored to the top edge on every window: moved down on tall ones it
    // covered the equipment screen's tabs.
}

// --- bars and screens ---

void UIMainMenuPanel::HideMarks() {
    // Marks are hidden by scale and not by deactivation, so Mark only has to set the scale back to
    // one. Both find the mark by the child name "ImgChoose".
    for (qv::Node* b : {BtnGame.get(), BtnEquipment.get(), BtnShop.get()})
        if (qv::Node* mark = b ? b->Find("ImgChoose") : nullptr) mark->localScale = {0, 0, 0};
}

void UIMainMenuPanel::Mark(qv::Node* tab) {
    if (qv::Node* mark = tab ? tab->Find("ImgChoose") : nullptr) mark->localScale = {1, 1, 1};
}

// Only a shop the bottom bar opened: the same shop may be open as a popup over another screen.
void UIMainMenuPanel::HideCurrencyShop() {
    if (shopOpen_) Show(CurrencyShopScreen(), false);
    shopOpen_ = false;
}

// Both tests are needed: the flag tells the bottom bar's shop from a popup, and the visibility
// test covers a shop that was closed elsewhere while the flag stayed set.
bool UIMainMenuPanel::CurrencyShopShown() const { return shopOpen_ && Shown(CurrencyShopScreen()); }

qv::Node* UIMainMenuPanel::CurrencyShopScreen() const {
    // A screen created here comes first; otherwise the shop that registered itself is used, and
    // null means there is none yet.
    if (shopScreen_) return shopScreen_.get();
    return UIShopPanel::_inst ? UIShopPanel::_inst->gameObject() : nullptr;
}

// A screen made from its template inside the content area, filling it.
qv::Node* UIMainMenuPanel::CreateInContent(qv::Node* prefab) {
    // Without a template or a content area the result is null, and the caller's screen field stays
    // empty, so the next click tries again.
    if (!prefab || !ImgContent) return nullptr;
    qv::Node* s = qv::Instantiate(prefab, ImgContent->gameObject());
    s->SetActive(true);
    s->localScale = {1, 1, 1};
    s->localPosition = {0, 0, 0};
    // Zero offsets put the edges on the anchors, so the screen fills the area only if the
    // template's anchors are stretched over it.
    if (qv::RectTransform* rt = qv::GetRect(s)) {
        rt->SetOffsetMin({0, 0});
        rt->SetOffsetMax({0, 0});
    }
    return s;
}

// Switches between the map, the equipment screen and the shop. All marks are cleared first, so
// each branch sets just its own; a node that is none of the three buttons leaves no tab marked and
// the screens unchanged.
void UIMainMenuPanel::Bottom_BtnClick(qv::Node* ga) {
    HideMarks();
    if (ga && ga == BtnGame.get()) {
        Sound(AudioEnum::按钮音效1);
        Show(_UIChallengePanel, true);
        Mark(BtnGame);
        if (ImgContent) ImgContent->gameObject()->SetActive(true);
        Show(equipmentScreen_, false);
        HideCurrencyShop();
    } else if (ga && ga == BtnEquipment.get()) {
        Sound(AudioEnum::按钮音效1);
        Show(_UIChallengePanel, false);
        Mark(BtnEquipment);
        // The screen is looked up once and then kept. A panel that already exists is preferred to
        // a new one from the template, since a second would compete for the same _inst slot.
        if (!equipmentScreen_) {
            if (UIEquipmentPanel::_inst) {
                equipmentScreen_ = UIEquipmentPanel::_inst->gameObject();
            } else if (UIManager::_inst) {
                equipmentScreen_ = CreateInContent(UIManager::_inst->Prefab_UIEquipmentPanel);
            }
        }
        Show(equipmentScreen_, true);
        // The slot is read again here because the panel may have been created just above; the
        // screen is activated before it is asked to open.
        if (UIEquipmentPanel::_inst) UIEquipmentPanel::_inst->OpenEquipmentPanel();
        HideCurrencyShop();
    } else if (ga && ga == BtnShop.get()) {
        OpenShopPanel();
    }
    qv::LogDebug("Bottom_BtnClick:" + (ga ? ga->name : std::string()));
}

void UIMainMenuPanel::Top_BtnClick(qv::Node* /*ga*/) { OpenShopPanel(); }

// Reached from the bottom shop tab and from all three top buttons, so it clears the marks itself
// and does not rely on Bottom_BtnClick having done so.
void UIMainMenuPanel::OpenShopPanel() {
    HideMarks();
    Sound(AudioEnum::按钮音效1);
    Show(_UIChallengePanel, false);
    Mark(BtnShop);
    Show(equipmentScreen_, false);
    // shopScreen_ is filled only when no shop exists anywhere; one that registered itself is found
    // through its slot each time.
    if (!CurrencyShopScreen() && UIManager::_inst) shopScreen_ = CreateInContent(UIManager::_inst->Prefab_UIShopPanel);
    Show(CurrencyShopScreen(), true);
    // Records that this bar opened the shop, which is what lets HideCurrencyShop close it when
    // another tab is chosen.
    shopOpen_ = true;
    if (UIShopPanel::_inst) UIShopPanel::_inst->OpenShopPanel();
}

// Selects the map tab as Bottom_BtnClick does, but plays no sound and leaves the equipment and
// shop screens as they are.
void UIMainMenuPanel::MainMenuStart() {
    HideMarks();
    Show(_UIChallengePanel, true);
    Mark(BtnGame);
    if (ImgContent) ImgContent->gameObject()->SetActive(true);
}

void UIMainMenuPanel::BtnClick_GotoNowStage(qv::Node* /*ga*/) {
    if (UIChallengePanel::_inst) UIChallengePanel::_inst->GotoNowStage();
}

void UIMainMenuPanel::ShowSettingPanel() {
    Sound(AudioEnum::按钮音效1);
    // A linked panel is activated directly; ShowPanel runs only when no link was set.
    if (SettingPanel) {
        SettingPanel->SetActive(true);
    } else if (UISettingPanel::_inst) {
        UISettingPanel::_inst->ShowPanel();
    }
}

// --- per-frame ---

void UIMainMenuPanel::Update() {
    const UIPVEFightPanel* fight = UIPVEFightPanel::_inst;
    const bool results = fight && Shown(fight->ResultPanel.get());
    // The map counts as uncovered only when equipment, shop and fight results are all out of
    // sight. It is worked out afresh each frame, so no screen has to report its opening or
    // closing.
    const bool overMap = !Shown(equipmentScreen_) && !CurrencyShopShown() && !results;
    if (BtnGotoNowStage) BtnGotoNowStage->SetActive(overMap);

    if (const SaveManager* save = SaveManager::_inst) {
        // Without a ConfigureManager the cap reads 0, so the lives text still appears, as in
        // "3/0".
        const int cap = ConfigureManager::_inst ? ConfigureManager::_inst->Basic_HP : 0;
        SetText(Txt_PlayerHP, LivesText(save->playerData.nowHP, cap));
        SetText(Txt_PlayerHPRecoveTime, save->GetStrTimeDValue());
        SetText(Txt_PlayerMoney, std::to_string(save->playerData.PlayerMoney));
        SetText(Txt_PlayerDiamond, std::to_string(save->playerData.PlayerDiamond));
        const int face = save->playerData.Face;
        // Faces count from 1: face 1 shows FaceSprites[0], and with six sprites face 7 is ignored
        // and the old picture stays. Comparing with shownFace_ limits the work, including the
        // child lookup by path below, to frames where the sprite changes.
        if (ImgFace && face >= 1 && size_t(face) <= FaceSprites.size() && FaceSprites[size_t(face - 1)] != shownFace_) {
            shownFace_ = FaceSprites[size_t(face - 1)];
            ImgFace->sprite = shownFace_;
            if (UIChallengePanel::_inst && UIChallengePanel::_inst->PlayerFace)
                if (qv::Node* f = UIChallengePanel::_inst->PlayerFace->Find("PlayerFaceBG/ImgFace"))
                    if (qv::Image* img = f->GetComponent<qv::Image>()) img->sprite = shownFace_;
        }
    }
    // The gift waits on the map, not over the shops.
    if (BtnNewDayGift)
        BtnNewDayGift->SetActive(overMap && Shown(_UIChallengePanel) && SaveManager::_inst && NewDayGiftReady());
    // Repeated each frame, so the button stays hidden even if something else activates it.
    if (freecoinbtn) freecoinbtn->gameObject()->SetActive(false);
}

// --- gifts and choices ---

void UIMainMenuPanel::GetFreeCoin() {
    if (!AdsMananger::Instance) return;
    // The callback captures nothing and looks up the save and the popup when it runs, so it does
    // not depend on this panel still existing. The amount added and the amount shown are separate
    // literals that must be kept equal.
    AdsMananger::Instance->ShowRewardedAd([] {
        if (SaveManager* save = SaveManager::_inst) save->AddPlayerMoney(500);
        if (UIInComePanel::_inst) UIInComePanel::_inst->ShowInComePanel(500, ShopType::金币, 1);
    });
}

bool UIMainMenuPanel::NewDayGiftReady() const { return SaveManager::_inst && SaveManager::_inst->DailyGiftReady(); }

// Returns true only when the gift was stored; sound and popup come after that, so a refused gift
// shows nothing.
bool UIMainMenuPanel::GetNewDayGift() {
    SaveManager* save = SaveManager::_inst;
    // The date and the coins are stored together: a gift whose day cannot be recorded is not given.
    if (!save || !save->GiveDailyGift(kNewDayGiftCoins)) return false;
    Sound(AudioEnum::按钮音效1);
    if (UIInComePanel::_inst) UIInComePanel::_inst->ShowInComePanel(kNewDayGiftCoins, ShopType::金币, 1);
    return true;
}

void UIMainMenuPanel::BtnClickChooseFace(qv::Node* ga) {
    if (!ga) return;
    int face = 0;
    // The whole name must be a number: "3" gives 3, while "3a" stops before its end, an empty name
    // fails to parse, a huge number reports out of range, and "0" falls below 1.
    const auto [end, ec] = std::from_chars(ga->name.data(), ga->name.data() + ga->name.size(), face);
    if (ec != std::errc() || end != ga->name.data() + ga->name.size() || face < 1) {
        qv::LogWarning("BtnClickChooseFace: \"" + ga->name + "\" does not name a face");
        return;
    }
    Sound(AudioEnum::按钮音效1);
    // The portrait is not touched here; Update compares the saved face with the shown one and
    // changes the pictures. The upper bound is checked there too, against the number of sprites.
    if (SaveManager::_inst) SaveManager::_inst->SetPlayerFace(face);
    Show(FacePanel, false);
}
