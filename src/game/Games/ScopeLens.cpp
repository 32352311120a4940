/*
 * Recomputes the lens camera's focal length and turns it towards the player's aim point, doing
 * nothing without a camera or player.
 */
#include "Games/ScopeLens.h"

#include "Games/Player.h"

QV_REGISTER_COMPONENT(ScopeLens);

void ScopeLens::Fields(qv::FieldVisitor& v) {
    QV_FIELD(v, lensCamera);
    QV_FIELD(v, power);
    QV_FIELD(v, baseFocalLength);
}

void ScopeLens::LateUpdate() {
    qv::Camera* cam = lensCamera;
    const Player* p = Player::_inst;
    if (!cam || !p) return;
    const qv::Camera* world = p->WorldCamera;
    // The world camera zooms by narrowing its sensor from 36 mm.
    const float zoom = world && world->sensorSize.x > 0 ? 36.0f / world->sensorSize.x : 1.0f;
    // With the defaults, a world sensor narrowed to 18 mm gives 50 × 2 × 2 = 200 mm.
    cam->focalLength = baseFocalLength * power * zoom;
    if (const qv::Node* aim = p->Cube) cam->node()->LookAt(aim->position());
}
