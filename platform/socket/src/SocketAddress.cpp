#include "vx/socket/SocketAddress.h"

#include <arpa/inet.h>

#include "SocketSupport.h"

namespace vx {

std::string SocketAddress::description() const {
  if (isIPv6()) return "[" + ip + "]:" + std::to_string(port);
  return ip + ":" + std::to_string(port);
}

bool isIPv4Literal(std::string_view text) noexcept {
  if (text.empty() || text.size() > 15 || detail::holdsZeroByte(text)) return false;
  char buffer[16] = {};
  text.copy(buffer, text.size());
  in_addr addr{};
  return inet_pton(AF_INET, buffer, &addr) == 1;
}

bool isIpLiteral(std::string_view text) noexcept {
  if (isIPv4Literal(text)) return true;
  if (text.empty() || text.size() >= INET6_ADDRSTRLEN || detail::holdsZeroByte(text)) return false;
  char buffer[INET6_ADDRSTRLEN] = {};
  text.copy(buffer, text.size());
  in6_addr addr{};
  return inet_pton(AF_INET6, buffer, &addr) == 1;
}

namespace detail {

std::optional<SockAddr> SockAddr::fromLiteral(const std::string& ip, std::uint16_t port) {
  SockAddr out;
  if (isIPv4Literal(ip)) {
    auto* in = reinterpret_cast<sockaddr_in*>(&out.storage);
    in->sin_family = AF_INET;
    in->sin_port = htons(port);
    inet_pton(AF_INET, ip.c_str(), &in->sin_addr);
    out.length = sizeof(sockaddr_in);
    return out;
  }
  if (isIpLiteral(ip)) {
    auto* in6 = reinterpret_cast<sockaddr_in6*>(&out.storage);
    in6->sin6_family = AF_INET6;
    in6->sin6_port = htons(port);
    inet_pton(AF_INET6, ip.c_str(), &in6->sin6_addr);
    out.length = sizeof(sockaddr_in6);
    return out;
  }
  return std::nullopt;
}

SocketAddress SockAddr::toAddress() const {
  SocketAddress out;
  char text[INET6_ADDRSTRLEN] = {};
  if (storage.ss_family == AF_INET) {
    const auto* in = reinterpret_cast<const sockaddr_in*>(&storage);
    inet_ntop(AF_INET, &in->sin_addr, text, sizeof text);
    out.port = ntohs(in->sin_port);
  } else if (storage.ss_family == AF_INET6) {
    const auto* in6 = reinterpret_cast<const sockaddr_in6*>(&storage);
    inet_ntop(AF_INET6, &in6->sin6_addr, text, sizeof text);
    out.port = ntohs(in6->sin6_port);
  }
  out.ip = text;
  return out;
}

std::optional<SocketAddress> localAddressOf(int fd) {
  SockAddr addr;
  addr.length = sizeof addr.storage;
  if (fd < 0 || getsockname(fd, reinterpret_cast<sockaddr*>(&addr.storage), &addr.length) != 0) return std::nullopt;
  return addr.toAddress();
}

std::optional<SocketAddress> peerAddressOf(int fd) {
  SockAddr addr;
  addr.length = sizeof addr.storage;
  if (fd < 0 || getpeername(fd, reinterpret_cast<sockaddr*>(&addr.storage), &addr.length) != 0) return std::nullopt;
  return addr.toAddress();
}

}  // namespace detail
}  // namespace vx
