#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "text/Utf8.h"
#include "vx/ui/AttributedString.h"
#include "vx/ui/TextLayout.h"

namespace vx {
namespace {

// DejaVu Sans Mono advances every character by 1233 units; at this size a
// character is 10 points wide, which makes widths easy to reason about.
const Font& mono() {
  static const Font f = Font::monospacedSystemFont(10 * 2048.0 / 1233, FontWeight::regular);
  return f;
}
const double kMonoLine = 2384 * 10 / 1233.0;  // its line height

std::vector<std::string> lineTexts(const TextLayout& layout) {
  std::vector<std::string> out;
  for (const auto& line : layout.lines()) {
    std::string shown;
    for (const auto& run : line.runs) {
      if (run.isEllipsis) {
        shown += "\xE2\x80\xA6";
        continue;
      }
      shown += layout.text().string().substr(run.textRange.location, run.textRange.length);
    }
    out.push_back(shown);
  }
  return out;
}

TextContainer box(double width, double height = 0, int lines = 0,
                  LineBreakMode mode = LineBreakMode::byWordWrapping) {
  TextContainer c;
  c.size = {width, height};
  c.maximumNumberOfLines = lines;
  c.lineBreakMode = mode;
  return c;
}

ParagraphStyle styleWith(LineBreakMode mode, TextAlignment alignment = TextAlignment::natural, double spacing = 0) {
  ParagraphStyle s;
  s.lineBreakMode = mode;
  s.alignment = alignment;
  s.lineSpacing = spacing;
  return s;
}

TEST(TextLayoutTest, LineBreaking) {
  using M = LineBreakMode;
  struct Case {
    const char* name;
    const char* text;
    ParagraphStyle style;
    TextContainer container;
    std::vector<std::string> lines;
    double width;
    bool truncated;
  };
  const Case cases[] = {
      {"fits", "hello world", {}, box(110), {"hello world"}, 110, false},
      {"wraps at the space", "hello world", {}, box(60), {"hello ", "world"}, 50, false},
      {"space hangs past the edge", "hello world", {}, box(50), {"hello ", "world"}, 50, false},
      {"several spaces hang", "ab   cd", {}, box(30), {"ab   ", "cd"}, 20, false},
      {"long word breaks between characters", "abcdefghij", {}, box(35), {"abc", "def", "ghi", "j"}, 30, false},
      {"long word moves to its own line", "a abcdefgh", {}, box(50), {"a ", "abcde", "fgh"}, 50, false},
      {"character wrapping", "hello world", styleWith(M::byCharWrapping), box(40), {"hell", "o wo", "rld"}, 40,
       false},
      {"break after a hyphen", "well-known", {}, box(70), {"well-", "known"}, 50, false},
      {"no break before a comma", "ab cd,ef", {}, box(50), {"ab ", "cd,ef"}, 50, false},
      {"ideographs break anywhere", "\xE4\xB8\xAD\xE6\x96\x87\xE6\x96\x87\xE5\xAD\x97", {}, box(20),
       {"\xE4\xB8\xAD\xE6\x96\x87", "\xE6\x96\x87\xE5\xAD\x97"}, 20, false},
      {"no ideographic comma at a line start", "\xE4\xB8\xAD\xE6\x96\x87\xEF\xBC\x8C\xE5\xAD\x97", {}, box(20),
       {"\xE4\xB8\xAD", "\xE6\x96\x87\xEF\xBC\x8C", "\xE5\xAD\x97"}, 20, false},
      {"clipping keeps one line", "hello world", styleWith(M::byClipping), box(45), {"hello"}, 45, true},
      {"tail truncation", "hello world", styleWith(M::byTruncatingTail), box(60), {"hello\xE2\x80\xA6"}, 60,
       true},
      {"head truncation", "hello world", styleWith(M::byTruncatingHead), box(60), {"\xE2\x80\xA6world"}, 60, true},
      {"middle truncation", "hello world", styleWith(M::byTruncatingMiddle), box(60), {"he\xE2\x80\xA6rld"}, 60,
       true},
      {"truncation drops the space before the ellipsis", "hello world", styleWith(M::byTruncatingTail), box(70),
       {"hello\xE2\x80\xA6"}, 60, true},
      {"truncating style with room to spare", "hello", styleWith(M::byTruncatingTail), box(60), {"hello"}, 50,
       false},
      {"truncation per paragraph", "abcdefgh\nxy", styleWith(M::byTruncatingTail), box(50),
       {"abcd\xE2\x80\xA6", "xy"}, 50, true},
      {"line limit cuts", "aaa bbb ccc", {}, box(40, 0, 2), {"aaa ", "bbb "}, 30, true},
      {"line limit with tail truncation", "aaa bbb ccc", {}, box(40, 0, 2, M::byTruncatingTail),
       {"aaa ", "bbb\xE2\x80\xA6"}, 40, true},
      {"line limit not reached", "aaa bbb", {}, box(40, 0, 2, M::byTruncatingTail), {"aaa ", "bbb"}, 30, false},
      {"hidden paragraph shows an ellipsis", "aa\nbb\ncc", {}, box(100, 0, 2, M::byTruncatingTail),
       {"aa", "bb\xE2\x80\xA6"}, 30, true},
      {"height limit", "aaa bbb ccc", {}, box(40, kMonoLine * 2 + 1), {"aaa ", "bbb "}, 30, true},
      {"first line shows even if too tall", "aaa bbb", {}, box(40, 5), {"aaa "}, 30, true},
      {"zero size measures on one line", "hello world", {}, box(0, 0), {"hello world"}, 110, false},
      {"newlines", "a\nbb\r\nccc", {}, box(100), {"a", "bb", "ccc"}, 30, false},
      {"trailing newline adds an empty line", "ab\n", {}, box(100), {"ab", ""}, 20, false},
      {"empty lines", "\n\n", {}, box(100), {"", "", ""}, 0, false},
      {"trailing spaces count on the last line", "ab  ", {}, box(100), {"ab  "}, 40, false},
  };
  for (const Case& c : cases) {
    const TextLayout layout = TextLayout::make(c.text, mono(), c.container, c.style);
    EXPECT_EQ(lineTexts(layout), c.lines) << c.name;
    EXPECT_NEAR(layout.size().width, c.width, 1e-9) << c.name;
    EXPECT_NEAR(layout.size().height, kMonoLine * c.lines.size(), 1e-9) << c.name;
    EXPECT_EQ(layout.isTruncated(), c.truncated) << c.name;
  }
}

TEST(TextLayoutTest, EmptyText) {
  const TextLayout layout = TextLayout::make("", mono(), box(100));
  EXPECT_TRUE(layout.lines().empty());
  EXPECT_EQ(layout.size(), Size::zero());
  EXPECT_EQ(textBoundingSize("", Font::systemFont(17), {100, 100}), Size::zero());
}

TEST(TextLayoutTest, LinesAreStackedWithSpacing) {
  const TextLayout layout =
      TextLayout::make("aaa bbb ccc", mono(), box(40), styleWith(LineBreakMode::byWordWrapping, {}, 5));
  ASSERT_EQ(layout.lines().size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    const auto& line = layout.lines()[i];
    EXPECT_NEAR(line.rect.minY(), i * (kMonoLine + 5), 1e-9);
    EXPECT_NEAR(line.baseline, line.rect.minY() + mono().ascender(), 1e-9);
    EXPECT_NEAR(line.rect.height(), kMonoLine, 1e-9);
  }
  // Spacing goes between lines, not after the last.
  EXPECT_NEAR(layout.size().height, 3 * kMonoLine + 2 * 5, 1e-9);
}

TEST(TextLayoutTest, Alignment) {
  struct Case {
    TextAlignment alignment;
    double width;  // container width; 0: unbounded
    double firstX, secondX;
  };
  const Case cases[] = {
      {TextAlignment::left, 100, 0, 0},
      {TextAlignment::natural, 100, 0, 0},
      {TextAlignment::justified, 100, 0, 0},
      {TextAlignment::center, 100, 25, 40},
      {TextAlignment::right, 100, 50, 80},
      // Without a width the widest line is the reference.
      {TextAlignment::center, 0, 0, 15},
      {TextAlignment::right, 0, 0, 30},
      {TextAlignment::right, std::numeric_limits<float>::max(), 0, 30},
  };
  for (const Case& c : cases) {
    const TextLayout layout =
        TextLayout::make("hello\nhi", mono(), box(c.width), styleWith(LineBreakMode::byWordWrapping, c.alignment));
    ASSERT_EQ(layout.lines().size(), 2u);
    EXPECT_NEAR(layout.lines()[0].rect.minX(), c.firstX, 1e-9) << static_cast<int>(c.alignment);
    EXPECT_NEAR(layout.lines()[1].rect.minX(), c.secondX, 1e-9) << static_cast<int>(c.alignment);
    // Glyphs are placed from the aligned line start.
    EXPECT_NEAR(layout.lines()[1].runs[0].glyphs[0].x, c.secondX, 1e-9);
    EXPECT_NEAR(layout.lines()[1].runs[0].glyphs[1].x, c.secondX + 10, 1e-9);
  }
}

TEST(TextLayoutTest, GlyphsAreWhatTheFontGives) {
  const Font font = Font::systemFont(17);
  const TextLayout layout = TextLayout::make("Wax", font, box(0));
  ASSERT_EQ(layout.lines().size(), 1u);
  const auto& run = layout.lines()[0].runs.at(0);
  ASSERT_EQ(run.glyphs.size(), 3u);
  double x = 0;
  std::size_t offset = 0;
  for (char32_t ch : {U'W', U'a', U'x'}) {
    const auto& g = run.glyphs[offset];
    EXPECT_EQ(g.glyph, font.glyphForCharacter(ch));
    EXPECT_DOUBLE_EQ(g.x, x);
    EXPECT_EQ(g.textOffset, offset);
    x += font.advanceOfGlyph(g.glyph);
    ++offset;
  }
  EXPECT_DOUBLE_EQ(layout.size().width, x);
  EXPECT_EQ(run.font, font);
  EXPECT_EQ(run.attributes.foregroundColor, Color::black());  // default filled in
}

TEST(TextLayoutTest, MissingCharactersFallBack) {
  const double size = 2048;  // one point per font unit
  const Font light = Font::systemFont(size, FontWeight::light);

  // U+2620 is not in DejaVu Sans ExtraLight but is in DejaVu Sans.
  const TextLayout skull = TextLayout::make("a\xE2\x98\xA0", light, box(0));
  const auto& runs = skull.lines()[0].runs;
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].font.fontName(), "DejaVuSans-ExtraLight");
  EXPECT_EQ(runs[1].font.fontName(), "DejaVuSans");
  EXPECT_NE(runs[1].glyphs[0].glyph, 0u);
  EXPECT_DOUBLE_EQ(skull.size().width, 1255 + 1836);
  EXPECT_EQ(runs[1].attributeRun, runs[0].attributeRun);

