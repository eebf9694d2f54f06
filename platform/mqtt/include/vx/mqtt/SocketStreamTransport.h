#pragma once
// A transport over one TCP connection, with TLS when switched on (the
// default). It works and reports on its queue.
//
// The connection shows as two streams, as a socket stream pair would: the
// incoming stream (decoder) and the outgoing one (encoder). Once TCP (and
// TLS, with the server's trust accepted) is up, the decoder opens, then the
// encoder; the encoder's opening is what makes the transport open. The
// stream hooks below are virtual so a transport built on this one can log or
// stamp each step and rewrap errors, then call the base behaviour.
//
// Server trust: the TLS layer's own name check is not used; the transport's
// ServerTrustPolicy decides, for the transport's host as the domain (which
// the policy's domainName replaces when set). A refused certificate fails the
// stream with kServerTrustFailedCode.

#include <cstdint>
#include <memory>
#include <vector>

#include "vx/mqtt/ServerTrustPolicy.h"
#include "vx/mqtt/Transport.h"

namespace vx::mqtt {

// Domain of the errors this transport makes itself (server trust refused,
// connect time-out, no queue ...). Errors of the socket layer pass through
// with their own domain and code.
inline constexpr const char* kStreamErrorDomain = "vx.mqtt.stream";
// The server's certificate was not accepted by the trust policy.
inline constexpr std::int64_t kServerTrustFailedCode = -9807;
// The TCP connection did not come up within the connect time-out.
inline constexpr std::int64_t kStreamConnectTimeoutCode = -9801;
// The transport was opened without a host, or with a port of 0.
inline constexpr std::int64_t kStreamBadAddressCode = -9802;

class SocketStreamTransport : public Transport,
                              public std::enable_shared_from_this<SocketStreamTransport> {
 public:
  enum class Stream { Decoder, Encoder };

  SocketStreamTransport();
  ~SocketStreamTransport() override;

  // TLS on (default) or plain TCP (tests, the simulated device).
  bool tls() const;
  void setTls(bool tls);
  // Server trust for TLS; the default policy when none is set.
  ServerTrustPolicyPtr securityPolicy() const;
  void setSecurityPolicy(ServerTrustPolicyPtr policy);
  // Client certificates (DER); none are used by the channel.
  std::vector<Bytes> certificates() const;
  void setCertificates(std::vector<Bytes> certificates);
  // Seconds allowed for TCP connect and TLS handshake (default 30).
  double connectTimeout() const;
  void setConnectTimeout(double seconds);

  void open() override;
  void close() override;
  bool send(const Bytes& data) override;

 protected:
  // The steps of the connection, on the queue. Overrides should call these
  // base versions, which do the following:
  //  streamDidOpen(Decoder): nothing; streamDidOpen(Encoder): state 2, did open.
  //  streamDidFail(any, error): state 3, did fail with `error`.
  //  streamDidEnd(Decoder): state 4, did close; streamDidEnd(Encoder): nothing.
  virtual void streamDidOpen(Stream stream);
  virtual void streamDidFail(Stream stream, const Error& error);
  virtual void streamDidEnd(Stream stream);

 private:
  struct Impl;
  std::shared_ptr<Impl> impl_;
};

}  // namespace vx::mqtt
