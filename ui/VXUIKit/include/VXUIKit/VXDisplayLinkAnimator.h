#pragma once
// A short custom animation driven frame by frame by the screen's display
// link: every refresh reports the elapsed share of a fixed duration, and the
// end (or stop()) runs a completion once. One animator serves one
// animation: its link is made at creation and invalidated at the end.
//
// While its link runs the animator keeps itself alive, as a scheduled link
// keeps its target on the phone, so callers may drop their reference after
// start().
//
// The class helpers interpolate a number or a colour by a fraction that is
// clamped into 0...1.

#include <functional>
#include <memory>
#include <optional>

#include "vx/ui/Color.h"

namespace vx {
class DisplayLink;
}

class VXDisplayLinkAnimator : public std::enable_shared_from_this<VXDisplayLinkAnimator> {
 public:
  using ProgressCallback = std::function<void(double progress)>;
  using CompleteCallback = std::function<void()>;

  static constexpr double kDefaultDuration = 0.25;

  // Duration 0.25 and a new display link that is not yet scheduled.
  VXDisplayLinkAnimator();
  // Clears both blocks first, then invalidates the link.
  ~VXDisplayLinkAnimator();
  VXDisplayLinkAnimator(const VXDisplayLinkAnimator&) = delete;
  VXDisplayLinkAnimator& operator=(const VXDisplayLinkAnimator&) = delete;

  double duration() const { return duration_; }
  void setDuration(double seconds) { duration_ = seconds; }
  const ProgressCallback& progressCallback() const { return progressCallback_; }
  void setProgressCallback(ProgressCallback callback) { progressCallback_ = std::move(callback); }
  const CompleteCallback& completeCallback() const { return completeCallback_; }
  void setCompleteCallback(CompleteCallback callback) { completeCallback_ = std::move(callback); }
  const std::shared_ptr<vx::DisplayLink>& displayLink() const { return displayLink_; }
  // Time stamp of the first frame; 0 until it came.
  double firstTimestamp() const { return firstTimestamp_; }

  // Schedules the link on the main run loop (frames keep coming while the
  // user scrolls). Ignored once the animation has finished.
  void start();
  // Invalidates the link, then runs the completion when one is set. The
  // completion runs at most once over the animator's life, whether the end
  // came through the last frame or through stop().
  void stop();
  // The frame step: progress = (timestamp - first timestamp) / duration,
  // reported as it is (the last one may exceed 1); at 1 or more the link is
  // invalidated and the completion runs.
  void processDisplayLink(vx::DisplayLink& link);

  // from + (to - from) x percent, the percent clamped into 0...1 (not a
  // number counts as 0).
  static double interpolationFrom(double from, double to, double percent);
  // Each of red, green, blue and alpha interpolated alike; an absent colour
  // counts as opaque black.
  static vx::Color interpolationColorFrom(const std::optional<vx::Color>& from, const std::optional<vx::Color>& to,
                                          double percent);

  bool isRunning() const { return running_ != nullptr; }

 private:
  void finish();

  double duration_ = kDefaultDuration;
  ProgressCallback progressCallback_;
  CompleteCallback completeCallback_;
  std::shared_ptr<vx::DisplayLink> displayLink_;
  double firstTimestamp_ = 0;
  bool finished_ = false;
  // Set while the link is scheduled: what the link's hold on its target is
  // on the phone.
  std::shared_ptr<VXDisplayLinkAnimator> running_;
};
