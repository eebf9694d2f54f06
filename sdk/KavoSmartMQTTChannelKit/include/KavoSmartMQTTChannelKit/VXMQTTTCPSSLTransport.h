#pragma once
// MQTT over TCP with TLS, on the MQTT client's socket-stream transport. TLS
// is always on; the broker's certificate is checked by the server-trust
// policy for its domainName (the broker's host name) even when the socket
// goes to an HTTP-DNS address. Every error it reports is in the domain
// "com.kavo.mqtt.tcp" with the stream's code and user information (a
// refused certificate: -9807). It keeps the connect timestamps the
// connection monitor reports.

#include <memory>
#include <mutex>
#include <string>

#include "vx/mqtt/SocketStreamTransport.h"

class VXMQTTTCPSSLTransport : public vx::mqtt::SocketStreamTransport {
 public:
  // init: TLS on, the default server-trust policy, both times 0.
  VXMQTTTCPSSLTransport();
  ~VXMQTTTCPSSLTransport() override;

  // Seconds since 1970; 0 until stamped.
  double connectStartTime() const;
  double connectEndTime() const;

  void open() override;
  void close() override;

  // "<VXMQTTTCPSSLTransport host:port state N>" for log lines.
  std::string description() const;

 protected:
  void streamDidOpen(Stream stream) override;
  void streamDidFail(Stream stream, const vx::Error& error) override;
  void streamDidEnd(Stream stream) override;

 private:
  mutable std::mutex timesMutex_;
  double connectStartTime_ = 0;
  double connectEndTime_ = 0;
};
