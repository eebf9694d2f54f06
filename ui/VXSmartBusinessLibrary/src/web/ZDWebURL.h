#pragma once
// The parts of an address the web screens work with, split the way the
// generic URL syntax defines them: scheme, authority (host, port), path,
// query and fragment. Query items keep their order and their text as
// written, so rewriting one item leaves the others untouched.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zd_web {

struct QueryItem {
  std::string rawName;                  // as written (percent escapes kept)
  std::optional<std::string> rawValue;  // none for an item without "="
  std::string name() const;             // percent escapes replaced
  std::string value() const;
};

struct URLParts {
  std::optional<std::string> scheme;  // as written, without ":"
  std::optional<std::string> host;    // present when the address has an authority
  std::optional<std::string> userInfo;
  std::optional<std::int64_t> port;
  std::string path;
  std::optional<std::string> query;  // without "?"
  std::optional<std::string> fragment;

  // None when the text is no address: white space or control characters,
  // a port that is not a number, a bad percent escape.
  static std::optional<URLParts> parse(std::string_view text);

  std::vector<QueryItem> queryItems() const;
  void setQueryItems(const std::vector<QueryItem>& items);
  std::string string() const;
};

// Percent escapes replaced (UTF-8); none when an escape is malformed.
std::optional<std::string> percentDecode(std::string_view text);
// Bytes outside the unreserved set and `keep` as %XX.
std::string percentEncode(std::string_view text, std::string_view keep = {});

}  // namespace zd_web
