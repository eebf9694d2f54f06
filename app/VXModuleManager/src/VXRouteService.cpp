#include "VXModuleManager/VXRouteService.h"

#include <algorithm>
#include <cctype>

#include "VXHybridContainer/VXHybridContainerProtocol.h"

namespace {

std::string lowered(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) { return lowered(a) == lowered(b); }

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Percent-decoding; nullopt for a broken escape.
std::optional<std::string> percentDecode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out.push_back(text[i]);
      continue;
    }
    if (i + 2 >= text.size()) return std::nullopt;
    int hi = hexDigit(text[i + 1]), lo = hexDigit(text[i + 2]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out.push_back(static_cast<char>(hi * 16 + lo));
    i += 2;
  }
  return out;
}

bool validScheme(std::string_view scheme) {
  if (scheme.empty() || !std::isalpha(static_cast<unsigned char>(scheme.front()))) return false;
  return std::all_of(scheme.begin(), scheme.end(), [](unsigned char c) {
    return std::isalnum(c) || c == '+' || c == '-' || c == '.';
  });
}

// Characters a URL may hold as they are; anything else (blanks, controls,
// non-ASCII bytes) makes the text no URL.
bool validUrlCharacters(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](unsigned char c) {
    return c > 0x20 && c < 0x7f && c != '"' && c != '<' && c != '>' && c != '\\' && c != '^' && c != '`' &&
           c != '{' && c != '|' && c != '}';
  });
}

}  // namespace

std::string vx_routeUrlEncode(std::string_view text) {
  static const char* kHex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 0xF]);
    }
  }
  return out;
}

std::optional<vx::Dictionary> _vx_dictionaryFromRouteQuery(std::string_view query) {
  if (query.empty()) return std::nullopt;
  vx::Dictionary result;
  std::size_t i = 0;
  while (i <= query.size()) {
    std::size_t end = query.find_first_of("&;", i);
    if (end == std::string_view::npos) end = query.size();
    std::string_view piece = query.substr(i, end - i);
    std::size_t eq = piece.find('=');
    if (!piece.empty() && eq != std::string_view::npos && piece.find('=', eq + 1) == std::string_view::npos) {
      auto key = percentDecode(piece.substr(0, eq));
      auto value = percentDecode(piece.substr(eq + 1));
      // A pair that does not decode is left out.
      if (key && value) result[*key] = vx::Value(*value);
    }
    i = end + 1;
  }
  return result;
}

std::optional<VXRouteURL> vx_URLWithRoute(std::string_view route) {
  if (route.empty()) return std::nullopt;
  std::string text(route);
  const std::size_t question = route.find('?');
  if (question != std::string_view::npos) {
    text = std::string(route.substr(0, question));
    auto pairs = _vx_dictionaryFromRouteQuery(route.substr(question + 1));
    bool first = true;
    if (pairs) {
      for (const auto& [key, value] : *pairs) {
        text += first ? "?" : "&";
        text += key + "=" + vx_routeUrlEncode(value.asString());
        first = false;
      }
    }
  }
  const std::size_t sep = text.find("://");
  if (sep == std::string::npos || (question != std::string_view::npos && sep > question) || sep == 0) {
    text = std::string(kVXModuleRouteFakeScheme) + (sep == 0 ? "" : "://") + text;
  }
  // Taking the text apart.
  VXRouteURL url;
  const std::size_t schemeEnd = text.find("://");
  url.scheme = text.substr(0, schemeEnd);
  if (!validScheme(url.scheme)) return std::nullopt;
  std::string rest = text.substr(schemeEnd + 3);
  std::size_t q = rest.find('?');
  std::string beforeQuery = rest.substr(0, q);
  if (q != std::string::npos) url.query = rest.substr(q + 1);
  std::size_t slash = beforeQuery.find('/');
  url.host = beforeQuery.substr(0, slash);
  if (slash != std::string::npos) url.path = beforeQuery.substr(slash);
  if (!validUrlCharacters(url.host) || !validUrlCharacters(url.path) || !validUrlCharacters(url.query)) {
    return std::nullopt;
  }
  url.absoluteString = text;
  return url;
}

// ---- VXRouteService

const std::shared_ptr<VXRouteService>& VXRouteService::oneInstance() {
  static const auto service = std::make_shared<VXRouteService>();
  return service;
}

void VXRouteService::defineClass(vx::ClassBuilder<VXRouteService>& c) {
  c.classMethod("oneInstance", [](const vx::ClassInfo&, const vx::Array&) { return vx::Value(oneInstance()); });
}

void VXRouteService::resetForTesting() {
  std::lock_guard lock(mutex_);
  routeMapping_.clear();
  unhandledRouteCallback_ = nullptr;
}

vx::Dictionary VXRouteService::dictionaryFromQuery(std::string_view query) {
  return _vx_dictionaryFromRouteQuery(query).value_or(vx::Dictionary());
}

void VXRouteService::registRoute(std::string_view route, const vx::ObjectRef& module) {
  registRoute(route, module, std::nullopt);
}

void VXRouteService::registRoute(std::string_view route, const vx::ObjectRef& module,
                                 std::optional<std::int32_t> priority) {
  auto url = vx_URLWithRoute(route);
  if (!module || !url || url->host.empty()) return;
  if (!priority) {
    priority = 0;
    static const vx::Selector prioritySel("registPriorityForRoutes");
    if (module->respondsTo(prioritySel)) {
      const vx::Value priorities = vx::send(module, prioritySel);
      const vx::Value& number = priorities[route];
      if (number.isNumber()) priority = static_cast<std::int32_t>(number.asInt());
    }
  }
  std::lock_guard lock(mutex_);
  auto& list = routeMapping_[lowered(url->host)];
  // Before the first node of lower or equal priority: a newer registration
  // goes before older ones of the same priority.
  auto at = std::find_if(list.begin(), list.end(), [&](const Node& n) { return n.priority <= *priority; });
  list.insert(at, Node{module, *priority});
}

