#pragma once
// Pans that start at an edge of the window (the swipe-back gesture): the
// first finger must come down within kEdgeRegion points of one of `edges`,
// and the fingers must move away from that edge (more than along it) when
// the pan would begin; otherwise it fails.

#include "vx/ui/PanGestureRecognizer.h"
// RectEdge (the edges bit set) is shared with the controllers' extended
// layout edges.
#include "vx/ui/ViewController.h"

namespace vx {

class ScreenEdgePanGestureRecognizer : public PanGestureRecognizer {
  VX_DECLARE_CLASS(ScreenEdgePanGestureRecognizer, PanGestureRecognizer)

 public:
  static constexpr double kEdgeRegion = 20;

  ScreenEdgePanGestureRecognizer() = default;
  explicit ScreenEdgePanGestureRecognizer(Action action) : PanGestureRecognizer(std::move(action)) {}

  unsigned edges() const { return edges_; }
  void setEdges(unsigned edges) { edges_ = edges; }

 protected:
  bool acceptsStart(Point windowLocation) override;
  bool acceptsMovement(Point displacement) override;
  void reset() override;

 private:
  unsigned edges_ = kRectEdgeNone;
  // The edge the pan started at.
  unsigned startEdge_ = kRectEdgeNone;
};

}  // namespace vx
