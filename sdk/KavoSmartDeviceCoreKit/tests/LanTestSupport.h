#pragma once
// Set-up of the LAN service tests: the device cache of the cache tests, a
// scripted socket engine standing in for the wire, a manual clock, a
// temporary sandbox and a signed-in user. Broadcasts, connections, frames
// and disconnections reach the service through the channel, as the real
// engine would deliver them.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "CacheTestSupport.h"
#include "KavoSmartBaseKit/KavoSmartUser.h"
#include "KavoSmartBaseKit/KavoUser.h"
#include "KavoSmartDeviceCoreKit/VXDuplicateReportChecker.h"
#include "KavoSmartDeviceCoreKit/VXReplayChecker.h"
#include "KavoSmartDeviceCoreKit/VXSchemaModel.h"
#include "KavoSmartDeviceCoreKit/VXSocketService.h"
#include "KavoSmartSocketChannelKit/KavoSmartSocketChannel.h"
#include "KavoSmartSocketChannelKit/KavoSmartSocketReadModel.h"
#include "KavoSmartUtil/VXSDKLogUtils.h"
#include "vx/sys/ApplicationState.h"
#include "vx/sys/Clock.h"
#include "vx/sys/Sandbox.h"
#include "vx/sys/UserDefaults.h"

namespace lan_test {

// Keeps what the channel asks of the wire. Requests wait until the test
// answers or fails them, unless an automatic answer is set for their type.
class ScriptedSocketEngine : public KavoSmartSocketChannelEngine {
 public:
  struct Connect {
    std::string devId;
    std::string host;
    std::uint16_t port = 0;
    vx::Dictionary devInfo;
  };

  vx::Status openUdpServer(std::uint16_t port) override {
    openPorts.insert(port);
    ++udpOpens;
    return vx::okStatus();
  }
  void closeUdpServer(std::uint16_t port) override { openPorts.erase(port); }
  void connectTcp(const std::string& devId, const std::string& host, std::uint16_t port, double,
                  const vx::Dictionary& devInfo) override {
    connects.push_back({devId, host, port, devInfo});
  }
  // A real engine reports the closing as a disconnection.
  void disconnectTcp(const std::string& devId) override {
    disconnects.push_back(devId);
    KavoSmartSocketChannel::sharedInstance().engineTcpDidDisconnect(devId, std::nullopt);
  }
  void sendTcp(const std::shared_ptr<KavoSmartSocketWriteModel>& request) override {
    sent.push_back(request);
    auto it = autoAnswers.find(request->type());
    if (it != autoAnswers.end()) answer(*request, it->second);
  }

  static void answer(const KavoSmartSocketWriteModel& request, const vx::Dictionary& body) {
    auto frame = std::make_shared<KavoSmartSocketReadModel>();
    frame->setType(request.type());
    frame->setBody(body);
    request.successBlock()(frame);
  }
  static void fail(const KavoSmartSocketWriteModel& request, const vx::Error& error) {
    request.failureErrorBlock()(error);
  }

  std::vector<std::shared_ptr<KavoSmartSocketWriteModel>> sentOfType(std::int64_t type) const {
    std::vector<std::shared_ptr<KavoSmartSocketWriteModel>> out;
    for (const auto& r : sent) {
      if (r->type() == type) out.push_back(r);
    }
    return out;
  }
  std::shared_ptr<KavoSmartSocketWriteModel> last() const { return sent.empty() ? nullptr : sent.back(); }

  std::set<std::uint16_t> openPorts;
  int udpOpens = 0;
  std::vector<Connect> connects;
  std::vector<std::string> disconnects;
  std::vector<std::shared_ptr<KavoSmartSocketWriteModel>> sent;
  // type -> answer body given at once
  std::map<std::int64_t, vx::Dictionary> autoAnswers;
};

inline VXSchemaModel boolDp(const char* id) {
  VXSchemaModel entry;
  entry.dpId = id;
  entry.mode = "rw";
  entry.type = "obj";
  entry.property = VXSchemaPropertyModel{};
  entry.property->type = "bool";
  return entry;
}

inline std::shared_ptr<KavoSmartSocketReadModel> frame(std::int64_t type, vx::Dictionary body,
                                                       vx::Bytes data = {}) {
  auto f = std::make_shared<KavoSmartSocketReadModel>();
  f->setType(type);
  f->setBody(std::move(body));
  f->setData(std::move(data));
  return f;
}

class LanFixture : public cache_test::CacheFixture {
 protected:
  static constexpr double kWallStart = 1'700'000'000.0;

