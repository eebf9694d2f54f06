#pragma once
// Notifications between the application and its extension processes. A name
// posted here reaches every process of the same sandbox that registered for
// it (the posting process included); there it is re-posted on the local
// default notification center, with no object and no user info, so local
// observers receive it like any other notification.
//
// Delivery: a cross-process notification arrives on the receiving
// notifier's thread and is re-posted from there, first as the carrier
// "VXDarwinNotificationName" (user info {"VXDarwinNotificationUserInfoKey":
// name}) and then, by the center's own observer of the carrier, under its
// own name. Names are signals, never data: any process of the user may post.

#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>

#include "vx/sys/NotificationCenter.h"

namespace vx {
class CrossProcessNotifier;
}

inline constexpr const char* kVXDarwinNotificationName = "VXDarwinNotificationName";
inline constexpr const char* kVXDarwinNotificationUserInfoKey = "VXDarwinNotificationUserInfoKey";

class VXDarwinNotificationCenter {
  struct Passkey {};

 public:
  // The one center, created on first use.
  static const std::shared_ptr<VXDarwinNotificationCenter>& defaultCenter();

  explicit VXDarwinNotificationCenter(Passkey);
  // Stops observing the carrier and removes every cross-process
  // registration it made.
  ~VXDarwinNotificationCenter();
  VXDarwinNotificationCenter(const VXDarwinNotificationCenter&) = delete;
  VXDarwinNotificationCenter& operator=(const VXDarwinNotificationCenter&) = delete;

  // Adds `observer` (held weakly) as a local observer of `name` from any
  // sender, calling `handler` (a member function of T taking the
  // notification), and registers for the cross-process notification of
  // that name.
  template <class T, class F>
  void addObserver(const std::shared_ptr<T>& observer, F handler, std::string name) {
    if (!observer || name.empty()) return;
    registerName(name);
    vx::NotificationCenter::defaultCenter().addObserver(observer, name, std::move(handler));
  }
  // The same for a block; the token ends the local observation.
  [[nodiscard]] vx::ObserverToken addObserver(std::string name, vx::NotificationBlock block);

  // Posts `name` to all processes; an empty name is ignored.
  void postNotificationName(std::string_view name);

  // Ends local observations only: the cross-process registration stays
  // until the center is released, so later notifications of the name are
  // still re-posted locally (reaching no one).
  template <class T>
  void removeObserver(const T* observer, std::string_view name = {}) {
    vx::NotificationCenter::defaultCenter().removeObserver(observer, name);
  }

  // Whether the center holds a cross-process registration for `name`.
  bool isRegistered(std::string_view name) const;

  // Tests: drops every cross-process registration and the notifier, so the
  // next use starts over in the current sandbox.
  void resetForTesting();

 private:
  struct Link;
  void registerName(const std::string& name);
  // The link of the current sandbox (made when missing), or null when no
  // sandbox is set or it cannot listen. Called under mutex_.
  std::shared_ptr<Link> linkLocked();

  mutable std::mutex mutex_;
  std::set<std::string, std::less<>> names_;
  std::shared_ptr<Link> link_;
  vx::ObserverToken carrierObserver_;
};
