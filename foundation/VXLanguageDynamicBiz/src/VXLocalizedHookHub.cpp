#include "VXLanguageDynamicBiz/VXLocalizedHookHub.h"

#include "VXLanguageDynamicBiz/VXAppLanguage.h"
#include "VXLanguageDynamicBiz/VXLanguagePackCache.h"
#include "VXModuleManager/VXModuleCenter.h"
#include "vx/runtime/Message.h"

// A service as the hub asks it. Services are normally reached through
// their C++ interfaces; a service that a hook proxy stands in for is asked
// by message name, so the proxy's hooks see every call.
class VXLocalizedHookHub::Source {
 public:
  virtual ~Source() = default;
  virtual const vx::ObjectRef& object() const = 0;
  virtual bool isOn() = 0;
  virtual std::optional<std::string> before(std::string_view key) = 0;
  virtual std::optional<std::string> after(std::string_view key, bool isFound, bool isCurrent,
                                           std::string_view localizedString) = 0;
};

namespace {

using Source = VXLocalizedHookHub::Source;

// I is the service interface; On asks whether it is on.
template <class I, bool (I::*On)()>
class TypedSource final : public Source {
 public:
  TypedSource(vx::ObjectRef object, std::shared_ptr<I> service)
      : object_(std::move(object)), service_(std::move(service)) {}
  const vx::ObjectRef& object() const override { return object_; }
  bool isOn() override { return ((*service_).*On)(); }
  std::optional<std::string> before(std::string_view key) override { return service_->beforeLocalizedWithKey(key); }
  std::optional<std::string> after(std::string_view key, bool isFound, bool isCurrent,
                                   std::string_view localizedString) override {
    if constexpr (std::is_base_of_v<VXLocalizedAfterHookProtocol, I>) {
      return service_->afterLocalizedWithKey(key, isFound, isCurrent, localizedString);
    } else {
      (void)key, (void)isFound, (void)isCurrent, (void)localizedString;
      return std::nullopt;
    }
  }

 private:
  vx::ObjectRef object_;
  std::shared_ptr<I> service_;
};

std::optional<std::string> textOf(const vx::Value& answer) {
  if (!answer.isString()) return std::nullopt;
  return answer.asString();
}

class MessageSource final : public Source {
 public:
  MessageSource(vx::ObjectRef object, std::string_view onSelector) : object_(std::move(object)), on_(onSelector) {}
  const vx::ObjectRef& object() const override { return object_; }
  bool isOn() override { return vx::send(object_, on_).asBool(); }
  std::optional<std::string> before(std::string_view key) override {
    static const vx::Selector selector(kVXBeforeLocalizedSelector);
    return textOf(vx::send(object_, selector, {vx::Value(key)}));
  }
  std::optional<std::string> after(std::string_view key, bool isFound, bool isCurrent,
                                   std::string_view localizedString) override {
    static const vx::Selector selector(kVXAfterLocalizedSelector);
    return textOf(vx::send(object_, selector,
                           {vx::Value(key), vx::Value(isFound), vx::Value(isCurrent), vx::Value(localizedString)}));
  }

 private:
  vx::ObjectRef object_;
  vx::Selector on_;
};

template <class I, bool (I::*On)()>
std::shared_ptr<Source> sourceFor(std::string_view onSelector) {
  vx::ObjectRef object = VXModuleCenter::serviceOf<I>();
  if (!object) return nullptr;
  if (auto typed = std::dynamic_pointer_cast<I>(object)) {
    return std::make_shared<TypedSource<I, On>>(object, std::move(typed));
  }
  return std::make_shared<MessageSource>(object, onSelector);
}

}  // namespace

std::shared_ptr<VXLocalizedHookHub>& VXLocalizedHookHub::slot() {
  static std::shared_ptr<VXLocalizedHookHub> hub = std::make_shared<VXLocalizedHookHub>();
  return hub;
}

const std::shared_ptr<VXLocalizedHookHub>& VXLocalizedHookHub::sharedInstance() { return slot(); }

void VXLocalizedHookHub::resetForTesting() { slot() = std::make_shared<VXLocalizedHookHub>(); }

void VXLocalizedHookHub::setLoaderDelegate() {
  VXLocalizedBundleManager::sharedInstance()->setDelegate(sharedInstance());
}

void VXLocalizedHookHub::load() { sharedInstance()->setLoaderDelegate(); }

void VXLocalizedHookHub::initModuleImpl() {
  std::call_once(lookedUp_, [this] {
    dynamicImpl_ = sourceFor<VXLanguageDynamicUpdateProtocol, &VXLanguageDynamicUpdateProtocol::hasCache>("hasCache");
    keyDebugImpl_ =
        sourceFor<VXLanguageKeyDebugProtocol, &VXLanguageKeyDebugProtocol::isShowLanguageKey>("isShowLanguageKey");
    localizedDebugImpl_ =
        sourceFor<VXLanguageLocalizedDebugProtocol, &VXLanguageLocalizedDebugProtocol::hasCache>("hasCache");
  });
}

namespace {
vx::ObjectRef objectOf(const std::shared_ptr<Source>& source) { return source ? source->object() : nullptr; }
}  // namespace

vx::ObjectRef VXLocalizedHookHub::dynamicImpl() const { return objectOf(dynamicImpl_); }
vx::ObjectRef VXLocalizedHookHub::keyDebugImpl() const { return objectOf(keyDebugImpl_); }
vx::ObjectRef VXLocalizedHookHub::localizedDebugImpl() const { return objectOf(localizedDebugImpl_); }

std::optional<std::string> VXLocalizedHookHub::beforeLocalizedWithKey(std::string_view key) {
  initModuleImpl();
  for (const auto* source : {&keyDebugImpl_, &localizedDebugImpl_, &dynamicImpl_}) {
    if (*source && (*source)->isOn()) {
      if (auto text = (*source)->before(key)) return text;
    }
  }
  return std::nullopt;
}

std::optional<std::string> VXLocalizedHookHub::afterLocalizedWithKey(std::string_view key, bool isFound,
                                                                     bool isCurrent,
                                                                     std::string_view localizedString) {
  initModuleImpl();
  for (const auto* source : {&localizedDebugImpl_, &dynamicImpl_}) {
    if (*source && (*source)->isOn()) {
      if (auto text = (*source)->after(key, isFound, isCurrent, localizedString)) return text;
    }
  }
  return std::nullopt;
}

vx::Status vxRegisterLanguageDynamicBizClasses() {
  auto& registry = vx::ClassRegistry::shared();
  for (const vx::ClassInfo* cls : {&VXLocalizedHookHub::staticClass(), &VXLanguageLocalizer::staticClass(),
                                   &VXLanguagePackCache::staticClass(), &VXDynamicLanguagePackCache::staticClass()}) {
    if (auto status = registry.registerClass(*cls); !status.ok()) return status;
  }
  return vx::okStatus();
}
