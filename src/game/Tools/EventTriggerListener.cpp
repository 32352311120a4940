/*
 * Hands out a widget's one click listener, adding it on first request; a null widget gives null.
 */
#include "Tools/EventTriggerListener.h"

QV_REGISTER_COMPONENT(EventTriggerListener);

EventTriggerListener* EventTriggerListener::Get(qv::Node* widget) {
    if (!widget) return nullptr;
    if (auto* l = widget->GetComponent<EventTriggerListener>()) return l;
    return widget->AddComponent<EventTriggerListener>();
}
