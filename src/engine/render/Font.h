#pragma once
// A FreeType font with its glyphs cached in atlas pages (8-bit coverage, 1024² each, added as
// they fill). Headless: text can be laid out and measured without a window; the renderer uploads
// the pages it is asked to draw from.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "render/RenderTypes.h"

namespace qv {

struct Glyph {
    bool present = false;   // the font has this character (else the font's missing-glyph box)
    int page = -1;          // atlas page; -1 for glyphs with no pixels (spaces)
    glm::ivec2 atlasPos{0}; // top-left texel in the page
    glm::ivec2 size{0};     // bitmap size in pixels
    glm::ivec2 bearing{0};  // left edge and top edge relative to pen and baseline (y up)
    float advance = 0.0f;   // pixels
};

struct FontMetrics {
    float ascender = 0, descender = 0; // pixels above / below (negative) the baseline
    float lineHeight = 0;
};

struct AtlasPage {
    static constexpr int kSize = 1024;
    std::vector<std::uint8_t> pixels = std::vector<std::uint8_t>(std::size_t(kSize) * kSize, 0); // row 0 = v 0
    int shelfX = 1, shelfY = 1, shelfH = 0;
    std::uint32_t version = 1; // bumped when glyphs are added; the renderer re-uploads on change
};

class Font {
public:
    // nullptr and an error line naming the file when it cannot be opened as a font.
    static std::shared_ptr<Font> Load(const std::string& path);
    // The file fontconfig picks for a family; empty (and an error line) when it finds none.
    static std::string FindFontFile(const std::string& family);
    // overridePath when given, else the CJK-capable family the game's texts need.
    static std::shared_ptr<Font> LoadDefault(const std::string& overridePath = {});
    static constexpr const char* kDefaultFamily = "WenQuanYi Micro Hei";

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const std::string& Path() const { return path_; }
    bool HasGlyph(char32_t codepoint) const;
    // Rasterises the glyph into the atlas on first use; the reference lives as long as the font.
    const Glyph& GetGlyph(char32_t codepoint, int pixelSize);
    // The glyph's coverage bitmap (rows top first), rendered afresh: for inspection and tests.
    std::vector<std::uint8_t> RenderBitmap(char32_t codepoint, int pixelSize, glm::ivec2* size = nullptr);
    FontMetrics Metrics(int pixelSize);
    float Kerning(char32_t left, char32_t right, int pixelSize);

    int PageCount() const { return int(pages_.size()); }
    const AtlasPage& Page(int i) const { return *pages_[std::size_t(i)]; }
    // The texture handle under which the renderer shows page i (see RenderDevice::UseFont).
    TextureHandle PageTexture(int page) const;
    std::uint32_t Id() const { return id_; }

    // Font page handles carry this bit, the font id and the page number.
    static constexpr std::uint32_t kPageHandleBit = 0x80000000u;
    static bool IsPageHandle(TextureHandle h) { return (h.id & kPageHandleBit) != 0; }
    static std::uint32_t HandleFontId(TextureHandle h) { return (h.id & ~kPageHandleBit) >> 12; }
    static int HandlePage(TextureHandle h) { return int(h.id & 0xFFFu); }

private:
    struct Impl;
    explicit Font(std::unique_ptr<Impl> impl, std::string path);
    bool SetSize(int pixelSize);
    glm::ivec2 Place(int w, int h, int* page);

    std::unique_ptr<Impl> impl_;
    std::string path_;
    std::uint32_t id_;
    std::vector<std::unique_ptr<AtlasPage>> pages_;
    std::unordered_map<std::uint64_t, Glyph> glyphs_;
    int currentSize_ = 0;
};

} // namespace qv
