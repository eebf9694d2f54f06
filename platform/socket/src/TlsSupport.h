#pragma once
// OpenSSL pieces of the TLS streams: contexts for clients and servers, the
// peer's chain, and errors in kTlsErrorDomain.

#include <openssl/ssl.h>

#include <memory>
#include <string>
#include <vector>

#include "vx/runtime/Result.h"
#include "vx/socket/SocketError.h"
#include "vx/socket/TlsOptions.h"

namespace vx::detail {

struct SslCtxDeleter {
  void operator()(SSL_CTX* ctx) const { SSL_CTX_free(ctx); }
};
using SslCtxPtr = std::unique_ptr<SSL_CTX, SslCtxDeleter>;
using SharedSslCtx = std::shared_ptr<SSL_CTX>;

// A client context that verifies nothing during the handshake: the chain
// and the name are checked right after it, by evaluateServerTrust, so the
// one check serves both this library and trust policies built on it.
Result<SharedSslCtx> makeClientContext();
Result<SharedSslCtx> makeServerContext(const TlsServerIdentity& identity);

std::vector<Bytes> peerChainOf(SSL* ssl);

// Takes OpenSSL's error queue (emptying it) into one error.
Error tlsError(std::int64_t code, const std::string& what);

}  // namespace vx::detail
