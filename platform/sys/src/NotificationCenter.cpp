#include "vx/sys/NotificationCenter.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "vx/runtime/Object.h"

namespace vx {
namespace detail {
namespace {

// The sender an observer asked for. Object references are held weakly so an
// observer never keeps a sender alive.
class SenderFilter {
 public:
  explicit SenderFilter(Value object) {
    if (object.isObject()) {
      weakObject_ = object.asObject();
      isObject_ = true;
    } else {
      value_ = std::move(object);
    }
  }

  bool matches(const Value& sender) const {
    if (isObject_) {
      ObjectRef wanted = weakObject_.lock();
      return wanted && sender.isObject() && sender.asObject() == wanted;
    }
    return value_.isNull() || value_ == sender;
  }

 private:
  Value value_;
  std::weak_ptr<Object> weakObject_;
  bool isObject_ = false;
};

}  // namespace

// One observer. The gate (mutex, running list, removed flag) lets removal
// wait for calls in progress on other threads without holding the center's
// lock while any block runs.
struct Registration {
  using Call = std::function<void(void*, const Notification&)>;

  Registration(std::uint64_t id, std::string name, Value object, NotificationExecutor executor, Call call)
      : id(id), name(std::move(name)), filter(std::move(object)), executor(std::move(executor)), call(std::move(call)) {}

  const std::uint64_t id;
  const std::string name;
  const SenderFilter filter;
  const NotificationExecutor executor;
  const Call call;
  std::weak_ptr<void> owner;      // member observers only
  const void* ownerKey = nullptr;  // identity of the owner, for removal by owner

  std::mutex gate;
  std::condition_variable idle;
  std::vector<std::thread::id> running;  // threads inside `call` right now
  bool removed = false;

  bool hasOwner() const noexcept { return ownerKey != nullptr; }
};

using RegistrationPtr = std::shared_ptr<Registration>;

class NotificationState {
 public:
  RegistrationPtr add(std::string name, Value object, NotificationExecutor executor, Registration::Call call,
                      std::weak_ptr<void> owner, const void* ownerKey) {
    std::lock_guard lock(mutex_);
    auto reg = std::make_shared<Registration>(++lastId_, std::move(name), std::move(object), std::move(executor),
                                              std::move(call));
    reg->owner = std::move(owner);
    reg->ownerKey = ownerKey;
    auto& list = listFor(reg->name);
    // Owners that are gone would otherwise linger until the next post of
    // this name; repeated registrations clean up after themselves here.
    std::erase_if(list, [this](const RegistrationPtr& r) {
      if (!r->hasOwner() || !r->owner.expired()) return false;
      byId_.erase(r->id);
      return true;
    });
    list.push_back(reg);
    byId_.emplace(reg->id, reg);
    return reg;
  }

  // Unlinks the registration; answers it so the caller can close its gate.
  RegistrationPtr unlink(std::uint64_t id) {
    std::lock_guard lock(mutex_);
    auto it = byId_.find(id);
    if (it == byId_.end()) return nullptr;
    RegistrationPtr reg = it->second;
    byId_.erase(it);
    eraseFromList(reg);
    return reg;
  }

  std::vector<RegistrationPtr> unlinkOwned(const void* key, std::string_view name) {
    std::lock_guard lock(mutex_);
    std::vector<RegistrationPtr> out;
    for (auto it = byId_.begin(); it != byId_.end();) {
      const RegistrationPtr& reg = it->second;
      if (reg->ownerKey == key && (name.empty() || reg->name == name)) {
        eraseFromList(reg);
        out.push_back(reg);
        it = byId_.erase(it);
      } else {
        ++it;
      }
    }
    return out;
  }

  // The observers of `name` and of all names, in registration order.
  std::vector<RegistrationPtr> snapshot(const std::string& name) {
    std::lock_guard lock(mutex_);
    const std::vector<RegistrationPtr>* named = nullptr;
    if (!name.empty()) {
      auto it = byName_.find(name);
      if (it != byName_.end()) named = &it->second;
    }
    if (!named || named->empty()) return everyName_;
    if (everyName_.empty()) return *named;
    std::vector<RegistrationPtr> merged;
    merged.reserve(named->size() + everyName_.size());
    std::merge(named->begin(), named->end(), everyName_.begin(), everyName_.end(), std::back_inserter(merged),
               [](const RegistrationPtr& a, const RegistrationPtr& b) { return a->id < b->id; });
    return merged;
  }

 private:
  std::vector<RegistrationPtr>& listFor(const std::string& name) {
    return name.empty() ? everyName_ : byName_[name];
  }

