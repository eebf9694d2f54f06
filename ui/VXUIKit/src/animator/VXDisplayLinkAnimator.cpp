#include "VXUIKit/VXDisplayLinkAnimator.h"

#include <algorithm>
#include <cmath>

#include "vx/ui/DisplayLink.h"

VXDisplayLinkAnimator::VXDisplayLinkAnimator() {
  // The link calls back through a plain pointer: it only ticks while
  // scheduled, and then running_ keeps this animator alive; the destructor
  // invalidates it in any case.
  displayLink_ = vx::DisplayLink::create([this](vx::DisplayLink& link) { processDisplayLink(link); });
}

VXDisplayLinkAnimator::~VXDisplayLinkAnimator() {
  progressCallback_ = nullptr;
  completeCallback_ = nullptr;
  if (displayLink_) displayLink_->invalidate();
}

void VXDisplayLinkAnimator::start() {
  if (finished_ || !displayLink_ || !displayLink_->isValid() || displayLink_->isScheduled()) return;
  running_ = weak_from_this().lock();
  displayLink_->addToMainRunLoop();
}

void VXDisplayLinkAnimator::finish() {
  // Keep this object alive until the completion has run: dropping running_
  // may release the last reference.
  auto self = weak_from_this().lock();
  running_.reset();
  if (displayLink_) displayLink_->invalidate();
  if (finished_) return;
  finished_ = true;
  // A copy: the completion may replace the blocks.
  if (auto complete = completeCallback_) complete();
}

void VXDisplayLinkAnimator::stop() { finish(); }

void VXDisplayLinkAnimator::processDisplayLink(vx::DisplayLink& link) {
  // The blocks may drop the last outside reference (a cell replacing its
  // animator from inside a step): stay alive until this frame is done.
  auto self = weak_from_this().lock();
  if (firstTimestamp_ == 0) firstTimestamp_ = link.timestamp();
  // A duration of zero (or less) would make the first progress 0/0; such an
  // animation is over at its first frame.
  double progress = duration_ > 0 ? (link.timestamp() - firstTimestamp_) / duration_ : 1;
  if (progress >= 1) {
    if (auto report = progressCallback_) report(progress);
    finish();
    return;
  }
  if (auto report = progressCallback_) report(progress);
}

double VXDisplayLinkAnimator::interpolationFrom(double from, double to, double percent) {
  if (std::isnan(percent)) percent = 0;
  percent = std::clamp(percent, 0.0, 1.0);
  return from + (to - from) * percent;
}

vx::Color VXDisplayLinkAnimator::interpolationColorFrom(const std::optional<vx::Color>& from,
                                                        const std::optional<vx::Color>& to, double percent) {
  auto parts = [](const std::optional<vx::Color>& color) {
    if (!color) return vx::Color::Components{0, 0, 0, 1};
    return color->components();
  };
  vx::Color::Components a = parts(from);
  vx::Color::Components b = parts(to);
  return vx::Color::rgba(interpolationFrom(a.red, b.red, percent), interpolationFrom(a.green, b.green, percent),
                         interpolationFrom(a.blue, b.blue, percent), interpolationFrom(a.alpha, b.alpha, percent));
}
