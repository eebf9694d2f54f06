#pragma once
// In-process notifications: a name, an optional sender object and a user-info
// dictionary, delivered to every observer registered for that name.
//
// Delivery rules:
// - post() may be called from any thread. Observers are called synchronously
//   on the posting thread, in registration order, unless they were registered
//   with an executor, in which case each delivery is handed to that executor
//   (a queue, the main run loop) and runs there.
// - An observer registered with an empty name receives every notification.
// - An observer registered with a sender object receives only notifications
//   posted with an equal object (objects compare by identity). A sender that
//   is an object reference is held weakly: once it is gone, the observer
//   matches nothing.
// - Observers may add and remove observers (including themselves) while a
//   notification is delivered; the center takes a snapshot under its lock and
//   calls the observers outside it. Observers added during a delivery do not
//   receive that notification.
//
// Removal guarantee: once removeObserver() (or the token's destructor)
// returns, the observer's block is not running on any other thread and will
// never be called again, including deliveries already handed to an executor.
// Removal therefore waits for a call in progress on another thread to finish;
// a block removing itself (on its own thread) does not wait. Do not remove an
// observer while holding a lock that its block may take on another thread.
//
// Member observers are tied to an owner held weakly: once the owner is gone
// the observer is skipped and dropped, never called. While a member observer
// runs, the center holds the owner alive.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "vx/runtime/Value.h"

namespace vx {

struct Notification {
  std::string name;
  Value object;
  Dictionary userInfo;
};

using NotificationBlock = std::function<void(const Notification&)>;
// Runs a task elsewhere (a serial queue, the main run loop). An observer with
// an executor has each delivery handed to it instead of running on the
// posting thread.
using NotificationExecutor = std::function<void(std::function<void()>)>;

namespace detail {
class NotificationState;
}

// Keeps a block observer registered; removing it when destroyed or when
// remove() is called. Move-only.
class ObserverToken {
 public:
  ObserverToken() = default;
  ~ObserverToken() { remove(); }
  ObserverToken(ObserverToken&& other) noexcept;
  ObserverToken& operator=(ObserverToken&& other) noexcept;
  ObserverToken(const ObserverToken&) = delete;
  ObserverToken& operator=(const ObserverToken&) = delete;

  // Removes the observer (see the removal guarantee above). Idempotent.
  void remove();
  // True while the token still refers to a registration.
  bool isRegistered() const noexcept { return id_ != 0; }

 private:
  friend class NotificationCenter;
  ObserverToken(std::weak_ptr<detail::NotificationState> state, std::uint64_t id) noexcept
      : state_(std::move(state)), id_(id) {}

  std::weak_ptr<detail::NotificationState> state_;
  std::uint64_t id_ = 0;
};

class NotificationCenter {
 public:
  NotificationCenter();
  ~NotificationCenter();
  NotificationCenter(const NotificationCenter&) = delete;
  NotificationCenter& operator=(const NotificationCenter&) = delete;

  // The process-wide center.
  static NotificationCenter& defaultCenter();

  // Block observer. `object` null means any sender; `executor` empty means
  // the posting thread. The returned token removes the observer when
  // destroyed, so keep it for as long as the observer should stay.
  [[nodiscard]] ObserverToken addObserver(std::string name, Value object, NotificationExecutor executor,
                                          NotificationBlock block);
  [[nodiscard]] ObserverToken addObserver(std::string name, NotificationBlock block) {
    return addObserver(std::move(name), Value(), NotificationExecutor(), std::move(block));
  }

  // Member observer tied to `owner` (held weakly). `handler` is a member
  // function pointer of T taking (const Notification&), or any callable
  // taking (T&, const Notification&). Removed with removeObserver(owner...)
  // or by the owner's end.
  template <class T, class F,
            class = std::enable_if_t<std::is_invocable_v<F&, T&, const Notification&>>>
  void addObserver(const std::shared_ptr<T>& owner, std::string name, F handler, Value object = {},
                   NotificationExecutor executor = {}) {
    if (!owner) return;
    addOwnedObserver(std::weak_ptr<void>(owner), ownerKey(owner.get()), std::move(name), std::move(object),
                     std::move(executor), [h = std::move(handler)](void* self, const Notification& n) mutable {
                       std::invoke(h, *static_cast<T*>(self), n);
                     });
  }

  // Removes the member observers of `owner`: all of them, or those
  // registered for `name`. Pass the owner as any pointer to the same object.
  template <class T>
  void removeObserver(const T* owner, std::string_view name = {}) {
    if (owner) removeOwnedObservers(ownerKey(owner), name);
  }
  void removeObserver(ObserverToken& token) { token.remove(); }

  // Delivers to the matching observers (see the rules above).
  void post(const Notification& notification);
  void post(std::string name, Value object = {}, Dictionary userInfo = {}) {
    post(Notification{std::move(name), std::move(object), std::move(userInfo)});
  }

 private:
  template <class T>
  static const void* ownerKey(const T* p) noexcept {
    // The most-derived address, so a base-class `this` finds what was
    // registered through a pointer to the derived type.
    if constexpr (std::is_polymorphic_v<T>) {
      return dynamic_cast<const void*>(p);
    } else {
      return static_cast<const void*>(p);
    }
  }

  void addOwnedObserver(std::weak_ptr<void> owner, const void* key, std::string name, Value object,
                        NotificationExecutor executor, std::function<void(void*, const Notification&)> call);
  void removeOwnedObservers(const void* key, std::string_view name);

  std::shared_ptr<detail::NotificationState> state_;
};

}  // namespace vx
