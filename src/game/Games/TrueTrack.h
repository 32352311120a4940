#pragma once
#include "scene/Node.h"

class TrueTrack : public qv::Component {
    QV_COMPONENT(TrueTrack)
public:
    float TrackSpeed = 0;
    bool TrackGoBack = false;

};
