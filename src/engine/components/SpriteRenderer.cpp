/*
 * Adds the sprite name to the material fields that Renderer visits.
 */
#include "components/SpriteRenderer.h"

namespace qv {

QV_REGISTER_COMPONENT(SpriteRenderer);

void SpriteRenderer::Fields(FieldVisitor& v) {
    QV_FIELD(v, sprite);
    Renderer::Fields(v);
}

} // namespace qv
