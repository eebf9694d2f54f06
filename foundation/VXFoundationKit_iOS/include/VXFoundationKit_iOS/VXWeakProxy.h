#pragma once
// A proxy that holds its target weakly and passes every message on, so a
// timer or an association retaining the proxy does not keep the target
// alive. Once the target has gone every message does nothing and answers
// null / NO / 0, and the identity questions answer no.

#include <memory>

#include "vx/runtime/Proxy.h"

class VXWeakProxy : public vx::WeakProxy {
  VX_DECLARE_CLASS(VXWeakProxy, vx::WeakProxy)
 public:
  VXWeakProxy() = default;
  explicit VXWeakProxy(const vx::ObjectRef& target) : vx::WeakProxy(target) {}
  static std::shared_ptr<VXWeakProxy> proxyWithTarget(const vx::ObjectRef& target) {
    return std::make_shared<VXWeakProxy>(target);
  }

  // The target's identity: the same target object, false once it is gone.
  bool isEqual(const vx::ObjectRef& other) const;
  // The target's address as hash, 0 once it is gone.
  std::size_t hash() const;
  // The target's class, null once it is gone.
  const vx::ClassInfo* targetClass() const;
  bool isMemberOfClass(const vx::ClassInfo& cls) const;
};
