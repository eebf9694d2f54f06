#include "VXBlockKit/VXBlockTimer.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "vx/sys/Clock.h"

namespace {
// The loop's shortest repeat.
constexpr double kMinimumInterval = 0.0001;
}  // namespace

VXBlockTimer::VXBlockTimer(double interval, BKTimerBlock userInfo, bool repeats)
    : interval_(std::isfinite(interval) ? std::max(interval, kMinimumInterval) : kMinimumInterval),
      userInfo_(std::move(userInfo)),
      repeats_(repeats) {}

VXBlockTimer::~VXBlockTimer() { handle_.cancel(); }

void VXBlockTimer::addToRunLoop(vx::RunLoop& loop) {
  if (!valid_ || handle_.isValid()) return;
  auto self = std::static_pointer_cast<VXBlockTimer>(shared_from_this());
  // The loop keeps the timer while it is scheduled; invalidate() cancels the
  // loop's timer, which drops this reference.
  if (repeats_) {
    handle_ = loop.scheduleRepeating(vx::durationFromSeconds(interval_), [self] { self->fire(); });
  } else {
    handle_ = loop.schedule(vx::durationFromSeconds(interval_), [self] { self->fire(); });
  }
}

void VXBlockTimer::fire() {
  if (!valid_) return;
  // Kept alive through the block, which may drop the last other reference.
  auto self = std::static_pointer_cast<VXBlockTimer>(shared_from_this());
  bk_executeBlockFromTimer(*this);
  if (!repeats_) invalidate();
}

void VXBlockTimer::invalidate() {
  valid_ = false;
  // Cancelling drops the loop's reference, which may be the last one: the
  // handle is moved out first so nothing of this object is used after.
  vx::TimerHandle handle = std::exchange(handle_, vx::TimerHandle{});
  handle.cancel();
}

std::shared_ptr<VXBlockTimer> bk_timerWithTimeInterval(double inSeconds, BKTimerBlock block, bool repeats) {
  return std::make_shared<VXBlockTimer>(inSeconds, std::move(block), repeats);
}

std::shared_ptr<VXBlockTimer> bk_scheduledTimerWithTimeInterval(double inSeconds, BKTimerBlock block, bool repeats) {
  auto timer = bk_timerWithTimeInterval(inSeconds, std::move(block), repeats);
  timer->addToRunLoop(vx::RunLoop::current());
  return timer;
}

void bk_executeBlockFromTimer(VXBlockTimer& timer) {
  if (timer.userInfo()) timer.userInfo()(timer);
}
