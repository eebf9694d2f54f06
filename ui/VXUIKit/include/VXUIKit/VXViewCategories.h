#pragma once
// One-line factories for buttons and labels, the PingFang SC faces by
// weight, rounded-corner masks, and showing or hiding a view's empty-state
// view with the hooks it may implement. Frame accessors and the touch-area
// extension are in VXViewGeometry.h.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "vx/ui/Color.h"
#include "vx/ui/Font.h"
#include "vx/ui/Geometry.h"

namespace vx {
class Button;
class Label;
class View;
}  // namespace vx

// ---- Empty-state view hooks. Every hook is optional (the defaults do
// nothing); an animation hook that returns false means "not implemented",
// and the show or hide then completes at once.
class VXEmptyViewProtocol {
 public:
  virtual ~VXEmptyViewProtocol() = default;
  virtual bool isShowing() const = 0;
  virtual void setIsShowing(bool showing) = 0;

  virtual void vx_emptyViewDidAddToSuperView() {}
  virtual void vx_emptyViewShouldLayout() {}
  virtual void vx_emptyViewWillShow() {}
  // Runs the show animation and calls `completion` when it ends.
  virtual bool vx_emptyViewShowAnimation(std::function<void()> completion) {
    (void)completion;
    return false;
  }
  virtual void vx_emptyViewDidShow() {}
  virtual void vx_emptyViewWillHide() {}
  virtual bool vx_emptyViewHideAnimation(std::function<void()> completion) {
    (void)completion;
    return false;
  }
  virtual void vx_emptyViewDidHide() {}
};

// Shows the view's empty view (vx_emptyView): inserts it behind every other
// subview the first time, then the layout and will-show hooks, then the
// animation hook when animated and implemented, else alpha 1 at once;
// `isShowing` becomes true and did-show is sent when showing has finished.
// Without an empty view nothing happens.
void vx_showEmptyView(vx::View& view, bool animated);
// Hides it: will-hide, then the animation hook or alpha 0 at once;
// `isShowing` false and did-hide at the end. It stays in the hierarchy.
void vx_hideEmptyView(vx::View& view, bool animated);

// ---- Buttons: a new custom-type button; each given value is set (font of
// the title label, normal title colour, background colour), the frame
// always.
std::shared_ptr<vx::Button> vx_buttonWithFont(const std::optional<vx::Font>& font,
                                              const std::optional<vx::Color>& textColor,
                                              const std::optional<vx::Color>& backgroundColor = std::nullopt,
                                              const vx::Rect& frame = {});

// ---- Fonts by weight, asked of the platform by their exact names; a size
// of 0 or less means 16. Nothing when the face is not installed.
std::optional<vx::Font> vx_pingFangSCRegular(double size);
std::optional<vx::Font> vx_pingFangSCSemibold(double size);
std::optional<vx::Font> vx_pingFangSCThin(double size);
std::optional<vx::Font> vx_pingFangSCLight(double size);
std::optional<vx::Font> vx_pingFangSCMedium(double size);
std::optional<vx::Font> vx_pingFangSCUltralight(double size);

// ---- Labels: text, then colour, then font. A zero frame sizes the label to
// its one-line text; any other frame is kept as it is.
std::shared_ptr<vx::Label> vx_labelWithText(const std::string& text, const std::optional<vx::Font>& font,
                                            const std::optional<vx::Color>& textColor, const vx::Rect& frame = {});
// Unlimited lines, sized to what the text needs within `widthMax`, at (0, 0).
std::shared_ptr<vx::Label> vx_labelWithText(const std::string& text, const std::optional<vx::Font>& font,
                                            const std::optional<vx::Color>& textColor, double widthMax);

// ---- Rounded-corner masks (vx::RectCorner flags), taken from the geometry
// at the time of the call: a view resized later keeps the old mask.
void addRoundedCorners(vx::View& view, unsigned corners, vx::Size radii);
void addRoundedCorners(vx::View& view, unsigned corners, vx::Size radii, const vx::Rect& viewRect);
