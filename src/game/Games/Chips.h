#pragma once
#include "scene/Node.h"
#include <vector>

class Chips : public qv::Component {
    QV_COMPONENT(Chips)
public:
    std::vector<qv::Ref<qv::Node>> ChipList;
    qv::Ref<qv::Node> TargetMass;

    void BeginByCollider(bool SetBaby = false);
};
