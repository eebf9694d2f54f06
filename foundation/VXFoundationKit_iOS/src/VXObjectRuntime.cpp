#include "VXFoundationKit_iOS/VXObjectRuntime.h"

#include <algorithm>
#include <vector>

#include "VXFoundationKit_iOS/VXWeakProxy.h"
#include "vx/runtime/Message.h"
#include "vx/runtime/ValueArchive.h"
#include "vx/sys/Clock.h"
#include "vx/sys/RunLoop.h"

namespace {

// Keys of the helpers' own associations (their addresses are the keys).
const char kVXObserverBlockDicKey = 0;
const char kVXThrottleRecordKey = 0;

// Block observers of one object by key path, with the registrations that
// feed them.
class VXKVOBlockObserverTable : public vx::Object {
  VX_DECLARE_CLASS(VXKVOBlockObserverTable, vx::Object)
 public:
  struct Entry {
    std::shared_ptr<VXKVOBlockObserver> observer;
    vx::ObservationToken token;
  };
  std::map<std::string, std::vector<Entry>, std::less<>> byKeyPath;
};

// Last immediate runs and pending deferred runs of one object.
class VXThrottleRecord : public vx::Object {
  VX_DECLARE_CLASS(VXThrottleRecord, vx::Object)
 public:
  struct Pending {
    vx::Selector selector;
    std::optional<vx::Value> object;
    vx::TimerHandle timer;
  };
  ~VXThrottleRecord() override {
    for (auto& p : pending) p.timer.cancel();
  }
  std::map<std::string, vx::Clock::TimePoint, std::less<>> lastRun;
  std::vector<Pending> pending;
};

template <class T>
std::shared_ptr<T> ensureAssociated(vx::Object& object, const void* key) {
  auto existing = object.associatedObject<T>(key);
  if (existing) return existing;
  auto created = std::make_shared<T>();
  object.setAssociated(key, vx::Value(created));
  return created;
}

void callWithObject(vx::Object& receiver, vx::Selector selector, const std::optional<vx::Value>& object) {
  if (object) {
    vx::send(receiver, selector, vx::Array{*object});
  } else {
    vx::send(receiver, selector);
  }
}

}  // namespace

// ---- Associations

void vx_setAssociate(vx::Object& object, vx::Value value, const void* key) {
  if (key) object.setAssociated(key, std::move(value));
}

void vx_setAssociate(vx::Object& object, vx::Value value, const std::string& key) {
  object.setAssociated(&key, std::move(value));
}

void vx_setWeakAssociate(vx::Object& object, const vx::ObjectRef& value, const void* key) {
  if (!key) return;
  object.setAssociated(key, value ? vx::Value(VXWeakProxy::proxyWithTarget(value)) : vx::Value());
}

void vx_setWeakAssociate(vx::Object& object, const vx::ObjectRef& value, const std::string& key) {
  vx_setWeakAssociate(object, value, static_cast<const void*>(&key));
}

vx::Value vx_getAssociateWithKey(const vx::Object& object, const void* key) {
  return key ? object.associated(key) : vx::Value();
}

vx::Value vx_getAssociateWithStringKey(const vx::Object& object, const std::string& key) {
  return object.associated(&key);
}

void vx_removeAllAssociate(vx::Object& object) { object.removeAllAssociated(); }

// ---- Class queries

std::string vx_className(const vx::Object& object) { return std::string(object.className()); }
std::string vx_className(const vx::ClassInfo& cls) { return cls.name(); }
const vx::ClassInfo* vx_superClass(const vx::ClassInfo& cls) { return cls.superclass(); }

std::optional<vx::Value> vx_deepCopy(const vx::Value& value) {
  auto archived = vx::archiveValue(value);
  if (!archived) return std::nullopt;
  auto copy = vx::unarchiveValue(archived.value());
  if (!copy) return std::nullopt;
  return std::move(copy).value();
}

// ---- Method exchange

bool vx_swizzleInstanceMethod(const vx::ClassInfo& cls, vx::Selector original, vx::Selector replacement) {
  return cls.exchangeMethods(original, replacement);
}

bool vx_swizzleClassMethod(const vx::ClassInfo& cls, vx::Selector original, vx::Selector replacement) {
  return cls.exchangeClassMethods(original, replacement);
}

