#pragma once
// Ripples expanding from a point of the view (the scanning and radar
// screens): on a timer it launches layers of a caller-chosen kind, single or
// in groups; each layer supplies its own life animation and is taken back
// for reuse when that animation ends. The timer and the animations reach
// the view through weak proxies, so neither keeps it alive.

#include <functional>
#include <memory>
#include <vector>

#include "vx/sys/Timer.h"
#include "vx/ui/Geometry.h"
#include "vx/ui/View.h"

namespace vx {
class Layer;
class LayerAnimation;
}  // namespace vx

class VXRippleView;

// A ripple layer that animates answers its whole life as one animation.
class VXRippleLayerProtocol {
 public:
  virtual ~VXRippleLayerProtocol() = default;
  virtual std::shared_ptr<vx::LayerAnimation> lifeAnimationForLayer(double lifeTime, VXRippleView& rippleView) = 0;
};

class VXRippleViewDelegate {
 public:
  virtual ~VXRippleViewDelegate() = default;
  virtual void rippleView(VXRippleView& view, vx::Layer& willLaunchLayer) { (void)view, (void)willLaunchLayer; }
};

// The life animation's stop handler: reaches the view only while it lives.
class VXRippleAnimationProxy {
 public:
  static std::shared_ptr<VXRippleAnimationProxy> proxyWithTarget(std::weak_ptr<VXRippleView> target,
                                                                 std::weak_ptr<vx::Layer> layer);
  std::shared_ptr<VXRippleView> target() const { return target_.lock(); }
  std::shared_ptr<vx::Layer> layer() const { return layer_.lock(); }
  void animationDidStop(bool finished) const;

 private:
  std::weak_ptr<VXRippleView> target_;
  std::weak_ptr<vx::Layer> layer_;
};

// The launch timer's target: ticks after the view went away do nothing.
class VXRippleTimerProxy {
 public:
  static std::shared_ptr<VXRippleTimerProxy> proxyWithTarget(std::weak_ptr<VXRippleView> target);
  std::shared_ptr<VXRippleView> target() const { return target_.lock(); }
  void launchTimerAction() const;

 private:
  std::weak_ptr<VXRippleView> target_;
};

class VXRippleView : public vx::View {
 public:
  using LayerClass = std::function<std::shared_ptr<vx::Layer>()>;

  using vx::View::View;
  ~VXRippleView() override;

  std::shared_ptr<VXRippleViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<VXRippleViewDelegate> delegate) { delegate_ = std::move(delegate); }
  // Makes a new ripple layer; without one the view does not start.
  const LayerClass& rippleLayerClass() const { return rippleLayerClass_; }
  void setRippleLayerClass(LayerClass make) { rippleLayerClass_ = std::move(make); }

  // Fractions of the view's size; (0.5, 0.5) by default.
  vx::Point emitterLocation() const { return emitterLocation_; }
  void setEmitterLocation(vx::Point location);
  // A view kept centred on the emitter point.
  const std::shared_ptr<vx::View>& emitterView() const { return emitterView_; }
  void setEmitterView(std::shared_ptr<vx::View> view);

  // Seconds. Life time and birth rate take effect at the next launch; the
  // timer's interval only at the next start after a stop.
  double lifeTime() const { return lifeTime_; }
  void setLifeTime(double seconds) { lifeTime_ = seconds; }
  double birthRate() const { return birthRate_; }
  void setBirthRate(double seconds) { birthRate_ = seconds; }
  // 0 single ripples, above 0 ripples per group, below 0 none. Group
  // settings are ignored while working.
  std::int64_t groupCount() const { return groupCount_; }
  void setGroupCount(std::int64_t count);
  double groupDuration() const { return groupDuration_; }
  void setGroupDuration(double seconds);

  bool isWorking() const { return isWorking_; }
  const std::vector<std::shared_ptr<vx::Layer>>& idleLayerArray() const { return idleLayerArray_; }
  const vx::TimerHandle& launchTimer() const { return launchTimer_; }

  void start();
  void stop();

  void layoutSubviews() override;

  void launchTimerAction();
  void birthRippleLayer();
  // A life animation ended (finished or removed): the layer goes back to
  // the idle list.
  void rippleAnimationDidStop(const std::shared_ptr<vx::Layer>& layer);

  static constexpr const char* kLifeAnimationKey = "vx_rippleLifeAnimation";

 private:
  std::weak_ptr<VXRippleView> weakSelf();

  std::weak_ptr<VXRippleViewDelegate> delegate_;
  LayerClass rippleLayerClass_;
  vx::Point emitterLocation_{0.5, 0.5};
  std::shared_ptr<vx::View> emitterView_;
  double lifeTime_ = 5;
  double birthRate_ = 3.5;
  std::int64_t groupCount_ = 0;
  double groupDuration_ = 3.5;
  bool isWorking_ = false;
  std::vector<std::shared_ptr<vx::Layer>> idleLayerArray_;
  vx::TimerHandle launchTimer_;
};
