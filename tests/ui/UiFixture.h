#pragma once
// A scene with an event system and a root canvas on a 540 x 960 screen, helpers to make widgets
// and to press, move and release the pointer at canvas points.
#include <vector>

#include <gtest/gtest.h>

#include "core/Time.h"
#include "input/Input.h"
#include "scene/Scene.h"
#include "ui/Canvas.h"
#include "ui/EventSystem.h"
#include "ui/RectTransform.h"
#include "ui/Widgets.h"

namespace qvtest {

struct UiFixture : ::testing::Test {
    qv::Scene scene;
    qv::Node* canvas = nullptr;
    qv::EventSystem* events = nullptr;

    void SetUp() override {
        qv::Time::Reset();
        qv::Input::Reset();
        qv::Canvas::SetScreenSize(540, 960);
        events = scene.CreateNode("EventSystem")->AddComponent<qv::EventSystem>();
        canvas = Canvas("Canvas");
    }
    void TearDown() override {
        qv::Canvas::SetScreenSize(540, 960);
        qv::Input::Reset();
    }

    qv::Node* Canvas(const char* name, qv::Node* parent = nullptr, int sortingOrder = 0, bool overrideSorting = false) {
        qv::Node* n = scene.CreateNode(name, parent);
        n->AddComponent<qv::RectTransform>();
        auto* c = n->AddComponent<qv::Canvas>();
        c->sortingOrder = sortingOrder;
        c->overrideSorting = overrideSorting;
        return n;
    }
    // A point-anchored rectangle at an anchored position, with an image unless told otherwise.
    qv::Node* Widget(const char* name, qv::Node* parent, qv::Vec2 pos, qv::Vec2 size, bool image = true) {
        qv::Node* n = scene.CreateNode(name, parent);
        auto* rt = n->AddComponent<qv::RectTransform>();
        rt->sizeDelta = size;
        rt->SetAnchoredPosition(pos);
        if (image) n->AddComponent<qv::Image>();
        return n;
    }

    static qv::Vec2 Px(qv::Vec2 canvasPos) { return qv::Canvas::CanvasToScreen(canvasPos); }
    void Frame(std::vector<qv::InputEvent> ev = {}) {
        qv::Input::BeginFrame(ev);
        scene.Frame(1 / 60.0f);
    }
    void Press(qv::Vec2 p) { Frame({{qv::InputEvent::PointerDown, Px(p), ""}}); }
    void Move(qv::Vec2 p) { Frame({{qv::InputEvent::PointerMove, Px(p), ""}}); }
    void Release(qv::Vec2 p) { Frame({{qv::InputEvent::PointerUp, Px(p), ""}}); }
    void Tap(qv::Vec2 p) {
        Press(p);
        Release(p);
    }
};

} // namespace qvtest
