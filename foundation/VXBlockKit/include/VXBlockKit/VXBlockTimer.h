#pragma once
// Timers that run a block. The platform's run loop has timer handles but no
// timer object, so this is the object the block forms answer: it keeps its
// block as its user info, and each firing goes through the class operation
// bk_executeBlockFromTimer, which runs that block with the timer.
//
// Lifetime: a scheduled timer is kept by its run loop until it is
// invalidated (a one-shot timer invalidates itself once it has fired), so a
// repeating timer runs until someone calls invalidate(). The block gets the
// timer as its argument and so need not capture it.

#include <functional>
#include <memory>

#include "vx/runtime/Class.h"
#include "vx/runtime/Object.h"
#include "vx/sys/RunLoop.h"
#include "vx/sys/Timer.h"

class VXBlockTimer;

using BKTimerBlock = std::function<void(VXBlockTimer& timer)>;

class VXBlockTimer : public vx::Object {
  VX_DECLARE_CLASS(VXBlockTimer, vx::Object)

 public:
  VXBlockTimer(double interval, BKTimerBlock userInfo, bool repeats);
  ~VXBlockTimer() override;

  double timeInterval() const { return interval_; }
  bool repeats() const { return repeats_; }
  const BKTimerBlock& userInfo() const { return userInfo_; }

  // Schedules the timer on a loop (first firing one interval from now).
  // Ignored when it is already scheduled or was invalidated.
  void addToRunLoop(vx::RunLoop& loop);
  bool isScheduled() const { return handle_.isValid(); }
  // Runs the timer's action now; a one-shot timer is invalidated by it.
  void fire();
  // Stops it for good and lets its loop drop it.
  void invalidate();
  bool isValid() const { return valid_; }

 private:
  double interval_;
  BKTimerBlock userInfo_;
  bool repeats_;
  bool valid_ = true;
  vx::TimerHandle handle_;
};

// A timer scheduled on the calling thread's run loop. Intervals below
// 0.1 ms count as 0.1 ms, as the loop's shortest repeat.
std::shared_ptr<VXBlockTimer> bk_scheduledTimerWithTimeInterval(double inSeconds, BKTimerBlock block, bool repeats);
// The same timer, not scheduled (VXBlockTimer::addToRunLoop).
std::shared_ptr<VXBlockTimer> bk_timerWithTimeInterval(double inSeconds, BKTimerBlock block, bool repeats);
// The timers' action: runs the timer's block with the timer, when it has one.
void bk_executeBlockFromTimer(VXBlockTimer& timer);
