#pragma once
// Small helpers the use cases share (not part of the module's interface).

#include <memory>
#include <string>
#include <string_view>

#include "VXLoginModuleBizKit/UseCase/VXUsecasePendingRequest.h"
#include "vx/runtime/Object.h"
#include "vx/runtime/Value.h"

namespace vx_usecase {

// The use case as cloud completions hold it: weakly.
template <class T>
struct WeakSelf {
  std::weak_ptr<vx::Object> object;
  std::shared_ptr<T> lock() const { return std::static_pointer_cast<T>(object.lock()); }
};

template <class T>
WeakSelf<T> weakSelf(T* self) {
  return WeakSelf<T>{self->weak_from_this()};
}

// The callbacks of each operation, in the pending request's one form.
inline VXUsecaseResultSuccess adapt(VXUsecaseSuccess success) {
  if (!success) return {};
  return [success = std::move(success)](const vx::Value&) { success(); };
}
inline VXUsecaseResultSuccess adaptBool(VXUsecaseBoolSuccess success) {
  if (!success) return {};
  return [success = std::move(success)](const vx::Value& value) { success(value.asBool()); };
}

// An e-mail address is any account with "@" in it.
inline bool isEmailAccount(std::string_view account) { return account.find('@') != std::string_view::npos; }

// A number, or a text read the way the platform reads a boolean text
// ("Y", "y", "T", "t" or a non-zero digit after blanks, a sign and zeros).
bool boolOf(const vx::Value& value);

// The notification the SDK parts react to after a session was stored.
inline constexpr const char* kLoginSuccessNotification = "kNotificationLoginSuccess";

// Log tag of the module.
inline constexpr const char* kLogTag = "VXLoginModuleBizKit";

}  // namespace vx_usecase