bool vx_swizzleAddMethod(const vx::ClassInfo& cls, vx::Selector newSelector, const vx::ClassInfo& sourceClass,
                         vx::Selector sourceSelector) {
  auto method = sourceClass.findMethod(sourceSelector);
  if (!method || !newSelector) return false;
  return cls.addMethod(newSelector, *method);
}

// ---- Block observation

void vx_addObserverBlockForKeyPath(vx::Object& object, std::string_view keyPath, VXKVOBlock block) {
  if (keyPath.empty() || !block) return;
  auto table = ensureAssociated<VXKVOBlockObserverTable>(object, &kVXObserverBlockDicKey);
  auto observer = std::make_shared<VXKVOBlockObserver>(std::move(block));
  std::weak_ptr<VXKVOBlockObserver> weakObserver = observer;
  // The JSON null arrives as the null value, which is what "nil" is here.
  vx::ObservationToken token =
      object.observe(keyPath, [weakObserver](vx::Object& observed, const vx::Value& oldValue, const vx::Value& newValue) {
        if (auto o = weakObserver.lock()) o->observeValue(observed, oldValue, newValue);
      });
  auto it = table->byKeyPath.find(keyPath);
  if (it == table->byKeyPath.end()) it = table->byKeyPath.emplace(std::string(keyPath), std::vector<VXKVOBlockObserverTable::Entry>{}).first;
  it->second.push_back({std::move(observer), std::move(token)});
}

void vx_removeObserverBlockForKeyPath(vx::Object& object, std::string_view keyPath) {
  auto table = object.associatedObject<VXKVOBlockObserverTable>(&kVXObserverBlockDicKey);
  if (!table) return;
  auto it = table->byKeyPath.find(keyPath);
  if (it == table->byKeyPath.end()) return;
  for (auto& entry : it->second) entry.token.remove();
  table->byKeyPath.erase(it);
}

// ---- Calling by name

vx::Value vx_performSelector(vx::Object& receiver, vx::Selector selector,
                             const std::map<std::int64_t, vx::Value>& objects) {
  if (!selector || !receiver.respondsTo(selector)) {
    throw VXSelectorNotFound("-[" + std::string(receiver.className()) + " " + std::string(selector.name()) +
                             "]:unrecognized selector sent to instance");
  }
  vx::Array args;
  args.reserve(objects.size());
  for (const auto& [position, object] : objects) args.push_back(object);  // keys ascending
  return vx::send(receiver, selector, args);
}

// ---- Throttling

void vx_debounce(const vx::ObjectRef& receiver, vx::Selector selector, const std::optional<vx::Value>& object,
                 double duration) {
  if (!receiver || !selector) return;
  auto record = ensureAssociated<VXThrottleRecord>(*receiver, &kVXThrottleRecordKey);
  auto& pending = record->pending;
  pending.erase(std::remove_if(pending.begin(), pending.end(),
                               [&](VXThrottleRecord::Pending& p) {
                                 if (p.selector != selector || p.object != object) return false;
                                 p.timer.cancel();
                                 return true;
                               }),
                pending.end());
  std::weak_ptr<vx::Object> weakReceiver = receiver;
  std::weak_ptr<VXThrottleRecord> weakRecord = record;
  vx::TimerHandle timer = vx::RunLoop::current().schedule(
      vx::durationFromSeconds(std::max(0.0, duration)),
      [weakReceiver, weakRecord, selector, object](const vx::TimerHandle& self) {
        if (auto r = weakRecord.lock()) {
          std::erase_if(r->pending, [&](const VXThrottleRecord::Pending& p) { return p.timer == self; });
        }
        if (auto target = weakReceiver.lock()) callWithObject(*target, selector, object);
      });
  pending.push_back({selector, object, std::move(timer)});
}

void vx_throttle(const vx::ObjectRef& receiver, vx::Selector selector, const std::optional<vx::Value>& object,
                 double duration) {
  if (!receiver || !selector) return;
  auto record = ensureAssociated<VXThrottleRecord>(*receiver, &kVXThrottleRecordKey);
  auto now = vx::Clock::shared()->now();
  auto last = record->lastRun.find(selector.name());
  if (last != record->lastRun.end() && now - last->second < vx::durationFromSeconds(duration)) {
    // The deferred run does not count as an immediate run.
    vx_debounce(receiver, selector, object, duration);
    return;
  }
  record->lastRun[std::string(selector.name())] = now;
  callWithObject(*receiver, selector, object);
}
