#pragma once
// A real MQTT broker for tests: Debian's mosquitto as a child process, with a
// configuration written to a temporary folder and three listeners on free
// 127.0.0.1 ports:
//   - port():            plain TCP;
//   - tlsPort():         TLS with a certificate for tlsHostName() only
//                        (issued by caCertificatePem()), so a client connects
//                        to 127.0.0.1 and checks that name;
//   - otherTlsPort():    TLS with a certificate valid only for
//                        otherHostName() (issued by otherCaCertificatePem()),
//                        for the wrong-name case.
// Readiness is read from the broker's log, never waited for by sleeping.
// stop() and restart() cut and restore the link on the same ports. The
// destructor stops the broker and reaps the child.
//
// Not thread-safe: use one broker from one thread (the test's).
//
// Use:
//   auto broker = MqttBroker::start();
//   ASSERT_TRUE(broker.ok()) << broker.error().description();
//   connect to (*broker)->host() : (*broker)->port()

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "vx/runtime/Result.h"

namespace vx::testing {

struct MqttBrokerOptions {
  std::string executable = "/usr/sbin/mosquitto";
  // When not empty, anonymous clients are refused and only this user name
  // with this password may connect (the CONNACK refusal case).
  std::string requiredUserName;
  std::string requiredPassword;
  // Whether the broker turns Nagle's algorithm off on its client sockets.
  // With it on, a broker's small second write (a PUBACK right after a
  // forwarded PUBLISH) can wait for the client's delayed ACK, some 40 ms.
  bool tcpNoDelay = true;
  std::string tlsHostName = "broker.test";
  std::string otherHostName = "other.test";
  // Bound on waiting for the broker to report its listeners (a failure
  // guard, not a delay).
  std::chrono::milliseconds startTimeout{10000};
};

class MqttBroker {
 public:
  static Result<std::unique_ptr<MqttBroker>> start(MqttBrokerOptions options = {});
  ~MqttBroker();
  MqttBroker(const MqttBroker&) = delete;
  MqttBroker& operator=(const MqttBroker&) = delete;

  const std::string& host() const;  // "127.0.0.1"
  std::uint16_t port() const;
  std::uint16_t tlsPort() const;
  std::uint16_t otherTlsPort() const;
  const std::string& tlsHostName() const;
  const std::string& otherHostName() const;

  const std::string& caCertificatePem() const;
  std::string caCertificatePath() const;
  const std::string& otherCaCertificatePem() const;
  std::string otherCaCertificatePath() const;

  bool isRunning() const;
  // Terminates the broker and waits for it; connected clients see the
  // connection end. Stopping a stopped broker does nothing.
  Status stop();
  // Starts the broker again on the same ports (stopping it first if needed).
  Status restart();

  // What the broker has logged so far (for failure messages).
  std::string log() const;

 private:
  struct Impl;
  explicit MqttBroker(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace vx::testing