  // No installed font has ideographs: the missing-glyph box of the font,
  // the same on every machine.
  const TextLayout han = TextLayout::make("\xE4\xB8\xAD", Font::systemFont(size), box(0));
  EXPECT_EQ(han.lines()[0].runs[0].glyphs[0].glyph, 0u);
  EXPECT_DOUBLE_EQ(han.size().width, 1229);
}

TEST(TextLayoutTest, InvalidUtf8IsReplacedNotRejected) {
  const Font font = Font::systemFont(2048);
  const TextLayout layout = TextLayout::make("a\xFF" "b\xE4\xB8", font, box(0));
  std::vector<std::size_t> offsets;
  std::vector<GlyphId> glyphs;
  for (const auto& run : layout.lines()[0].runs) {
    for (const auto& g : run.glyphs) {
      offsets.push_back(g.textOffset);
      glyphs.push_back(g.glyph);
    }
  }
  EXPECT_EQ(offsets, (std::vector<std::size_t>{0, 1, 2, 3}));
  const GlyphId replacement = font.glyphForCharacter(0xFFFD);
  EXPECT_EQ(glyphs, (std::vector<GlyphId>{font.glyphForCharacter(U'a'), replacement, font.glyphForCharacter(U'b'),
                                          replacement}));
  EXPECT_EQ(layout.lines()[0].textRange, (Range{0, 5}));
}

