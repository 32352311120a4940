#pragma once
// A camera: perspective by field of view, or physical (sensor and focal length).
#include <string>

#include "core/Math.h"
#include "scene/Component.h"

namespace qv {

enum class CameraClearFlags { Skybox, DepthOnly };

class Camera : public Component {
    QV_COMPONENT(Camera)
public:
    float fieldOfView = 60; // vertical, degrees; unused while usePhysicalProperties
    float depth = 0;        // cameras draw in ascending depth
    int cullingMask = -1;   // bit n set: layer n is drawn
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    bool usePhysicalProperties = false;
    Vec2 sensorSize{36, 24};   // mm; the width fills the view's width
    float focalLength = 50;    // mm
    Vec2 lensShift{0, 0};      // in sensor units: moves the image centre by shift x view size
    std::string targetTexture; // off-screen target name; empty draws to the screen
    Vec2 targetSize{0, 0};     // the target's pixels; 0 follows the screen's size
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;

    bool DrawsLayer(int layer) const { return layer >= 0 && layer < 32 && (unsigned(cullingMask) >> layer) & 1u; }
    void Fields(FieldVisitor& v) override;
};

} // namespace qv
