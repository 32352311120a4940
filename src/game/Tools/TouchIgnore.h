#pragma once
// Makes its widget let touches through to whatever lies behind it.
#include "ui/Widgets.h"

class TouchIgnore : public qv::RaycastFilter {
    QV_COMPONENT(TouchIgnore)
public:
    bool IsRaycastLocationValid(qv::Vec2) const override { return false; }
};
