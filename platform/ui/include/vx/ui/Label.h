#pragma once
// Labels: read-only text, plain or attributed, laid out by TextLayout.
//
// The text is drawn centred vertically in the bounds, in as many lines as
// numberOfLines allows (0: as many as fit) and the bounds' height holds; the
// last line shown ends as lineBreakMode says (truncating modes add "…").
// With adjustsFontSizeToFitWidth a single-line label shrinks its font, down
// to minimumScaleFactor of its size, until the text fits the width.
//
// Labels take no touches by default. A label given a link handler takes
// them, and a tap that begins and ends on the same link calls the handler
// with it.

#include <functional>
#include <optional>
#include <string>

#include "vx/ui/AttributedString.h"
#include "vx/ui/Font.h"
#include "vx/ui/TextLayout.h"
#include "vx/ui/View.h"

namespace vx {

class Label : public View {
  VX_DECLARE_CLASS(Label, View)

 public:
  Label();
  explicit Label(const Rect& frame);
  explicit Label(std::string text);

  // Setting the text drops the attributed text's attributes.
  const std::string& text() const;
  void setText(std::string text);
  // The attributed text, or the plain text with the label's font, colour
  // and alignment.
  AttributedString attributedText() const;
  bool hasAttributedText() const { return attributed_.has_value(); }
  void setAttributedText(std::optional<AttributedString> text);

  // System font of 17 points by default.
  const Font& font() const { return font_; }
  void setFont(const Font& font);
  // Black by default.
  Color textColor() const { return textColor_; }
  void setTextColor(const Color& color);
  std::optional<Color> highlightedTextColor() const { return highlightedTextColor_; }
  void setHighlightedTextColor(std::optional<Color> color);
  bool isHighlighted() const { return highlighted_; }
  void setHighlighted(bool highlighted);
  // A disabled label draws its text grey.
  bool isEnabled() const { return enabled_; }
  void setEnabled(bool enabled);

  TextAlignment textAlignment() const { return alignment_; }
  void setTextAlignment(TextAlignment alignment);
  // 1 by default; 0 means no limit.
  int numberOfLines() const { return numberOfLines_; }
  void setNumberOfLines(int lines);
  LineBreakMode lineBreakMode() const { return lineBreakMode_; }
  void setLineBreakMode(LineBreakMode mode);
  bool adjustsFontSizeToFitWidth() const { return adjustsFontSize_; }
  void setAdjustsFontSizeToFitWidth(bool adjusts);
  double minimumScaleFactor() const { return minimumScaleFactor_; }
  void setMinimumScaleFactor(double factor);
  // Width at which intrinsicContentSize wraps a multi-line label (0: none).
  double preferredMaxLayoutWidth() const { return preferredMaxLayoutWidth_; }
  void setPreferredMaxLayoutWidth(double width);

  // ---- Measuring and layout
  // The text laid out in `size` (a side <= 0 is unlimited) with the
  // label's line limit and font.
  TextLayout layoutText(Size size) const;
  // The font used for drawing in the current bounds: the font, or smaller
  // when adjustsFontSizeToFitWidth shrinks it.
  Font effectiveFont() const;
  // Where the text box sits in the bounds as drawTextInRect(bounds) places
  // it (vertically centred).
  Rect textRect() const;

  // ---- Hooks for labels that inset or place their text themselves
  // The box the text needs within `bounds` with at most `numberOfLines`
  // lines (0: no limit), at the bounds' origin, rounded up to pixels.
  // sizeThatFits and intrinsicContentSize ask it with unlimited heights.
  virtual Rect textRectForBounds(const Rect& bounds, int numberOfLines) const;
  // Draws the text laid out in `rect`, centred vertically in it.
  virtual void drawTextInRect(Canvas& canvas, const Rect& rect) const;
  // The text as drawn in the current bounds.
  TextLayout currentLayout() const;
  bool isTruncated() const { return currentLayout().isTruncated(); }

  // A one-line label answers its whole line; others wrap within the width.
  Size sizeThatFits(Size size) const override;
  Size intrinsicContentSize() const override;

  // ---- Links
  using LinkTapHandler = std::function<void(const std::string& link, Range range)>;
  // Turns user interaction on (off again with a null handler).
  void setLinkTapHandler(LinkTapHandler handler);
  // The link drawn at a point of the label's bounds.
  std::optional<TextLayout::LinkHit> linkAt(Point point) const;

  void touchesBegan(const TouchList& touches, const Event* event) override;
  void touchesEnded(const TouchList& touches, const Event* event) override;
  void touchesCancelled(const TouchList& touches, const Event* event) override;

  void drawContent(Canvas& canvas, const Rect& rect) const override;
  DumpDescription debugDescriptionForDump() const override;
  std::string visibleText() const override;

 protected:
  void geometryDidChange(const Rect& oldBounds) override;

 private:
  TextAttributes defaultAttributes(const Font& font) const;
  TextLayout layoutWith(const Font& font, Size size, int numberOfLines) const;
  void textDidChange();

  std::string text_;
  std::optional<AttributedString> attributed_;
  Font font_;
  Color textColor_;
  std::optional<Color> highlightedTextColor_;
  bool highlighted_ = false;
  bool enabled_ = true;
  TextAlignment alignment_ = TextAlignment::natural;
  int numberOfLines_ = 1;
  LineBreakMode lineBreakMode_ = LineBreakMode::byTruncatingTail;
  bool adjustsFontSize_ = false;
  double minimumScaleFactor_ = 0;
  double preferredMaxLayoutWidth_ = 0;
  LinkTapHandler linkHandler_;
  std::optional<std::string> pressedLink_;
};

using LabelRef = std::shared_ptr<Label>;

// Rounds a measured length up to whole pixels of the main screen, as text
// sizes are reported.
double ceilToPixel(double length);

}  // namespace vx
