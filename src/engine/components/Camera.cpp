/*
 * Registers the camera component and hands its authored settings, lens, clipping, layers and
 * target, to a field visitor.
 */
#include "components/Camera.h"

#include "assets/FieldNames.h"

namespace qv {

QV_REGISTER_COMPONENT(Camera);
// The names stand in the order of the CameraClearFlags enumerators.
QV_ENUM_NAMES(Camera, clearFlags, "Skybox", "DepthOnly");

void Camera::Fields(FieldVisitor& v) {
    QV_FIELD(v, fieldOfView);
    QV_FIELD(v, depth);
    QV_FIELD(v, cullingMask);
    QV_FIELD(v, nearClipPlane);
    QV_FIELD(v, farClipPlane);
    QV_FIELD(v, usePhysicalProperties);
    QV_FIELD(v, sensorSize);
    QV_FIELD(v, focalLength);
    QV_FIELD(v, lensShift);
    QV_FIELD(v, targetTexture);
    QV_FIELD(v, targetSize);
    QV_FIELD(v, clearFlags);
}

} // namespace qv
