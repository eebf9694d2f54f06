#include "vx/runtime/Object.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "vx/runtime/Class.h"
#include "vx/runtime/Message.h"
#include "vx/runtime/Proxy.h"

namespace vx {

namespace detail {

// Registrations of key-value observers on one object. Shared with the
// tokens (weakly), so a token outliving the object finds nothing to remove.
class ObserverList {
 public:
  struct Entry {
    std::uint64_t id;
    std::string keyPath;
    std::string firstKey;
    const void* owner;
    std::shared_ptr<const KeyValueObserver> callback;
    std::vector<Value> pendingOld;  // values read at will-change, one per open announcement
  };

  std::mutex mutex;
  std::vector<Entry> entries;
  std::uint64_t nextId = 1;

  void remove(std::uint64_t id) {
    std::lock_guard lock(mutex);
    std::erase_if(entries, [id](const Entry& e) { return e.id == id; });
  }
  bool contains(std::uint64_t id) {
    std::lock_guard lock(mutex);
    return std::any_of(entries.begin(), entries.end(), [id](const Entry& e) { return e.id == id; });
  }
};

// The dynamic side of one object, made on first use.
struct ObjectExtras {
  std::mutex mutex;
  std::unordered_map<const void*, Value> associations;
  std::vector<std::pair<DestroyHookId, std::function<void()>>> destroyHooks;
  DestroyHookId nextHookId = 1;
  std::shared_ptr<ObserverList> observers;
};

}  // namespace detail

namespace {

std::string_view firstKeyOf(std::string_view keyPath) { return keyPath.substr(0, keyPath.find('.')); }

// Splits "a.b.c" into "a" and "b.c" (the rest is empty without a dot).
std::pair<std::string_view, std::string_view> splitFirst(std::string_view keyPath) {
  auto dot = keyPath.find('.');
  if (dot == std::string_view::npos) return {keyPath, {}};
  return {keyPath.substr(0, dot), keyPath.substr(dot + 1)};
}

}  // namespace

// ---- Lifetime

Object::~Object() {
  detail::ObjectExtras* x = extras();
  if (!x) return;
  // Hooks run while the table is still in place, so a hook (or a value
  // released below) that touches the associations finds them rather than
  // making a second table. A hook added by a hook runs too.
  for (;;) {
    std::vector<std::pair<DestroyHookId, std::function<void()>>> hooks;
    {
      std::lock_guard lock(x->mutex);
      hooks.swap(x->destroyHooks);
    }
    if (hooks.empty()) break;
    for (auto& hook : hooks) {
      if (hook.second) hook.second();
    }
  }
  std::unordered_map<const void*, Value> released;
  {
    std::lock_guard lock(x->mutex);
    released.swap(x->associations);
  }
  released.clear();
  extras_.store(nullptr, std::memory_order_release);
  delete x;
}

detail::ObjectExtras& Object::ensureExtras() const {
  if (detail::ObjectExtras* x = extras()) return *x;
  auto* fresh = new detail::ObjectExtras;
  detail::ObjectExtras* expected = nullptr;
  if (extras_.compare_exchange_strong(expected, fresh, std::memory_order_acq_rel)) return *fresh;
  delete fresh;  // another thread was first
  return *expected;
}

// ---- Class identity

const ClassInfo& Object::staticClass() {
  // Never destroyed, like every class (see classInfoFor).
  static const ClassInfo& info = *new ClassInfo("Object", nullptr, [] { return std::make_shared<Object>(); });
  return info;
}

const ClassInfo& Object::classInfo() const noexcept { return staticClass(); }

std::string_view Object::className() const { return classInfo().name(); }

bool Object::isKindOf(const ClassInfo& cls) const { return classInfo().isSubclassOf(cls); }

bool Object::isMemberOf(const ClassInfo& cls) const noexcept { return &classInfo() == &cls; }

bool Object::conformsTo(ProtocolId protocol) const { return classInfo().conformsTo(protocol); }

bool Object::respondsTo(Selector selector) const { return classInfo().instancesRespondTo(selector); }

std::string Object::description() const {
  char address[2 + 2 * sizeof(void*) + 1];
  std::snprintf(address, sizeof address, "%p", static_cast<const void*>(this));
  return "<" + std::string(className()) + ": " + address + ">";
}

ObjectRef Object::forwardingTarget(Selector) { return nullptr; }

Value Object::unrecognizedSelector(Selector selector, const Array&) {
  reportUnrecognizedSelector({className(), selector, this});
  return Value();
}

// ---- Associations

void Object::setAssociated(const void* key, Value value) {
  if (!key) return;
  if (value.isNull() && !extras()) return;
  Value previous;  // released after the lock: its destructor may run any code
  detail::ObjectExtras& x = ensureExtras();
  std::lock_guard lock(x.mutex);
  auto it = x.associations.find(key);
  if (value.isNull()) {
    if (it == x.associations.end()) return;
    previous = std::move(it->second);
    x.associations.erase(it);
  } else if (it == x.associations.end()) {
    x.associations.emplace(key, std::move(value));
  } else {
    previous = std::exchange(it->second, std::move(value));
  }
}

void Object::setWeakAssociated(const void* key, const ObjectRef& object) {
  setAssociated(key, object ? Value(WeakProxy::proxyWithTarget(object)) : Value());
}

Value Object::associated(const void* key) const {
  detail::ObjectExtras* x = extras();
  if (!key || !x) return Value();
  std::lock_guard lock(x->mutex);
  auto it = x->associations.find(key);
  return it == x->associations.end() ? Value() : it->second;
}

void Object::removeAllAssociated() {
  detail::ObjectExtras* x = extras();
  if (!x) return;
  std::unordered_map<const void*, Value> released;
  std::lock_guard lock(x->mutex);
  released.swap(x->associations);
}

// ---- Destroy hooks

DestroyHookId Object::addDestroyHook(std::function<void()> hook) {
  if (!hook) return 0;
  detail::ObjectExtras& x = ensureExtras();
  std::lock_guard lock(x.mutex);
  DestroyHookId id = x.nextHookId++;
  x.destroyHooks.emplace_back(id, std::move(hook));
  return id;
}

void Object::removeDestroyHook(DestroyHookId id) {
  detail::ObjectExtras* x = extras();
  if (!x || id == 0) return;
  std::function<void()> released;
  std::lock_guard lock(x->mutex);
  for (auto it = x->destroyHooks.begin(); it != x->destroyHooks.end(); ++it) {
    if (it->first == id) {
      released = std::move(it->second);
      x->destroyHooks.erase(it);
      return;
    }
  }
}

// ---- Key-value coding

Value Object::valueForKey(std::string_view key) const {
  if (auto property = classInfo().findProperty(key); property && property->getter) return property->getter(*this);
  return valueForUndefinedKey(key);
}

Value Object::valueForKeyPath(std::string_view keyPath) const {
  auto [first, rest] = splitFirst(keyPath);
  Value current = valueForKey(first);
  while (!rest.empty()) {
    if (current.isObject()) {
      const ObjectRef& object = current.asObject();
      return object ? object->valueForKeyPath(rest) : Value();
    }
    if (!current.isDictionary()) return Value();
    auto [key, remaining] = splitFirst(rest);
    Value next = current[key];
    current = std::move(next);
    rest = remaining;
  }
  return current;
}

bool Object::setValueForKey(std::string_view key, const Value& value) {
  auto property = classInfo().findProperty(key);
  if (!property) return setValueForUndefinedKey(key, value);
  if (!property->setter) return false;
  if (!property->announcedBySetValue) return property->setter(*this, value);
  willChangeValueForKey(key);
  bool stored = property->setter(*this, value);
  didChangeValueForKey(key);
  return stored;
}

bool Object::setValueForKeyPath(std::string_view keyPath, const Value& value) {
  auto [first, rest] = splitFirst(keyPath);
  if (rest.empty()) return setValueForKey(first, value);
  ObjectRef target = valueForKey(first).asObject();
  return target && target->setValueForKeyPath(rest, value);
}

Value Object::valueForUndefinedKey(std::string_view) const { return Value(); }

bool Object::setValueForUndefinedKey(std::string_view, const Value&) { return false; }

// ---- Key-value observing

void ObservationToken::remove() {
  if (auto list = list_.lock()) list->remove(id_);
  list_.reset();
}

bool ObservationToken::isActive() const {
  auto list = list_.lock();
  return list && list->contains(id_);
}

ObservationToken Object::observe(std::string_view keyPath, KeyValueObserver observer, const void* owner) {
  if (keyPath.empty() || !observer) return {};
  std::shared_ptr<detail::ObserverList> list;
  {
    detail::ObjectExtras& x = ensureExtras();
    std::lock_guard lock(x.mutex);
    if (!x.observers) x.observers = std::make_shared<detail::ObserverList>();
    list = x.observers;
  }
  auto callback = std::make_shared<const KeyValueObserver>(std::move(observer));
  std::lock_guard lock(list->mutex);
  if (owner) {
    for (const auto& e : list->entries) {
      if (e.owner == owner && e.keyPath == keyPath) return ObservationToken(list, e.id);
    }
  }
  std::uint64_t id = list->nextId++;
  list->entries.push_back({id, std::string(keyPath), std::string(firstKeyOf(keyPath)), owner, std::move(callback), {}});
  return ObservationToken(list, id);
}

namespace {
std::shared_ptr<detail::ObserverList> observerListOf(detail::ObjectExtras* x) {
  if (!x) return nullptr;
  std::lock_guard lock(x->mutex);
  return x->observers;
}
}  // namespace

void Object::removeObservers(std::string_view keyPath) {
  auto list = observerListOf(extras());
  if (!list) return;
  std::lock_guard lock(list->mutex);
  std::erase_if(list->entries, [&](const auto& e) { return e.keyPath == keyPath; });
}

void Object::removeObserver(const void* owner, std::string_view keyPath) {
  auto list = observerListOf(extras());
  if (!list) return;
  std::lock_guard lock(list->mutex);
  std::erase_if(list->entries, [&](const auto& e) { return e.owner == owner && e.keyPath == keyPath; });
}

void Object::willChangeValueForKey(std::string_view key) {
  auto list = observerListOf(extras());
  if (!list) return;
  std::vector<std::pair<std::uint64_t, std::string>> watching;
  {
    std::lock_guard lock(list->mutex);
    for (const auto& e : list->entries) {
      if (e.firstKey == key) watching.emplace_back(e.id, e.keyPath);
    }
  }
  if (watching.empty()) return;
  // Old values are read outside the lock: getters are ordinary code.
  std::vector<Value> olds;
  olds.reserve(watching.size());
  for (const auto& w : watching) olds.push_back(valueForKeyPath(w.second));
  std::lock_guard lock(list->mutex);
  for (std::size_t i = 0; i < watching.size(); ++i) {
    for (auto& e : list->entries) {
      if (e.id == watching[i].first) e.pendingOld.push_back(std::move(olds[i]));
    }
  }
}

void Object::didChangeValueForKey(std::string_view key) {
  auto list = observerListOf(extras());
  if (!list) return;
  struct Call {
    std::shared_ptr<const KeyValueObserver> callback;
    std::string keyPath;
    Value oldValue;
  };
  std::vector<Call> calls;
  {
    std::lock_guard lock(list->mutex);
    // Only registrations present at will-change are told: one added in
    // between has no old value and waits for the next change.
    for (auto& e : list->entries) {
      if (e.firstKey != key || e.pendingOld.empty()) continue;
      calls.push_back({e.callback, e.keyPath, std::move(e.pendingOld.back())});
      e.pendingOld.pop_back();
    }
  }
  for (const auto& call : calls) {
    Value newValue = valueForKeyPath(call.keyPath);
    (*call.callback)(*this, call.oldValue, newValue);
  }
}

}  // namespace vx
