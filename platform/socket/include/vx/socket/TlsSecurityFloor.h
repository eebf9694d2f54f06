#pragma once
// The least every TLS connection of the program accepts, whichever library
// makes it (the sockets here, the MQTT transports over them, the HTTP
// client): OpenSSL security level 2, so keys of at least 112 bits of strength
// (RSA and DH of 2048 bits, elliptic curves of 224), no certificate signed
// with MD5 or SHA-1, and TLS 1.2 or later. Every context and every chain
// check outside a handshake takes it from here, so no client is weaker than
// another.

struct ssl_ctx_st;            // SSL_CTX
struct X509_VERIFY_PARAM_st;  // X509_VERIFY_PARAM

namespace vx {

inline constexpr int kTlsSecurityLevel = 2;

// On a new context, client or server, before its first connection.
void applyTlsSecurityFloor(ssl_ctx_st* context);
// On the parameters of a chain verified outside a handshake: the same key
// and signature strengths apply to every certificate of the chain.
void applyTlsSecurityFloor(X509_VERIFY_PARAM_st* param);

}  // namespace vx
