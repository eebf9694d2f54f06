#include "vx/runtime/Message.h"

#include <cstdio>
#include <memory>
#include <mutex>

namespace vx {

namespace {

// Forwarding that goes round in a circle stops here and is treated as
// unhandled.
constexpr int kMaxForwardingDepth = 16;

void writeToStandardError(const UnrecognizedMessage& message) {
  std::fprintf(stderr, "%c[%.*s %.*s]: unrecognized selector\n", message.object ? '-' : '+',
               static_cast<int>(message.className.size()), message.className.data(),
               static_cast<int>(message.selector.name().size()), message.selector.name().data());
}

struct HandlerSlot {
  std::mutex mutex;
  std::shared_ptr<const UnrecognizedSelectorHandler> handler;
};

HandlerSlot& handlerSlot() {
  static auto* slot = new HandlerSlot;  // messages may be sent during shutdown
  return *slot;
}

Value sendClassSide(const ClassInfo& cls, Selector selector, const Array& args, int depth);

Value sendInstance(Object& target, Selector selector, const Array& args, int depth) {
  if (!selector) return Value();
  const ClassInfo& cls = target.classInfo();
  if (auto method = cls.findMethod(selector)) return (*method)(target, args);
  if (cls.resolveInstanceMethod(selector)) {
    if (auto method = cls.findMethod(selector)) return (*method)(target, args);
  }
  if (depth < kMaxForwardingDepth) {
    ObjectRef next = target.forwardingTarget(selector);
    if (!next || next.get() == &target) {
      if (auto forwarder = cls.instanceForwarder()) next = (*forwarder)(target, selector);
    }
    if (next && next.get() != &target) return sendInstance(*next, selector, args, depth + 1);
  }
  return target.unrecognizedSelector(selector, args);
}

Value sendClassSide(const ClassInfo& cls, Selector selector, const Array& args, int depth) {
  if (!selector) return Value();
  if (auto method = cls.findClassMethod(selector)) return (*method)(cls, args);
  if (cls.resolveClassMethod(selector)) {
    if (auto method = cls.findClassMethod(selector)) return (*method)(cls, args);
  }
  if (depth < kMaxForwardingDepth) {
    if (auto forwarder = cls.classForwarder()) {
      MessageTarget next = (*forwarder)(cls, selector);
      if (next.object) return sendInstance(*next.object, selector, args, depth + 1);
      if (next.cls && next.cls != &cls) return sendClassSide(*next.cls, selector, args, depth + 1);
    }
  }
  reportUnrecognizedSelector({cls.name(), selector, nullptr});
  return Value();
}

}  // namespace

Value send(Object& target, Selector selector, const Array& args) { return sendInstance(target, selector, args, 0); }

Value send(const ObjectRef& target, Selector selector, const Array& args) {
  return target ? sendInstance(*target, selector, args, 0) : Value();
}

Value sendClass(const ClassInfo& cls, Selector selector, const Array& args) {
  return sendClassSide(cls, selector, args, 0);
}

Value send(const MessageTarget& target, Selector selector, const Array& args) {
  if (target.object) return sendInstance(*target.object, selector, args, 0);
  if (target.cls) return sendClassSide(*target.cls, selector, args, 0);
  return Value();
}

UnrecognizedSelectorHandler setUnrecognizedSelectorHandler(UnrecognizedSelectorHandler handler) {
  auto replacement = handler ? std::make_shared<const UnrecognizedSelectorHandler>(std::move(handler)) : nullptr;
  std::shared_ptr<const UnrecognizedSelectorHandler> previous;
  {
    std::lock_guard lock(handlerSlot().mutex);
    previous = std::exchange(handlerSlot().handler, std::move(replacement));
  }
  return previous ? *previous : UnrecognizedSelectorHandler();
}

void reportUnrecognizedSelector(const UnrecognizedMessage& message) {
  std::shared_ptr<const UnrecognizedSelectorHandler> handler;
  {
    std::lock_guard lock(handlerSlot().mutex);
    handler = handlerSlot().handler;
  }
  if (handler) {
    (*handler)(message);
  } else {
    writeToStandardError(message);
  }
}

}  // namespace vx
