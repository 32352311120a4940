#pragma once
// Text layout into UI quads: rich-text colour spans, alignment in a rect, word wrap (CJK text may
// break between any two characters), outline copies. Headless, like Font.
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "render/Font.h"
#include "render/RenderTypes.h"

namespace qv {

struct TextRun {
    std::string text; // UTF-8
    glm::vec4 color{1.0f};
};

// Splits `<color=#rrggbb>…</color>` (also #rrggbbaa, and nested spans) into coloured runs. A tag
// that is not a well-formed colour tag, or a stray closing tag, stays as literal text.
std::vector<TextRun> ParseRichText(std::string_view text, glm::vec4 baseColor);

// Codepoints of UTF-8 text; each ill-formed sequence (overlong, surrogate, past U+10FFFF, cut
// short, stray byte) becomes one U+FFFD.
std::u32string DecodeUtf8(std::string_view text);

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

struct TextStyle {
    float fontSize = 24.0f; // pixels
    glm::vec4 color{1.0f};
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Top;
    bool wrap = true; // break lines at the rect's width; overflowing lines stay whole otherwise
    bool richText = true;
    float lineSpacing = 1.0f;
    bool outline = false;
    glm::vec4 outlineColor{0.0f, 0.0f, 0.0f, 0.5f};
    glm::vec2 outlineDistance{1.0f, -1.0f}; // pixels; the outline is the text drawn at (±x, ±y) offsets
};

struct TextLayout {
    std::vector<UIQuad> quads; // outline copies first, then the glyphs
    glm::vec2 size{0.0f};      // width of the widest line × height of all lines
    int lineCount = 0;
};

// Lays text out inside the pixel rect [rectMin, rectMax] (origin bottom-left, y up). Text that does
// not fit vertically overflows around the alignment point rather than being dropped.
TextLayout LayoutText(Font& font, std::string_view text, const TextStyle& style, glm::vec2 rectMin, glm::vec2 rectMax);
// The size the text needs; maxWidth <= 0 means no wrapping.
glm::vec2 MeasureText(Font& font, std::string_view text, const TextStyle& style, float maxWidth = 0.0f);

// Turns and scales quads about a pivot (for text on a rotated or scaled widget).
void TransformQuads(std::vector<UIQuad>& quads, glm::vec2 pivot, float degrees, glm::vec2 scale = glm::vec2(1.0f));

} // namespace qv
