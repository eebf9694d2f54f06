#pragma once
// The dynamic side of objects as the modules use it: values attached to any
// object (strongly or through a weak proxy), exchanging method
// implementations, observing a property with a block, calling a method by
// name with positional arguments, and throttling / debouncing repeated calls
// on the run loop and the injectable clock.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "vx/runtime/Class.h"
#include "vx/runtime/Object.h"
#include "vx/runtime/Selector.h"
#include "vx/runtime/Value.h"

// ---- Associations. Keys are addresses: a string key is the identity of the
// string object, not its text, so two equal texts at different addresses
// are different keys (callers use constant strings).
void vx_setAssociate(vx::Object& object, vx::Value value, const void* key);        // null key ignored, null removes
void vx_setAssociate(vx::Object& object, vx::Value value, const std::string& key);  // keyed by &key
// Stores a VXWeakProxy of the value; a null value removes the entry.
void vx_setWeakAssociate(vx::Object& object, const vx::ObjectRef& value, const void* key);
void vx_setWeakAssociate(vx::Object& object, const vx::ObjectRef& value, const std::string& key);
vx::Value vx_getAssociateWithKey(const vx::Object& object, const void* key);
vx::Value vx_getAssociateWithStringKey(const vx::Object& object, const std::string& key);
// Removes every associated value of the object, whoever set it.
void vx_removeAllAssociate(vx::Object& object);

// ---- Class queries
std::string vx_className(const vx::Object& object);
std::string vx_className(const vx::ClassInfo& cls);
const vx::ClassInfo* vx_superClass(const vx::ClassInfo& cls);

// ---- Copying: through the value archive; nullopt for a value that cannot
// be archived (an object).
std::optional<vx::Value> vx_deepCopy(const vx::Value& value);

// ---- Method exchange
// False when either method is missing; otherwise gives the class its own
// entry for both (a superclass is never changed) and exchanges them.
bool vx_swizzleInstanceMethod(const vx::ClassInfo& cls, vx::Selector original, vx::Selector replacement);
bool vx_swizzleClassMethod(const vx::ClassInfo& cls, vx::Selector original, vx::Selector replacement);
// Adds to `cls` a method `newSelector` with the implementation of
// `sourceSelector` of `sourceClass`; whether it was added.
bool vx_swizzleAddMethod(const vx::ClassInfo& cls, vx::Selector newSelector, const vx::ClassInfo& sourceClass,
                         vx::Selector sourceSelector);

// ---- Block observation
using VXKVOBlock = std::function<void(vx::Object& object, const vx::Value& oldValue, const vx::Value& newValue)>;

// One block registered for a key path.
class VXKVOBlockObserver : public vx::Object {
  VX_DECLARE_CLASS(VXKVOBlockObserver, vx::Object)
 public:
  explicit VXKVOBlockObserver(VXKVOBlock block = {}) : block_(std::move(block)) {}
  const VXKVOBlock& block() const noexcept { return block_; }
  void observeValue(vx::Object& object, const vx::Value& oldValue, const vx::Value& newValue) const {
    if (block_) block_(object, oldValue, newValue);
  }

 private:
  VXKVOBlock block_;
};

// Ignored when the key path is empty or the block is empty.
void vx_addObserverBlockForKeyPath(vx::Object& object, std::string_view keyPath, VXKVOBlock block);
// Unregisters every block observer of the key path; harmless when there is none.
void vx_removeObserverBlockForKeyPath(vx::Object& object, std::string_view keyPath);

// ---- Calling by name
// Raised by vx_performSelector when the receiver does not answer the
// selector: name "selector not found", reason "-[Class sel]:unrecognized
// selector sent to instance".
class VXSelectorNotFound : public std::runtime_error {
 public:
  explicit VXSelectorNotFound(const std::string& reason) : std::runtime_error(reason) {}
  static constexpr const char* kName = "selector not found";
  const char* name() const noexcept { return kName; }
};

// Arguments by position: the keys only order them (keys 5 and 9 give the
// first and second argument). The result comes back boxed (null for void).
vx::Value vx_performSelector(vx::Object& receiver, vx::Selector selector,
                             const std::map<std::int64_t, vx::Value>& objects = {});

// ---- Throttling on the calling thread's run loop and the shared clock
// Runs the method at once (with the object as its single argument when
// given) unless it ran at once less than `duration` seconds ago; then the
// call is debounced instead.
void vx_throttle(const vx::ObjectRef& receiver, vx::Selector selector, const std::optional<vx::Value>& object,
                 double duration);
// Cancels the pending deferred runs of the same selector and object on the
// receiver, then schedules one run after `duration` seconds. The receiver is
// held weakly: nothing runs once it has gone.
void vx_debounce(const vx::ObjectRef& receiver, vx::Selector selector, const std::optional<vx::Value>& object,
                 double duration);
