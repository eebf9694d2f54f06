#include "VXUIKit/VXViewGeometry.h"

#include <limits>

#include "vx/ui/View.h"

namespace {
// Key of the empty-state view among a view's associated values.
const char kEmptyViewKey = 0;
}  // namespace

double vx_left(const vx::View& view) { return view.frame().origin.x; }
double vx_top(const vx::View& view) { return view.frame().origin.y; }
double vx_right(const vx::View& view) { return view.frame().origin.x + view.frame().size.width; }
double vx_bottom(const vx::View& view) { return view.frame().origin.y + view.frame().size.height; }
double vx_width(const vx::View& view) { return view.frame().size.width; }
double vx_height(const vx::View& view) { return view.frame().size.height; }
double vx_centerX(const vx::View& view) { return view.center().x; }
double vx_centerY(const vx::View& view) { return view.center().y; }
vx::Point vx_origin(const vx::View& view) { return view.frame().origin; }
vx::Size vx_size(const vx::View& view) { return view.frame().size; }

void setVx_origin(vx::View& view, vx::Point origin) {
  auto frame = view.frame();
  frame.origin = origin;
  view.setFrame(frame);
}

void setVx_left(vx::View& view, double left) {
  auto frame = view.frame();
  frame.origin.x = left;
  view.setFrame(frame);
}

void setVx_top(vx::View& view, double top) {
  auto frame = view.frame();
  frame.origin.y = top;
  view.setFrame(frame);
}

void setVx_right(vx::View& view, double right) {
  auto frame = view.frame();
  frame.origin.x = right - frame.size.width;
  view.setFrame(frame);
}

void setVx_bottom(vx::View& view, double bottom) {
  auto frame = view.frame();
  frame.origin.y = bottom - frame.size.height;
  view.setFrame(frame);
}

void setVx_width(vx::View& view, double width) {
  auto frame = view.frame();
  frame.size.width = width;
  view.setFrame(frame);
}

void setVx_height(vx::View& view, double height) {
  auto frame = view.frame();
  frame.size.height = height;
  view.setFrame(frame);
}

void setVx_size(vx::View& view, vx::Size size) {
  auto frame = view.frame();
  frame.size = size;
  view.setFrame(frame);
}

void setVx_centerX(vx::View& view, double centerX) {
  auto center = view.center();
  center.x = centerX;
  view.setCenter(center);
}

void setVx_centerY(vx::View& view, double centerY) {
  auto center = view.center();
  center.y = centerY;
  view.setCenter(center);
}

void setVx_hitExtend(vx::View& view, const vx::EdgeInsets& insets) {
  // All four at the "not given" mark count as no extension at all.
  constexpr double kNotGiven = std::numeric_limits<double>::min();
  const bool notGiven =
      insets.top == kNotGiven && insets.left == kNotGiven && insets.bottom == kNotGiven && insets.right == kNotGiven;
  view.setHitTestExtension(notGiven ? vx::EdgeInsets{} : insets);
}

vx::EdgeInsets vx_hitExtend(const vx::View& view) { return view.hitTestExtension(); }

void vx_removeAllSubviews(vx::View& view) {
  // Asked again after every removal: a subview may add or take away others
  // while it leaves.
  while (!view.subviews().empty()) {
    auto last = view.subviews().back();
    last->removeFromSuperview();
  }
}

void setVx_emptyView(vx::View& view, std::shared_ptr<vx::View> emptyView) {
  view.setAssociated(&kEmptyViewKey, emptyView ? vx::Value(vx::ObjectRef(std::move(emptyView))) : vx::Value());
}

std::shared_ptr<vx::View> vx_emptyView(const vx::View& view) { return view.associatedObject<vx::View>(&kEmptyViewKey); }
