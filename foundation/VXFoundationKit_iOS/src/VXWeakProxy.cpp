#include "VXFoundationKit_iOS/VXWeakProxy.h"

bool VXWeakProxy::isEqual(const vx::ObjectRef& other) const {
  vx::ObjectRef t = target();
  if (!t || !other) return false;
  if (other.get() == this) return true;
  if (auto* proxy = dynamic_cast<const vx::WeakProxy*>(other.get())) return proxy->target() == t;
  return other == t;
}

std::size_t VXWeakProxy::hash() const {
  vx::ObjectRef t = target();
  return t ? std::hash<const void*>()(t.get()) : 0;
}

const vx::ClassInfo* VXWeakProxy::targetClass() const {
  vx::ObjectRef t = target();
  return t ? &t->classInfo() : nullptr;
}

bool VXWeakProxy::isMemberOfClass(const vx::ClassInfo& cls) const {
  vx::ObjectRef t = target();
  return t && t->isMemberOf(cls);
}
