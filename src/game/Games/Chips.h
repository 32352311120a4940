#pragma once
// The root of a shatter set: its pieces fly apart from the target's core and vanish.
#include "scene/Node.h"
#include <vector>

class Chips : public qv::Component {
    QV_COMPONENT(Chips)
public:
    std::vector<qv::Ref<qv::Node>> ChipList; // every active node below the root; filled at run time
    qv::Ref<qv::Node> TargetMass;            // the core the pieces are pushed away from

    // ChipList too, so that a copy of a live set lists its own pieces, not the original's.
    void Fields(qv::FieldVisitor& v) override {
        QV_FIELD(v, TargetMass);
        QV_FIELD(v, ChipList);
    }
    void Start() override;
    // Gives every piece a falling body, colours it and puts it on layer 13 (nesting targets) or
    // 0, swells a sphere at the core for 0.1 s to push them apart, and removes the set after 2 s.
    void BeginByCollider(bool SetBaby = false);

private:
    void FillChipList();
};
