#pragma once
// Small helpers shared by the socket classes: socket addresses in system
// form, and the check of texts handed to C interfaces.

#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "vx/socket/SocketAddress.h"

namespace vx::detail {

// Whether a text holds a 0 byte. The system's parsers and resolver, and
// OpenSSL's name settings, read C strings and would stop at it: a host
// "127.0.0.1\0.example" would be taken for 127.0.0.1. Such a text is refused
// where it enters, never cut.
inline bool holdsZeroByte(std::string_view text) noexcept { return text.find('\0') != std::string_view::npos; }

struct SockAddr {
  sockaddr_storage storage{};
  socklen_t length = 0;

  static std::optional<SockAddr> fromLiteral(const std::string& ip, std::uint16_t port);
  const sockaddr* get() const { return reinterpret_cast<const sockaddr*>(&storage); }
  int family() const { return storage.ss_family; }
  SocketAddress toAddress() const;
};

std::optional<SocketAddress> localAddressOf(int fd);
std::optional<SocketAddress> peerAddressOf(int fd);

}  // namespace vx::detail