  void eraseFromList(const RegistrationPtr& reg) {
    if (reg->name.empty()) {
      std::erase(everyName_, reg);
      return;
    }
    auto it = byName_.find(reg->name);
    if (it == byName_.end()) return;
    std::erase(it->second, reg);
    if (it->second.empty()) byName_.erase(it);
  }

  std::mutex mutex_;
  std::uint64_t lastId_ = 0;
  std::unordered_map<std::string, std::vector<RegistrationPtr>> byName_;
  std::vector<RegistrationPtr> everyName_;
  std::unordered_map<std::uint64_t, RegistrationPtr> byId_;
};

namespace {

// Marks the registration removed and waits until no other thread is inside
// its block. Calls on this thread (a block removing itself) do not block.
void closeGate(Registration& reg) {
  const auto self = std::this_thread::get_id();
  std::unique_lock lock(reg.gate);
  reg.removed = true;
  reg.idle.wait(lock, [&] {
    return std::all_of(reg.running.begin(), reg.running.end(), [&](std::thread::id t) { return t == self; });
  });
}

// Calls one observer, unless it was removed or its owner is gone.
void deliver(NotificationState& state, const RegistrationPtr& reg, const Notification& n) {
  std::shared_ptr<void> owner;
  if (reg->hasOwner()) {
    owner = reg->owner.lock();
    if (!owner) {
      if (auto unlinked = state.unlink(reg->id)) {
        std::lock_guard lock(unlinked->gate);
        unlinked->removed = true;
      }
      return;
    }
  }
  const auto self = std::this_thread::get_id();
  {
    std::lock_guard lock(reg->gate);
    if (reg->removed) return;
    reg->running.push_back(self);
  }
  // Leaves the gate even if the block throws, so removal never hangs.
  struct Leave {
    Registration& reg;
    std::thread::id self;
    ~Leave() {
      std::lock_guard lock(reg.gate);
      reg.running.erase(std::find(reg.running.begin(), reg.running.end(), self));
      reg.idle.notify_all();
    }
  } leave{*reg, self};
  reg->call(owner.get(), n);
}

}  // namespace
}  // namespace detail

ObserverToken::ObserverToken(ObserverToken&& other) noexcept
    : state_(std::move(other.state_)), id_(std::exchange(other.id_, 0)) {}

ObserverToken& ObserverToken::operator=(ObserverToken&& other) noexcept {
  if (this != &other) {
    remove();
    state_ = std::move(other.state_);
    id_ = std::exchange(other.id_, 0);
  }
  return *this;
}

void ObserverToken::remove() {
  const std::uint64_t id = std::exchange(id_, 0);
  auto state = state_.lock();
  state_.reset();
  if (id == 0 || !state) return;
  if (auto reg = state->unlink(id)) detail::closeGate(*reg);
}

NotificationCenter::NotificationCenter() : state_(std::make_shared<detail::NotificationState>()) {}

NotificationCenter::~NotificationCenter() = default;

NotificationCenter& NotificationCenter::defaultCenter() {
  static NotificationCenter center;
  return center;
}

ObserverToken NotificationCenter::addObserver(std::string name, Value object, NotificationExecutor executor,
                                              NotificationBlock block) {
  if (!block) return {};
  auto reg = state_->add(
      std::move(name), std::move(object), std::move(executor),
      [b = std::move(block)](void*, const Notification& n) { b(n); }, {}, nullptr);
  return ObserverToken(state_, reg->id);
}

void NotificationCenter::addOwnedObserver(std::weak_ptr<void> owner, const void* key, std::string name, Value object,
                                          NotificationExecutor executor,
                                          std::function<void(void*, const Notification&)> call) {
  state_->add(std::move(name), std::move(object), std::move(executor), std::move(call), std::move(owner), key);
}

void NotificationCenter::removeOwnedObservers(const void* key, std::string_view name) {
  for (auto& reg : state_->unlinkOwned(key, name)) detail::closeGate(*reg);
}

void NotificationCenter::post(const Notification& notification) {
  auto observers = state_->snapshot(notification.name);
  std::shared_ptr<const Notification> queued;  // one copy shared by all executor deliveries
  for (const auto& reg : observers) {
    if (!reg->filter.matches(notification.object)) continue;
    if (!reg->executor) {
      detail::deliver(*state_, reg, notification);
      continue;
    }
    if (!queued) queued = std::make_shared<const Notification>(notification);
    // The task keeps the center's state alive: a delivery queued before the
    // center went away still finds its registration (removed or not).
    reg->executor([state = state_, reg, queued] { detail::deliver(*state, reg, *queued); });
  }
}

}  // namespace vx
