#pragma once
// Measuring and laying out text: lines within a width and a height, line
// breaking, truncation, alignment, and for each line the glyphs (ids and
// positions) that a canvas draws, so drawing shows exactly what was
// measured. Left-to-right only; no kerning; no ligatures.
//
// Coordinates are points with the origin at the top left of the text box.
// A glyph is drawn at (glyph.x, line.baseline) in its run's font.

#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vx/ui/AttributedString.h"
#include "vx/ui/Font.h"
#include "vx/ui/Geometry.h"

namespace vx {

// A length without limit. Zero or negative limits count as unlimited too,
// as measuring in a zero size does on the phone, and so does anything from
// kUnboundedThreshold up (callers pass the largest float for "no limit").
inline constexpr double kUnboundedLength = std::numeric_limits<double>::max();
inline constexpr double kUnboundedThreshold = 1e30;

struct TextContainer {
  Size size{kUnboundedLength, kUnboundedLength};
  int maximumNumberOfLines = 0;  // 0 (or negative): no limit
  // How the last visible line ends when the line limit or the height cuts
  // the text: the truncating modes shorten it and add "…" (a label's
  // behaviour); the other modes just cut.
  LineBreakMode lineBreakMode = LineBreakMode::byWordWrapping;
};

struct PositionedGlyph {
  GlyphId glyph = 0;
  double x = 0;                // left edge, in the text box
  double advance = 0;
  std::size_t textOffset = 0;  // first byte of the character drawn
};

// Consecutive glyphs of one line in one font with one set of attributes.
struct GlyphRun {
  Font font;  // a fallback font where the attributed font lacks the characters
  // The run's attributes with the defaults filled in (font, foreground
  // colour), so a canvas needs nothing else to draw it.
  TextAttributes attributes;
  std::size_t attributeRun = 0;  // index into text().runs()
  Range textRange;
  bool isEllipsis = false;  // the "…" of a truncated line
  double x = 0;
  double width = 0;
  std::vector<PositionedGlyph> glyphs;
};

struct LineFragment {
  Range textRange;  // bytes shown, line terminator excluded
  // x: where the line starts after alignment; y: top; width: the width used
  // (spaces left hanging at a wrap excluded); height: ascent + descent +
  // leading of the fonts on the line.
  Rect rect;
  double baseline = 0;  // y of the baseline
  double ascent = 0;
  double descent = 0;  // positive, below the baseline
  double leading = 0;
  bool truncated = false;  // shortened with "…" or clipped
  std::vector<GlyphRun> runs;
};

class TextLayout {
 public:
  // Runs without a font use defaults.font (else the 12-point system font,
  // the default of attributed text); runs without a foreground colour use
  // defaults.foregroundColor (else black); paragraphs without a style use
  // defaults.paragraphStyle.
  static TextLayout make(const AttributedString& text, const TextContainer& container,
                         const TextAttributes& defaults = {});
  static TextLayout make(std::string_view text, const Font& font, const TextContainer& container,
                         const ParagraphStyle& style = {});

  // Bounding size of the lines laid out: the widest used line width and the
  // height from the first line's top to the last line's bottom. Not
  // rounded. Zero for empty text.
  Size size() const { return size_; }
  const std::vector<LineFragment>& lines() const { return lines_; }
  const AttributedString& text() const { return text_; }
  // Some of the text is not shown (cut by the limits, clipped or truncated).
  bool isTruncated() const { return truncated_; }

  struct Hit {
    std::size_t textOffset = 0;    // first byte of the character under the point
    std::size_t attributeRun = 0;  // index into text().runs()
    Range runRange;
  };
  // The character drawn under a point; nothing over empty space or "…".
  std::optional<Hit> hitTest(Point point) const;

  struct LinkHit {
    Range range;  // all adjacent text carrying the same link
    std::string link;
  };
  std::optional<LinkHit> linkAt(Point point) const;

 private:
  friend class TextLayoutBuilder;

  AttributedString text_;
  std::vector<LineFragment> lines_;
  Size size_;
  bool truncated_ = false;
};

// Width of the text on one line (the widest line when it holds line breaks).
double textWidth(std::string_view text, const Font& font);
// Size the text takes in `font` within `constraint` (a zero or negative side
// is unlimited), laid out with `style`.
Size textBoundingSize(std::string_view text, const Font& font, Size constraint, const ParagraphStyle& style = {});

}  // namespace vx
