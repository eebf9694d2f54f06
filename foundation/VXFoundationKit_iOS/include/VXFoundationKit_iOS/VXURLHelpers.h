#pragma once
// Parts and query items of addresses. An address without a scheme is read as
// if it had one ("VXURLFakeScheme://" + text), so host, path and query are
// still found; that scheme is never reported.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vx/runtime/Value.h"

class VXURL {
 public:
  // Nullopt when the text is not a valid address (white space, control characters).
  static std::optional<VXURL> URLWithString(std::string_view text);

  const std::string& absoluteString() const noexcept { return text_; }

  std::optional<std::string> vx_scheme() const;  // percent-decoded; nullopt without one
  std::optional<std::string> vx_host() const;
  std::optional<std::string> vx_path() const;
  std::vector<std::string> vx_pathArray() const;  // a leading "/" gives an empty first element
  std::optional<std::string> vx_query() const;
  vx::Value vx_queryDictionary() const;            // null when there is no query
  vx::Value vx_valueForQueryKey(std::string_view key) const;
  // Appends the items whose value is a non-empty string, in key order, the
  // value percent-encoded; nullopt when the result is not a valid address.
  std::optional<VXURL> vx_URLByAppendingQuery(const vx::Value& items) const;

  // Query items as a dictionary of strings (pieces split at "&" and ";",
  // only "k=v" pieces, later keys win); null for an empty query.
  static vx::Value _vx_dictionaryFromQuery(std::string_view query);

 private:
  struct Parts {
    std::string scheme, host, path, query;
    bool hasScheme = false, hasHost = false, hasQuery = false;
  };
  explicit VXURL(std::string text);
  std::string text_;
  Parts parts_;
};
