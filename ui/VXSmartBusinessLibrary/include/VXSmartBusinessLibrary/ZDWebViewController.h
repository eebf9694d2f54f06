#pragma once
// A web screen whose page calls native code through "hybrid" navigations:
//
//   hybrid://<any host>:<callback number>/<action>?<percent-escaped JSON object>
//
// The action names a method "<action>:parameters:" of the screen. Only the
// methods the screen has put on its allow-list with allowHybridMethod are
// ever reached; an action that names anything else does nothing, so a page
// can never call an arbitrary method of the screen by name. The method gets
// the callback number (the port, 0 when absent) and the parameters (the
// query as a dictionary, none when it is missing or not a JSON object).

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "VXSmartBusinessLibrary/ZDBaseWebViewController.h"
#include "vx/runtime/Value.h"

inline constexpr std::string_view kZDWebHybridMethodNameFormat = "%@:parameters:";

class ZDWebViewController : public ZDBaseWebViewController {
  VX_DECLARE_CLASS(ZDWebViewController, ZDBaseWebViewController)

 public:
  // Receives the screen itself, so a registered method needs no capture of
  // the screen (which would keep it alive).
  using HybridMethod =
      std::function<void(ZDWebViewController& screen, std::int64_t callbackId,
                         const std::optional<vx::Dictionary>& parameters)>;

  ZDWebViewController() = default;
  explicit ZDWebViewController(std::string urlString) : ZDBaseWebViewController(std::move(urlString)) {}
  static std::shared_ptr<ZDWebViewController> initWithUrlString(std::string urlString);

  // The address the screen was made with.
  const std::string& urlString() const { return url(); }

  void handleRequest(const std::string& url) override;

  // The allow-list: `action` (such as "pushActivatorEZModeView") becomes
  // callable as the method "<action>:parameters:". A later entry for the
  // same action replaces the earlier one; an empty method removes it.
  void allowHybridMethod(const std::string& action, HybridMethod method);
  bool respondsToHybridMethod(const std::string& methodName) const;
  // The allowed method names, sorted.
  std::vector<std::string> allowedHybridMethods() const;

  static std::string hybridMethodName(std::string_view action);

 private:
  std::map<std::string, HybridMethod> hybridMethods_;
};
