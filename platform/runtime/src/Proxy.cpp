#include "vx/runtime/Proxy.h"

namespace vx {

const ClassInfo& Proxy::staticClass() {
  // A root: no superclass, so nothing added to Object's class reaches
  // proxies. Never destroyed, like every class.
  static const ClassInfo& info = *new ClassInfo("Proxy", nullptr);
  return info;
}

bool WeakProxy::respondsTo(Selector selector) const {
  ObjectRef target = this->target();
  return target && target->respondsTo(selector);
}

bool WeakProxy::isKindOf(const ClassInfo& cls) const {
  ObjectRef target = this->target();
  return target && target->isKindOf(cls);
}

bool WeakProxy::conformsTo(ProtocolId protocol) const {
  ObjectRef target = this->target();
  return target && target->conformsTo(protocol);
}

std::string WeakProxy::description() const {
  ObjectRef target = this->target();
  return target ? target->description() : std::string();
}

}  // namespace vx
