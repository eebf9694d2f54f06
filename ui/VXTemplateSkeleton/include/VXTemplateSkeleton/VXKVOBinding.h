#pragma once
// One-way bindings on key-value observing: a key path of an observed object
// drives either a key of a target object or a command. One shared centre
// does all the observing; each bound key path of an observed object carries
// a watcher that ends the observation when the object goes away.
//
// Bindings are keyed by "<address>_<keyPath>" of the observed object. The
// current value is not copied at bind time: callers set it themselves.
// Main thread only; changes are delivered on the thread that made them.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "vx/runtime/Class.h"
#include "vx/runtime/Object.h"

// A command is compared by identity, as blocks are: keep the pointer to bind
// and unbind the same command.
using VXKVOCommand = std::shared_ptr<const std::function<void(const vx::Value& newValue)>>;

inline VXKVOCommand vxKVOCommand(std::function<void(const vx::Value&)> block) {
  return std::make_shared<const std::function<void(const vx::Value&)>>(std::move(block));
}

class VXKVOInvokeItem : public vx::Object {
  VX_DECLARE_CLASS(VXKVOInvokeItem, vx::Object)

 public:
  VXKVOInvokeItem() = default;
  VXKVOInvokeItem(std::weak_ptr<vx::Object> target, std::string key) : invokeTarget_(std::move(target)), inovkeKey_(std::move(key)) {}
  explicit VXKVOInvokeItem(VXKVOCommand command) : command_(std::move(command)) {}

  vx::ObjectRef invokeTarget() const { return invokeTarget_.lock(); }
  const std::string& inovkeKey() const { return inovkeKey_; }
  const VXKVOCommand& command() const { return command_; }

  // The same live target and key; otherwise (neither side a live target
  // with a key) the same command.
  bool matches(const VXKVOInvokeItem& other) const;

 private:
  std::weak_ptr<vx::Object> invokeTarget_;
  std::string inovkeKey_;
  VXKVOCommand command_;
};

class VXKVOObserverCenter {
 public:
  static VXKVOObserverCenter& shareInstance();

  void setInvokeItem(const std::shared_ptr<VXKVOInvokeItem>& item, const std::string& observerKey);
  bool existInvokeItem(const VXKVOInvokeItem& item, const std::string& observerKey) const;
  bool removeInvokeItem(const VXKVOInvokeItem& item, const std::string& observerKey);
  bool removeEmptyInvokeItemsforObserverKey(const std::string& observerKey);
  bool removeInvokeItemsforObserverKey(const std::string& observerKey);
  bool isAddObserverForKey(const std::string& observerKey) const;
  bool isUseForObserverKey(const std::string& observerKey) const;

  // A change of a bound key path.
  void observeValueForKeyPath(const std::string& keyPath, const vx::Object& object, const vx::Value& newValue);

  // Observation of a key path of an object (made and ended by the binding
  // functions and the watcher).
  void startObserving(vx::Object& observed, const std::string& keyPath, const std::string& observerKey);
  void stopObserving(const std::string& observerKey);

  std::size_t observedKeyCount() const { return tokens_.size(); }
  void resetForTesting();

 private:
  std::map<std::string, std::vector<std::shared_ptr<VXKVOInvokeItem>>, std::less<>> observerMap_;
  std::map<std::string, vx::ObservationToken, std::less<>> tokens_;
};

// Ends the observation of its key path when the observed object goes away.
class VXKVODeallocWatcher : public vx::Object {
  VX_DECLARE_CLASS(VXKVODeallocWatcher, vx::Object)

 public:
  VXKVODeallocWatcher() = default;
  VXKVODeallocWatcher(std::string observerKey, std::string keyPath)
      : observerKey_(std::move(observerKey)), keyPath_(std::move(keyPath)) {}
  ~VXKVODeallocWatcher() override;
  const std::string& keyPath() const { return keyPath_; }

 private:
  std::string observerKey_;
  std::string keyPath_;
};

// "<hash>_<keyPath>", the hash being the object's address.
std::string vxKVOBindingKey(const vx::Object& observed, std::string_view keyPath);
// The watcher attached for the key path, or null.
std::shared_ptr<VXKVODeallocWatcher> vxKVOWatcher(const vx::Object& observed, std::string_view keyPath);

void _vx_rac_addObserver(const vx::ObjectRef& observed, const std::string& keyPath);
void vx_rac_addObserver(const vx::ObjectRef& observed, const std::string& keyPath, const vx::ObjectRef& invokeTarget,
                        const std::string& forKey);
void vx_rac_addObserver(const vx::ObjectRef& observed, const std::string& keyPath, const VXKVOCommand& command);
void vx_rac_removeObserve(const vx::ObjectRef& observed, const std::string& keyPath,
                          const vx::ObjectRef& invokeTarget, const std::string& forKey);
void vx_rac_removeObserve(const vx::ObjectRef& observed, const std::string& keyPath, const VXKVOCommand& command);
