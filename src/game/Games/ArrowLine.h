#pragma once
#include "scene/Node.h"
#include <vector>

class ArrowLine : public qv::Component {
    QV_COMPONENT(ArrowLine)
public:
    std::vector<qv::Ref<qv::Node>> TriggerList;

};
