#pragma once
// The channel proxy manager of the outside login interface: the component
// that supplies its own login pages and reaches the application's account
// operations through handler classes registered here under a protocol name.
//
// The outside interface is optional. It is present when this class is
// registered by name (ClassRegistry); a handler looks the class up by the
// name "KavoChannelProxyManager", asks its class operation "sharedInstance"
// for the manager and sends it "registerImplementClass:protocolName:" with
// the handler's class name and protocol name. When the interface calls a
// protocol the manager creates that protocol's handler from its class, once,
// and keeps it (a handler may be the delegate of a page it presents).
//
// Main thread only.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "vx/runtime/Class.h"
#include "vx/runtime/Object.h"

class KavoChannelProxyManager : public vx::Object {
  VX_DECLARE_CLASS(KavoChannelProxyManager, vx::Object)
 public:
  static std::shared_ptr<KavoChannelProxyManager> sharedInstance();
  static void resetForTesting();

  // Keeps the class as the implementation of the protocol; the first class
  // registered for a protocol wins. False for a class the registry does not
  // know, one without a factory, or an empty protocol name.
  bool registerImplementClass(std::string_view className, std::string_view protocolName);

  // The registered class name of the protocol, empty when none.
  std::string implementClassNameForProtocol(std::string_view protocolName) const;
  std::vector<std::string> registeredProtocols() const;

  // The protocol's handler instance, created on first use and kept; null
  // when no class is registered for it.
  vx::ObjectRef implementForProtocol(std::string_view protocolName);
  template <class P>
  std::shared_ptr<P> implementFor() {
    return std::dynamic_pointer_cast<P>(implementForProtocol(P::kProtocolName));
  }

 private:
  static void defineClass(vx::ClassBuilder<KavoChannelProxyManager>& c);

  std::map<std::string, std::string, std::less<>> classes_;
  std::map<std::string, vx::ObjectRef, std::less<>> instances_;
};
