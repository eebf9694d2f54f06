#include "vx/ui/ScreenEdgePanGestureRecognizer.h"

#include <cmath>

#include "vx/ui/View.h"
#include "vx/ui/Window.h"

namespace vx {

bool ScreenEdgePanGestureRecognizer::acceptsStart(Point p) {
  startEdge_ = kRectEdgeNone;
  Window* window = view() ? view()->window() : nullptr;
  if (!window) return false;
  Rect b = window->bounds();
  const struct {
    unsigned edge;
    double distance;
  } candidates[] = {{kRectEdgeLeft, p.x - b.minX()},
                    {kRectEdgeRight, b.maxX() - p.x},
                    {kRectEdgeTop, p.y - b.minY()},
                    {kRectEdgeBottom, b.maxY() - p.y}};
  for (const auto& c : candidates) {
    if ((edges_ & c.edge) && c.distance >= 0 && c.distance <= kEdgeRegion) {
      startEdge_ = c.edge;
      return true;
    }
  }
  return false;
}

bool ScreenEdgePanGestureRecognizer::acceptsMovement(Point d) {
  switch (startEdge_) {
    case kRectEdgeLeft: return d.x > 0 && d.x >= std::fabs(d.y);
    case kRectEdgeRight: return d.x < 0 && -d.x >= std::fabs(d.y);
    case kRectEdgeTop: return d.y > 0 && d.y >= std::fabs(d.x);
    case kRectEdgeBottom: return d.y < 0 && -d.y >= std::fabs(d.x);
    default: return false;
  }
}

void ScreenEdgePanGestureRecognizer::reset() {
  PanGestureRecognizer::reset();
  startEdge_ = kRectEdgeNone;
}

}  // namespace vx
