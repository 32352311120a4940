/*
 * Draws the advert overlay of the ad network and passes the player's taps back to the adapter.
 * Awake builds the widgets once and hides them; from then on LateUpdate copies the network's
 * overlay state into them each frame. The view decides nothing about the advert itself: a tap only
 * calls the adapter, and the panel goes away when the network reports the overlay as no longer
 * visible.
 */
#include "UI/AdOverlayView.h"

#include <cmath>

#include "ADS/AdNetworkManager.h"
#include "scene/Scene.h"
#include "ui/Canvas.h"
#include "ui/RectTransform.h"

QV_REGISTER_COMPONENT(AdOverlayView);

using qv::Vec2;

namespace {
// Creates a child with its rectangle set up; anchors from 0 to 1 with a zero size make it fill the
// parent.
qv::Node* Widget(qv::Node* parent, const char* name, Vec2 anchorMin, Vec2 anchorMax, Vec2 pos, Vec2 size) {
    qv::Node* n = parent->scene()->CreateNode(name, parent);
    auto* rt = n->AddComponent<qv::RectTransform>();
    rt->anchorMin = anchorMin;
    rt->anchorMax = anchorMax;
    rt->sizeDelta = size;
    rt->SetAnchoredPosition(pos);
    return n;
}

qv::Text* Label(qv::Node* parent, const char* name, Vec2 pos, Vec2 size, int fontSize) {
    qv::Node* n = Widget(parent, name, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size);
    auto* t = n->AddComponent<qv::Text>();
    t->fontSize = fontSize;
    t->color = qv::Color::White();
    t->outline = true;
    return t;
}

// Looked up at each use, so the view follows the live adapter when none was assigned; the result
// may be null.
AdNetworkManager* AdapterOf(const AdOverlayView& v) {
    if (AdNetworkManager* a = v.adapter.get()) return a;
    return AdNetworkManager::_instance;
}
} // namespace

void AdOverlayView::Awake() {
    if (!Ga_Panel) Build();
    Ga_Panel->SetActive(false);
}

void AdOverlayView::Build() {
    node()->AddComponent<qv::RectTransform>();
    node()->AddComponent<qv::Canvas>()->sortingOrder = kSortingOrder;

    qv::Node* panel = Widget(node(), "Panel", {0, 0}, {1, 1}, {0, 0}, {0, 0});
    auto* backdrop = panel->AddComponent<qv::Image>();
    backdrop->color = qv::Color(0.02f, 0.02f, 0.05f, 0.92f);
    Ga_Panel = panel;
    Btn_Advert = panel->AddComponent<qv::Button>();
    // The whole backdrop is the button, so a tap outside the close button counts as a tap on the
    // advert.
    Btn_Advert->onClick.AddListener([this] {
        if (AdNetworkManager* a = AdapterOf(*this)) a->ClickOverlay();
    });

    Txt_Title = Label(panel, "Title", {0, 120}, {660, 120}, 40);
    Txt_Countdown = Label(panel, "Countdown", {0, 560}, {300, 80}, 34);

    // Top right, where a player looks for the way out of an advert.
    qv::Node* close = Widget(panel, "BtnClose", {1, 1}, {1, 1}, {-110, -80}, {160, 72});
    close->AddComponent<qv::Image>()->color = qv::Color(1, 1, 1, 0.85f);
    Btn_Close = close->AddComponent<qv::Button>();
    Btn_Close->onClick.AddListener([this] {
        if (AdNetworkManager* a = AdapterOf(*this)) a->CloseOverlay();
    });
    qv::Text* label = Label(close, "Text", {0, 0}, {160, 72}, 30);
    label->text = "关闭";
    label->color = qv::Color(0.1f, 0.1f, 0.1f, 1);
    label->outline = false;
}

void AdOverlayView::LateUpdate() {
    AdNetworkManager* a = AdapterOf(*this);
    // Without an adapter or a network a default overlay stands in.
    const qv::adnet::AdOverlay o = a && a->network() ? a->network()->Overlay() : qv::adnet::AdOverlay{};
    if (Ga_Panel->activeSelf() != o.visible) Ga_Panel->SetActive(o.visible);
    if (!o.visible) return;
    const bool rewarded = o.kind == qv::adnet::AdKind::RewardedVideo;
    Txt_Title->text = o.title;
    // Rounded up, so 4.2 seconds left reads as 5 and the count does not reach 0 early.
    if (rewarded && !o.canClose) Txt_Countdown->Set("广告 {0}", {std::to_string(int(std::ceil(o.secondsLeft)))});
    else Txt_Countdown->Set("广告");
    // A rewarded video can only be closed once it has paid; the countdown says how long.
    const bool closable = !rewarded || o.canClose;
    Btn_Close->interactable = closable;
    // Fades the button's image while it is locked, so that it also looks disabled.
    if (auto* img = Btn_Close->node()->GetComponent<qv::Image>()) img->color.a = closable ? 0.85f : 0.3f;
}
