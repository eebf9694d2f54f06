#pragma once
// The multi-line text view with a placeholder: while it holds no text, the
// placeholder is drawn where the first typed character would stand, in a
// light grey or in the caller's own attributes.

#include <optional>
#include <string>

#include "vx/sys/NotificationCenter.h"
#include "vx/ui/AttributedString.h"
#include "vx/ui/TextView.h"

class VXPlaceholderTextView : public vx::TextView {
  VX_DECLARE_CLASS(VXPlaceholderTextView, vx::TextView)

 public:
  static vx::Color defaultPlaceholderColor() { return vx::Color::fromRGB255(199, 199, 205); }

  // Observes its own text changes for its whole life.
  VXPlaceholderTextView();
  explicit VXPlaceholderTextView(const vx::Rect& frame);

  const std::optional<vx::AttributedString>& attributedPlaceholder() const { return attributedPlaceholder_; }
  // Redraws only when it differs; null removes the placeholder.
  void setAttributedPlaceholder(std::optional<vx::AttributedString> placeholder);
  std::string placeholder() const { return attributedPlaceholder_ ? attributedPlaceholder_->string() : std::string(); }
  // Builds the attributed form: the typing attributes while editing, else
  // the view's font, the grey and its alignment.
  void setPlaceholder(const std::string& text);
  // How many times a placeholder was built (the same text is not rebuilt).
  int placeholderBuildCount() const { return buildCount_; }

  // Where typed text starts: the bounds inset by the content and text
  // container insets and by the line-fragment padding on both sides.
  vx::Rect placeholderRectForBounds(const vx::Rect& bounds) const;
  // The placeholder, when it shows.
  bool isShowingPlaceholder() const { return attributedPlaceholder_ && text().empty(); }

  void setText(std::string text);
  void insertText(const std::string& text) override;
  void setAttributedText(std::optional<vx::AttributedString> text);
  void setContentInset(const vx::EdgeInsets& insets) override;
  void setFont(const vx::Font& font) override;
  void setTextAlignment(vx::TextAlignment alignment) override;

  void drawContent(vx::Canvas& canvas, const vx::Rect& rect) const override;
  void layoutSubviews() override;
  std::string visibleText() const override;

 private:
  void observe();

  std::optional<vx::AttributedString> attributedPlaceholder_;
  vx::ObserverToken textObserver_;
  int buildCount_ = 0;
};
