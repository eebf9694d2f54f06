#pragma once
// Root of the objects that take part in the dynamic side of the runtime:
// class identity (classInfo, isKindOf, conformsTo, respondsTo), the hooks of
// message forwarding, values associated with an object, hooks that run when
// it is destroyed, and key-value coding and observing.
//
// Everything beyond the vtable, the shared-ownership link and one pointer is
// allocated on first use, so an object that never touches the dynamic side
// pays nothing for it.
//
// Declaring a class for the runtime (see Class.h):
//
//   class VXFoo : public vx::Object {
//     VX_DECLARE_CLASS(VXFoo, vx::Object)
//    public:
//     static void defineClass(vx::ClassBuilder<VXFoo>& c) { c.method("start", &VXFoo::start); }
//     void start();
//   };

#include <atomic>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "vx/runtime/Protocol.h"
#include "vx/runtime/Selector.h"
#include "vx/runtime/Value.h"

namespace vx {

class ClassInfo;

namespace detail {
struct ObjectExtras;
class ObserverList;
}  // namespace detail

// Told about a change of an observed key path: the observed object, the value
// before the change and the value after it.
using KeyValueObserver = std::function<void(Object& object, const Value& oldValue, const Value& newValue)>;

// One registration made by Object::observe. Copyable; removing it through any
// copy ends the registration, removing it again (or after the observed object
// has gone) does nothing.
class ObservationToken {
 public:
  ObservationToken() = default;
  void remove();
  bool isActive() const;

 private:
  friend class Object;
  ObservationToken(std::weak_ptr<detail::ObserverList> list, std::uint64_t id)
      : list_(std::move(list)), id_(id) {}
  std::weak_ptr<detail::ObserverList> list_;
  std::uint64_t id_ = 0;
};

using DestroyHookId = std::uint64_t;

class Object : public std::enable_shared_from_this<Object> {
 public:
  Object() noexcept = default;
  // A copy shares nothing of the dynamic side: associations, destroy hooks
  // and observers belong to one object.
  Object(const Object&) noexcept : std::enable_shared_from_this<Object>() {}
  Object& operator=(const Object&) noexcept { return *this; }
  // Runs the destroy hooks, then releases the associated values.
  virtual ~Object();

  // ---- Class identity (a class overriding isKindOf or conformsTo adds
  // `using Object::isKindOf;` / `using Object::conformsTo;` to keep the typed
  // forms visible)

  static const ClassInfo& staticClass();
  // Overridden by VX_DECLARE_CLASS; a class without it reports its nearest
  // declared ancestor.
  virtual const ClassInfo& classInfo() const noexcept;
  virtual std::string_view className() const;
  virtual bool isKindOf(const ClassInfo& cls) const;
  template <class T>
  bool isKindOf() const {
    return isKindOf(T::staticClass());
  }
  bool isMemberOf(const ClassInfo& cls) const noexcept;
  virtual bool conformsTo(ProtocolId protocol) const;
  template <class I>
  bool conformsTo() const {
    return conformsTo(protocolOf<I>());
  }
  // Whether a send of the selector finds a method (after the class's
  // resolve hook); forwarding is not consulted, as proxies answer for their
  // targets themselves.
  virtual bool respondsTo(Selector selector) const;
  virtual bool isProxy() const { return false; }
  // "<ClassName: 0x...>"
  virtual std::string description() const;

  // ---- Message forwarding (the send itself is in Message.h)

  // Asked first when a send finds no method: a non-null answer receives the
  // message instead.
  virtual ObjectRef forwardingTarget(Selector selector);
  // The last step of a send that nobody handled. The default reports the
  // message through the process-wide handler (Message.h) and answers null;
  // proxies override it to answer null quietly.
  virtual Value unrecognizedSelector(Selector selector, const Array& args);

  // ---- Associated values, keyed by address (callers use the address of a
  // static constant, never text: two equal texts at different addresses are
  // different keys).

  // A null key is ignored; a null value removes the entry.
  void setAssociated(const void* key, Value value);
  // Stores a WeakProxy of the object; reading the entry answers that proxy,
  // whose target() is null once the object has gone. A null object removes.
  void setWeakAssociated(const void* key, const ObjectRef& object);
  // The stored value (the proxy for weak entries); null when absent.
  Value associated(const void* key) const;
  template <class T>
  std::shared_ptr<T> associatedObject(const void* key) const {
    return associated(key).asObjectOf<T>();
  }
  // Removes every associated value, whoever set it.
  void removeAllAssociated();

  // ---- Destroy hooks: run in the destructor, in the order they were added,
  // on the destroying thread. The object is already partly destroyed then, so
  // a hook must not use it; hooks serve dealloc watchers and cleanup of
  // registrations that name the object.

  DestroyHookId addDestroyHook(std::function<void()> hook);
  void removeDestroyHook(DestroyHookId id);

  // ---- Key-value coding through the class's property table (Class.h).
  // "a.b" reads b of the object (or dictionary) found under a.

  Value valueForKey(std::string_view key) const;
  Value valueForKeyPath(std::string_view keyPath) const;
  // False when there is no writable property of that name.
  bool setValueForKey(std::string_view key, const Value& value);
  bool setValueForKeyPath(std::string_view keyPath, const Value& value);

  // ---- Key-value observing. The code that writes a property's storage
  // announces the change: typed setters use setObserved or changeValues;
  // setValueForKey announces for properties bound to a data member.
  //
  // A dotted key path is reported when its first key changes on this object;
  // changes further down the path are not tracked.
  //
  // With an owner, a second registration of the same owner for the same key
  // path does nothing and answers the first registration's token.
  ObservationToken observe(std::string_view keyPath, KeyValueObserver observer, const void* owner = nullptr);
  void removeObservers(std::string_view keyPath);
  void removeObserver(const void* owner, std::string_view keyPath);

  // Announce a change; observers are called from didChangeValueForKey, on the
  // calling thread, with the values read before and after. Announcements of
  // one object are expected from one thread at a time.
  void willChangeValueForKey(std::string_view key);
  void didChangeValueForKey(std::string_view key);

  template <class Field, class V>
  void setObserved(std::string_view key, Field& field, V&& value) {
    willChangeValueForKey(key);
    field = std::forward<V>(value);
    didChangeValueForKey(key);
  }
  // will-change for each key in order, the change, did-change in reverse order.
  template <class Fn>
  void changeValues(std::initializer_list<std::string_view> keys, Fn&& change) {
    for (auto key : keys) willChangeValueForKey(key);
    std::forward<Fn>(change)();
    for (auto it = std::rbegin(keys); it != std::rend(keys); ++it) didChangeValueForKey(*it);
  }

 protected:
  // Key-value coding of keys the class has no property for: null, and no write.
  virtual Value valueForUndefinedKey(std::string_view key) const;
  virtual bool setValueForUndefinedKey(std::string_view key, const Value& value);

 private:
  detail::ObjectExtras* extras() const noexcept { return extras_.load(std::memory_order_acquire); }
  detail::ObjectExtras& ensureExtras() const;

  mutable std::atomic<detail::ObjectExtras*> extras_{nullptr};
};

}  // namespace vx
