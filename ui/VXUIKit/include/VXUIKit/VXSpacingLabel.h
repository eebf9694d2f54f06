#pragma once
// A label that puts line spacing, extra spacing between characters and a
// paragraph style on its plain text, and draws the text inside edge insets;
// the sizes it reports include the insets (badges, tags, hints).

#include <optional>
#include <string>

#include "vx/ui/AttributedString.h"
#include "vx/ui/Geometry.h"
#include "vx/ui/Label.h"

class VXSpacingLabel : public vx::Label {
  VX_DECLARE_CLASS(VXSpacingLabel, vx::Label)

 public:
  using vx::Label::Label;

  // Sets the plain text; with spacing or a style set, rebuilds the
  // attributed text from it.
  void setText(std::string text);

  double vx_lineSpace() const { return lineSpace_; }
  void setVx_lineSpace(double space);
  // Extra space after every character (kerning); used only above 0.
  double vx_wordSpace() const { return wordSpace_; }
  void setVx_wordSpace(double space);
  // Created by the label when line spacing needs one and none was given.
  const std::optional<vx::ParagraphStyle>& vx_paragraphStyle() const { return paragraphStyle_; }
  void setVx_paragraphStyle(std::optional<vx::ParagraphStyle> style);

  const vx::EdgeInsets& vx_edgeInsets() const { return edgeInsets_; }
  void setVx_edgeInsets(const vx::EdgeInsets& insets);

  bool vx_needRefreshParagraphStyle() const { return needRefresh_; }
  // A change to true rebuilds at once.
  void setVx_needRefreshParagraphStyle(bool need);
  void vx_refreshParagraphStyleImmediately() { vx_updateParagraphStyle(); }
  void vx_updateParagraphStyle();

  // The label's measuring goes through textRectForBounds, so sizeThatFits
  // and the intrinsic size include the insets too.
  vx::Rect textRectForBounds(const vx::Rect& bounds, int numberOfLines) const override;
  void drawTextInRect(vx::Canvas& canvas, const vx::Rect& rect) const override;

 private:
  void requestRebuild() { setVx_needRefreshParagraphStyle(true); }

  vx::EdgeInsets edgeInsets_;
  double lineSpace_ = 0;
  double wordSpace_ = 0;
  std::optional<vx::ParagraphStyle> paragraphStyle_;
  bool needRefresh_ = false;
};
