#include "web/ZDWebURL.h"

#include <cctype>

namespace zd_web {

namespace {

bool isSchemeChar(char c, bool first) {
  const auto u = static_cast<unsigned char>(c);
  if (std::isalpha(u)) return true;
  return !first && (std::isdigit(u) || c == '+' || c == '-' || c == '.');
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<std::string> percentDecode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out.push_back(text[i]);
      continue;
    }
    if (i + 2 >= text.size()) return std::nullopt;
    const int high = hexDigit(text[i + 1]);
    const int low = hexDigit(text[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    out.push_back(static_cast<char>(high * 16 + low));
    i += 2;
  }
  return out;
}

std::string percentEncode(std::string_view text, std::string_view keep) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (std::isalnum(u) || c == '-' || c == '.' || c == '_' || c == '~' || keep.find(c) != std::string_view::npos) {
      out.push_back(c);
    } else {
      out.push_back('%');
      out.push_back(kHex[u >> 4]);
      out.push_back(kHex[u & 15]);
    }
  }
  return out;
}

std::string QueryItem::name() const { return percentDecode(rawName).value_or(rawName); }
std::string QueryItem::value() const {
  if (!rawValue) return {};
  return percentDecode(*rawValue).value_or(*rawValue);
}

std::optional<URLParts> URLParts::parse(std::string_view text) {
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7f) return std::nullopt;
  }
  URLParts parts;
  std::string_view rest = text;

  // A scheme is letters, digits and "+-." before the first ":", starting
  // with a letter; anything else is a relative address (a path).
  if (auto colon = rest.find(':'); colon != std::string_view::npos && colon > 0) {
    bool valid = true;
    for (std::size_t i = 0; i < colon; ++i) valid = valid && isSchemeChar(rest[i], i == 0);
    if (valid) {
      parts.scheme = std::string(rest.substr(0, colon));
      rest.remove_prefix(colon + 1);
    }
  }
  if (auto hash = rest.find('#'); hash != std::string_view::npos) {
    parts.fragment = std::string(rest.substr(hash + 1));
    rest = rest.substr(0, hash);
  }
  if (auto question = rest.find('?'); question != std::string_view::npos) {
    parts.query = std::string(rest.substr(question + 1));
    rest = rest.substr(0, question);
  }
  if (rest.starts_with("//")) {
    rest.remove_prefix(2);
    const auto slash = rest.find('/');
    std::string_view authority = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash);
    if (auto at = authority.rfind('@'); at != std::string_view::npos) {
      parts.userInfo = std::string(authority.substr(0, at));
      authority.remove_prefix(at + 1);
    }
    // A port follows the last ":" outside an IPv6 literal's brackets.
    const auto bracket = authority.rfind(']');
    const auto colon = authority.rfind(':');
    if (colon != std::string_view::npos && (bracket == std::string_view::npos || colon > bracket)) {
      const auto digits = authority.substr(colon + 1);
      authority = authority.substr(0, colon);
      if (!digits.empty()) {
        std::int64_t port = 0;
        for (char c : digits) {
          if (c < '0' || c > '9') return std::nullopt;
          port = port * 10 + (c - '0');
          if (port > 65535) return std::nullopt;
        }
        parts.port = port;
      }
    }
    parts.host = std::string(authority);
  }
  parts.path = std::string(rest);
  for (const auto* piece : {&parts.path, parts.query ? &*parts.query : nullptr}) {
    if (piece && !percentDecode(*piece)) return std::nullopt;
  }
  return parts;
}

std::vector<QueryItem> URLParts::queryItems() const {
  std::vector<QueryItem> items;
  // An empty query ("...?") holds no items.
  if (!query || query->empty()) return items;
  std::string_view rest = *query;
  while (true) {
    const auto amp = rest.find('&');
    const auto piece = rest.substr(0, amp);
    QueryItem item;
    if (auto eq = piece.find('='); eq != std::string_view::npos) {
      item.rawName = std::string(piece.substr(0, eq));
      item.rawValue = std::string(piece.substr(eq + 1));
    } else {
      item.rawName = std::string(piece);
    }
    items.push_back(std::move(item));
    if (amp == std::string_view::npos) break;
    rest.remove_prefix(amp + 1);
  }
  return items;
}

void URLParts::setQueryItems(const std::vector<QueryItem>& items) {
  std::string text;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i) text += '&';
    text += items[i].rawName;
    if (items[i].rawValue) text += "=" + *items[i].rawValue;
  }
  query = std::move(text);
}

std::string URLParts::string() const {
  std::string out;
  if (scheme) out += *scheme + ":";
  if (host) {
    out += "//";
    if (userInfo) out += *userInfo + "@";
    out += *host;
    if (port) out += ":" + std::to_string(*port);
  }
  out += path;
  if (query) out += "?" + *query;
  if (fragment) out += "#" + *fragment;
  return out;
}

}  // namespace zd_web
