#pragma once
// Text with attributes over ranges: fonts, colours, underline, paragraph
// style and links. Ranges count UTF-8 bytes of the text.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vx/ui/Color.h"
#include "vx/ui/Font.h"
#include "vx/ui/Geometry.h"

namespace vx {

// Numeric values are the phone's.
enum class LineBreakMode : int {
  byWordWrapping = 0,
  byCharWrapping = 1,
  byClipping = 2,
  byTruncatingHead = 3,
  byTruncatingTail = 4,
  byTruncatingMiddle = 5,
};

// Right-to-left text is not laid out, so natural and justified lay lines
// out as left.
enum class TextAlignment : int { left = 0, center = 1, right = 2, justified = 3, natural = 4 };

enum class UnderlineStyle : int { none = 0, single = 1, thick = 2, doubleLine = 9 };

// Applies per paragraph (text up to a line break); the style of the
// paragraph's first character decides.
struct ParagraphStyle {
  TextAlignment alignment = TextAlignment::natural;
  // Wrapping modes break lines at words or characters. Clipping and the
  // truncating modes keep each paragraph on one line, cut at the edge or
  // shortened with "…".
  LineBreakMode lineBreakMode = LineBreakMode::byWordWrapping;
  double lineSpacing = 0;  // added between lines

  friend bool operator==(const ParagraphStyle&, const ParagraphStyle&) = default;
};

struct TextAttributes {
  std::optional<Font> font;
  std::optional<Color> foregroundColor;
  std::optional<Color> backgroundColor;
  UnderlineStyle underlineStyle = UnderlineStyle::none;
  UnderlineStyle strikethroughStyle = UnderlineStyle::none;
  std::optional<ParagraphStyle> paragraphStyle;
  // A URL, or a marker the tap handling of a screen recognises; empty: none.
  std::string link;

  friend bool operator==(const TextAttributes&, const TextAttributes&) = default;
};

class AttributedString {
 public:
  struct Run {
    Range range;
    TextAttributes attributes;
    friend bool operator==(const Run&, const Run&) = default;
  };

  AttributedString() = default;
  explicit AttributedString(std::string text, TextAttributes attributes = {});

  const std::string& string() const { return text_; }
  std::size_t length() const { return text_.size(); }
  bool empty() const { return text_.empty(); }

  // Contiguous runs covering the whole text, none empty, neighbours with
  // different attributes.
  const std::vector<Run>& runs() const { return runs_; }
  // Index of the run holding byte `index`; runs().size() past the end.
  std::size_t runIndexAt(std::size_t index) const;
  // Attributes at byte `index` (empty attributes past the end) and, when
  // asked, the range of the run holding it (notFound past the end).
  const TextAttributes& attributesAt(std::size_t index, Range* effectiveRange = nullptr) const;

  void append(const AttributedString& other);
  void append(std::string_view text, const TextAttributes& attributes = {});

  // Ranges reaching past the end are cut to the text; a range starting past
  // the end changes nothing.
  void setAttributes(const TextAttributes& attributes, Range range);
  void modifyAttributes(Range range, const std::function<void(TextAttributes&)>& change);
  void setFont(const Font& font, Range range);
  void setForegroundColor(const Color& color, Range range);
  void setBackgroundColor(const Color& color, Range range);
  void setUnderlineStyle(UnderlineStyle style, Range range);
  void setStrikethroughStyle(UnderlineStyle style, Range range);
  void setParagraphStyle(const ParagraphStyle& style, Range range);
  void setLink(std::string link, Range range);

  AttributedString substring(Range range) const;

  friend bool operator==(const AttributedString&, const AttributedString&) = default;

 private:
  Range clamp(Range range) const;
  // Makes `offset` a run boundary.
  void splitAt(std::size_t offset);
  void coalesce();

  std::string text_;
  std::vector<Run> runs_;
};

}  // namespace vx
