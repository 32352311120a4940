/*
 * Takes scaled frame time off destroyTime and destroys the node after it runs out.
 */
#include "Tools/DestroyByTime.h"

#include "core/Time.h"
#include "scene/Scene.h"

QV_REGISTER_COMPONENT(DestroyByTime);

void DestroyByTime::Update() {
    if (destroyTime > 0) destroyTime -= qv::Time::deltaTime();
    else qv::Destroy(node());
}
