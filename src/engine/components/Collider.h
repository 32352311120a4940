#pragma once
// Collision shapes. A shape takes part in physics only while the component is enabled and its
// node active; a trigger reports overlaps instead of making contacts. Sizes are in the node's
// space (its scale applies).
#include "core/Math.h"
#include "scene/Component.h"

namespace qv {

class Collider : public Component {
public:
    bool isTrigger = false;
    void Fields(FieldVisitor& v) override { QV_FIELD(v, isTrigger); }
};

class SphereCollider : public Collider {
    QV_COMPONENT(SphereCollider)
public:
    Vec3 center{0, 0, 0};
    float radius = 0.5f;
    void Fields(FieldVisitor& v) override;
};

class BoxCollider : public Collider {
    QV_COMPONENT(BoxCollider)
public:
    Vec3 center{0, 0, 0};
    Vec3 size{1, 1, 1}; // full extents
    void Fields(FieldVisitor& v) override;
};

class CapsuleCollider : public Collider {
    QV_COMPONENT(CapsuleCollider)
public:
    Vec3 center{0, 0, 0};
    float radius = 0.5f;
    float height = 2;  // total, caps included
    int direction = 1; // the axis the capsule lies along: 0 X, 1 Y, 2 Z
    void Fields(FieldVisitor& v) override;
};

// Collides with the node's MeshFilter mesh (the primitive or the authored triangles).
class MeshCollider : public Collider {
    QV_COMPONENT(MeshCollider)
public:
    bool convex = false; // a convex hull of the mesh; needed for triggers and moving bodies
    void Fields(FieldVisitor& v) override;
};

} // namespace qv
