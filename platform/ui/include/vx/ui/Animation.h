#pragma once
// View and layer animations without a display.
//
// A property changed inside an animation block takes its new (model) value
// at once; what is animated is only time: the completion runs when the
// animation would have ended. By default animations are immediate and the
// completion runs on the next turn of the main run loop. A test that wants
// to see an animation in flight turns stepping on (setImmediate(false)) and
// moves the manual clock: the completion then runs after delay + duration,
// on a timer of the main run loop.
//
// Every animation is recorded while it runs, with the properties its block
// changed, so that a test can ask what is running and finish it early. A
// property animated again while an earlier animation of it runs takes that
// property away from the earlier one; an animation left with nothing to
// animate ends with finished = false.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "vx/runtime/Class.h"
#include "vx/runtime/Object.h"
#include "vx/runtime/Value.h"
#include "vx/sys/Timer.h"

namespace vx {

class View;
class Layer;

// Options of a view animation (bit set).
enum class AnimationOptions : std::uint32_t {
  none = 0,
  layoutSubviews = 1u << 0,
  allowUserInteraction = 1u << 1,
  beginFromCurrentState = 1u << 2,
  repeat = 1u << 3,
  autoreverse = 1u << 4,
  overrideInheritedDuration = 1u << 5,
  overrideInheritedCurve = 1u << 6,
  allowAnimatedContent = 1u << 7,
  showHideTransitionViews = 1u << 8,
  curveEaseInOut = 0u << 16,
  curveEaseIn = 1u << 16,
  curveEaseOut = 2u << 16,
  curveLinear = 3u << 16,
  transitionNone = 0u << 20,
  transitionFlipFromLeft = 1u << 20,
  transitionFlipFromRight = 2u << 20,
  transitionCurlUp = 3u << 20,
  transitionCurlDown = 4u << 20,
  transitionCrossDissolve = 5u << 20,
  transitionFlipFromTop = 6u << 20,
  transitionFlipFromBottom = 7u << 20,
};
constexpr AnimationOptions operator|(AnimationOptions a, AnimationOptions b) {
  return static_cast<AnimationOptions>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
constexpr bool hasOption(AnimationOptions set, AnimationOptions option) {
  return (static_cast<std::uint32_t>(set) & static_cast<std::uint32_t>(option)) == static_cast<std::uint32_t>(option);
}

enum class AnimationKind { timed, spring, transition, keyframes, layer };

using AnimationCompletion = std::function<void(bool finished)>;

// One property changed by an animation block.
struct AnimatedChange {
  std::weak_ptr<Object> target;  // the view or layer
  std::string key;               // "frame", "alpha", "backgroundColor", ...
};

// What a test can read about a running animation.
struct AnimationInfo {
  std::uint64_t id = 0;
  AnimationKind kind = AnimationKind::timed;
  double duration = 0;
  double delay = 0;
  AnimationOptions options = AnimationOptions::none;
  double springDamping = 1;
  double springVelocity = 0;
  std::vector<AnimatedChange> changes;
};

class Animation {
 public:
  // True (default): completions run on the next run-loop turn. False: they
  // run after delay + duration on the clock.
  static void setImmediate(bool immediate);
  static bool isImmediate();

  // Running (not yet completed) animations, oldest first.
  static std::vector<AnimationInfo> running();
  static std::size_t runningCount();
  // Whether a running animation changed `key` of `target` (any key when
  // empty).
  static bool isAnimating(const Object* target, const std::string& key = {});
  // Completes every running animation now (finished = true), completions
  // run synchronously in start order. Returns how many completed.
  static std::size_t finishAll();
  // Ends the animations that animate `target` with finished = false.
  static void cancelAnimations(const Object* target);
  // Drops every record without calling completions and restores the
  // defaults (between tests).
  static void resetForTesting();

  // Off: blocks run without animating and completions still come on the
  // next turn.
  static void setEnabled(bool enabled);
  static bool isEnabled();

  // ---- Used by views and layers
  // Whether a block of a view animation is being run on this thread (and
  // not inside performWithoutAnimation).
  static bool isInsideAnimationBlock();
  // Called by setters of animatable properties.
  static void noteChange(Object& target, const std::string& key);

  // ---- Used by View::animate & co.
  struct Params {
    AnimationKind kind = AnimationKind::timed;
    double duration = 0;
    double delay = 0;
    AnimationOptions options = AnimationOptions::none;
    double springDamping = 1;
    double springVelocity = 0;
  };
  // Runs `animations` as the block of a new animation and schedules its
  // completion; returns its id. A zero duration without delay and a block
  // that changed nothing still complete asynchronously (never inside the
  // call), as the phone does.
  static std::uint64_t run(const Params& params, const std::function<void()>& animations,
                           AnimationCompletion completion);
  // Runs `body` with animations switched off (nested blocks inside run at
  // once, without records).
  static void performWithoutAnimation(const std::function<void()>& body);
};

// An explicit animation of one layer property by key path ("strokeEnd",
// "transform.rotation.z", "opacity", ...). The model value is the caller's
// business, as on the phone; this records the animation and completes it on
// the clock. A repeat count of infinity never completes on its own.
class LayerAnimation : public Object {
  VX_DECLARE_CLASS(LayerAnimation, Object)

 public:
  LayerAnimation() = default;
  explicit LayerAnimation(std::string keyPath) : keyPath_(std::move(keyPath)) {}

  const std::string& keyPath() const { return keyPath_; }
  void setKeyPath(std::string keyPath) { keyPath_ = std::move(keyPath); }
  const Value& fromValue() const { return from_; }
  void setFromValue(Value v) { from_ = std::move(v); }
  const Value& toValue() const { return to_; }
  void setToValue(Value v) { to_ = std::move(v); }
  const Value& byValue() const { return by_; }
  void setByValue(Value v) { by_ = std::move(v); }
  // Key frames (for key-frame animations): values and 0..1 key times.
  const std::vector<Value>& values() const { return values_; }
  void setValues(std::vector<Value> values) { values_ = std::move(values); }
  const std::vector<double>& keyTimes() const { return keyTimes_; }
  void setKeyTimes(std::vector<double> times) { keyTimes_ = std::move(times); }

  double duration() const { return duration_; }
  void setDuration(double seconds) { duration_ = seconds; }
  double beginTimeOffset() const { return beginOffset_; }
  void setBeginTimeOffset(double seconds) { beginOffset_ = seconds; }
  double repeatCount() const { return repeatCount_; }
  void setRepeatCount(double count) { repeatCount_ = count; }
  bool autoreverses() const { return autoreverses_; }
  void setAutoreverses(bool value) { autoreverses_ = value; }
  bool isRemovedOnCompletion() const { return removedOnCompletion_; }
  void setRemovedOnCompletion(bool value) { removedOnCompletion_ = value; }
  // Spring parameters (used when damping > 0).
  double damping() const { return damping_; }
  void setDamping(double value) { damping_ = value; }

  // Called with finished = true when the animation ran its course, false
  // when it was removed first.
  void setCompletion(AnimationCompletion completion) { completion_ = std::move(completion); }
  // Delay + duration x repeats (x2 when autoreversing); infinity for
  // endless animations.
  double totalTime() const;
  bool isRunning() const { return running_; }

 private:
  friend class Layer;
  friend class Animation;
  void start(Layer& layer, const std::string& key);
  void stop(bool finished);

  std::string keyPath_;
  Value from_, to_, by_;
  std::vector<Value> values_;
  std::vector<double> keyTimes_;
  double duration_ = 0.25;
  double beginOffset_ = 0;
  double repeatCount_ = 0;
  bool autoreverses_ = false;
  bool removedOnCompletion_ = true;
  double damping_ = 0;
  AnimationCompletion completion_;
  bool running_ = false;
  TimerHandle timer_;
  std::weak_ptr<Layer> layer_;
  std::string key_;
};

}  // namespace vx
