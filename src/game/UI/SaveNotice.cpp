/*
 * Builds a hidden red strip with one line of text, then decides each frame which warning it
 * carries, if any. A failed save comes before the moved-aside store, since it is still costing
 * progress. The strip follows the choice, so it vanishes by itself once neither warning applies.
 */
#include "UI/SaveNotice.h"

#include "Manager/SaveManager.h"
#include "core/Time.h"
#include "prefs/Prefs.h"
#include "scene/Scene.h"
#include "ui/Canvas.h"
#include "ui/RectTransform.h"

QV_REGISTER_COMPONENT(SaveNotice);

void SaveNotice::Awake() {
    node()->AddComponent<qv::RectTransform>();
    node()->AddComponent<qv::Canvas>()->sortingOrder = kSortingOrder;
    qv::Node* panel = node()->scene()->CreateNode("Panel", node());
    auto* rt = panel->AddComponent<qv::RectTransform>();
    rt->anchorMin = {0, 1};
    rt->anchorMax = {1, 1};
    rt->sizeDelta = {0, 90};
    rt->SetAnchoredPosition({0, -150});
    panel->AddComponent<qv::Image>()->color = qv::Color(0.55f, 0.08f, 0.05f, 0.9f);
    qv::Node* label = node()->scene()->CreateNode("Text", panel);
    auto* lrt = label->AddComponent<qv::RectTransform>();
    lrt->anchorMin = {0, 0};
    lrt->anchorMax = {1, 1};
    lrt->sizeDelta = {-40, 0};
    Txt_Notice = label->AddComponent<qv::Text>();
    Txt_Notice->fontSize = 28;
    Txt_Notice->color = qv::Color::White();
    Ga_Panel = panel;
    panel->SetActive(false);
}

void SaveNotice::LateUpdate() {
    const qv::PrefStore* store = qv::Prefs::Current();
    const char* text = nullptr;
    if (SaveManager::saveFailed) {
        text = kUnsavedText;
    } else if (store && store->MovedAside() && shownFor_ < kMovedAsideSeconds) {
        // Counts only frames that really show this text, in unscaled time: a paused game still
        // uses up the 8 seconds, a save failure shown instead does not.
        shownFor_ += qv::Time::unscaledDeltaTime();
        text = kMovedAsideText;
    }
    // Text and active state are written only when they change.
    if (text && Txt_Notice->text != text) Txt_Notice->text = text;
    if (Ga_Panel->activeSelf() != (text != nullptr)) Ga_Panel->SetActive(text != nullptr);
}
