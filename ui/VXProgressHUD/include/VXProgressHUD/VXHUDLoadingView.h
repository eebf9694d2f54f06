#pragma once
// The drawn pieces of the progress HUD: the loading ring (an arc that grows
// from the top of a circle, travels round and shrinks back into the top,
// once every 1.3 s) and the two static marks, a tick and an exclamation
// sign, each in a circle. Stroke colours are theme colours held by layers,
// so they are applied in theme actions and follow theme changes.
//
// The ring is driven by a display link on the main run loop; its arc is
// worked out from the time elapsed since its own first frame on the shared
// clock, so dropped frames never slow the cycle down. Main thread only.

#include <memory>
#include <optional>

#include "vx/runtime/Class.h"
#include "vx/runtime/Object.h"
#include "vx/ui/Color.h"
#include "vx/ui/Layer.h"
#include "vx/ui/View.h"

namespace vx {
class DisplayLink;
}

// What a ring looks like: its radius and stroke colour.
class VXLoadingIndicatorBuilder : public vx::Object {
  VX_DECLARE_CLASS(VXLoadingIndicatorBuilder, vx::Object)

 public:
  VXLoadingIndicatorBuilder() = default;
  VXLoadingIndicatorBuilder(double radius, std::optional<vx::Color> lineColor)
      : radius_(radius), lineColor_(std::move(lineColor)) {}

  double radius() const { return radius_; }
  void setRadius(double radius) { radius_ = radius; }
  // None means the default colour (vxHUDDefaultColor()).
  const std::optional<vx::Color>& lineColor() const { return lineColor_; }
  void setLineColor(std::optional<vx::Color> color) { lineColor_ = std::move(color); }

 private:
  double radius_ = 0;
  std::optional<vx::Color> lineColor_;
};

// The colour HUD text and marks take on the HUD's box: the N1 level of the
// N5 level of the theme's application background (dynamic).
vx::Color vxHUDDefaultColor();

class VXHUDLoadingView : public vx::View {
  VX_DECLARE_CLASS(VXHUDLoadingView, vx::View)

 public:
  static constexpr double kCycleMilliseconds = 1300;

  // Frame (0, 0, 2r + 2, 2r + 2), clear, idle: it shows nothing until
  // beginAnimation().
  static std::shared_ptr<VXHUDLoadingView> initWithBuilder(std::shared_ptr<VXLoadingIndicatorBuilder> builder);
  ~VXHUDLoadingView() override;

  const std::shared_ptr<VXLoadingIndicatorBuilder>& builder() const { return builder_; }
  // 2 x the builder's radius (0 without a builder): the size a layout gives
  // the ring, while its frame is 2 points larger.
  double width() const;
  double height() const { return width(); }

  // Starts the display link once; later calls do nothing. The ring runs
  // until the view goes away.
  void beginAnimation();
  bool isAnimating() const;

  // Position in the cycle, 0 up to (not including) 1.
  double progress() const { return progress_; }
  void setProgress(double progress);
  // Wall-clock milliseconds since 1970 of the first frame; 0 before it.
  double startMSeconds() const { return startMSeconds_; }

  // One frame: progress from the time since the first frame.
  void tiktok();

  const std::shared_ptr<vx::DisplayLink>& link() const { return link_; }
  const std::shared_ptr<vx::ShapeLayer>& animatLayer() const { return animatLayer_; }

  // The arc drawn at progress p in a view of `size` with `radius`; empty
  // when head and tail meet.
  static vx::Path arcPath(double p, vx::Size size, double radius);
  // Head and tail angles (radians, clockwise from the right-hand side) at p.
  static double headAngle(double p);
  static double tailAngle(double p);

 private:
  explicit VXHUDLoadingView(std::shared_ptr<VXLoadingIndicatorBuilder> builder);
  void redrawAnimateLayer();

  std::shared_ptr<VXLoadingIndicatorBuilder> builder_;
  double progress_ = 0;
  double startMSeconds_ = 0;
  std::shared_ptr<vx::DisplayLink> link_;
  std::shared_ptr<vx::ShapeLayer> animatLayer_;
};

// Common to the two marks: a 40 x 40 view drawing one shape layer, complete
// from creation.
class VXHUDMarkView : public vx::View {
  VX_DECLARE_CLASS(VXHUDMarkView, vx::View)

 public:
  static constexpr double kSide = 40;
  const std::shared_ptr<vx::ShapeLayer>& shapeLayer() const { return shapeLayer_; }
  // The marks are static: nothing to start.
  void beginAnimation() {}

 protected:
  VXHUDMarkView();
  // Builds the layer with `path` and registers its colour action.
  void install(vx::Path path);

 private:
  std::shared_ptr<vx::ShapeLayer> shapeLayer_;
};

class VXHUDSuccessAnimationView : public VXHUDMarkView {
  VX_DECLARE_CLASS(VXHUDSuccessAnimationView, VXHUDMarkView)

 public:
  static std::shared_ptr<VXHUDSuccessAnimationView> create();
  // A circle of radius 20 and the tick, for a w x h view.
  static vx::Path markPath(double w, double h);
  VXHUDSuccessAnimationView() = default;
};

class VXHUDWarningAnimationView : public VXHUDMarkView {
  VX_DECLARE_CLASS(VXHUDWarningAnimationView, VXHUDMarkView)

 public:
  static std::shared_ptr<VXHUDWarningAnimationView> create();
  // A circle of radius 20, the bar and the dot, for a w x h view.
  static vx::Path markPath(double w, double h);
  VXHUDWarningAnimationView() = default;
};
