#pragma once
// Frame shortcuts every screen uses to place its views by edge, size or
// centre, the widened touch area of small buttons, and the empty-state view
// a list keeps beside it.

#include <memory>

#include "vx/ui/Geometry.h"

namespace vx {
class View;
}

double vx_left(const vx::View& view);
double vx_top(const vx::View& view);
double vx_right(const vx::View& view);   // x plus width
double vx_bottom(const vx::View& view);  // y plus height
double vx_width(const vx::View& view);
double vx_height(const vx::View& view);
double vx_centerX(const vx::View& view);
double vx_centerY(const vx::View& view);
vx::Point vx_origin(const vx::View& view);
vx::Size vx_size(const vx::View& view);

// Each setter keeps the rest of the frame: the edge setters move the view
// (size unchanged), the size setters keep the origin, the centre setters
// keep the other coordinate of the centre.
void setVx_left(vx::View& view, double left);
void setVx_top(vx::View& view, double top);
void setVx_right(vx::View& view, double right);
void setVx_bottom(vx::View& view, double bottom);
void setVx_width(vx::View& view, double width);
void setVx_height(vx::View& view, double height);
void setVx_size(vx::View& view, vx::Size size);
void setVx_origin(vx::View& view, vx::Point origin);
void setVx_centerX(vx::View& view, double centerX);
void setVx_centerY(vx::View& view, double centerY);

// Widens the area that takes touches by the insets on each side (positive
// insets reach beyond the bounds), measured from the view's own origin.
// Zero insets, or all four equal to the smallest positive normal double
// (the "not given" mark), leave the platform's own test alone.
void setVx_hitExtend(vx::View& view, const vx::EdgeInsets& insets);
vx::EdgeInsets vx_hitExtend(const vx::View& view);

// Removes the subviews one by one, the last first, until none is left (a
// subview that re-adds views while leaving is removed in turn).
void vx_removeAllSubviews(vx::View& view);

// The view's empty-state view, kept alive by the view. Attaching does not
// add it as a subview: vx_showEmptyView (VXViewCategories.h) puts it behind
// the other subviews on its first show.
void setVx_emptyView(vx::View& view, std::shared_ptr<vx::View> emptyView);
std::shared_ptr<vx::View> vx_emptyView(const vx::View& view);
