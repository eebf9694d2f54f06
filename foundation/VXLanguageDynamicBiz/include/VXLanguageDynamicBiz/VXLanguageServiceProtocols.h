#pragma once
// The lookup hooks and the services that answer them. The hook hub of this
// module asks these services before and after every text lookup, so their
// interfaces sit here, below the modules that implement them (the language
// pack update and the release debugger), which include this header.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "vx/runtime/Class.h"
#include "vx/runtime/Error.h"
#include "vx/runtime/Protocol.h"

// Answers a text for a key before any bundle is read; nullopt leaves the
// lookup to the bundles.
class VXLocalizedBeforeHookProtocol {
 public:
  static constexpr std::string_view kProtocolName = "VXLocalizedBeforeHookProtocol";
  virtual ~VXLocalizedBeforeHookProtocol() = default;
  virtual std::optional<std::string> beforeLocalizedWithKey(std::string_view key) = 0;
};

// Asked after the bundles with the key, whether a bundle held it, whether
// that was the current language's bundle, and the text so far; a text
// replaces the answer.
class VXLocalizedAfterHookProtocol {
 public:
  static constexpr std::string_view kProtocolName = "VXLocalizedAfterHookProtocol";
  virtual ~VXLocalizedAfterHookProtocol() = default;
  virtual std::optional<std::string> afterLocalizedWithKey(std::string_view key, bool isFound, bool isCurrent,
                                                           std::string_view localizedString) = 0;
};

// The cloud language pack service.
class VXLanguageDynamicUpdateProtocol : public VXLocalizedBeforeHookProtocol, public VXLocalizedAfterHookProtocol {
 public:
  static constexpr std::string_view kProtocolName = "VXLanguageDynamicUpdateProtocol";
  using ParentProtocols = vx::ProtocolList<VXLocalizedBeforeHookProtocol, VXLocalizedAfterHookProtocol>;
  using SuccessBlock = std::function<void()>;
  using FailureBlock = std::function<void(const vx::Error&)>;

  // Asks the cloud for a newer pack of the current bucket and merges it;
  // either block may be empty and runs on the main queue.
  virtual void updateLocalCacheWithSuccess(SuccessBlock success, FailureBlock failure) = 0;
  // Drops the held pack and its bucket.
  virtual void cleanLocalCache() = 0;
  // Whether the held pack has at least one language.
  virtual bool hasCache() = 0;
};

// The key-display debug aid: while on, every lookup shows its key.
class VXLanguageKeyDebugProtocol : public VXLocalizedBeforeHookProtocol {
 public:
  static constexpr std::string_view kProtocolName = "VXLanguageKeyDebugProtocol";
  using ParentProtocols = vx::ProtocolList<VXLocalizedBeforeHookProtocol>;
  virtual bool isShowLanguageKey() = 0;
};

// The text-debug aid: a debug language pack asked before the cloud pack.
class VXLanguageLocalizedDebugProtocol : public VXLocalizedBeforeHookProtocol, public VXLocalizedAfterHookProtocol {
 public:
  static constexpr std::string_view kProtocolName = "VXLanguageLocalizedDebugProtocol";
  using ParentProtocols = vx::ProtocolList<VXLocalizedBeforeHookProtocol, VXLocalizedAfterHookProtocol>;
  virtual bool hasCache() = 0;
  virtual void cleanLocalCache() = 0;
};

// Message names of the hooks, for callers that reach a service by message
// (a hook proxy standing in for it): a text answer, or null.
inline constexpr std::string_view kVXBeforeLocalizedSelector = "beforeLocalizedWithKey:";
inline constexpr std::string_view kVXAfterLocalizedSelector = "afterLocalizedWithKey:isFound:isCurrent:localizedString:";

namespace vx_language_detail {
inline vx::Value textValue(const std::optional<std::string>& text) { return text ? vx::Value(*text) : vx::Value(); }
}  // namespace vx_language_detail

// Gives a class that implements the before-hook its message.
template <class T>
void vxDefineBeforeHookMethod(vx::ClassBuilder<T>& c) {
  c.method(kVXBeforeLocalizedSelector, [](T& self, const vx::Array& a) {
    return vx_language_detail::textValue(self.beforeLocalizedWithKey(a.empty() ? std::string() : a[0].asString()));
  });
}

// Gives a class that implements the after-hook its message.
template <class T>
void vxDefineAfterHookMethod(vx::ClassBuilder<T>& c) {
  c.method(kVXAfterLocalizedSelector, [](T& self, const vx::Array& a) {
    auto arg = [&a](std::size_t i) -> const vx::Value& { return i < a.size() ? a[i] : vx::Value::null(); };
    return vx_language_detail::textValue(
        self.afterLocalizedWithKey(arg(0).asString(), arg(1).asBool(), arg(2).asBool(), arg(3).asString()));
  });
}
