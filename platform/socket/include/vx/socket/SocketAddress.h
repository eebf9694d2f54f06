#pragma once
// An IP address in text form and a port: what sockets connect to, bind to,
// and report as the sender of a datagram. Addresses are always parameters;
// nothing in this library picks one.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vx {

struct SocketAddress {
  std::string ip;           // "127.0.0.1", "::1", ...
  std::uint16_t port = 0;

  bool isIPv6() const noexcept { return ip.find(':') != std::string::npos; }
  // "127.0.0.1:80", "[::1]:80".
  std::string description() const;

  friend bool operator==(const SocketAddress&, const SocketAddress&) = default;
};

// True for a dotted IPv4 or a textual IPv6 literal (no host names). A text
// holding a 0 byte is none, whatever comes before it.
bool isIpLiteral(std::string_view text) noexcept;
bool isIPv4Literal(std::string_view text) noexcept;

}  // namespace vx
