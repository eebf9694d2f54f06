#include "VXTemplateSkeleton/VXKVOBinding.h"

#include <cstdint>

namespace {

// Key of the associated value that holds an object's watchers, one per key
// path under "VXReactive_<keyPath>".
const char kWatchersKey = 0;

class VXKVOWatcherSet : public vx::Object {
 public:
  std::map<std::string, std::shared_ptr<VXKVODeallocWatcher>, std::less<>> watchers;
};

std::string watcherName(std::string_view keyPath) { return "VXReactive_" + std::string(keyPath); }

void removeBinding(const vx::ObjectRef& observed, const std::string& keyPath, const VXKVOInvokeItem& item) {
  auto& center = VXKVOObserverCenter::shareInstance();
  const std::string key = vxKVOBindingKey(*observed, keyPath);
  if (center.removeInvokeItem(item, key) && center.removeEmptyInvokeItemsforObserverKey(key)) {
    center.stopObserving(key);
  }
}

}  // namespace

// ---- Items

bool VXKVOInvokeItem::matches(const VXKVOInvokeItem& other) const {
  auto target = invokeTarget();
  auto otherTarget = other.invokeTarget();
  if (target && otherTarget && !inovkeKey_.empty() && !other.inovkeKey_.empty()) {
    return target == otherTarget && inovkeKey_ == other.inovkeKey_;
  }
  return command_ && other.command_ && command_ == other.command_;
}

// ---- Centre

VXKVOObserverCenter& VXKVOObserverCenter::shareInstance() {
  static VXKVOObserverCenter* center = new VXKVOObserverCenter();
  return *center;
}

void VXKVOObserverCenter::setInvokeItem(const std::shared_ptr<VXKVOInvokeItem>& item, const std::string& observerKey) {
  if (!item || existInvokeItem(*item, observerKey)) return;
  observerMap_[observerKey].push_back(item);
}

bool VXKVOObserverCenter::existInvokeItem(const VXKVOInvokeItem& item, const std::string& observerKey) const {
  auto it = observerMap_.find(observerKey);
  if (it == observerMap_.end()) return false;
  for (const auto& existing : it->second) {
    if (existing->matches(item)) return true;
  }
  return false;
}

bool VXKVOObserverCenter::removeInvokeItem(const VXKVOInvokeItem& item, const std::string& observerKey) {
  auto it = observerMap_.find(observerKey);
  if (it == observerMap_.end()) return false;
  auto& items = it->second;
  for (auto entry = items.begin(); entry != items.end(); ++entry) {
    if ((*entry)->matches(item)) {
      items.erase(entry);
      return true;
    }
  }
  return false;
}

bool VXKVOObserverCenter::removeEmptyInvokeItemsforObserverKey(const std::string& observerKey) {
  auto it = observerMap_.find(observerKey);
  if (it == observerMap_.end() || !it->second.empty()) return false;
  observerMap_.erase(it);
  return true;
}

bool VXKVOObserverCenter::removeInvokeItemsforObserverKey(const std::string& observerKey) {
  return observerMap_.erase(observerKey) > 0;
}

bool VXKVOObserverCenter::isAddObserverForKey(const std::string& observerKey) const {
  return observerMap_.count(observerKey) > 0;
}

bool VXKVOObserverCenter::isUseForObserverKey(const std::string& observerKey) const {
  auto it = observerMap_.find(observerKey);
  return it != observerMap_.end() && !it->second.empty();
}

void VXKVOObserverCenter::startObserving(vx::Object& observed, const std::string& keyPath,
                                         const std::string& observerKey) {
  tokens_[observerKey] = observed.observe(
      keyPath,
      [keyPath](vx::Object& object, const vx::Value&, const vx::Value& newValue) {
        VXKVOObserverCenter::shareInstance().observeValueForKeyPath(keyPath, object, newValue);
      },
      this);
}

void VXKVOObserverCenter::stopObserving(const std::string& observerKey) {
  auto it = tokens_.find(observerKey);
  if (it == tokens_.end()) return;
  it->second.remove();
  tokens_.erase(it);
}

