/*
 * Finds a font file through fontconfig, opens it with FreeType and rasterises glyphs on demand
 * into atlas pages of one byte per pixel. On a cache miss GetGlyph sets the face's size, renders,
 * asks Place for a free spot, copies the pixels there and remembers the result. The face is shared
 * state, with one current size and one glyph slot that the next render overwrites, so calls on one
 * Font must not overlap.
 */
#include "render/Font.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include "core/Log.h"

namespace qv {

struct Font::Impl {
    FT_Library lib = nullptr;
    FT_Face face = nullptr;
    ~Impl() {
        if (face) FT_Done_Face(face);
        if (lib) FT_Done_FreeType(lib);
    }
};

namespace {
// Ids start at 1, and the constructor keeps 19 bits of them: what fits between the 12 page bits
// and bit 31 of a page handle.
std::atomic<std::uint32_t> g_nextFontId{1};
constexpr int kMinPx = 1, kMaxPx = 512;
} // namespace

Font::Font(std::unique_ptr<Impl> impl, std::string path)
    : impl_(std::move(impl)), path_(std::move(path)), id_(g_nextFontId++ & 0x7FFFFu) {}

Font::~Font() = default;

std::shared_ptr<Font> Font::Load(const std::string& path) {
    auto impl = std::make_unique<Impl>();
    if (FT_Init_FreeType(&impl->lib) != 0) {
        LogError("cannot start FreeType to read font " + path);
        return nullptr;
    }
    if (FT_New_Face(impl->lib, path.c_str(), 0, &impl->face) != 0) {
        LogError("cannot read font " + path + " (missing, or not a font file)");
        return nullptr;
    }
    FT_Select_Charmap(impl->face, FT_ENCODING_UNICODE);
    return std::shared_ptr<Font>(new Font(std::move(impl), path));
}

std::string Font::FindFontFile(const std::string& family) {
    std::string result;
    if (!FcInit()) {
        LogError("fontconfig cannot start; no font found for " + family);
        return result;
    }
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(family.c_str()));
    if (pat) {
        FcConfigSubstitute(nullptr, pat, FcMatchPattern);
        FcDefaultSubstitute(pat);
        FcResult res = FcResultNoMatch;
        FcPattern* match = FcFontMatch(nullptr, pat, &res);
        if (match) {
            FcChar8* file = nullptr;
            FcChar8* got = nullptr;
            // When the family is absent, matching yields the nearest installed font rather than a
            // failure, hence the name comparison and warning. The strings belong to the matched
            // pattern, so the path is copied before that is destroyed.
            if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
                result = reinterpret_cast<const char*>(file);
                if (FcPatternGetString(match, FC_FAMILY, 0, &got) == FcResultMatch && got &&
                    std::strcmp(reinterpret_cast<const char*>(got), family.c_str()) != 0)
                    LogWarning("font family " + family + " is not installed; using " +
                               reinterpret_cast<const char*>(got) + " (" + result + ")");
            }
            FcPatternDestroy(match);
        }
        FcPatternDestroy(pat);
    }
    if (result.empty()) LogError("fontconfig finds no font file for " + family);
    return result;
}

std::shared_ptr<Font> Font::LoadDefault(const std::string& overridePath) {
    // An override that cannot be read gives null; the default family is not tried in its place.
    if (!overridePath.empty()) return Load(overridePath);
    const std::string file = FindFontFile(kDefaultFamily);
    return file.empty() ? nullptr : Load(file);
}

bool Font::HasGlyph(char32_t cp) const { return FT_Get_Char_Index(impl_->face, FT_ULong(cp)) != 0; }

// Out-of-range sizes are clamped: 0 becomes 1 and 600 becomes 512. currentSize_ mirrors the face
// and changes only on success, so a size set on the face by another route would leave it stale.
bool Font::SetSize(int px) {
    px = std::clamp(px, kMinPx, kMaxPx);
    if (px == currentSize_) return true;
    if (FT_Set_Pixel_Sizes(impl_->face, 0, FT_UInt(px)) != 0) return false;
    currentSize_ = px;
    return true;
}

FontMetrics Font::Metrics(int px) {
    FontMetrics m;
    if (!SetSize(px)) return m;
    // FreeType gives these in 64ths of a pixel: 1248 is 19.5.
    const auto& sm = impl_->face->size->metrics;
    m.ascender = float(sm.ascender) / 64.0f;
    m.descender = float(sm.descender) / 64.0f;
    m.lineHeight = float(sm.height) / 64.0f;
    return m;
}

