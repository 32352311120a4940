#include "Tools/DestroyByTime.h"

#include "core/Time.h"
#include "scene/Scene.h"

QV_REGISTER_COMPONENT(DestroyByTime);

void DestroyByTime::Update() {
    elapsed_ += qv::Time::deltaTime;
    if (elapsed_ >= destroyTime) qv::Destroy(node());
}
