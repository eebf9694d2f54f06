#pragma once
// Small helpers shared by the socket classes: socket addresses in system
// form, and handing work to the owner's queue only while the owner has not
// closed.

#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdint>
#include <optional>
#include <string>

#include "vx/socket/SocketAddress.h"

namespace vx::detail {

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
