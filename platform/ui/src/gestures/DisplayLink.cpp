#include "vx/ui/DisplayLink.h"

#include <cmath>

#include "GestureArena.h"
#include "vx/sys/RunLoop.h"

namespace vx {

std::shared_ptr<DisplayLink> DisplayLink::create(Callback callback) {
  return std::make_shared<DisplayLink>(std::move(callback));
}

DisplayLink::~DisplayLink() = default;

double DisplayLink::duration() const {
  int fps = preferredFps_ > 0 && preferredFps_ < kMaximumFramesPerSecond ? preferredFps_ : kMaximumFramesPerSecond;
  return 1.0 / fps;
}

void DisplayLink::addToMainRunLoop() {
  if (!valid_ || scheduled_) return;
  if (weak_from_this().expired()) return;  // only links owned by a shared_ptr can be scheduled
  scheduled_ = true;
  schedule();
}

void DisplayLink::schedule() {
  // Whole nanoseconds rounded up, so that n frames never add up to less
  // than n frame durations.
  auto interval = Clock::Duration(static_cast<Clock::Duration::rep>(std::ceil(duration() * 1e9)));
  auto self = std::static_pointer_cast<DisplayLink>(shared_from_this());
  timer_ = RunLoop::main().scheduleRepeating(interval, [self] {
    auto keep = self;  // the timer may be dropped while the frame runs
    keep->frame();
  });
}

void DisplayLink::frame() {
  if (!valid_ || paused_) return;
  timestamp_ = detail::nowSeconds();
  auto callback = callback_;
  if (callback) callback(*this);
}

void DisplayLink::invalidate() {
  if (!valid_) return;
  valid_ = false;
  scheduled_ = false;
  callback_ = nullptr;
  timer_.cancel();
}

void DisplayLink::setPaused(bool paused) { paused_ = paused; }

void DisplayLink::setPreferredFramesPerSecond(int fps) {
  if (fps < 0) fps = 0;
  if (fps == preferredFps_) return;
  preferredFps_ = fps;
  if (scheduled_) schedule();
}

}  // namespace vx
