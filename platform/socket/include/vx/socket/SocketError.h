#pragma once
// Errors of the socket library. System call failures keep their errno as the
// code in kSocketErrorDomain (ECONNREFUSED, ETIMEDOUT, ECONNRESET, ...), so a
// caller can map them; failures of the library's own making use the codes
// below in the same domain, and TLS failures use kTlsErrorDomain.

#include <cerrno>
#include <cstdint>
#include <string>

#include "vx/runtime/Error.h"

namespace vx {

inline constexpr const char* kSocketErrorDomain = "vx.socket";
inline constexpr const char* kTlsErrorDomain = "vx.socket.tls";

// Library codes in kSocketErrorDomain (negative, so they never meet errno).
enum SocketErrorCode : std::int64_t {
  kSocketErrorHostNotFound = -1,     // the name resolved to no address
  kSocketErrorInvalidArgument = -2,  // empty host, bad literal, port 0 to connect
  kSocketErrorNotConnected = -3,     // write before connect / after close
  kSocketErrorSendBufferFull = -4,   // write over the bounded send buffer
  kSocketErrorBusy = -5,             // connect on a socket already used
};

// Codes in kTlsErrorDomain.
enum TlsErrorCode : std::int64_t {
  kTlsErrorHandshakeFailed = 1,      // protocol failure, no common cipher, ...
  kTlsErrorCertificateUntrusted = 2, // the chain does not lead to a trusted anchor (or expired, ...)
  kTlsErrorHostNameMismatch = 3,     // the chain is good but not for the name checked
  kTlsErrorRejectedByTrustCheck = 4, // the caller's trust check refused the peer
  kTlsErrorConfiguration = 5,        // unreadable CA file, bad identity, ...
};

// An error for errno value `code`, with strerror's text and what was tried.
Error socketErrorFromErrno(int code, const std::string& context = {});
inline Error socketError(std::int64_t code, std::string message) {
  return Error(kSocketErrorDomain, code, std::move(message));
}

}  // namespace vx