void VXKVOObserverCenter::observeValueForKeyPath(const std::string& keyPath, const vx::Object& object,
                                                 const vx::Value& newValue) {
  auto it = observerMap_.find(vxKVOBindingKey(object, keyPath));
  if (it == observerMap_.end()) return;
  // A binding added or removed while delivering counts from the next change.
  const auto items = it->second;
  for (const auto& item : items) {
    if (auto target = item->invokeTarget()) {
      // Equal values are not written again, which also ends the loop of two
      // bindings that mirror each other.
      if (!(target->valueForKeyPath(item->inovkeKey()) == newValue)) {
        target->setValueForKeyPath(item->inovkeKey(), newValue);
      }
    } else if (item->command()) {
      (*item->command())(newValue);
    }
  }
}

void VXKVOObserverCenter::resetForTesting() {
  for (auto& [key, token] : tokens_) token.remove();
  tokens_.clear();
  observerMap_.clear();
}

// ---- Watcher

VXKVODeallocWatcher::~VXKVODeallocWatcher() {
  auto& center = VXKVOObserverCenter::shareInstance();
  if (center.isAddObserverForKey(observerKey_)) {
    center.stopObserving(observerKey_);
    center.removeInvokeItemsforObserverKey(observerKey_);
  }
}

std::string vxKVOBindingKey(const vx::Object& observed, std::string_view keyPath) {
  return std::to_string(reinterpret_cast<std::intptr_t>(&observed)) + "_" + std::string(keyPath);
}

std::shared_ptr<VXKVODeallocWatcher> vxKVOWatcher(const vx::Object& observed, std::string_view keyPath) {
  auto set = observed.associatedObject<VXKVOWatcherSet>(&kWatchersKey);
  if (!set) return nullptr;
  auto it = set->watchers.find(watcherName(keyPath));
  return it == set->watchers.end() ? nullptr : it->second;
}

// ---- Binding functions

void _vx_rac_addObserver(const vx::ObjectRef& observed, const std::string& keyPath) {
  if (!observed) return;
  auto& center = VXKVOObserverCenter::shareInstance();
  const std::string key = vxKVOBindingKey(*observed, keyPath);
  if (center.isAddObserverForKey(key)) return;
  auto set = observed->associatedObject<VXKVOWatcherSet>(&kWatchersKey);
  if (!set) {
    set = std::make_shared<VXKVOWatcherSet>();
    observed->setAssociated(&kWatchersKey, vx::Value(set));
  }
  auto& watcher = set->watchers[watcherName(keyPath)];
  if (!watcher) watcher = std::make_shared<VXKVODeallocWatcher>(key, keyPath);
  center.startObserving(*observed, keyPath, key);
}

void vx_rac_addObserver(const vx::ObjectRef& observed, const std::string& keyPath, const vx::ObjectRef& invokeTarget,
                        const std::string& forKey) {
  if (!observed || !invokeTarget) return;
  _vx_rac_addObserver(observed, keyPath);
  VXKVOObserverCenter::shareInstance().setInvokeItem(std::make_shared<VXKVOInvokeItem>(invokeTarget, forKey),
                                                     vxKVOBindingKey(*observed, keyPath));
}

void vx_rac_addObserver(const vx::ObjectRef& observed, const std::string& keyPath, const VXKVOCommand& command) {
  if (!observed || !command) return;
  _vx_rac_addObserver(observed, keyPath);
  VXKVOObserverCenter::shareInstance().setInvokeItem(std::make_shared<VXKVOInvokeItem>(command),
                                                     vxKVOBindingKey(*observed, keyPath));
}

void vx_rac_removeObserve(const vx::ObjectRef& observed, const std::string& keyPath,
                          const vx::ObjectRef& invokeTarget, const std::string& forKey) {
  if (!observed || !invokeTarget) return;
  removeBinding(observed, keyPath, VXKVOInvokeItem(invokeTarget, forKey));
}

void vx_rac_removeObserve(const vx::ObjectRef& observed, const std::string& keyPath, const VXKVOCommand& command) {
  if (!observed || !command) return;
  removeBinding(observed, keyPath, VXKVOInvokeItem(command));
}
