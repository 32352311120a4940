#pragma once
// Sits on a trigger shape of the arrow's trail and lists what the trigger overlaps.
#include "scene/Node.h"
#include <vector>

class ArrowLine : public qv::Component {
    QV_COMPONENT(ArrowLine)
public:
    // Objects whose shapes have overlapped the trigger since the component last moved.
    std::vector<qv::Ref<qv::Node>> TriggerList;

    void Update() override;                       // a move starts a new, empty list
    void OnTriggerStay(qv::Node* other) override; // appended once while its entry exists

private:
    qv::Vec3 basic_pos{0, 0, 0}; // where the list was last reset
};
