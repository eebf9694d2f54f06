#include "VXConfigHub/VXConfigUpdateScheduler.h"

#include "vx/sys/ApplicationState.h"
#include "vx/sys/Clock.h"
#include "vx/sys/DispatchQueue.h"

namespace {
double nowSince1970() { return vx::Clock::shared()->wallTime().secondsSince1970; }
}  // namespace

VXConfigUpdateScheduler::VXConfigUpdateScheduler(Token, std::function<void()> triggerBlock)
    : triggerBlock_(std::move(triggerBlock)) {}

std::shared_ptr<VXConfigUpdateScheduler> VXConfigUpdateScheduler::initWithUpdateTrigger(
    std::function<void()> triggerBlock) {
  auto scheduler = std::make_shared<VXConfigUpdateScheduler>(Token{}, std::move(triggerBlock));
  std::weak_ptr<VXConfigUpdateScheduler> weak = scheduler;

  scheduler->hubConfig_ = VXConfigValue::initWithKey(
      "wait", "config", "ziriviv", VXConfigValueClass::number(), vx::Value(kDefaultMinUpdateInterval),
      [weak](const std::string&, const std::string&, const std::string&, const vx::Value&, const vx::Value& newValue) {
        if (auto self = weak.lock()) {
          std::lock_guard lock(self->mutex_);
          self->minUpdateInterval_ = newValue.asDouble();
        }
      });
  {
    std::lock_guard lock(scheduler->mutex_);
    scheduler->minUpdateInterval_ = scheduler->hubConfig_->value().asDouble();
    scheduler->lastUpdateTriggerTime_ = nowSince1970();
  }
  scheduler->foregroundToken_ = vx::NotificationCenter::defaultCenter().addObserver(
      vx::kApplicationWillEnterForegroundNotification, [weak](const vx::Notification&) {
        if (auto self = weak.lock()) self->applicationWillEnterForeground();
      });
  // The first pull follows the scheduler's creation at once.
  if (scheduler->triggerBlock_) vx::DispatchQueue::main()->async(scheduler->triggerBlock_);
  return scheduler;
}

VXConfigUpdateScheduler::~VXConfigUpdateScheduler() = default;

double VXConfigUpdateScheduler::minUpdateInterval() const {
  std::lock_guard lock(mutex_);
  return minUpdateInterval_;
}

double VXConfigUpdateScheduler::lastUpdateTriggerTime() const {
  std::lock_guard lock(mutex_);
  return lastUpdateTriggerTime_;
}

void VXConfigUpdateScheduler::applicationWillEnterForeground() {
  const double now = nowSince1970();
  {
    std::lock_guard lock(mutex_);
    if (!(now - lastUpdateTriggerTime_ > minUpdateInterval_)) return;
    lastUpdateTriggerTime_ = now;
  }
  if (triggerBlock_) triggerBlock_();
}
