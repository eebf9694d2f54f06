#include "VXCrashProtection/VXCrashProtection.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

#include "vx/runtime/Message.h"

namespace {

std::mutex& installMutex() {
  static std::mutex m;
  return m;
}
bool gInstalled = false;
// The handling that was there before, for messages to classes we do not guard.
vx::UnrecognizedSelectorHandler& previousHandler() {
  static auto* handler = new vx::UnrecognizedSelectorHandler();
  return *handler;
}

void passOn(const vx::UnrecognizedMessage& message, const vx::UnrecognizedSelectorHandler& previous) {
  if (previous) return previous(message);
  // The runtime's own default, which the guard replaced.
  std::fprintf(stderr, "%c[%.*s %.*s]: unrecognized selector\n", message.object ? '-' : '+',
               static_cast<int>(message.className.size()), message.className.data(),
               static_cast<int>(message.selector.name().size()), message.selector.name().data());
}

void report(std::string name, std::string reason) {
  VXCrashLogger::vxCrash_logCrashWithException({std::move(name), std::move(reason), {}});
}

std::string rangeReason(std::string_view operation, std::size_t index, std::size_t count) {
  return std::string(operation) + ": index " + std::to_string(index) + " beyond bounds of an array of " +
         std::to_string(count);
}

}  // namespace

bool vxCrash_isWhiteList(std::string_view className) {
  return className == "NSNull" || className.starts_with("VX") || className.starts_with("KavoSmart") ||
         className.starts_with("ZD");
}

void VXCrashProtection::install() {
  std::lock_guard lock(installMutex());
  if (gInstalled) return;
  gInstalled = true;
  vx::UnrecognizedSelectorHandler previous;
  previous = vx::setUnrecognizedSelectorHandler([](const vx::UnrecognizedMessage& message) {
    if (!vxCrash_isWhiteList(message.className)) {
      vx::UnrecognizedSelectorHandler pass;
      {
        std::lock_guard inner(installMutex());
        pass = previousHandler();
      }
      return passOn(message, pass);
    }
    std::string reason = std::string(message.object ? "-[" : "+[") + std::string(message.className) + " " +
                         std::string(message.selector.name()) + "]: unrecognized selector sent to " +
                         (message.object ? "instance" : "class");
    report("VXUnrecognizedSelectorException", std::move(reason));
  });
  previousHandler() = std::move(previous);
}

void VXCrashProtection::uninstallForTesting() {
  std::lock_guard lock(installMutex());
  if (!gInstalled) return;
  vx::setUnrecognizedSelectorHandler(std::move(previousHandler()));
  previousHandler() = {};
  gInstalled = false;
}

void VXCrashLogger::vxCrash_logCrashWithException(const VXExceptionInfo& exception) {
  vx::Dictionary attributes;
  if (!exception.reason.empty()) attributes["reason"] = vx::Value(exception.reason);
  attributes["debug"] = vx::Value(false);
  vxAPMEvent(kVXCrashProtectionEventId, attributes);
  vxAPMReportErrorException(exception);
}

// ---- Arrays

const vx::Value& vxCrash_objectAtIndex(const vx::Array& array, std::size_t index) {
  if (index < array.size()) return array[index];
  report("VXRangeException", rangeReason("objectAtIndex", index, array.size()));
  return vx::Value::null();
}

vx::Array vxCrash_arrayWithObjects(std::span<const std::optional<vx::Value>> objects) {
  vx::Array out;
  out.reserve(objects.size());
  std::size_t missing = 0;
  for (const auto& object : objects) {
    if (object) {
      out.push_back(*object);
    } else {
      ++missing;
    }
  }
  if (missing) {
    report(kVXCrashProtectionException, "arrayWithObjects: " + std::to_string(missing) + " of " +
                                            std::to_string(objects.size()) + " objects missing");
  }
  return out;
}

bool vxCrash_insertObject(vx::Array& array, const std::optional<vx::Value>& object, std::size_t index) {
  if (!object) {
    report(kVXCrashProtectionException, "insertObject: object missing");
    return false;
  }
  if (index > array.size()) {
    report("VXRangeException", rangeReason("insertObject", index, array.size()));
    return false;
  }
  array.insert(array.begin() + static_cast<std::ptrdiff_t>(index), *object);
  return true;
}

bool vxCrash_removeObjectAtIndex(vx::Array& array, std::size_t index) {
  if (index >= array.size()) {
    report("VXRangeException", rangeReason("removeObjectAtIndex", index, array.size()));
    return false;
  }
  array.erase(array.begin() + static_cast<std::ptrdiff_t>(index));
  return true;
}

bool vxCrash_removeObjectsInRange(vx::Array& array, std::size_t location, std::size_t length) {
  // Written so that a huge location or length cannot wrap around.
  if (location > array.size() || length > array.size() - location) {
    report("VXRangeException", "removeObjectsInRange: range {" + std::to_string(location) + ", " +
                                   std::to_string(length) + "} beyond bounds of an array of " +
                                   std::to_string(array.size()));
    return false;
  }
  const auto first = array.begin() + static_cast<std::ptrdiff_t>(location);
  array.erase(first, first + static_cast<std::ptrdiff_t>(length));
  return true;
}

// ---- Dictionaries

vx::Dictionary vxCrash_dictionaryWithObjects(std::span<const std::optional<vx::Value>> objects,
                                             std::span<const std::optional<std::string>> keys) {
  vx::Dictionary out;
  const std::size_t count = std::min(objects.size(), keys.size());
  bool missing = objects.size() != keys.size();
  for (std::size_t i = 0; i < count; ++i) {
    if (objects[i] && keys[i]) {
      out.insert_or_assign(*keys[i], *objects[i]);
    } else {
      missing = true;
    }
  }
  if (missing) report(kVXCrashProtectionException, "dictionaryWithObjects: pairs with a missing object or key");
  return out;
}

bool vxCrash_setObject(vx::Dictionary& dict, const std::optional<vx::Value>& object,
                       std::optional<std::string_view> key) {
  if (!key) {
    report(kVXCrashProtectionException, "setObject:forKey: key missing");
    return false;
  }
  if (!object) {
    report(kVXCrashProtectionException, "setObject:forKey: object missing for key " + std::string(*key));
    return false;
  }
  dict.insert_or_assign(std::string(*key), *object);
  return true;
}

bool vxCrash_removeObjectForKey(vx::Dictionary& dict, std::optional<std::string_view> key) {
  if (!key) {
    report(kVXCrashProtectionException, "removeObjectForKey: key missing");
    return false;
  }
  if (auto it = dict.find(*key); it != dict.end()) dict.erase(it);
  return true;
}
