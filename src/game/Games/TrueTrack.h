#pragma once
// A track a moving target follows: the polyline on this node or below it gives the points
// (local positions under this node), these fields the pace and the way back.
#include "scene/Node.h"

class TrueTrack : public qv::Component {
    QV_COMPONENT(TrueTrack)
public:
    float TrackSpeed = 0;     // local units per second
    bool TrackGoBack = false; // at the last point, back through the points; else straight to the first

    void Fields(qv::FieldVisitor& v) override;
};