  void SetUp() override {
    sandbox_.emplace();
    vx::UserDefaults::resetForTesting();
    clock = std::make_shared<vx::ManualClock>(vx::Clock::TimePoint{}, vx::Date{kWallStart});
    vx::Clock::setShared(clock);
    vx::RunLoop::main().resetForTesting();
    CacheFixture::SetUp();
    VXSDKLogUtils::resetForTesting();
    VXReplayChecker::sharedInstance()->resetForTesting();
    VXDuplicateReportChecker::sharedInstance()->resetForTesting();
    KavoUser::resetForTesting();
    KavoSmartUser::sharedInstance()->setSid("sid-1");
    KavoSmartUser::sharedInstance()->setUid("uid-1");
    vx::ApplicationLifecycle::resetForTesting();
    VXSocketService::resetForTesting();
    channel().resetForTesting();
    engine = std::make_shared<ScriptedSocketEngine>();
    channel().setEngine(engine);
  }

  void TearDown() override {
    VXSocketService::resetForTesting();
    channel().resetForTesting();
    vx::ApplicationLifecycle::resetForTesting();
    KavoUser::resetForTesting();
    VXReplayChecker::sharedInstance()->resetForTesting();
    VXDuplicateReportChecker::sharedInstance()->resetForTesting();
    VXSDKLogUtils::resetForTesting();
    CacheFixture::TearDown();
    vx::RunLoop::main().resetForTesting();
    vx::Clock::setShared(nullptr);
    vx::UserDefaults::resetForTesting();
    sandbox_.reset();
  }

  static KavoSmartSocketChannel& channel() { return KavoSmartSocketChannel::sharedInstance(); }
  static VXSocketService& service() { return *VXSocketService::sharedInstance(); }

  // A cached Wi-Fi device with a local key and DP "1" (bool) in its schema.
  devicecore_test::LiveDevice cacheDevice(const std::string& devId, double pv = 2.2) {
    auto device = cache_test::makeDevice(devId);
    device->pv = pv;
    device->schemaArray = std::vector<VXSchemaModel>{boolDp("1"), boolDp("2")};
    device->dps = vx::Dictionary{{"1", false}, {"2", false}};
    cache().addDeviceModel(device, [](const auto&) {});
    flush();
    return devicecore_test::liveDevice(devId);
  }

  static vx::Dictionary broadcastBody(const std::string& gwId, std::int64_t active = 2,
                                      const std::string& version = "3.3", const std::string& ip = "127.0.0.2") {
    return {{"gwId", gwId}, {"ip", ip}, {"active", active}, {"version", version}, {"encrypt", false},
            {"productKey", "pk-" + gwId}};
  }
  static void broadcast(const vx::Dictionary& body, std::int64_t type = 0) {
    channel().engineDidReceiveUdpData(frame(type, body));
  }

  // The service as after sign-in: delegate of the channel and listening.
  void signIn() { service().loginAction(); }

  // A cached device seen with `version` and linked; the first query it
  // triggers is answered with no DPs.
  devicecore_test::LiveDevice link(const std::string& devId, const std::string& version = "3.3", double pv = 2.2) {
    auto device = cacheDevice(devId, pv);
    broadcast(broadcastBody(devId, 2, version));
    channel().engineTcpDidConnect(devId);
    return device;
  }

  std::int64_t nowSeconds() const { return static_cast<std::int64_t>(clock->wallTime().secondsSince1970); }
  void advance(double seconds) { vx::RunLoop::main().advance(vx::durationFromSeconds(seconds)); }

  std::shared_ptr<vx::ManualClock> clock;
  std::shared_ptr<ScriptedSocketEngine> engine;

 private:
  std::optional<vx::TemporarySandbox> sandbox_;
};

}  // namespace lan_test