TEST(Utf8Test, DecodesAndReplacesIllFormedSequences) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<char32_t> chars;
    std::vector<std::size_t> offsets;
  };
  const Case cases[] = {
      {"ascii", "ab", {U'a', U'b'}, {0, 1}},
      {"two to four bytes", "\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80", {0xE9, 0x4E2D, 0x1F600}, {0, 2, 5}},
      {"stray continuation", "\x80" "a", {0xFFFD, U'a'}, {0, 1}},
      {"invalid lead bytes", "\xC0\xFF", {0xFFFD, 0xFFFD}, {0, 1}},
      {"overlong", "\xC0\xAF", {0xFFFD, 0xFFFD}, {0, 1}},
      {"overlong three bytes", "\xE0\x80\xAF", {0xFFFD, 0xFFFD, 0xFFFD}, {0, 1, 2}},
      {"surrogate", "\xED\xA0\x80", {0xFFFD, 0xFFFD, 0xFFFD}, {0, 1, 2}},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", {0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD}, {0, 1, 2, 3}},
      {"truncated at the end", "a\xE4\xB8", {U'a', 0xFFFD}, {0, 1}},
      {"truncated before ascii", "\xF0\x9F\x98" "a", {0xFFFD, U'a'}, {0, 3}},
      {"nul is a character", std::string("a\0b", 3), {U'a', 0, U'b'}, {0, 1, 2}},
  };
  for (const Case& c : cases) {
    const auto decoded = text::decodeUtf8(c.bytes);
    std::vector<char32_t> chars;
    std::vector<std::size_t> offsets;
    for (const auto& d : decoded) {
      chars.push_back(d.codePoint);
      offsets.push_back(d.offset);
    }
    EXPECT_EQ(chars, c.chars) << c.name;
    EXPECT_EQ(offsets, c.offsets) << c.name;
  }
}

