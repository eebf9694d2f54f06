#include "vx/runtime/Class.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>

namespace vx {

namespace {

// One lock for the method tables and hooks of all classes: a send walks the
// class chain under a single shared lock, and exchanges that touch two
// entries happen atomically. No user code runs while it is held; callers get
// shared pointers to methods and hooks and call them after release.
std::shared_mutex& runtimeLock() {
  static auto* lock = new std::shared_mutex;  // outlives every class
  return *lock;
}

template <class Table>
void swapOwnEntries(Table& table, const typename Table::mapped_type& implA,
                    const typename Table::mapped_type& implB, Selector a, Selector b) {
  table[a] = implB;
  table[b] = implA;
}

}  // namespace

struct ClassInfo::State {
  Factory factory;
  std::vector<ProtocolId> protocols;
  std::unordered_map<Selector, std::shared_ptr<const Method>> methods;
  std::unordered_map<Selector, std::shared_ptr<const ClassMethod>> classMethods;
  std::map<std::string, std::shared_ptr<const PropertyInfo>, std::less<>> properties;
  std::shared_ptr<const ResolveHook> resolveInstance;
  std::shared_ptr<const ResolveHook> resolveClass;
  std::shared_ptr<const InstanceForwarder> instanceForwarder;
  std::shared_ptr<const ClassForwarder> classForwarder;
};

ClassInfo::ClassInfo(std::string name, const ClassInfo* superclass, Factory factory)
    : name_(std::move(name)), superclass_(superclass), state_(std::make_unique<State>()) {
  state_->factory = std::move(factory);
}

ClassInfo::~ClassInfo() = default;

bool ClassInfo::isSubclassOf(const ClassInfo& other) const noexcept {
  for (const ClassInfo* c = this; c; c = c->superclass_) {
    if (c == &other) return true;
  }
  return false;
}

// ---- Instances

void ClassInfo::setFactory(Factory factory) const {
  std::unique_lock lock(runtimeLock());
  state_->factory = std::move(factory);
}

bool ClassInfo::canCreateInstance() const {
  std::shared_lock lock(runtimeLock());
  return static_cast<bool>(state_->factory);
}

ObjectRef ClassInfo::createInstance() const {
  Factory factory;
  {
    std::shared_lock lock(runtimeLock());
    factory = state_->factory;
  }
  return factory ? factory() : nullptr;
}

// ---- Protocols

void ClassInfo::addProtocol(ProtocolId protocol) const {
  if (!protocol) return;
  std::unique_lock lock(runtimeLock());
  auto& list = state_->protocols;
  if (std::find(list.begin(), list.end(), protocol) == list.end()) list.push_back(protocol);
}

std::vector<ProtocolId> ClassInfo::protocols() const {
  std::shared_lock lock(runtimeLock());
  return state_->protocols;
}

bool ClassInfo::conformsTo(ProtocolId protocol) const {
  if (!protocol) return false;
  std::vector<ProtocolId> adopted;
  {
    std::shared_lock lock(runtimeLock());
    for (const ClassInfo* c = this; c; c = c->superclass_) {
      adopted.insert(adopted.end(), c->state_->protocols.begin(), c->state_->protocols.end());
    }
  }
  return std::any_of(adopted.begin(), adopted.end(), [&](ProtocolId p) { return p.adopts(protocol); });
}

// ---- Instance methods

bool ClassInfo::addMethod(Selector selector, Method method) const {
  if (!selector || !method) return false;
  auto impl = std::make_shared<const Method>(std::move(method));
  std::unique_lock lock(runtimeLock());
  return state_->methods.try_emplace(selector, std::move(impl)).second;
}

void ClassInfo::setMethod(Selector selector, Method method) const {
  if (!selector || !method) return;
  auto impl = std::make_shared<const Method>(std::move(method));
  std::unique_lock lock(runtimeLock());
  state_->methods[selector] = std::move(impl);
}

bool ClassInfo::hasOwnMethod(Selector selector) const {
  std::shared_lock lock(runtimeLock());
  return state_->methods.count(selector) != 0;
}

std::shared_ptr<const Method> ClassInfo::findMethod(Selector selector) const {
  if (!selector) return nullptr;
  std::shared_lock lock(runtimeLock());
  for (const ClassInfo* c = this; c; c = c->superclass_) {
    const auto& table = c->state_->methods;
    if (auto it = table.find(selector); it != table.end()) return it->second;
  }
  return nullptr;
}

bool ClassInfo::exchangeMethods(Selector a, Selector b) const {
  if (!a || !b) return false;
  std::unique_lock lock(runtimeLock());
  std::shared_ptr<const Method> implA, implB;
  for (const ClassInfo* c = this; c && !(implA && implB); c = c->superclass_) {
    const auto& table = c->state_->methods;
    if (auto it = table.find(a); !implA && it != table.end()) implA = it->second;
    if (auto it = table.find(b); !implB && it != table.end()) implB = it->second;
  }
  if (!implA || !implB) return false;
  swapOwnEntries(state_->methods, implA, implB, a, b);
  return true;
}

bool ClassInfo::instancesRespondTo(Selector selector) const {
  if (!selector) return false;
  if (findMethod(selector)) return true;
  return resolveInstanceMethod(selector) && findMethod(selector);
}

// ---- Class-side methods and values

bool ClassInfo::addClassMethod(Selector selector, ClassMethod method) const {
  if (!selector || !method) return false;
  auto impl = std::make_shared<const ClassMethod>(std::move(method));
  std::unique_lock lock(runtimeLock());
  return state_->classMethods.try_emplace(selector, std::move(impl)).second;
}

void ClassInfo::setClassMethod(Selector selector, ClassMethod method) const {
  if (!selector || !method) return;
  auto impl = std::make_shared<const ClassMethod>(std::move(method));
  std::unique_lock lock(runtimeLock());
  state_->classMethods[selector] = std::move(impl);
}

bool ClassInfo::exchangeClassMethods(Selector a, Selector b) const {
  if (!a || !b) return false;
  std::unique_lock lock(runtimeLock());
  std::shared_ptr<const ClassMethod> implA, implB;
  for (const ClassInfo* c = this; c && !(implA && implB); c = c->superclass_) {
    const auto& table = c->state_->classMethods;
    if (auto it = table.find(a); !implA && it != table.end()) implA = it->second;
    if (auto it = table.find(b); !implB && it != table.end()) implB = it->second;
  }
  if (!implA || !implB) return false;
  swapOwnEntries(state_->classMethods, implA, implB, a, b);
  return true;
}

std::shared_ptr<const ClassMethod> ClassInfo::findClassMethod(Selector selector) const {
  if (!selector) return nullptr;
  std::shared_lock lock(runtimeLock());
  for (const ClassInfo* c = this; c; c = c->superclass_) {
    const auto& table = c->state_->classMethods;
    if (auto it = table.find(selector); it != table.end()) return it->second;
  }
  return nullptr;
}

bool ClassInfo::respondsTo(Selector selector) const {
  if (!selector) return false;
  if (findClassMethod(selector)) return true;
  return resolveClassMethod(selector) && findClassMethod(selector);
}

void ClassInfo::setClassValue(std::string_view key, Value value) const {
  setClassMethod(Selector(key), [value = std::move(value)](const ClassInfo&, const Array&) { return value; });
}

std::optional<Value> ClassInfo::classValue(std::string_view key) const {
  auto method = findClassMethod(Selector(key));
  if (!method) return std::nullopt;
  return (*method)(*this, Array{});
}

// ---- Properties

void ClassInfo::addProperty(PropertyInfo property) const {
  if (property.name.empty()) return;
  auto info = std::make_shared<const PropertyInfo>(std::move(property));
  std::unique_lock lock(runtimeLock());
  state_->properties[info->name] = info;
}

std::shared_ptr<const PropertyInfo> ClassInfo::findProperty(std::string_view name) const {
  std::shared_lock lock(runtimeLock());
  for (const ClassInfo* c = this; c; c = c->superclass_) {
    const auto& table = c->state_->properties;
    if (auto it = table.find(name); it != table.end()) return it->second;
  }
  return nullptr;
}

std::vector<std::string> ClassInfo::propertyNames() const {
  std::shared_lock lock(runtimeLock());
  std::vector<std::string> names;
  for (const auto& entry : state_->properties) names.push_back(entry.first);
  return names;
}

// ---- Hooks

void ClassInfo::setResolveInstanceMethod(ResolveHook hook) const {
  auto shared = hook ? std::make_shared<const ResolveHook>(std::move(hook)) : nullptr;
  std::unique_lock lock(runtimeLock());
  state_->resolveInstance = std::move(shared);
}

void ClassInfo::setResolveClassMethod(ResolveHook hook) const {
  auto shared = hook ? std::make_shared<const ResolveHook>(std::move(hook)) : nullptr;
  std::unique_lock lock(runtimeLock());
  state_->resolveClass = std::move(shared);
}

InstanceForwarder ClassInfo::setInstanceForwarder(InstanceForwarder forwarder) const {
  auto shared = forwarder ? std::make_shared<const InstanceForwarder>(std::move(forwarder)) : nullptr;
  std::shared_ptr<const InstanceForwarder> previous;
  {
    std::unique_lock lock(runtimeLock());
    previous = std::exchange(state_->instanceForwarder, std::move(shared));
  }
  return previous ? *previous : InstanceForwarder();
}

ClassForwarder ClassInfo::setClassForwarder(ClassForwarder forwarder) const {
  auto shared = forwarder ? std::make_shared<const ClassForwarder>(std::move(forwarder)) : nullptr;
  std::shared_ptr<const ClassForwarder> previous;
  {
    std::unique_lock lock(runtimeLock());
    previous = std::exchange(state_->classForwarder, std::move(shared));
  }
  return previous ? *previous : ClassForwarder();
}

bool ClassInfo::resolveInstanceMethod(Selector selector) const {
  std::shared_ptr<const ResolveHook> hook;
  {
    std::shared_lock lock(runtimeLock());
    for (const ClassInfo* c = this; c && !hook; c = c->superclass_) hook = c->state_->resolveInstance;
  }
  return hook && (*hook)(*this, selector);
}

bool ClassInfo::resolveClassMethod(Selector selector) const {
  std::shared_ptr<const ResolveHook> hook;
  {
    std::shared_lock lock(runtimeLock());
    for (const ClassInfo* c = this; c && !hook; c = c->superclass_) hook = c->state_->resolveClass;
  }
  return hook && (*hook)(*this, selector);
}

std::shared_ptr<const InstanceForwarder> ClassInfo::instanceForwarder() const {
  std::shared_lock lock(runtimeLock());
  for (const ClassInfo* c = this; c; c = c->superclass_) {
    if (c->state_->instanceForwarder) return c->state_->instanceForwarder;
  }
  return nullptr;
}

std::shared_ptr<const ClassForwarder> ClassInfo::classForwarder() const {
  std::shared_lock lock(runtimeLock());
  for (const ClassInfo* c = this; c; c = c->superclass_) {
    if (c->state_->classForwarder) return c->state_->classForwarder;
  }
  return nullptr;
}

// ---------------------------------------------------------------------------
// Registry

struct ClassRegistry::State {
  mutable std::shared_mutex mutex;
  std::map<std::string, const ClassInfo*, std::less<>> byName;
};

ClassRegistry::ClassRegistry() : state_(std::make_unique<State>()) {}
ClassRegistry::~ClassRegistry() = default;

ClassRegistry& ClassRegistry::shared() {
  static auto* registry = new ClassRegistry;  // lookups may happen during shutdown
  return *registry;
}

Status ClassRegistry::registerClass(const ClassInfo& cls) {
  std::unique_lock lock(state_->mutex);
  // Check the whole chain first so a refused class leaves nothing behind.
  for (const ClassInfo* c = &cls; c; c = c->superclass()) {
    auto it = state_->byName.find(c->name());
    if (it != state_->byName.end() && it->second != c) {
      return Error(kRuntimeErrorDomain, static_cast<std::int64_t>(RuntimeError::DuplicateClassName),
                   "another class is registered under the name " + c->name());
    }
  }
  for (const ClassInfo* c = &cls; c; c = c->superclass()) state_->byName.emplace(c->name(), c);
  return okStatus();
}

const ClassInfo* ClassRegistry::classNamed(std::string_view name) const {
  std::shared_lock lock(state_->mutex);
  auto it = state_->byName.find(name);
  return it == state_->byName.end() ? nullptr : it->second;
}

ObjectRef ClassRegistry::createInstance(std::string_view name) const {
  const ClassInfo* cls = classNamed(name);
  return cls ? cls->createInstance() : nullptr;
}

bool ClassRegistry::isSubclass(std::string_view name, std::string_view superclassName) const {
  const ClassInfo* cls = classNamed(name);
  const ClassInfo* super = classNamed(superclassName);
  return cls && super && cls->isSubclassOf(*super);
}

std::vector<const ClassInfo*> ClassRegistry::allClasses() const {
  std::shared_lock lock(state_->mutex);
  std::vector<const ClassInfo*> all;
  all.reserve(state_->byName.size());
  for (const auto& entry : state_->byName) all.push_back(entry.second);
  return all;
}

std::vector<const ClassInfo*> ClassRegistry::subclassesOf(const ClassInfo& cls) const {
  std::vector<const ClassInfo*> result;
  for (const ClassInfo* c : allClasses()) {
    if (c != &cls && c->isSubclassOf(cls)) result.push_back(c);
  }
  return result;
}

void ClassRegistry::resetForTesting() {
  std::unique_lock lock(state_->mutex);
  state_->byName.clear();
}

}  // namespace vx
