#pragma once
// Shared set-up of the transport tests: the QUIC switch, a host resolver in
// place of HTTP DNS (so nothing asks a DNS service), a recorder standing in
// for the MQTT session, and waiting on the main loop.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "KavoSmartBaseKit/KavoSmartSDK.h"
#include "KavoSmartMQTTChannelKit/VXMQTTConcurrentTransport.h"
#include "vx/sys/RunLoop.h"

namespace transporttest {

using namespace std::chrono_literals;

inline bool waitFor(const std::function<bool()>& predicate) {
  vx::ScopedTimer ticker = vx::RunLoop::main().scheduleRepeating(1ms, [] {});
  return vx::RunLoop::main().runUntil(predicate, 5s);
}

// Lets everything already in flight settle, then answers whether the
// predicate still holds (for "nothing more happens").
inline bool stillAfterSettling(const std::function<bool()>& predicate) {
  vx::ScopedTimer ticker = vx::RunLoop::main().scheduleRepeating(1ms, [] {});
  vx::RunLoop::main().runUntil([] { return false; }, 50ms);
  return predicate();
}

// Stands in for the MQTT session: records what the transport tells it.
struct SessionRecorder : vx::mqtt::TransportDelegate {
  std::vector<std::string> events;
  std::optional<vx::Error> lastError;
  std::string received;
  vx::mqtt::Transport* reporter = nullptr;

  void transportDidOpen(vx::mqtt::Transport& t) override {
    reporter = &t;
    events.push_back("open");
  }
  void transportDidReceiveMessage(vx::mqtt::Transport& t, const vx::Bytes& data) override {
    reporter = &t;
    received.append(data.begin(), data.end());
  }
  void transportDidClose(vx::mqtt::Transport& t) override {
    reporter = &t;
    events.push_back("close");
  }
  void transportDidFail(vx::mqtt::Transport& t, const vx::Error& error) override {
    reporter = &t;
    events.push_back("fail");
    lastError = error;
  }
};

class TransportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previousSwitch_ = KavoSmartSDK::sharedInstance()->valueForKey("quicEnabled");
    setQuicSwitch(true);
    VXMQTTConcurrentTransport::setHostResolverForTesting([this](const std::string& host) -> std::optional<std::string> {
      auto it = addresses.find(host);
      if (it == addresses.end()) return std::nullopt;
      return it->second;
    });
  }
  void TearDown() override {
    KavoSmartSDK::sharedInstance()->setValue(previousSwitch_, "quicEnabled");
    VXMQTTConcurrentTransport::setHostResolverForTesting({});
  }

  static void setQuicSwitch(bool on) { KavoSmartSDK::sharedInstance()->setValue(vx::Value(on), "quicEnabled"); }

  static VXMQTTConfig config(std::string mbHost = "broker.test", std::int64_t port = 8883,
                             std::string quicHost = "quic.broker.test", std::int64_t quicPort = 4433,
                             bool useQUIC = true) {
    VXMQTTConfig c;
    c.setClientId("client-1");
    c.setMbHost(std::move(mbHost));
    c.setPort(port);
    c.setUseSSL(true);
    c.setQuicHost(std::move(quicHost));
    c.setQuicPort(quicPort);
    c.setUseQUIC(useQUIC);
    return c;
  }

  std::shared_ptr<VXMQTTConcurrentTransport> makeTransport(const VXMQTTConfig& c,
                                                           vx::DispatchQueuePtr queue = vx::DispatchQueue::main()) {
    auto transport = VXMQTTConcurrentTransport::initWithConfig(c, std::move(queue));
    transport->setDelegate(session);
    return transport;
  }

  // host -> address answered in place of HTTP DNS; unknown hosts get none.
  // Loopback by default, so that a transport that opens never asks any
  // resolver or address beyond this machine.
  std::map<std::string, std::string> addresses{{"broker.test", "127.0.0.1"}, {"quic.broker.test", "127.0.0.1"}};
  std::shared_ptr<SessionRecorder> session = std::make_shared<SessionRecorder>();

 private:
  vx::Value previousSwitch_;
};

}  // namespace transporttest
