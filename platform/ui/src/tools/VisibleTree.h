#pragma once
// What a person can see of a view tree: the views that are shown (not
// hidden, alpha at least 0.01) with their frames in window coordinates and
// the part of each that is not cut away by a clipping ancestor or the
// window's edges. Shared by the screen dump and the test driver, so that
// both agree on what is on screen.

#include <vector>

#include "vx/ui/Geometry.h"

namespace vx {

class View;

namespace ui_tools {

struct VisibleView {
  View* view = nullptr;
  // The bounds in window coordinates (the bounding box under transforms).
  Rect frame;
  // The part of `frame` inside the clipping ancestors and the window; null
  // when nothing of the view itself can be seen.
  Rect visible = Rect::null();
  std::vector<VisibleView> children;

  bool hasVisibleArea() const { return !visible.isNull() && visible.width() > 0 && visible.height() > 0; }
};

// True when a view with this alpha and hidden flag shows nothing.
bool isInvisibleItself(const View& view);

// The visible subtree of `root`, or an empty result (view == nullptr) when
// the root shows nothing. A view is kept when some of it can be seen or one
// of its descendants is kept; the root is always kept when it is shown. In
// a window, frames are in window coordinates and the clipping of the
// root's ancestors and the window bounds apply; outside a window frames
// are in the coordinates of the top of the tree and nothing but the views
// of the tree clips.
VisibleView collectVisible(View& root);

// The part of the view that can be seen in its window (after the clipping
// of its ancestors and the window bounds), in window coordinates; null
// when none. Does not look at hidden flags.
Rect visibleRectInWindow(const View& view);

}  // namespace ui_tools
}  // namespace vx
