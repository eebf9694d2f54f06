#pragma once
// The decorations of a page menu and the style objects that hold their
// look: the progress indicator under the selected item (with its shadow)
// and the hairline along the menu's bottom edge.
//
// Each style refers weakly to the view it styles and applies every new value
// to that view at once, so a screen customises the decorations by setting
// properties on the menu's styles. The indicator holds its style strongly.
//
// Main thread only.

#include <memory>
#include <optional>

#include "vx/runtime/Object.h"
#include "vx/ui/Canvas.h"
#include "vx/ui/Color.h"
#include "vx/ui/Geometry.h"
#include "vx/ui/View.h"

// How the indicator's width follows the pages (computed by the menu).
enum VXPageMenuProgressAnimationStyle : unsigned {
  // The selected item's width, interpolated toward the next item's.
  VXPageMenuProgressAnimationNormal = 0,
  // A base width that stretches while travelling between two items.
  VXPageMenuProgressAnimationTelescopic = 1,
  // Any other value: width 0.
};

// Where the indicator sits in the row, vertically.
enum VXPageMenuProgressPosition : unsigned {
  VXPageMenuProgressPositionTop = 0,
  VXPageMenuProgressPositionCenter = 1,
  VXPageMenuProgressPositionBottom = 2,
  // Any other value: no vertical placement.
};

class VXPageMenuShadowStyle : public vx::Object {
  VX_DECLARE_CLASS(VXPageMenuShadowStyle, vx::Object)

 public:
  VXPageMenuShadowStyle() = default;

  std::shared_ptr<vx::View> progressView() const { return progressView_.lock(); }
  void setProgressView(const std::shared_ptr<vx::View>& view) { progressView_ = view; }

  // Each setter also sets the matching shadow property of the view's layer.
  const std::optional<vx::Color>& color() const { return color_; }
  void setColor(std::optional<vx::Color> color);
  vx::Offset offset() const { return offset_; }
  void setOffset(vx::Offset offset);
  double radius() const { return radius_; }
  void setRadius(double radius);
  double opacity() const { return opacity_; }
  void setOpacity(double opacity);
  const std::optional<vx::Path>& path() const { return path_; }
  void setPath(std::optional<vx::Path> path);

  // Puts every value on the layer (the indicator's set-up).
  void applyTo(vx::Layer& layer) const;

 private:
  std::weak_ptr<vx::View> progressView_;
  std::optional<vx::Color> color_;
  vx::Offset offset_{0, 0};
  double radius_ = 0;
  double opacity_ = 0;
  std::optional<vx::Path> path_;
};

class VXPageMenuProgressStyle : public vx::Object {
  VX_DECLARE_CLASS(VXPageMenuProgressStyle, vx::Object)

 public:
  VXPageMenuProgressStyle();

  std::shared_ptr<vx::View> progressView() const { return progressView_.lock(); }
  void setProgressView(const std::shared_ptr<vx::View>& view) { progressView_ = view; }

  // Read each time the menu computes the indicator's width.
  unsigned animationStyle() const { return animationStyle_; }
  void setAnimationStyle(unsigned style) { animationStyle_ = style; }
  // 2 by default; applied at once while the indicator is in a row.
  double height() const { return height_; }
  void setHeight(double height);
  // Red by default.
  vx::Color backgroundColor() const { return backgroundColor_; }
  void setBackgroundColor(const vx::Color& color);
  // 1 by default.
  double cornerRadius() const { return cornerRadius_; }
  void setCornerRadius(double radius);
  // Distance of a bottom-placed indicator from the row's bottom; applied at
  // once while it is in a row, and again at every reload of the menu.
  double bottomSpace() const { return bottomSpace_; }
  void setBottomSpace(double space);
  bool hidden() const { return hidden_; }
  void setHidden(bool hidden);
  // Bottom by default; takes effect at the indicator's next configLayout
  // (the menu's next reload).
  unsigned position() const { return position_; }
  void setPosition(unsigned position) { position_ = position; }
  const std::shared_ptr<VXPageMenuShadowStyle>& shadow() const { return shadow_; }
  void setShadow(std::shared_ptr<VXPageMenuShadowStyle> shadow) { shadow_ = std::move(shadow); }

