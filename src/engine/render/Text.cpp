/*
 * Turns UTF-8 text into coloured, positioned glyph quads. Text is first split into colour runs,
 * then decoded into one flat list of characters, each with its own colour, so line breaking and
 * placement work on indices and need not know about tags. LayoutText and MeasureText share the
 * same size rounding, flattening and line breaking, which is what makes a measured size agree with
 * the later layout; a change to one path has to keep the other in step. Glyph sizes, kerning and
 * atlas pages come from the Font passed in, and no state is kept here between calls.
 */
#include "render/Text.h"

#include <algorithm>
#include <cmath>

namespace qv {

// --- UTF-8 ---

std::u32string DecodeUtf8(std::string_view s) {
    // Only the well-formed sequences decode: no overlong forms, no surrogates (U+D800..DFFF), nothing
    // past U+10FFFF. The second byte's range rules those out; an ill-formed sequence becomes one
    // U+FFFD covering its longest valid start (a lone byte, or a lead and its fitting followers).
    std::u32string out;
    // Each turn of the loop takes at least one byte and adds one codepoint, so the byte count is
    // an upper bound.
    out.reserve(s.size());
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char c = byte(i);
        if (c < 0x80) {
            out.push_back(c);
            ++i;
            continue;
        }
        int len = 0;
        unsigned char lo = 0x80, hi = 0xBF; // the range of the second byte
        if (c >= 0xC2 && c <= 0xDF) len = 2;
        else if (c >= 0xE0 && c <= 0xEF) len = 3, lo = c == 0xE0 ? 0xA0 : 0x80, hi = c == 0xED ? 0x9F : 0xBF;
        else if (c >= 0xF0 && c <= 0xF4) len = 4, lo = c == 0xF0 ? 0x90 : 0x80, hi = c == 0xF4 ? 0x8F : 0xBF;
        // The lead byte gives the top bits and each follower adds six. E2 82 AC starts at 0x2,
        // becomes 0x82, then 0x20AC.
        char32_t cp = len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
        std::size_t n = 1;
        for (; len > 0 && n < std::size_t(len) && i + n < s.size(); ++n) {
            const unsigned char cc = byte(i + n);
            // Only the second byte has a narrowed range. For ED A0 80 the limit is 0x9F, so the
            // loop stops with n at 1; the lead becomes one U+FFFD and the two stray followers one
            // each.
            if (cc < (n == 1 ? lo : 0x80) || cc > (n == 1 ? hi : 0xBF)) break;
            cp = (cp << 6) | (cc & 0x3F);
        }
        out.push_back(len > 0 && n == std::size_t(len) ? cp : char32_t(0xFFFD));
        i += n;
    }
    return out;
}

// --- rich text ---

namespace {
// Writes out only on success, so a bad digit or length leaves the caller's colour alone. Six
// digits leave alpha at 255: ff8000 gives 255, 128, 0, 255, or about (1, 0.5, 0, 1).
bool ParseHexColor(std::string_view hex, glm::vec4& out) {
    if (hex.size() != 6 && hex.size() != 8) return false;
    unsigned v[4] = {0, 0, 0, 255};
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        unsigned byte = 0;
        for (std::size_t k = 0; k < 2; ++k) {
            const char ch = hex[i + k];
            const int d = ch >= '0' && ch <= '9'   ? ch - '0'
                          : ch >= 'a' && ch <= 'f' ? ch - 'a' + 10
                          : ch >= 'A' && ch <= 'F' ? ch - 'A' + 10
                                                   : -1;
            if (d < 0) return false;
            byte = byte * 16 + unsigned(d);
        }
        v[i / 2] = byte;
    }
    out = glm::vec4(float(v[0]), float(v[1]), float(v[2]), float(v[3])) / 255.0f;
    return true;
}
} // namespace

std::vector<TextRun> ParseRichText(std::string_view s, glm::vec4 base) {
    std::vector<TextRun> runs;
    // The base colour sits at the bottom and is not popped, so stack.back() is valid throughout.
    std::vector<glm::vec4> stack{base};
    std::string cur;
    auto flush = [&] {
        if (!cur.empty()) runs.push_back({cur, stack.back()});
        cur.clear();
    };
    for (std::size_t i = 0; i < s.size();) {
        if (s[i] == '<') {
            const auto close = s.find('>', i);
            if (close != std::string_view::npos) {
                const std::string_view tag = s.substr(i + 1, close - i - 1);
                glm::vec4 c;
                if (tag.substr(0, 7) == "color=#" && ParseHexColor(tag.substr(7), c)) {
                    // The text gathered so far belongs to the old colour, so it must go out before
                    // the stack changes; the closing tag needs the same order.
                    flush();
                    // Span alpha scales with the base colour's, not the enclosing span's: alpha 80
                    // (128/255) over a base of 0.5 gives about 0.25.
                    c.w *= base.w;
                    stack.push_back(c);
                    i = close + 1;
                    continue;
                }
                if (tag == "/color" && stack.size() > 1) {
                    flush();
                    stack.pop_back();
                    i = close + 1;
                    continue;
                }
            }
        }
        cur.push_back(s[i++]);
    }
    flush();
    return runs;
}

