/*
 * Checks text on its way from string to quads: colour tags are split into runs, UTF-8 is decoded,
 * and a font then lays the characters out. The parsing and decoding tests are plain tables that
 * need no font. The layout tests share one font loaded for the whole suite and are skipped when
 * none is found. They compare against measured widths and tolerances instead of exact pixels,
 * because the font depends on the machine.
 */
#include "render/Text.h"

#include <gtest/gtest.h>

#include "core/Log.h"

namespace {

using qv::TextRun;

const glm::vec4 kWhite(1.0f);

TEST(RichText, ParsesColourSpans) {
    // Nested tags need the outer colour to come back after the inner close, as z is blue again in
    // the fourth row. Channels are hex over 255: an alpha of 80 gives 128/255, and cc gives
    // 204/255, which is 0.8.
    const struct {
        const char* text;
        std::vector<std::pair<std::string, glm::vec4>> runs;
    } cases[] = {
        {"plain", {{"plain", kWhite}}},
        {"a<color=#ff0000>red</color>b", {{"a", kWhite}, {"red", {1, 0, 0, 1}}, {"b", kWhite}}},
        {"<color=#00FF0080>half</color>", {{"half", {0, 1, 0, 128 / 255.0f}}}},
        {"<color=#0000ff>x<color=#ff0000>y</color>z</color>",
         {{"x", {0, 0, 1, 1}}, {"y", {1, 0, 0, 1}}, {"z", {0, 0, 1, 1}}}},
        // Malformed tags stay literal, so authored mistakes are visible rather than eaten.
        {"<color=#12>x</color>", {{"<color=#12>x</color>", kWhite}}},
        {"a</color>b", {{"a</color>b", kWhite}}},
        {"<b>x", {{"<b>x", kWhite}}},
        {"风速<color=#ffcc00>3级</color>", {{"风速", kWhite}, {"3级", {1, 0.8f, 0, 1}}}},
    };
    for (const auto& c : cases) {
        const std::vector<TextRun> runs = qv::ParseRichText(c.text, kWhite);
        // The sizes must match before the loop, which indexes both lists with the same i.
        ASSERT_EQ(runs.size(), c.runs.size()) << c.text;
        for (std::size_t i = 0; i < runs.size(); ++i) {
            EXPECT_EQ(runs[i].text, c.runs[i].first) << c.text;
            for (int k = 0; k < 4; ++k) EXPECT_NEAR(runs[i].color[k], c.runs[i].second[k], 1e-5f) << c.text;
        }
    }
}

TEST(RichText, DecodesOnlyWellFormedUtf8) {
    struct Case {
        const char* bytes;
        std::u32string want;
    };
    // The number of U+FFFD matters as much as their presence. A cut sequence whose bytes were
    // valid so far gives one, so E9 A3 gives one. When the second byte can't follow the lead, each
    // byte is replaced by itself: E0 80 AF gives three.
    const Case cases[] = {
        {"a\xE9\xA3\x8E", U"a风"},
        {"\xF0\x9F\x8E\xAF", U"\U0001F3AF"}, // four bytes
        {"\xF4\x8F\xBF\xBF", U"\U0010FFFF"}, // the last codepoint
        {"\xED\x9F\xBF", U"\uD7FF"},         // just below the surrogates
        {"\xE9\xA3", U"\uFFFD"},             // cut short: one sequence
        {"\xE9\xA3x", U"\uFFFDx"},
        {"\xFFx", U"\uFFFDx"},                             // never a lead byte
        {"\x80\xBF", U"\uFFFD\uFFFD"},                     // stray followers, one each
        {"\xC0\xAF", U"\uFFFD\uFFFD"},                     // overlong "/" (C0 and C1 never lead)
        {"\xE0\x80\xAF", U"\uFFFD\uFFFD\uFFFD"},           // overlong three-byte form
        {"\xF0\x8F\xBF\xBF", U"\uFFFD\uFFFD\uFFFD\uFFFD"}, // overlong four-byte form
        {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},           // a surrogate, U+D800
        {"\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"}, // past U+10FFFF
        {"\xF5\x80", U"\uFFFD\uFFFD"},
        {"\xE9\xA3\xE9\xA3\x8E", U"\uFFFD风"}, // a cut sequence does not eat the next
    };
    for (const Case& c : cases)
        EXPECT_EQ(qv::DecodeUtf8(c.bytes), c.want) << testing::PrintToString(std::string(c.bytes));
}

class TextLayoutTest : public ::testing::Test {
protected:
    // Loaded once for the suite; a null font makes SetUp skip each test, so the bodies can
    // dereference it freely.
    static void SetUpTestSuite() { font_ = qv::Font::LoadDefault(); }
    void SetUp() override {
        if (!font_) GTEST_SKIP() << "no CJK font found through fontconfig (install fonts-wqy-microhei)";
    }
    static std::shared_ptr<qv::Font> font_;
};
std::shared_ptr<qv::Font> TextLayoutTest::font_;

TEST_F(TextLayoutTest, ChineseGlyphsExistAndDifferFromTheMissingBox) {
    for (char32_t cp : std::u32string(U"风速开始箭靶")) EXPECT_TRUE(font_->HasGlyph(cp)) << std::uint32_t(cp);
    const char32_t missing = 0x10FFFD; // a private-use codepoint no font draws
    EXPECT_FALSE(font_->HasGlyph(missing));
    glm::ivec2 sz, missingSz;
    const auto feng = font_->RenderBitmap(U'风', 32, &sz);
    const auto box = font_->RenderBitmap(missing, 32, &missingSz);
    ASSERT_GT(sz.x * sz.y, 0);
    // Counting pixels above half coverage rules out a bitmap that has a size but is blank.
    int inked = 0;
    for (auto v : feng) inked += v > 128;
    EXPECT_GT(inked, 40);
    // Comparing sizes first is enough when they differ; with equal sizes the pixels themselves
    // must differ.
    EXPECT_TRUE(sz != missingSz || feng != box);
    EXPECT_NE(font_->RenderBitmap(U'风', 32), font_->RenderBitmap(U'速', 32));
}

TEST_F(TextLayoutTest, AlignsInsideTheRect) {
    qv::TextStyle st;
    st.fontSize = 30;
    const glm::vec2 lo(100, 200), hi(500, 400);
    // Bounding box of all glyph corners. It starts inside out, so the first corner sets both ends.
    auto extent = [](const qv::TextLayout& l) {
        glm::vec2 a(1e9f), b(-1e9f);
        for (const auto& q : l.quads)
            for (auto c : q.corners) a = glm::min(a, c), b = glm::max(b, c);
        return std::pair{a, b};
    };
    st.hAlign = qv::HAlign::Left;
    // Y grows upwards, so the top of the rect is hi.y, 400, and top-aligned text must reach to
    // within 12 of it. The centre checked further down is (300, 300).
    st.vAlign = qv::VAlign::Top;
    auto [a1, b1] = extent(qv::LayoutText(*font_, "开始 Go", st, lo, hi));
    EXPECT_NEAR(a1.x, lo.x, 4);
    EXPECT_LE(b1.y, hi.y + 1);
    EXPECT_GT(b1.y, hi.y - 12);
    st.hAlign = qv::HAlign::Center;
    st.vAlign = qv::VAlign::Middle;
    auto [a2, b2] = extent(qv::LayoutText(*font_, "开始 Go", st, lo, hi));
    EXPECT_NEAR((a2.x + b2.x) / 2, 300, 4);
    EXPECT_NEAR((a2.y + b2.y) / 2, 300, 8);
    st.hAlign = qv::HAlign::Right;
    st.vAlign = qv::VAlign::Bottom;
    auto [a3, b3] = extent(qv::LayoutText(*font_, "开始 Go", st, lo, hi));
    EXPECT_NEAR(b3.x, hi.x, 4);
    EXPECT_GE(a3.y, lo.y - 10); // descenders may dip below the rect's bottom by a few pixels
}

TEST_F(TextLayoutTest, WrapsWordsAndCjkButNotWithoutWrap) {
    qv::TextStyle st;
    st.fontSize = 20;
    const float oneWord = qv::MeasureText(*font_, "archery", st).x;
    st.wrap = true;
    // One and a half words of width has room for one word but not two, so three words take three
    // lines.
    const auto words = qv::LayoutText(*font_, "archery archery archery", st, {0, 0}, {oneWord * 1.5f, 500});
    EXPECT_EQ(words.lineCount, 3);
    EXPECT_LE(words.size.x, oneWord * 1.5f);
    const float han = qv::MeasureText(*font_, "风", st).x;
    // Two and a half characters of width holds two, so six characters break into three lines.
    const auto cjk = qv::LayoutText(*font_, "风速风速风速", st, {0, 0}, {han * 2.5f, 500}); // no spaces at all
    EXPECT_EQ(cjk.lineCount, 3);
    st.wrap = false;
    EXPECT_EQ(qv::LayoutText(*font_, "archery archery archery", st, {0, 0}, {oneWord, 500}).lineCount, 1);
    // The blank line between two newlines counts: a, b, empty, c.
    EXPECT_EQ(qv::LayoutText(*font_, "a\nb\n\nc", st, {0, 0}, {500, 500}).lineCount, 4);
    // A word longer than the line breaks inside rather than overflowing forever.
    st.wrap = true;
    EXPECT_GT(qv::LayoutText(*font_, "archeryarcheryarchery", st, {0, 0}, {oneWord, 500}).lineCount, 2);
}

TEST_F(TextLayoutTest, ColoursRunsAndDrawsOutlinesUnderneath) {
    qv::TextStyle st;
    st.fontSize = 24;
    st.outline = true;
    st.outlineColor = {0, 0, 0, 1};
    const auto l = qv::LayoutText(*font_, "a<color=#ff0000>b</color>", st, {0, 0}, {300, 100});
    ASSERT_EQ(l.quads.size(), 10u); // four outline copies of two glyphs, then the glyphs
    // Outline copies keep the outline colour even under the red run; only the glyphs on top take
    // the run's colour.
    for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(l.quads[i].color, glm::vec4(0, 0, 0, 1));
    EXPECT_EQ(l.quads[8].color, glm::vec4(1));
    EXPECT_EQ(l.quads[9].color, glm::vec4(1, 0, 0, 1));
    EXPECT_TRUE(qv::Font::IsPageHandle(l.quads[9].texture));
    EXPECT_EQ(qv::Font::HandleFontId(l.quads[9].texture), font_->Id());
}

TEST(Font, MissingFileIsReportedByName) {
    // The capture must exist before Load runs, or the message would be logged unseen.
    qv::LogCapture cap;
    EXPECT_EQ(qv::Font::Load("/nonexistent/font.ttf"), nullptr);
    EXPECT_TRUE(cap.Contains("/nonexistent/font.ttf"));
}

} // namespace
