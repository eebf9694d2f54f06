#include "VXModuleManager/VXNotifyService.h"

#include <algorithm>

#include "vx/sys/NotificationCenter.h"

void VXNotifyService::registResponder(const vx::ObjectRef& responder, vx::Selector notify) {
  if (!responder || !notify || !responder->respondsTo(notify)) return;
  std::lock_guard lock(mutex_);
  auto& table = notifyResponderDic_[std::string(notify.name())];
  // Drop the dead while here; a responder appears once.
  table.erase(std::remove_if(table.begin(), table.end(), [](const auto& w) { return w.expired(); }), table.end());
  for (const auto& weak : table)
    if (weak.lock() == responder) return;
  table.push_back(responder);
}

void VXNotifyService::unregistResponder(const vx::ObjectRef& responder, vx::Selector notify) {
  if (!notify) return;
  std::lock_guard lock(mutex_);
  auto it = notifyResponderDic_.find(notify.name());
  if (it == notifyResponderDic_.end()) return;
  auto& table = it->second;
  table.erase(std::remove_if(table.begin(), table.end(),
                             [&](const auto& w) { return w.expired() || w.lock() == responder; }),
              table.end());
}

std::size_t VXNotifyService::responderCount(vx::Selector notify) const {
  std::lock_guard lock(mutex_);
  auto it = notifyResponderDic_.find(notify ? notify.name() : std::string_view());
  if (it == notifyResponderDic_.end()) return 0;
  return static_cast<std::size_t>(
      std::count_if(it->second.begin(), it->second.end(), [](const auto& w) { return !w.expired(); }));
}

void VXNotifyService::triggerNotify(vx::Selector notify, const vx::Value& userInfo) {
  if (!notify) return;
  std::vector<vx::ObjectRef> snapshot;
  {
    std::lock_guard lock(mutex_);
    auto it = notifyResponderDic_.find(notify.name());
    if (it == notifyResponderDic_.end()) return;
    for (const auto& weak : it->second)
      if (auto responder = weak.lock()) snapshot.push_back(std::move(responder));
  }
  // Called outside the lock: a responder may register or trigger in turn.
  for (const auto& responder : snapshot)
    if (responder->respondsTo(notify)) vx::send(responder, notify, {userInfo});
}

void VXNotifyService::triggerNotify(vx::Selector notify, const vx::Value& userInfo,
                                    const vx::Value& postNotification) {
  triggerNotify(notify, userInfo);
  if (postNotification.isString() && !postNotification.asString().empty()) {
    vx::NotificationCenter::defaultCenter().post(postNotification.asString(), userInfo, {});
  }
}
