#include "vx/net/Http.h"

#include <algorithm>
#include <cctype>

namespace vx {

namespace {

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

std::optional<std::string> httpHeaderValue(const HttpHeaders& headers, std::string_view name) {
  for (const auto& [key, value] : headers) {
    if (equalsIgnoringCase(key, name)) return value;
  }
  return std::nullopt;
}

void HttpRequest::setHeader(std::string name, std::string value) {
  std::erase_if(headers, [&](const auto& entry) { return equalsIgnoringCase(entry.first, name); });
  headers.emplace_back(std::move(name), std::move(value));
}

const Bytes& ServerTrust::leafCertificate() const {
  static const Bytes kNone;
  return certificates.empty() ? kNone : certificates.front();
}

}  // namespace vx
