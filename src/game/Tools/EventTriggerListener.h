#pragma once
// The click listener of interface widgets: fetched or added on a widget, it calls its handlers
// with the widget's node.
#include <functional>

#include "scene/Node.h"
#include "ui/Widgets.h"

class EventTriggerListener : public qv::PointerHandler {
    QV_COMPONENT(EventTriggerListener)
public:
    using Handler = std::function<void(qv::Node*)>;
    Handler onClick, onDown, onUp, onEnter, onExit;

    static EventTriggerListener* Get(qv::Node* widget);

    void OnPointerClick(qv::Vec2) override {
        if (onClick) {
            auto f = onClick;
            f(node());
        }
    }
    void OnPointerDown(qv::Vec2) override {
        if (onDown) {
            auto f = onDown;
            f(node());
        }
    }
    void OnPointerUp(qv::Vec2) override {
        if (onUp) {
            auto f = onUp;
            f(node());
        }
    }
    void OnPointerEnter() override {
        if (onEnter) {
            auto f = onEnter;
            f(node());
        }
    }
    void OnPointerExit() override {
        if (onExit) {
            auto f = onExit;
            f(node());
        }
    }
};
