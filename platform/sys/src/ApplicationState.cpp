#include "vx/sys/ApplicationState.h"

#include <atomic>

#include "vx/sys/NotificationCenter.h"

namespace vx {
namespace {

std::atomic<ApplicationState>& current() {
  static std::atomic<ApplicationState> state{ApplicationState::Inactive};
  return state;
}

void post(const char* name) { NotificationCenter::defaultCenter().post(name); }

// One step to a neighbouring state, with its notification on the right side
// of the change.
void step(ApplicationState to) {
  const ApplicationState from = current().load();
  if (from == ApplicationState::Active && to == ApplicationState::Inactive) {
    post(kApplicationWillResignActiveNotification);
    current() = to;
  } else if (from == ApplicationState::Background && to == ApplicationState::Inactive) {
    post(kApplicationWillEnterForegroundNotification);
    current() = to;
  } else if (to == ApplicationState::Background) {
    current() = to;
    post(kApplicationDidEnterBackgroundNotification);
  } else {
    current() = to;
    post(kApplicationDidBecomeActiveNotification);
  }
}

}  // namespace

ApplicationState ApplicationLifecycle::state() noexcept { return current().load(); }

void ApplicationLifecycle::setState(ApplicationState next) {
  const ApplicationState from = current().load();
  if (from == next) return;
  if (from != ApplicationState::Inactive && next != ApplicationState::Inactive) step(ApplicationState::Inactive);
  step(next);
}

void ApplicationLifecycle::willTerminate() { post(kApplicationWillTerminateNotification); }

void ApplicationLifecycle::didReceiveMemoryWarning() { post(kApplicationDidReceiveMemoryWarningNotification); }

void ApplicationLifecycle::resetForTesting() noexcept { current() = ApplicationState::Inactive; }

}  // namespace vx
