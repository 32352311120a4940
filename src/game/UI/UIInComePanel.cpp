/*
 * Fills and closes the reward popup, and wires up its button and turning rays. Awake publishes the
 * instance through which other screens call ShowInComePanel, which activates the root, picks an
 * icon from UIManager's lists and writes the amount. BtnClick hides the root again and, unless the
 * supplement popup is still open, sets the time scale back to 1 and brings back the fight screen's
 * menu button. Nothing here adds to the player's balance, so callers grant the reward themselves.
 */
#include "UI/UIInComePanel.h"

#include "Manager/UIManager.h"
#include "Tools/EventTriggerListener.h"
#include "UI/UIPVEFightPanel.h"
#include "UI/UISupplePanel.h"
#include "core/Log.h"
#include "core/Time.h"
#include "tween/Tween.h"

QV_REGISTER_COMPONENT(UIInComePanel);

UIInComePanel* UIInComePanel::_inst = nullptr;

namespace {

// Returns a pointer into the UIManager, so it must not outlive it. For a type without a list the
// result is null and name keeps the caller's value.
const std::vector<std::string>* ListFor(const UIManager& ui, ShopType type, const char*& name) {
    switch (type) {
    case ShopType::金币: name = "SpriteList_Coin"; return &ui.SpriteList_Coin;
    case ShopType::钻石: name = "SpriteList_Diamond"; return &ui.SpriteList_Diamond;
    case ShopType::体力: name = "SpriteList_Live"; return &ui.SpriteList_Live;
    case ShopType::箭: name = "SpriteList_Arrow"; return &ui.SpriteList_Arrow;
    case ShopType::时间: name = "SpriteList_Time"; return &ui.SpriteList_Time;
    default: return nullptr;
    }
}

} // namespace

void UIInComePanel::Fields(qv::FieldVisitor& v) {
    QV_FIELD(v, This_Ga);
    QV_FIELD(v, BtnOK);
    QV_FIELD(v, ImgIcon);
    QV_FIELD(v, Txt_Number);
    QV_FIELD(v, ImgLight1);
    QV_FIELD(v, ImgLight2);
}

void UIInComePanel::Awake() {
    if (_inst && _inst != this) qv::LogError("a second UIInComePanel was created");
    _inst = this;
}

void UIInComePanel::OnDestroy() {
    if (_inst == this) _inst = nullptr;
}

void UIInComePanel::Start() {
    qv::Ref<UIInComePanel> self(this);
    if (EventTriggerListener* l = EventTriggerListener::Get(BtnOK))
        l->onClick = [self](qv::Node* ga) {
            if (self) self->BtnClick(ga);
        };
    if (qv::Node* light = ImgLight1) {
        light->localScale = {4, 4, 4};
        // Ends any tween already on the node, so two endless turns never run on it together.
        qv::DOKill(light);
        // One full turn clockwise from wherever it stands, again and again.
        qv::DOLocalRotate(light, light->localEulerAngles() + qv::Vec3(0, 0, -360), 20, qv::RotateMode::FastBeyond360)
            .SetEase(qv::Ease::Linear)
            .SetLoops(-1);
    }
    if (ImgLight2) ImgLight2->SetActive(false);
}

void UIInComePanel::ShowInComePanel(int number, ShopType shopType, int level) {
    if (This_Ga) This_Ga->SetActive(true);
    const char* listName = "";
    const std::vector<std::string>* list = UIManager::_inst ? ListFor(*UIManager::_inst, shopType, listName) : nullptr;
    if (list && ImgIcon) {
        // Levels count from 1: level 1 reads entry 0, and with three entries level 4 only logs the
        // warning. Testing level >= 1 first keeps a negative level out of the unsigned cast.
        if (level >= 1 && size_t(level) <= list->size()) {
            ImgIcon->sprite = (*list)[size_t(level - 1)];
        } else {
            qv::LogWarning("UIInComePanel: UIManager." + std::string(listName) + " has no entry for level " +
                           std::to_string(level) + "; the icon is left as it was");
        }
    }
    if (Txt_Number) Txt_Number->text = std::to_string(number);
    // Comes after the sprite is chosen, so that the size follows the new icon.
    if (ImgIcon) ImgIcon->SetNativeSize();
    if (This_Ga) {
        if (qv::Node* bg = This_Ga->Find("ImgBG")) {
            bg->localScale = {1, 1, 1};
            qv::DOKill(bg);
        }
    }
}

void UIInComePanel::BtnClick(qv::Node* /*ga*/) {
    if (This_Ga) This_Ga->SetActive(false);
    // Opened over the supplement popup: that offer is still being answered.
    if (UISupplePanel::_inst && UISupplePanel::_inst->This_Ga && UISupplePanel::_inst->This_Ga->activeSelf()) return;
    qv::Time::SetTimeScale(1);
    if (UIPVEFightPanel::_inst && UIPVEFightPanel::_inst->BtnReturnMenu)
        UIPVEFightPanel::_inst->BtnReturnMenu->SetActive(true);
}
