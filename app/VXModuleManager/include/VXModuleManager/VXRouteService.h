#pragma once
// Routes: short texts (scheme "://" name "/" path "?" query, all but the
// name optional) naming a screen or action of some module. The name is
// matched without regard to case; http and https addresses go to the web
// container's route.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include "VXModuleManager/VXModuleCenter.h"

inline constexpr const char* kVXModuleRouteFakeScheme = "kVXModuleRouteFakeScheme";

using VXRouteCallBack = std::function<void(const vx::Value& result)>;
using VXUnhandledRouteCallback = std::function<bool(const vx::Value& scheme, const std::string& host,
                                                    const std::string& path, const vx::Dictionary& params)>;

// The caller's completion block as a value, for modules that answer
// "handleRouteWithScheme:host:path:params:callBack:".
class VXRouteCallBackBox : public vx::Object {
  VX_DECLARE_CLASS(VXRouteCallBackBox, vx::Object)
 public:
  VXRouteCallBackBox() = default;
  explicit VXRouteCallBackBox(VXRouteCallBack block) : block(std::move(block)) {}
  void call(const vx::Value& result) const {
    if (block) block(result);
  }
  VXRouteCallBack block;
};

// Module side (all optional messages): "registModuleRoutes" (array of route
// texts), "registPriorityForRoutes" (dictionary route text -> number),
// "handleRouteWithScheme:host:path:params:" and the same with ":callBack:"
// (arguments scheme (null without one), host, path, params[, callback box];
// answer a boolean). "handleRouteWithSchema:..." is accepted too.
class VXModuleRoutesProtocol {
 public:
  static constexpr std::string_view kProtocolName = "VXModuleRoutesProtocol";
  virtual ~VXModuleRoutesProtocol() = default;
};

// Percent-encoding of the UTF-8 bytes; letters, digits and "-._~" stay.
std::string vx_routeUrlEncode(std::string_view text);

// A route text taken apart.
struct VXRouteURL {
  std::string scheme;  // kVXModuleRouteFakeScheme when the text had none
  std::string host;
  std::string path;
  std::string query;
  std::string absoluteString;
};
// The URL of a route text (see the route rules); nullopt for an empty text
// or one that is no valid URL.
std::optional<VXRouteURL> vx_URLWithRoute(std::string_view route);
// Query pairs "k=v" cut at runs of "&" and ";"; nullopt for an empty text.
std::optional<vx::Dictionary> _vx_dictionaryFromRouteQuery(std::string_view query);

class VXRouteServiceProtocol {
 public:
  static constexpr std::string_view kProtocolName = "VXRouteServiceProtocol";
  using ParentProtocols = vx::ProtocolList<VXModuleSingletonProtocol>;
  virtual ~VXRouteServiceProtocol() = default;
  virtual void registRoute(std::string_view route, const vx::ObjectRef& module) = 0;
  virtual void registRoute(std::string_view route, const vx::ObjectRef& module, std::optional<std::int32_t> priority) = 0;
  virtual void unregistRoute(std::string_view route) = 0;
  virtual vx::ObjectRef moduleOfRoute(std::string_view route) = 0;
  virtual bool canOpenRoute(std::string_view route) = 0;
  virtual bool openRoute(std::string_view route, const vx::Dictionary& params) = 0;
  virtual bool openRoute(std::string_view route, const vx::Dictionary& params, VXRouteCallBack callBack) = 0;
  virtual void registerUnhandledRoute(VXUnhandledRouteCallback callback) = 0;
};

class VXRouteService : public vx::Object, public VXRouteServiceProtocol {
  VX_DECLARE_CLASS(VXRouteService, vx::Object)
 public:
  VXRouteService() = default;
  static const std::shared_ptr<VXRouteService>& oneInstance();
  static void defineClass(vx::ClassBuilder<VXRouteService>& c);
  void resetForTesting();

  void registRoute(std::string_view route, const vx::ObjectRef& module) override;
  void registRoute(std::string_view route, const vx::ObjectRef& module, std::optional<std::int32_t> priority) override;
  void unregistRoute(std::string_view route) override;
  vx::ObjectRef moduleOfRoute(std::string_view route) override;
  bool canOpenRoute(std::string_view route) override;
  bool openRoute(std::string_view route, const vx::Dictionary& params) override;
  bool openRoute(std::string_view route, const vx::Dictionary& params, VXRouteCallBack callBack) override;
  void registerUnhandledRoute(VXUnhandledRouteCallback callback) override;

  // The live modules of a route name, highest priority first (dead ones are
  // dropped from the table on the way).
  std::vector<vx::ObjectRef> linkedOfRoute(std::string_view route);
  bool openRouteWithScheme(const vx::Value& scheme, const std::string& host, const std::string& path,
                           const vx::Dictionary& queryParams, const vx::Dictionary& params, VXRouteCallBack callBack);

  static vx::Dictionary dictionaryFromQuery(std::string_view query);

 private:
  struct Node {
    std::weak_ptr<vx::Object> module;
    std::int32_t priority = 0;
  };
  std::vector<Node> cleanedList(const std::string& name);

  std::mutex mutex_;
  // Lower-cased route name -> its registrations, highest priority first.
  std::map<std::string, std::vector<Node>, std::less<>> routeMapping_;
  VXUnhandledRouteCallback unhandledRouteCallback_;
};
