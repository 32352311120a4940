/*
 * Holds plain values, lists and node references, and hands them one by one to whatever visitor is
 * passed in, so the dump and prefab tests can follow every kind of field through the same single
 * list.
 */
#pragma once
// A test component with a field of every kind prefab files can author.
#include <string>
#include <vector>

#include "components/Collider.h"
#include "scene/Component.h"
#include "scene/Node.h"

enum class ProbeMode { Slow, Fast };

class FieldProbe : public qv::Component {
    QV_COMPONENT(FieldProbe)
public:
    bool flag = false;
    int count = 0;
    float speed = 0;
    std::string label;
    qv::Vec2 offset2{0};
    qv::Vec3 offset3{0};
    qv::Vec4 tint4{0};
    qv::Color color;
    ProbeMode mode = ProbeMode::Slow;
    ProbeMode rawMode = ProbeMode::Slow; // no names registered: integers only
    std::vector<int> ints;
    std::vector<float> floats;
    std::vector<std::string> texts;
    std::vector<qv::Vec3> points;
    qv::Ref<qv::Node> head;
    qv::Ref<qv::Node> self;
    qv::Ref<qv::Collider> bodyCollider;
    std::vector<qv::Ref<qv::Node>> targets;
    // The trailing underscore is needed because "template" is a C++ keyword.
    qv::Ref<qv::Node> template_;

    // A member missing from this list is not seen by visitors, so a new field needs a line here as
    // well.
    void Fields(qv::FieldVisitor& v) override {
        QV_FIELD(v, flag);
        QV_FIELD(v, count);
        QV_FIELD(v, speed);
        QV_FIELD(v, label);
        QV_FIELD(v, offset2);
        QV_FIELD(v, offset3);
        QV_FIELD(v, tint4);
        QV_FIELD(v, color);
        QV_FIELD(v, mode);
        QV_FIELD(v, rawMode);
        QV_FIELD(v, ints);
        QV_FIELD(v, floats);
        QV_FIELD(v, texts);
        QV_FIELD(v, points);
        QV_FIELD(v, head);
        QV_FIELD(v, self);
        QV_FIELD(v, bodyCollider);
        QV_FIELD(v, targets);
        // Named by hand, so the field is visited without the member's underscore.
        qv::VisitField(v, "template", template_);
    }
};