void VXRouteService::unregistRoute(std::string_view route) {
  auto url = vx_URLWithRoute(route);
  if (!url) return;
  std::lock_guard lock(mutex_);
  routeMapping_.erase(lowered(url->host));
}

std::vector<VXRouteService::Node> VXRouteService::cleanedList(const std::string& name) {
  std::lock_guard lock(mutex_);
  auto it = routeMapping_.find(name);
  if (it == routeMapping_.end()) return {};
  auto& list = it->second;
  list.erase(std::remove_if(list.begin(), list.end(), [](const Node& n) { return n.module.expired(); }), list.end());
  if (list.empty()) {
    routeMapping_.erase(it);
    return {};
  }
  return list;
}

std::vector<vx::ObjectRef> VXRouteService::linkedOfRoute(std::string_view route) {
  auto url = vx_URLWithRoute(route);
  std::vector<vx::ObjectRef> modules;
  if (!url) return modules;
  for (const auto& node : cleanedList(lowered(url->host)))
    if (auto module = node.module.lock()) modules.push_back(std::move(module));
  return modules;
}

vx::ObjectRef VXRouteService::moduleOfRoute(std::string_view route) {
  auto modules = linkedOfRoute(route);
  return modules.empty() ? nullptr : modules.front();
}

bool VXRouteService::canOpenRoute(std::string_view route) { return moduleOfRoute(route) != nullptr; }

void VXRouteService::registerUnhandledRoute(VXUnhandledRouteCallback callback) {
  std::lock_guard lock(mutex_);
  unhandledRouteCallback_ = std::move(callback);
}

bool VXRouteService::openRoute(std::string_view route, const vx::Dictionary& params) {
  return openRoute(route, params, nullptr);
}

bool VXRouteService::openRoute(std::string_view route, const vx::Dictionary& params, VXRouteCallBack callBack) {
  auto url = vx_URLWithRoute(route);
  if (!url) return false;
  auto scheme = percentDecode(url->scheme).value_or(url->scheme);
  auto host = percentDecode(url->host).value_or(url->host);
  auto path = percentDecode(url->path).value_or(url->path);
  vx::Dictionary queryParams;
  for (const auto& [key, value] : dictionaryFromQuery(url->query)) {
    // Values were encoded once more when the URL was made.
    if (auto decoded = percentDecode(value.asString())) queryParams[key] = vx::Value(*decoded);
  }
  const bool fake = equalsIgnoringCase(scheme, kVXModuleRouteFakeScheme);
  const vx::Value schemeValue = fake ? vx::Value() : vx::Value(scheme);

  if (auto application = VXModuleCenter::applicationService()) {
    static const vx::Selector shouldOpen("shouldOpenRouteWithScheme:host:path:params:");
    if (application->respondsTo(shouldOpen)) {
      vx::Dictionary merged = queryParams;
      for (const auto& [k, v] : params) merged[k] = v;
      if (!vx::send(application, shouldOpen, {schemeValue, host, path, vx::Value(merged)}).asBool()) return false;
    }
  }
  const std::string lowerScheme = lowered(scheme);
  if (lowerScheme == "http" || lowerScheme == "https") {
    vx::Dictionary webParams = params;
    webParams["url"] = vx::Value(url->absoluteString);
    return openRoute(kVXHybridContainerRoute, webParams);
  }
  return openRouteWithScheme(schemeValue, host, path, queryParams, params, std::move(callBack));
}

bool VXRouteService::openRouteWithScheme(const vx::Value& scheme, const std::string& host, const std::string& path,
                                         const vx::Dictionary& queryParams, const vx::Dictionary& params,
                                         VXRouteCallBack callBack) {
  vx::Dictionary merged = queryParams;
  for (const auto& [k, v] : params) merged[k] = v;
  static const vx::Selector withCallBack("handleRouteWithScheme:host:path:params:callBack:");
  static const vx::Selector withCallBackSchema("handleRouteWithSchema:host:path:params:callBack:");
  static const vx::Selector plain("handleRouteWithScheme:host:path:params:");
  static const vx::Selector plainSchema("handleRouteWithSchema:host:path:params:");
  bool declined = false;
  for (const auto& node : cleanedList(lowered(host))) {
    auto module = node.module.lock();
    if (!module) continue;
    vx::Array args{scheme, vx::Value(host), vx::Value(path), vx::Value(merged)};
    vx::Value answer;
    if (module->respondsTo(withCallBack) || module->respondsTo(withCallBackSchema)) {
      args.emplace_back(std::make_shared<VXRouteCallBackBox>(callBack));
      answer = vx::send(module, module->respondsTo(withCallBack) ? withCallBack : withCallBackSchema, args);
    } else if (module->respondsTo(plain) || module->respondsTo(plainSchema)) {
      answer = vx::send(module, module->respondsTo(plain) ? plain : plainSchema, args);
    } else {
      continue;
    }
    if (answer.asBool()) return true;
    declined = true;
  }
  if (declined) return false;
  VXUnhandledRouteCallback unhandled;
  {
    std::lock_guard lock(mutex_);
    unhandled = unhandledRouteCallback_;
  }
  return unhandled ? unhandled(scheme, host, path, merged) : false;
}
