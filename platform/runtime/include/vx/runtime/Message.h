#pragma once
// Sending messages by name, for the places that need message-level behaviour
// (services called by method name, forwarding and hook proxies, module
// notifications). Everything else calls C++ members directly.
//
// An instance send goes: the method table up the receiver's class chain ->
// the class's resolve hook (which may add the method) -> the receiver's
// forwardingTarget() -> forwarding installed on its class -> the receiver's
// unrecognizedSelector(), which by default reports through the process-wide
// handler and answers null. A class-side send goes the same way through the
// class methods, the class resolve hook and the class forwarder.
//
// Finding a method directly takes a shared lock and no allocation.

#include <functional>
#include <string_view>

#include "vx/runtime/Class.h"
#include "vx/runtime/Object.h"

namespace vx {

// A null target answers null, like a message to nil.
Value send(Object& target, Selector selector, const Array& args = {});
Value send(const ObjectRef& target, Selector selector, const Array& args = {});
Value sendClass(const ClassInfo& cls, Selector selector, const Array& args = {});
Value send(const MessageTarget& target, Selector selector, const Array& args = {});

// Conveniences that intern the name on every call; keep a Selector where a
// send is frequent.
inline Value send(Object& target, std::string_view selector, const Array& args = {}) {
  return send(target, Selector(selector), args);
}
inline Value send(const ObjectRef& target, std::string_view selector, const Array& args = {}) {
  return send(target, Selector(selector), args);
}
inline Value sendClass(const ClassInfo& cls, std::string_view selector, const Array& args = {}) {
  return sendClass(cls, Selector(selector), args);
}

// A message nobody handled. `object` is null for a class-side message.
struct UnrecognizedMessage {
  std::string_view className;
  Selector selector;
  const Object* object = nullptr;
};
using UnrecognizedSelectorHandler = std::function<void(const UnrecognizedMessage& message)>;

// Replaces the handler and answers the previous one; an empty handler
// restores the default, which writes one line to standard error. The handler
// runs on the sending thread.
UnrecognizedSelectorHandler setUnrecognizedSelectorHandler(UnrecognizedSelectorHandler handler);
void reportUnrecognizedSelector(const UnrecognizedMessage& message);

}  // namespace vx