TEST(TextLayoutTest, CombiningMarksStayWithTheirBase) {
  // "e" + combining acute never ends up on a line apart from its base.
  const TextLayout layout =
      TextLayout::make("abe\xCC\x81", mono(), box(25), styleWith(LineBreakMode::byCharWrapping));
  EXPECT_EQ(lineTexts(layout), (std::vector<std::string>{"ab", "e\xCC\x81"}));
}

TEST(TextLayoutTest, MixedFontsShareALine) {
  const Font big = Font::systemFont(40);
  const Font small = Font::boldSystemFont(12);
  AttributedString text("Big small\nsmall", {});
  text.setFont(big, {0, 4});
  text.setFont(small, {4, 11});
  const TextLayout layout = TextLayout::make(text, box(0));
  ASSERT_EQ(layout.lines().size(), 2u);

  const auto& first = layout.lines()[0];
  ASSERT_EQ(first.runs.size(), 2u);
  EXPECT_EQ(first.runs[0].font, big);
  EXPECT_EQ(first.runs[1].font, small);
  EXPECT_DOUBLE_EQ(first.runs[1].x, textWidth("Big ", big));
  EXPECT_DOUBLE_EQ(first.rect.width(), textWidth("Big ", big) + textWidth("small", small));
  // The tallest font sets the line.
  EXPECT_DOUBLE_EQ(first.rect.height(), big.lineHeight());
  EXPECT_DOUBLE_EQ(first.baseline, big.ascender());

  const auto& second = layout.lines()[1];
  EXPECT_DOUBLE_EQ(second.rect.minY(), big.lineHeight());
  EXPECT_DOUBLE_EQ(second.rect.height(), small.lineHeight());
  EXPECT_DOUBLE_EQ(layout.size().height, big.lineHeight() + small.lineHeight());
}

TEST(TextLayoutTest, DefaultsFillMissingAttributes) {
  AttributedString text("ab", {});
  text.setForegroundColor(Color::red(), {1, 1});
  TextAttributes defaults;
  defaults.font = Font::systemFont(20);
  defaults.foregroundColor = Color::blue();
  const TextLayout layout = TextLayout::make(text, box(0), defaults);
  const auto& runs = layout.lines()[0].runs;
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].attributes.foregroundColor, Color::blue());
  EXPECT_EQ(runs[1].attributes.foregroundColor, Color::red());
  EXPECT_EQ(runs[0].font, Font::systemFont(20));

  // Without defaults: the 12-point system font.
  EXPECT_EQ(TextLayout::make(AttributedString("x"), box(0)).lines()[0].runs[0].font, Font::systemFont(12));
}