// --- layout ---

namespace {

struct Char {
    char32_t cp;
    glm::vec4 color;
};

struct Line {
    std::size_t begin = 0, end = 0; // [begin, end) into the char list
    float width = 0;
};

// U+3000 is the full-width space of CJK text. It also lies in the range of BreaksAnywhere, but
// counts as a space wherever this is asked first.
bool IsSpace(char32_t c) { return c == ' ' || c == '\t' || c == 0x3000; }
// Characters that stand alone (CJK ideographs, kana, hangul, full-width forms): a line may break
// before or after any of them.
bool BreaksAnywhere(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x3FFFF);
}

// Closing punctuation stays on the line of the text it closes.
bool NoBreakBefore(char32_t c) {
    // The array includes the literal's closing NUL, which the k != 0 test keeps from matching a
    // U+0000 in the text.
    static constexpr char32_t kClosers[] = U"，。、！？：；）」』】》〉…,.!?:;)]}%";
    for (char32_t k : kClosers)
        if (k == c && k != 0) return true;
    return false;
}

// Glyphs are made at whole pixel sizes, so 23.5 becomes 24; the clamp keeps a zero or negative
// size at 1.
int PixelSize(const TextStyle& st) { return std::clamp(int(std::lround(st.fontSize)), 1, 512); }

// Dropping '\r' makes CRLF a single line break, and tabs become plain spaces, so later steps see
// neither.
std::vector<Char> Flatten(std::string_view text, const TextStyle& st) {
    std::vector<Char> chars;
    const auto runs = st.richText ? ParseRichText(text, st.color) : std::vector<TextRun>{{std::string(text), st.color}};
    for (const auto& r : runs)
        for (char32_t cp : DecodeUtf8(r.text))
            if (cp != '\r') chars.push_back({cp == '\t' ? U' ' : cp, r.color});
    return chars;
}

// Includes the kerning towards the next character, so the result depends on the neighbour and not
// on the glyph alone.
float Advance(Font& font, const std::vector<Char>& chars, std::size_t i, int px) {
    float a = font.GetGlyph(chars[i].cp, px).advance;
    if (i + 1 < chars.size() && chars[i + 1].cp != '\n') a += font.Kerning(chars[i].cp, chars[i + 1].cp, px);
    return a;
}

// Greedy wrapping; maxWidth <= 0 breaks at '\n' only. With advances of 10 and a limit of 50, "aaa
// bbb" overflows at the second b: the line ends after the space with width 30, and the next one
// starts at the first b.
std::vector<Line> BreakLines(Font& font, const std::vector<Char>& chars, int px, float maxWidth) {
    std::vector<Line> lines;
    auto finish = [&](std::size_t begin, std::size_t end) {
        float w = 0, trimmed = 0; // trailing spaces take no room at a line's end
        for (std::size_t k = begin; k < end; ++k) {
            w += Advance(font, chars, k, px);
            if (!IsSpace(chars[k].cp)) trimmed = w;
        }
        lines.push_back({begin, end, trimmed});
    };
    std::size_t begin = 0, lastBreak = 0; // lastBreak: where a wrapped line may end (<= begin: nowhere yet)
    float width = 0;
    for (std::size_t i = 0; i < chars.size(); ++i) {
        const char32_t c = chars[i].cp;
        if (c == '\n') {
            finish(begin, i);
            begin = i + 1;
            width = 0;
            continue;
        }
        const float adv = Advance(font, chars, i, px);
        // Spaces may run past the limit, as they take no room at a line's end. Requiring i > begin
        // puts at least one character on each wrapped line, even when that character alone is too
        // wide.
        if (maxWidth > 0 && !IsSpace(c) && width + adv > maxWidth && i > begin) {
            // Break after the last space, before a stand-alone character, or else mid-word.
            const std::size_t at = ((BreaksAnywhere(c) && !NoBreakBefore(c)) || lastBreak <= begin) ? i : lastBreak;
            finish(begin, at);
            begin = at;
            while (begin < i && IsSpace(chars[begin].cp)) ++begin;
            // Characters between the break and i have moved to the new line, so its width is
            // measured afresh before c is added.
            width = 0;
            for (std::size_t k = begin; k < i; ++k) width += Advance(font, chars, k, px);
        }
        width += adv;
        // No break is noted in front of closing punctuation. With room for three, three ideographs
        // and a full stop split two and two: the third ideograph moves down together with the
        // stop.
        const bool nextCloses = i + 1 < chars.size() && NoBreakBefore(chars[i + 1].cp);
        if ((IsSpace(c) || BreaksAnywhere(c)) && !nextCloses) lastBreak = i + 1;
    }
    // Runs even with nothing left, so there is at least one line: empty text gives one, and "a\n"
    // gives two.
    finish(begin, chars.size());
    return lines;
}

} // namespace

