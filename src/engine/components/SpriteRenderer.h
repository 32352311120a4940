#pragma once
// A sprite drawn in the world, tinted by its material colour.
#include <string>

#include "components/Renderer.h"

namespace qv {

class SpriteRenderer : public Renderer {
    QV_COMPONENT(SpriteRenderer)
public:
    std::string sprite; // sprite name, found in content/sprites; empty draws nothing
    Color color() const { return material.color; }
    void SetColor(const Color& c) { material.color = c; }
    void Fields(FieldVisitor& v) override; // sprite, then the renderer's fields
};

} // namespace qv