TEST(TextLayoutTest, HitTestFindsTheLinkUnderAPoint) {
  // "Read the terms now": "terms" (bytes 9..14) is a link, underlined only
  // in part, so the link spans two runs.
  AttributedString text("Read the terms now", {});
  text.setFont(mono(), {0, 18});
  text.setLink("app://terms", {9, 5});
  text.setUnderlineStyle(UnderlineStyle::single, {9, 2});
  ASSERT_GE(text.runs().size(), 3u);
  const TextLayout layout = TextLayout::make(text, box(100));
  ASSERT_EQ(lineTexts(layout), (std::vector<std::string>{"Read the ", "terms now"}));

  const double y2 = layout.lines()[1].rect.midY();
  const auto link = layout.linkAt({35, y2});  // over the 'm'
  ASSERT_TRUE(link.has_value());
  EXPECT_EQ(link->range, (Range{9, 5}));
  EXPECT_EQ(link->link, "app://terms");

  const auto hit = layout.hitTest({35, y2});
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->textOffset, 12u);

  EXPECT_FALSE(layout.linkAt({75, y2}).has_value());   // "now"
  EXPECT_FALSE(layout.linkAt({5, layout.lines()[0].rect.midY()}).has_value());
  EXPECT_FALSE(layout.hitTest({95, y2}).has_value());  // past the line's end
  EXPECT_FALSE(layout.hitTest({5, layout.size().height + 1}).has_value());
  EXPECT_FALSE(layout.hitTest({-1, y2}).has_value());
}

TEST(TextLayoutTest, EllipsisIsNotHitAndKeepsItsRunAttributes) {
  AttributedString text("hello world", {});
  text.setFont(mono(), {0, 11});
  text.setLink("app://x", {0, 11});
  const TextLayout layout = TextLayout::make(text, box(60, 0, 1, LineBreakMode::byTruncatingTail));
  const auto& line = layout.lines().at(0);
  ASSERT_EQ(line.runs.size(), 2u);
  EXPECT_TRUE(line.runs[1].isEllipsis);
  EXPECT_EQ(line.runs[1].textRange, (Range{5, 0}));
  EXPECT_EQ(line.runs[1].attributes.link, "app://x");
  EXPECT_FALSE(layout.hitTest({55, line.rect.midY()}).has_value());
  EXPECT_TRUE(layout.hitTest({45, line.rect.midY()}).has_value());
}

TEST(TextLayoutTest, SameInputSameLayout) {
  const std::string text = "Determinism matters: \xE4\xB8\xAD\xE6\x96\x87 and \xE2\x98\xA0 too, wrapped a few times.";
  const TextContainer c = box(90, 0, 3, LineBreakMode::byTruncatingMiddle);
  const TextLayout a = TextLayout::make(text, Font::systemFont(13), c);
  const TextLayout b = TextLayout::make(text, Font::systemFont(13), c);
  EXPECT_EQ(a.size(), b.size());
  ASSERT_EQ(a.lines().size(), b.lines().size());
  for (std::size_t i = 0; i < a.lines().size(); ++i) {
    EXPECT_EQ(a.lines()[i].rect, b.lines()[i].rect);
    ASSERT_EQ(a.lines()[i].runs.size(), b.lines()[i].runs.size());
    for (std::size_t r = 0; r < a.lines()[i].runs.size(); ++r) {
      const auto& ga = a.lines()[i].runs[r].glyphs;
      const auto& gb = b.lines()[i].runs[r].glyphs;
      ASSERT_EQ(ga.size(), gb.size());
      for (std::size_t g = 0; g < ga.size(); ++g) {
        EXPECT_EQ(ga[g].glyph, gb[g].glyph);
        EXPECT_EQ(ga[g].x, gb[g].x);
      }
    }
  }
  EXPECT_LE(a.lines().size(), 3u);
  for (const auto& line : a.lines()) EXPECT_LE(line.rect.width(), 90 + 1e-9);
}