 private:
  std::weak_ptr<vx::View> progressView_;
  unsigned animationStyle_ = VXPageMenuProgressAnimationNormal;
  double height_ = 2.0;
  vx::Color backgroundColor_ = vx::Color::red();
  double cornerRadius_ = 1.0;
  double bottomSpace_ = 0.0;
  bool hidden_ = false;
  unsigned position_ = VXPageMenuProgressPositionBottom;
  std::shared_ptr<VXPageMenuShadowStyle> shadow_ = std::make_shared<VXPageMenuShadowStyle>();
};

class VXPageMenuBottomLineStyle : public vx::Object {
  VX_DECLARE_CLASS(VXPageMenuBottomLineStyle, vx::Object)

 public:
  // Makes the line visible, gives it the default colour (black at 10 %) and
  // a height constraint of the default height (0.5).
  static std::shared_ptr<VXPageMenuBottomLineStyle> initWithBottomLineView(const std::shared_ptr<vx::View>& view);

  std::shared_ptr<vx::View> bottomLineView() const { return bottomLineView_.lock(); }
  double height() const { return height_; }
  // Applied at once while the line has a superview.
  void setHeight(double height);
  vx::Color backgroundColor() const { return backgroundColor_; }
  void setBackgroundColor(const vx::Color& color);
  bool hidden() const { return hidden_; }
  void setHidden(bool hidden);

  VXPageMenuBottomLineStyle() = default;

 private:
  std::weak_ptr<vx::View> bottomLineView_;
  double height_ = 0.5;
  vx::Color backgroundColor_ = vx::Color::black().withAlphaComponent(0.1);
  bool hidden_ = false;
};

// The indicator. Its width and horizontal centre are driven by the menu;
// its height and vertical place come from its style. It is placed by the
// row it sits in (placeInSuperview), in the row's content coordinates, so
// it travels with the items when the row scrolls.
class VXPageMenuProgressView : public vx::View {
  VX_DECLARE_CLASS(VXPageMenuProgressView, vx::View)

 public:
  // Wires the style (and its shadow) back to the new indicator and applies
  // the style: colour, corner radius, shadow, width 0, the style's height.
  static std::shared_ptr<VXPageMenuProgressView> initWithStyle(std::shared_ptr<VXPageMenuProgressStyle> style);

  const std::shared_ptr<VXPageMenuProgressStyle>& style() const { return style_; }

  // Lays the indicator out afresh: width 0, the style's height, centre at
  // the row's leading edge, and the vertical place of the style's position.
  void configLayout();

  // ---- The indicator's placement (what the menu and the styles change)
  double widthConstant() const { return width_; }
  void setWidthConstant(double width);
  double centerXConstant() const { return centerX_; }
  void setCenterXConstant(double centerX);
  double heightConstant() const { return height_; }
  void setHeightConstant(double height);
  // Applies to a bottom-placed indicator only (top and centre placements
  // have nothing to measure it from).
  void setBottomSpaceConstant(double space);
  // The vertical placement configLayout chose (a position value, or none).
  std::optional<unsigned> verticalPlacement() const { return vertical_; }
  // Sets the frame from the placement within the superview's content.
  void placeInSuperview();

  // Keeps the shadow's outline on the bounds with the style's corners.
  void layoutSubviews() override;

  VXPageMenuProgressView() = default;

 private:
  void placementChanged();

  std::shared_ptr<VXPageMenuProgressStyle> style_;
  double width_ = 0;
  double height_ = 0;
  double centerX_ = 0;
  double bottomSpace_ = 0;
  std::optional<unsigned> vertical_;
};
