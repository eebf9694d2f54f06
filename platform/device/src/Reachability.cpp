#include "vx/device/Reachability.h"

#include <mutex>
#include <vector>

#include "vx/sys/DispatchQueue.h"
#include "vx/sys/NotificationCenter.h"

namespace vx {
namespace {

constexpr ReachabilityStatus kDefaultStatus = ReachabilityStatus::ViaWiFi;
constexpr std::uint32_t kDefaultFlags = kReachabilityFlagReachable;

struct Route {
  std::mutex mutex;
  ReachabilityStatus status = kDefaultStatus;
  std::uint32_t flags = kDefaultFlags;
  std::vector<std::weak_ptr<Object>> notifying;  // monitors whose notifier runs
};

Route& route() {
  static Route r;
  return r;
}

}  // namespace

Reachability::~Reachability() = default;

std::shared_ptr<Reachability> Reachability::reachabilityForInternetConnection() {
  return std::make_shared<Reachability>();
}

ReachabilityStatus Reachability::currentReachabilityStatus() const {
  std::lock_guard lock(route().mutex);
  return route().status;
}

std::uint32_t Reachability::reachabilityFlags() const {
  std::lock_guard lock(route().mutex);
  return route().flags;
}

bool Reachability::startNotifier() {
  auto self = weak_from_this();
  if (self.expired()) return false;  // only monitors owned by a shared pointer can be told of changes
  Route& r = route();
  std::lock_guard lock(r.mutex);
  if (!notifying_) {
    notifying_ = true;
    r.notifying.push_back(std::move(self));
  }
  return true;
}

void Reachability::stopNotifier() {
  Route& r = route();
  std::lock_guard lock(r.mutex);
  notifying_ = false;
  std::erase_if(r.notifying, [this](const std::weak_ptr<Object>& w) {
    auto m = w.lock();
    return !m || m.get() == this;
  });
}

bool Reachability::isNotifying() const {
  std::lock_guard lock(route().mutex);
  return notifying_;
}

void Reachability::setInternetRoute(ReachabilityStatus status, std::uint32_t flags) {
  std::vector<std::weak_ptr<Object>> monitors;
  {
    Route& r = route();
    std::lock_guard lock(r.mutex);
    r.status = status;
    r.flags = flags;
    std::erase_if(r.notifying, [](const std::weak_ptr<Object>& w) { return w.expired(); });
    monitors = r.notifying;
  }
  for (auto& weak : monitors) {
    DispatchQueue::main()->async([weak] {
      auto monitor = std::static_pointer_cast<Reachability>(weak.lock());
      if (monitor && monitor->isNotifying()) {
        NotificationCenter::defaultCenter().post(kReachabilityChangedNotification, Value(ObjectRef(monitor)));
      }
    });
  }
}

void Reachability::resetForTesting() {
  Route& r = route();
  std::lock_guard lock(r.mutex);
  r.status = kDefaultStatus;
  r.flags = kDefaultFlags;
  for (auto& weak : r.notifying) {
    if (auto m = std::static_pointer_cast<Reachability>(weak.lock())) m->notifying_ = false;
  }
  r.notifying.clear();
}

}  // namespace vx