TEST(AttributedStringTest, RunsSplitAndMerge) {
  AttributedString text("abcdef", {});
  text.setForegroundColor(Color::red(), {2, 2});
  ASSERT_EQ(text.runs().size(), 3u);
  EXPECT_EQ(text.runs()[0].range, (Range{0, 2}));
  EXPECT_EQ(text.runs()[1].range, (Range{2, 2}));
  EXPECT_EQ(text.runs()[2].range, (Range{4, 2}));

  // Giving the neighbours the same attributes merges the runs again.
  text.setForegroundColor(Color::red(), {0, 6});
  ASSERT_EQ(text.runs().size(), 1u);
  EXPECT_EQ(text.runs()[0].range, (Range{0, 6}));

  // Ranges past the end are cut; a start past the end changes nothing.
  text.setLink("x", {4, 100});
  text.setLink("y", {6, 1});
  ASSERT_EQ(text.runs().size(), 2u);
  EXPECT_EQ(text.runs()[1].range, (Range{4, 2}));

  Range effective;
  EXPECT_EQ(text.attributesAt(5, &effective).link, "x");
  EXPECT_EQ(effective, (Range{4, 2}));
  EXPECT_TRUE(text.attributesAt(6, &effective).link.empty());
  EXPECT_TRUE(effective.isNotFound());
}

TEST(AttributedStringTest, AppendAndSubstring) {
  TextAttributes bold;
  bold.font = Font::boldSystemFont(14);
  AttributedString text("Title", bold);
  text.append("\n");
  text.append("detail", {});
  ASSERT_EQ(text.string(), "Title\ndetail");
  ASSERT_EQ(text.runs().size(), 2u);  // the plain newline merged into the detail run
  EXPECT_EQ(text.runs()[1].range, (Range{5, 7}));

  const AttributedString middle = text.substring({3, 5});
  EXPECT_EQ(middle.string(), "le\nde");
  ASSERT_EQ(middle.runs().size(), 2u);
  EXPECT_EQ(middle.runs()[0].range, (Range{0, 2}));
  EXPECT_EQ(middle.runs()[0].attributes.font, Font::boldSystemFont(14));
  EXPECT_EQ(middle.runs()[1].range, (Range{2, 3}));

  AttributedString joined("Tit", bold);
  joined.append(AttributedString("le", bold));
  EXPECT_EQ(joined.runs().size(), 1u);
  EXPECT_TRUE(AttributedString().runs().empty());
}

TEST(TextLayoutTest, ParagraphStyleComesFromTheParagraphsFirstCharacter) {
  AttributedString text("left\nright", {});
  text.setFont(mono(), {0, 10});
  ParagraphStyle right;
  right.alignment = TextAlignment::right;
  text.setParagraphStyle(right, {5, 1});  // only the first character of the second paragraph
  const TextLayout layout = TextLayout::make(text, box(100));
  ASSERT_EQ(layout.lines().size(), 2u);
  EXPECT_DOUBLE_EQ(layout.lines()[0].rect.minX(), 0);
  EXPECT_NEAR(layout.lines()[1].rect.minX(), 50, 1e-9);
}

TEST(TextLayoutTest, BoundingSizeHelpers) {
  const Font font = Font::systemFont(15);
  const double one = textWidth("Living room", font);
  EXPECT_DOUBLE_EQ(textBoundingSize("Living room", font, {0, 0}).width, one);
  EXPECT_DOUBLE_EQ(textBoundingSize("Living room", font, {kUnboundedLength, kUnboundedLength}).width, one);
  const double largestFloat = std::numeric_limits<float>::max();
  EXPECT_DOUBLE_EQ(textBoundingSize("Living room", font, {largestFloat, largestFloat}).width, one);
  const Size wrapped = textBoundingSize("Living room", font, {one - 1, 2000});
  EXPECT_LT(wrapped.width, one);
  EXPECT_DOUBLE_EQ(wrapped.height, 2 * font.lineHeight());
  // A truncating paragraph style keeps one line.
  const Size cut = textBoundingSize("Living room", font, {one - 1, 2000}, styleWith(LineBreakMode::byTruncatingTail));
  EXPECT_DOUBLE_EQ(cut.height, font.lineHeight());
  EXPECT_LE(cut.width, one - 1);
  // Widest line of several.
  EXPECT_DOUBLE_EQ(textWidth("ab\nabcd\nabc", mono()), 40);
}

}  // namespace
}  // namespace vx
