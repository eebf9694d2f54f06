#pragma once
// How to reach the MQTT broker: client identity, credentials and the hosts
// of the TLS and QUIC transports. The device core fills it from the signed-in
// session; the channel keeps the last one until the next start. User name and
// password are composed from the app credentials; they never reach the log.
// mbHost is also the name the broker's certificate is checked against (the
// socket may go to an HTTP-DNS address) and the key of the HTTP-DNS
// degradation. useSSL is only reported: the TCP transport always uses TLS.

#include <cstdint>
#include <string>

class VXMQTTConfig {
 public:
  const std::string& clientId() const { return clientId_; }
  void setClientId(std::string value) { clientId_ = std::move(value); }
  const std::string& userName() const { return userName_; }
  void setUserName(std::string value) { userName_ = std::move(value); }
  const std::string& password() const { return password_; }
  void setPassword(std::string value) { password_ = std::move(value); }

  const std::string& mbHost() const { return mbHost_; }
  void setMbHost(std::string value) { mbHost_ = std::move(value); }
  std::int32_t port() const { return port_; }
  void setPort(std::int32_t value) { port_ = value; }
  bool useSSL() const { return useSSL_; }
  void setUseSSL(bool value) { useSSL_ = value; }

  const std::string& quicHost() const { return quicHost_; }
  void setQuicHost(std::string value) { quicHost_ = std::move(value); }
  std::int32_t quicPort() const { return quicPort_; }
  void setQuicPort(std::int32_t value) { quicPort_ = value; }
  bool useQUIC() const { return useQUIC_; }
  void setUseQUIC(bool value) { useQUIC_ = value; }

  bool operator==(const VXMQTTConfig&) const = default;

 private:
  std::string clientId_;
  std::string userName_;
  std::string password_;
  std::string mbHost_;
  std::int32_t port_ = 0;
  bool useSSL_ = false;
  std::string quicHost_;
  std::int32_t quicPort_ = 0;
  bool useQUIC_ = false;
};
