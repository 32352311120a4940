#pragma once
// A rigid body on the node: the node's collision shapes (on it and its children) move with it.
#include "core/Math.h"
#include "scene/Component.h"

namespace qv {

class Rigidbody : public Component {
    QV_COMPONENT(Rigidbody)
public:
    float mass = 1;
    float drag = 0;
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false; // moved by its transform (and swept), not by forces
    // Runtime state, not authored.
    Vec3 velocity{0, 0, 0};
    Vec3 angularVelocity{0, 0, 0};
    void Fields(FieldVisitor& v) override; // the authored values only
};

} // namespace qv