float Font::Kerning(char32_t left, char32_t right, int px) {
    if (!FT_HAS_KERNING(impl_->face) || !SetSize(px)) return 0.0f;
    FT_Vector k{};
    FT_Get_Kerning(impl_->face, FT_Get_Char_Index(impl_->face, FT_ULong(left)),
                   FT_Get_Char_Index(impl_->face, FT_ULong(right)), FT_KERNING_DEFAULT, &k);
    return float(k.x) / 64.0f;
}

// Glyphs go left to right along a shelf as tall as its tallest glyph, then a new shelf opens
// below. Only the last page is tried, so gaps in earlier ones stay unused. A glyph too big for a
// whole page gets page -1.
glm::ivec2 Font::Place(int w, int h, int* page) {
    constexpr int pad = 1;
    if (w + 2 * pad > AtlasPage::kSize || h + 2 * pad > AtlasPage::kSize) {
        *page = -1;
        return {};
    }
    if (pages_.empty()) pages_.push_back(std::make_unique<AtlasPage>());
    AtlasPage* p = pages_.back().get();
    if (p->shelfX + w + pad > AtlasPage::kSize) { // next shelf
        p->shelfY += p->shelfH + pad;
        p->shelfX = pad;
        p->shelfH = 0;
    }
    if (p->shelfY + h + pad > AtlasPage::kSize) { // page full
        pages_.push_back(std::make_unique<AtlasPage>());
        p = pages_.back().get();
    }
    const glm::ivec2 at(p->shelfX, p->shelfY);
    p->shelfX += w + pad;
    p->shelfH = std::max(p->shelfH, h);
    *page = int(pages_.size()) - 1;
    return at;
}

const Glyph& Font::GetGlyph(char32_t cp, int px) {
    px = std::clamp(px, kMinPx, kMaxPx);
    // Sizes up to 512 fit the low 16 bits: U+0041 at 32 px is 0x410020. Clamping first makes
    // requests for 600 and 512 share one entry.
    const std::uint64_t key = (std::uint64_t(cp) << 16) | std::uint64_t(px);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
    Glyph g;
    FT_Face face = impl_->face;
    const FT_UInt index = FT_Get_Char_Index(face, FT_ULong(cp));
    // Index 0 is the font's missing-glyph shape; it is still rendered and cached, with present
    // false.
    g.present = index != 0;
    if (SetSize(px) && FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) == 0 &&
        FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) == 0) {
        const FT_Bitmap& bm = face->glyph->bitmap;
        g.advance = float(face->glyph->advance.x) / 64.0f;
        g.bearing = {face->glyph->bitmap_left, face->glyph->bitmap_top};
        g.size = {int(bm.width), int(bm.rows)};
        if (bm.width > 0 && bm.rows > 0) {
            g.atlasPos = Place(g.size.x, g.size.y, &g.page);
            if (g.page >= 0) {
                AtlasPage& p = *pages_[std::size_t(g.page)];
                for (int y = 0; y < g.size.y; ++y)
                    std::memcpy(&p.pixels[std::size_t(g.atlasPos.y + y) * AtlasPage::kSize + std::size_t(g.atlasPos.x)],
                                bm.buffer + std::ptrdiff_t(y) * bm.pitch, std::size_t(g.size.x));
                ++p.version;
            }
        }
    }
    // Failed renders are stored too, so they are not retried at each request.
    return glyphs_.emplace(key, g).first->second;
}

// Bypasses the glyph cache and atlas and returns coverage bytes with the row padding dropped. On
// failure the vector is empty and the size 0 x 0.
std::vector<std::uint8_t> Font::RenderBitmap(char32_t cp, int px, glm::ivec2* size) {
    std::vector<std::uint8_t> out;
    if (size) *size = {0, 0};
    FT_Face face = impl_->face;
    if (!SetSize(px) || FT_Load_Glyph(face, FT_Get_Char_Index(face, FT_ULong(cp)), FT_LOAD_DEFAULT) != 0 ||
        FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0)
        return out;
    const FT_Bitmap& bm = face->glyph->bitmap;
    for (unsigned y = 0; y < bm.rows; ++y)
        out.insert(out.end(), bm.buffer + std::ptrdiff_t(y) * bm.pitch,
                   bm.buffer + std::ptrdiff_t(y) * bm.pitch + bm.width);
    if (size) *size = {int(bm.width), int(bm.rows)};
    return out;
}

// Id 3 with page 2 gives 0x3002 combined with kPageHandleBit. The page must lie in 0-4095, as
// higher bits are cut off.
TextureHandle Font::PageTexture(int page) const {
    return TextureHandle{kPageHandleBit | (id_ << 12) | (std::uint32_t(page) & 0xFFFu)};
}

} // namespace qv
