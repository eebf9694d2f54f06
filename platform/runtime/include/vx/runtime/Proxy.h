#pragma once
// Proxies: objects that pass messages on to another object. A proxy class is
// a root of its own, so methods added to Object's class never make a proxy
// answer a message itself instead of passing it on.

#include <memory>
#include <string>

#include "vx/runtime/Class.h"
#include "vx/runtime/Object.h"

namespace vx {

class Proxy : public Object {
 public:
  static const ClassInfo& staticClass();
  const ClassInfo& classInfo() const noexcept override { return staticClass(); }
  bool isProxy() const override { return true; }
};

// Passes every message to a target it holds weakly, so a timer or an
// association holding the proxy does not keep the target alive. Once the
// target has gone, messages do nothing and answer null, and the identity
// questions answer no.
class WeakProxy : public Proxy {
  VX_DECLARE_CLASS(WeakProxy, Proxy)
 public:
  WeakProxy() = default;
  explicit WeakProxy(const ObjectRef& target) : target_(target) {}
  static std::shared_ptr<WeakProxy> proxyWithTarget(const ObjectRef& target) {
    return std::make_shared<WeakProxy>(target);
  }

  // Null once the target has gone.
  ObjectRef target() const { return target_.lock(); }

  using Object::conformsTo;
  using Object::isKindOf;
  ObjectRef forwardingTarget(Selector) override { return target_.lock(); }
  Value unrecognizedSelector(Selector, const Array&) override { return Value(); }
  bool respondsTo(Selector selector) const override;
  bool isKindOf(const ClassInfo& cls) const override;
  bool conformsTo(ProtocolId protocol) const override;
  std::string description() const override;

 private:
  const std::weak_ptr<Object> target_{};
};

}  // namespace vx