TextLayout LayoutText(Font& font, std::string_view text, const TextStyle& st, glm::vec2 rmin, glm::vec2 rmax) {
    TextLayout out;
    const int px = PixelSize(st);
    const std::vector<Char> chars = Flatten(text, st);
    const float rectW = rmax.x - rmin.x;
    // BreakLines reads zero as no wrapping, so a rect of no width is raised to 1 to keep wrapping
    // on.
    const std::vector<Line> lines = BreakLines(font, chars, px, st.wrap ? std::max(rectW, 1.0f) : 0.0f);
    const FontMetrics m = font.Metrics(px);
    const float lineH = m.lineHeight * st.lineSpacing;
    // From the first line's ascender to the last line's descender. Three lines at a line height of
    // 30, ascender 20 and descender -5 make 85, while out.size.y reports 90. The list has at least
    // one line, so the subtraction cannot wrap round.
    const float blockH = lineH * float(lines.size() - 1) + (m.ascender - m.descender);
    out.lineCount = int(lines.size());
    for (const auto& l : lines) out.size.x = std::max(out.size.x, l.width);
    out.size.y = lineH * float(lines.size());

    float top = rmax.y;
    if (st.vAlign == VAlign::Middle) top = (rmin.y + rmax.y) * 0.5f + blockH * 0.5f;
    else if (st.vAlign == VAlign::Bottom) top = rmin.y + blockH;

    std::vector<UIQuad> glyphs;
    glyphs.reserve(chars.size());
    for (std::size_t li = 0; li < lines.size(); ++li) {
        const Line& l = lines[li];
        // Whole-pixel baselines and line starts keep glyph edges from falling between pixels
        // through alignment.
        const float baseline = std::round(top - m.ascender - lineH * float(li));
        float x = rmin.x;
        if (st.hAlign == HAlign::Center) x = (rmin.x + rmax.x - l.width) * 0.5f;
        else if (st.hAlign == HAlign::Right) x = rmax.x - l.width;
        x = std::round(x);
        for (std::size_t i = l.begin; i < l.end; ++i) {
            const Glyph& g = font.GetGlyph(chars[i].cp, px);
            // A glyph with no atlas page draws nothing but still moves the pen.
            if (g.page >= 0) {
                const glm::vec2 p0(x + float(g.bearing.x), baseline + float(g.bearing.y - g.size.y));
                const float S = float(AtlasPage::kSize);
                // The quad's y runs up while atlas rows run down, so the bottom corner p0 takes
                // the larger row.
                const glm::vec4 uv(float(g.atlasPos.x) / S, float(g.atlasPos.y + g.size.y) / S,
                                   float(g.atlasPos.x + g.size.x) / S, float(g.atlasPos.y) / S);
                glyphs.push_back(
                    UIQuad::Rect(p0, p0 + glm::vec2(g.size), chars[i].color, font.PageTexture(g.page), uv));
            }
            x += Advance(font, chars, i, px);
        }
    }
    if (st.outline && st.outlineColor.w > 0.0f && glyphs.size() > 0) {
        const glm::vec2 d = st.outlineDistance;
        const glm::vec2 offsets[4] = {{d.x, d.y}, {d.x, -d.y}, {-d.x, d.y}, {-d.x, -d.y}};
        // Four outline copies plus the glyphs themselves.
        out.quads.reserve(glyphs.size() * 5);
        for (const auto& off : offsets)
            for (const auto& g : glyphs) {
                UIQuad q = g;
                for (auto& c : q.corners) c += off;
                // Outline alpha follows the glyph's so faded text fades its outline too.
                q.color = glm::vec4(glm::vec3(st.outlineColor), st.outlineColor.w * g.color.w);
                out.quads.push_back(q);
            }
    }
    out.quads.insert(out.quads.end(), glyphs.begin(), glyphs.end());
    return out;
}

// Sets wrap from maxWidth on a copy of the style, so the caller's own wrap setting has no say
// here.
glm::vec2 MeasureText(Font& font, std::string_view text, const TextStyle& st, float maxWidth) {
    TextStyle s = st;
    s.wrap = maxWidth > 0;
    const int px = PixelSize(s);
    const auto chars = Flatten(text, s);
    const auto lines = BreakLines(font, chars, px, s.wrap ? maxWidth : 0.0f);
    float w = 0;
    for (const auto& l : lines) w = std::max(w, l.width);
    return {w, font.Metrics(px).lineHeight * s.lineSpacing * float(lines.size())};
}

void TransformQuads(std::vector<UIQuad>& quads, glm::vec2 pivot, float degrees, glm::vec2 scale) {
    const float a = glm::radians(degrees), c = std::cos(a), s = std::sin(a);
    for (auto& q : quads)
        for (auto& p : q.corners) {
            // Scale comes before the turn, so it acts along the unrotated axes. About the origin,
            // (1, 0) scaled by (2, 1) and turned 90 degrees lands on (0, 2), counter-clockwise
            // with y up.
            const glm::vec2 v = (p - pivot) * scale;
            p = pivot + glm::vec2(c * v.x - s * v.y, s * v.x + c * v.y);
        }
}

} // namespace qv
