#include "VXFoundationKit_iOS/VXURLHelpers.h"

#include "VXFoundationKit_iOS/VXStringHelpers.h"

namespace {

constexpr std::string_view kFakeScheme = "VXURLFakeScheme";

bool isSchemeChar(char c, bool first) {
  bool alpha = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  if (first) return alpha;
  return alpha || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

// The scheme: letters, digits, "+-." before the first ":".
std::optional<std::string_view> schemeOf(std::string_view text) {
  std::size_t colon = text.find(':');
  if (colon == std::string_view::npos || colon == 0) return std::nullopt;
  for (std::size_t i = 0; i < colon; ++i) {
    if (!isSchemeChar(text[i], i == 0)) return std::nullopt;
  }
  return text.substr(0, colon);
}

bool isValidAddressText(std::string_view text) {
  for (unsigned char c : text) {
    if (c <= 0x20 || c == 0x7F || c == '"' || c == '<' || c == '>' || c == '\\' || c == '^' || c == '`' ||
        c == '{' || c == '|' || c == '}')
      return false;
  }
  return true;
}

}  // namespace

std::optional<VXURL> VXURL::URLWithString(std::string_view text) {
  if (text.empty() || !isValidAddressText(text)) return std::nullopt;
  return VXURL(std::string(text));
}

VXURL::VXURL(std::string text) : text_(std::move(text)) {
  // The standard form: an address without a scheme is read under a fake one.
  std::string standard = text_;
  auto scheme = schemeOf(text_);
  if (scheme) {
    parts_.scheme = std::string(*scheme);
    parts_.hasScheme = true;
  } else {
    standard = std::string(kFakeScheme) + "://" + text_;
  }
  std::string_view rest = standard;
  rest.remove_prefix(rest.find(':') + 1);
  std::size_t fragment = rest.find('#');
  if (fragment != std::string_view::npos) rest = rest.substr(0, fragment);
  std::size_t question = rest.find('?');
  if (question != std::string_view::npos) {
    parts_.query = std::string(rest.substr(question + 1));
    parts_.hasQuery = true;
    rest = rest.substr(0, question);
  }
  if (rest.starts_with("//")) {
    rest.remove_prefix(2);
    std::size_t slash = rest.find('/');
    std::string_view authority = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
    std::size_t at = authority.rfind('@');
    if (at != std::string_view::npos) authority.remove_prefix(at + 1);
    std::size_t port = authority.rfind(':');
    if (port != std::string_view::npos && authority.find(']') == std::string_view::npos) authority = authority.substr(0, port);
    parts_.host = std::string(authority);
    parts_.hasHost = true;
  }
  parts_.path = std::string(rest);
}

std::optional<std::string> VXURL::vx_scheme() const {
  if (!parts_.hasScheme) return std::nullopt;
  return vx_urlDecode(parts_.scheme);
}

std::optional<std::string> VXURL::vx_host() const {
  if (!parts_.hasHost) return std::nullopt;
  return vx_urlDecode(parts_.host);
}

std::optional<std::string> VXURL::vx_path() const { return vx_urlDecode(parts_.path); }

std::vector<std::string> VXURL::vx_pathArray() const {
  std::vector<std::string> pieces;
  auto path = vx_path();
  if (!path) return pieces;
  std::size_t start = 0;
  while (true) {
    std::size_t slash = path->find('/', start);
    pieces.push_back(path->substr(start, slash - start));
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return pieces;
}

std::optional<std::string> VXURL::vx_query() const {
  if (!parts_.hasQuery) return std::nullopt;
  return vx_urlDecode(parts_.query);
}

vx::Value VXURL::vx_queryDictionary() const { return _vx_dictionaryFromQuery(parts_.query); }

vx::Value VXURL::vx_valueForQueryKey(std::string_view key) const {
  if (key.empty()) return {};
  vx::Value items = vx_queryDictionary();
  const vx::Value* item = items.find(key);
  return item ? *item : vx::Value();
}

vx::Value VXURL::_vx_dictionaryFromQuery(std::string_view query) {
  if (query.empty()) return {};
  vx::Dictionary items;
  std::size_t i = 0;
  while (i < query.size()) {
    while (i < query.size() && (query[i] == ' ' || query[i] == '\t' || query[i] == '\n' || query[i] == '\r')) ++i;
    std::size_t end = query.find_first_of("&;", i);
    if (end == std::string_view::npos) end = query.size();
    std::string_view piece = query.substr(i, end - i);
    i = end;
    while (i < query.size() && (query[i] == '&' || query[i] == ';')) ++i;
    std::size_t eq = piece.find('=');
    if (eq == std::string_view::npos || piece.find('=', eq + 1) != std::string_view::npos) continue;
    auto key = vx_urlDecode(piece.substr(0, eq));
    auto value = vx_urlDecode(piece.substr(eq + 1));
    if (!key || !value) continue;
    items[*key] = vx::Value(std::move(*value));
  }
  return vx::Value(std::move(items));
}

std::optional<VXURL> VXURL::vx_URLByAppendingQuery(const vx::Value& items) const {
  std::string text = text_;
  bool first = true;
  if (const vx::Dictionary* entries = items.dictPtr()) {
    for (const auto& [key, value] : *entries) {
      if (!value.isString() || value.asString().empty()) continue;
      text += first && text.find('?') == std::string::npos ? "?" : "&";
      first = false;
      text += key;
      text += '=';
      text += vx_urlEncode(value.asString());
    }
  }
  return URLWithString(text);
}
