#pragma once
// A timer tied to the screen's refresh: once added to the main run loop it
// calls its callback every frame (60 per second, or the preferred rate) on
// the main run loop's timers, which read Clock::shared(), so a test moves
// frames with the manual clock. The callback reads timestamp() (the frame's
// time) and targetTimestamp() (the next frame's).
//
// While it is scheduled the run loop keeps the link alive, and the link its
// callback, as on the phone: a link stops only through invalidate(), which
// also drops the callback (and whatever it captured).

#include <functional>
#include <memory>

#include "vx/runtime/Class.h"
#include "vx/runtime/Object.h"
#include "vx/sys/Timer.h"

namespace vx {

class DisplayLink : public Object {
  VX_DECLARE_CLASS(DisplayLink, Object)

 public:
  static constexpr int kMaximumFramesPerSecond = 60;
  using Callback = std::function<void(DisplayLink& link)>;

  // Made unscheduled.
  static std::shared_ptr<DisplayLink> create(Callback callback);
  DisplayLink() = default;
  explicit DisplayLink(Callback callback) : callback_(std::move(callback)) {}
  ~DisplayLink() override;
  DisplayLink(const DisplayLink&) = delete;
  DisplayLink& operator=(const DisplayLink&) = delete;

  // Starts the frames (the first one frame from now). Ignored once
  // invalidated or when already scheduled.
  void addToMainRunLoop();
  // Stops for good and releases the callback; safe from inside it.
  void invalidate();
  bool isValid() const { return valid_; }
  // Between addToMainRunLoop() and invalidate().
  bool isScheduled() const { return scheduled_; }

  // A paused link keeps its place in the run loop but gets no frames.
  bool isPaused() const { return paused_; }
  void setPaused(bool paused);

  // 0 (the default) means the maximum rate.
  int preferredFramesPerSecond() const { return preferredFps_; }
  void setPreferredFramesPerSecond(int fps);

  // Seconds on the monotonic clock: the frame being shown (0 before the
  // first frame) and the next one.
  double timestamp() const { return timestamp_; }
  double targetTimestamp() const { return timestamp_ + duration(); }
  // Seconds between frames.
  double duration() const;

 private:
  void schedule();
  void frame();

  Callback callback_;
  // The run loop's timer holds the link; the link only cancels it.
  ScopedTimer timer_;
  double timestamp_ = 0;
  int preferredFps_ = 0;
  bool valid_ = true;
  bool scheduled_ = false;
  bool paused_ = false;
};

}  // namespace vx
