#include "VXSmartBusinessLibrary/ZDWebViewController.h"

#include "VXFoundationKit_iOS/VXStringHelpers.h"
#include "web/ZDWebURL.h"

std::shared_ptr<ZDWebViewController> ZDWebViewController::initWithUrlString(std::string urlString) {
  return std::make_shared<ZDWebViewController>(std::move(urlString));
}

std::string ZDWebViewController::hybridMethodName(std::string_view action) {
  std::string name(kZDWebHybridMethodNameFormat);
  name.replace(name.find("%@"), 2, action);
  return name;
}

void ZDWebViewController::allowHybridMethod(const std::string& action, HybridMethod method) {
  auto name = hybridMethodName(action);
  if (method) {
    hybridMethods_[std::move(name)] = std::move(method);
  } else {
    hybridMethods_.erase(name);
  }
}

bool ZDWebViewController::respondsToHybridMethod(const std::string& methodName) const {
  return hybridMethods_.contains(methodName);
}

std::vector<std::string> ZDWebViewController::allowedHybridMethods() const {
  std::vector<std::string> names;
  for (const auto& [name, method] : hybridMethods_) names.push_back(name);
  return names;
}

void ZDWebViewController::handleRequest(const std::string& url) {
  const auto parts = zd_web::URLParts::parse(url);
  if (!parts) return;
  const std::string action = parts->path.empty() ? std::string() : parts->path.substr(1);
  std::optional<vx::Dictionary> parameters;
  if (parts->query) {
    if (auto text = zd_web::percentDecode(*parts->query)) {
      auto parsed = vx_jsonSerialization(*text);
      if (parsed.isDictionary()) parameters = parsed.asDictionary();
    }
  }
  const std::int64_t callbackId = parts->port.value_or(0);
  auto found = hybridMethods_.find(hybridMethodName(action));
  if (found == hybridMethods_.end()) return;
  // A copy: the method may change the allow-list.
  auto method = found->second;
  method(*this, callbackId, parameters);
}
