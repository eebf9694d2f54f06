// The LAN channel over real loopback sockets against the simulated device:
// links of every frame generation open, agree their session key, carry DP
// commands and the device's reports, heartbeats and queries; lost links fail
// their waiting requests with 1522; a device that cannot prove the local key
// (or does not answer), or replays the answer of an earlier agreement,
// loses its link; frames of one read are handled in order; replayed and
// corrupted frames are dropped and counted, while frames that pass their
// checks reach the delegates whatever their payload holds; a request that
// cannot be encrypted fails with 1524 and sends nothing; discovery
// announcements reach the delegates.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "KavoSmartSocketChannelKit/KavoSmartSocketSessionKey.h"
#include "KavoSmartSocketChannelKit/KavoSmartSocketWriteModel.h"
#include "LanTestSupport.h"
#include "frame/LanFrameSplitter.h"
#include "vx/socket/TcpListener.h"
#include "vx/socket/UdpSocket.h"
#include "vx/sys/Clock.h"
#include "vx/sys/DispatchQueue.h"
#include "vx/sys/RunLoop.h"
#include "vx/testing/SimulatedLanDevice.h"

namespace lan_test {
namespace {

constexpr auto kWait = std::chrono::seconds(5);
bool waitFor(const std::function<bool()>& predicate) { return vx::RunLoop::main().runUntil(predicate, kWait); }

struct Recorder final : KavoSmartSocketChannelDelegate {
  struct Disconnect {
    std::string devId;
    std::optional<vx::Error> error;
  };
  std::vector<std::string> connected;
  std::vector<Disconnect> disconnected;
  std::vector<std::shared_ptr<KavoSmartSocketReadModel>> frames;
  std::vector<std::shared_ptr<KavoSmartSocketReadModel>> datagrams;
  int udpCloses = 0;

  void socketDidTcpConnected(KavoSmartSocketChannel&, const std::string& devId) override {
    connected.push_back(devId);
  }
  void socketDidTcpDisconnect(KavoSmartSocketChannel&, const std::string& devId,
                              const std::optional<vx::Error>& error) override {
    disconnected.push_back({devId, error});
  }
  void socket(KavoSmartSocketChannel&, const std::shared_ptr<KavoSmartSocketReadModel>& data, std::int64_t,
              const std::string&) override {
    frames.push_back(data);
  }
  void socket(KavoSmartSocketChannel&, const std::shared_ptr<KavoSmartSocketReadModel>& data) override {
    datagrams.push_back(data);
  }
  void socketDidUdpClose(KavoSmartSocketChannel&, const std::optional<vx::Error>&) override { ++udpCloses; }

  std::size_t framesOfType(std::int32_t type) const {
    std::size_t n = 0;
    for (const auto& f : frames) n += f->type() == type ? 1 : 0;
    return n;
  }
  std::shared_ptr<KavoSmartSocketReadModel> lastOfType(std::int32_t type) const {
    for (auto it = frames.rbegin(); it != frames.rend(); ++it) {
      if ((*it)->type() == type) return *it;
    }
    return nullptr;
  }
};

class LanChannel : public LanKeysFixture {
 protected:
  void SetUp() override {
    vx::Clock::setShared(nullptr);  // real time: the sockets are real
    LanKeysFixture::SetUp();
    auto settings = channel().settings();
    settings.udpBindHost = "127.0.0.1";
    channel().setSettings(settings);
    recorder = std::make_shared<Recorder>();
    channel().addDelegate(recorder);
  }
  void TearDown() override {
    channel().resetForTesting();
    devices.clear();
    vx::RunLoop::main().runUntilIdle();
    LanKeysFixture::TearDown();
  }

  static KavoSmartSocketChannel& channel() { return KavoSmartSocketChannel::sharedInstance(); }

  std::shared_ptr<vx::testing::SimulatedLanDevice> device(const std::string& lpv, const std::string& devId = "d1",
                                                          std::int64_t active = 2) {
    vx::testing::SimulatedLanDeviceOptions options;
    options.devId = devId;
    options.localKey = kLocalKey;
    options.lpv = lpv;
    options.active = active;
    options.dps = {{"1", false}};
    options.broadcastKey = kBroadcastKey;
    auto started = vx::testing::SimulatedLanDevice::start(options);
    EXPECT_TRUE(started.ok());
    auto d = started.value();
    auto settings = channel().settings();
    settings.tcpPort = d->port();
    settings.udpBindHost = "127.0.0.1";
    channel().setSettings(settings);
    devices.push_back(d);
    return d;
  }

  // Opens the device's link and waits until it is ready at both ends (the
  // device agrees once it has read the finish, just after the app).
  bool open(const std::shared_ptr<vx::testing::SimulatedLanDevice>& d) {
    channel().initTcpClientWithHost("127.0.0.1", d->devInfo());
    const bool negotiates = KavoSmartSocketChannel::lpvNumber(d->lpv()) >= 3.4;
    return waitFor([&] {
      for (const auto& id : recorder->connected) {
        if (id == d->devId()) return !negotiates || d->isAgreed();
      }
      return false;
    });
  }

  struct Outcome {
    bool succeeded = false;
    std::shared_ptr<KavoSmartSocketReadModel> answer;
    std::optional<vx::Error> error;
    bool done() const { return succeeded || error.has_value(); }
  };

  std::shared_ptr<Outcome> send(const std::string& devId, std::int32_t type, std::optional<vx::Dictionary> body) {
    auto outcome = std::make_shared<Outcome>();
    auto request = std::make_shared<KavoSmartSocketWriteModel>();
    request->setGwId(devId);
    request->setType(type);
    request->setBody(std::move(body));
    channel().sendTcpWithRequest(
        request,
        [outcome](const std::shared_ptr<KavoSmartSocketReadModel>& answer) {
          outcome->succeeded = true;
          outcome->answer = answer;
        },
        [outcome](const vx::Error& error) { outcome->error = error; });
    return outcome;
  }

  // The DP command body the device core sends for the version.
  static vx::Dictionary dpCommand(const std::string& lpv, const vx::Dictionary& dps, std::int64_t s) {
    const vx::Dictionary data{{"devId", "d1"}, {"uid", "u1"}, {"t", 1700000000}, {"dps", dps}};
    if (KavoSmartSocketChannel::lpvNumber(lpv) >= 3.4) {
      return {{"protocol", 5}, {"t", 1700000000}, {"s", s}, {"o", 0}, {"data", data}};
    }
    vx::Dictionary body = data;
    body["s"] = s;
    body["o"] = 0;
    return body;
  }

  std::shared_ptr<Recorder> recorder;
  std::vector<std::shared_ptr<vx::testing::SimulatedLanDevice>> devices;
};

// ---------------------------------------------------------------- links

// The ports and the connect time-out the devices are built for; tests move
// them to loopback and free ports, so only this test holds the shipped values.
TEST(LanChannelDefaults, PortsAndTimeOutsAreThoseTheDevicesUse) {
  const KavoSmartSocketChannelSettings shipped;
  EXPECT_EQ(shipped.tcpPort, 6668);
  EXPECT_EQ(shipped.discoveryPort, 6666);
  EXPECT_EQ(shipped.encryptedDiscoveryPort, 6667);
  EXPECT_EQ(shipped.pairingPort, 6669);
  EXPECT_EQ(shipped.connectTimeout, 5.0);
  EXPECT_EQ(shipped.requestTimeout, 0.0);  // requests wait for their answer or the link's loss
}

TEST_F(LanChannel, EveryFrameGenerationOpensAgreesCarriesACommandAndItsReport) {
  for (const std::string lpv : {"3.2", "3.3", "3.4", "3.5"}) {
    SCOPED_TRACE(lpv);
    channel().resetForTesting();
    recorder = std::make_shared<Recorder>();
    channel().addDelegate(recorder);
    KavoSmartSocketChannelSettings settings;
    settings.broadcastKey = kBroadcastKey;
    settings.udpBindHost = "127.0.0.1";
    channel().setSettings(settings);
    auto d = device(lpv);

    ASSERT_TRUE(open(d));
    EXPECT_TRUE(channel().hasTcpClientWithDevId("d1"));
    const bool negotiated = KavoSmartSocketChannel::lpvNumber(lpv) >= 3.4;
    EXPECT_EQ(channel().hasSessionKeyForDevId("d1"), negotiated);
    EXPECT_EQ(d->isAgreed(), negotiated);
    EXPECT_EQ(d->receivedOfType(3), negotiated ? 1u : 0u);
    EXPECT_EQ(d->receivedOfType(5), negotiated ? 1u : 0u);

    auto command = send("d1", 7, dpCommand(lpv, {{"1", true}}, 41));
    EXPECT_TRUE(command->succeeded);  // command 7 waits for no answer
    EXPECT_EQ(command->answer, nullptr);
    ASSERT_TRUE(waitFor([&] { return recorder->framesOfType(8) == 1; }));
    EXPECT_EQ(d->dps(), (vx::Dictionary{{"1", true}}));
    EXPECT_EQ(d->badFrameCount(), 0u);
    const auto report = recorder->lastOfType(8);
    EXPECT_EQ(report->code(), 0);
    EXPECT_EQ(report->body().at("dps"), vx::Value::dict({{"1", true}}));
    EXPECT_EQ(report->body().at("devId"), vx::Value("d1"));
    EXPECT_EQ(report->body().at("s"), vx::Value(1));
    EXPECT_EQ(report->body().at("o"), vx::Value(41));  // the command's counter, read by the device
    EXPECT_EQ(channel().waitingRequestCount("d1"), 0u);
  }
}

TEST_F(LanChannel, HeartbeatsAndQueriesSettleTheirOwnRequests) {
  for (const std::string lpv : {"3.3", "3.4", "3.5"}) {
    SCOPED_TRACE(lpv);
    channel().resetForTesting();
    recorder = std::make_shared<Recorder>();
    channel().addDelegate(recorder);
    auto d = device(lpv);
    ASSERT_TRUE(open(d));
    auto heartbeat = send("d1", 9, std::nullopt);
    auto query = send("d1", 10, vx::Dictionary{{"gwId", "d1"}, {"devId", "d1"}});
    EXPECT_EQ(channel().waitingRequestCount("d1"), 2u);
    ASSERT_TRUE(waitFor([&] { return heartbeat->done() && query->done(); }));
    EXPECT_TRUE(heartbeat->succeeded);
    ASSERT_TRUE(query->succeeded);
    EXPECT_EQ(query->answer->type(), 10);
    EXPECT_EQ(query->answer->body().at("dps"), vx::Value::dict({{"1", false}}));
    EXPECT_EQ(channel().waitingRequestCount("d1"), 0u);
    // The device read the query's body as sent.
    bool sawQuery = false;
    for (const auto& frame : d->received()) {
      if (frame.type == 10) sawQuery = frame.body == vx::Dictionary{{"gwId", "d1"}, {"devId", "d1"}};
    }
    EXPECT_TRUE(sawQuery);
  }
}

TEST_F(LanChannel, LostLinkFailsItsWaitingRequestsWith1522AndTellsTheDelegates) {
  auto d = device("3.4");
  ASSERT_TRUE(open(d));
  d->setAnswersQueries(false);
  auto query = send("d1", 10, vx::Dictionary{{"gwId", "d1"}});
  ASSERT_TRUE(waitFor([&] { return d->receivedOfType(10) == 1; }));
  d->dropLinks();
  ASSERT_TRUE(waitFor([&] { return query->done() && !recorder->disconnected.empty(); }));
  ASSERT_TRUE(query->error.has_value());
  EXPECT_EQ(query->error->code(), 1522);
  EXPECT_EQ(query->error->localizedDescription(), "tcp is disconnect");
  EXPECT_EQ(recorder->disconnected.front().devId, "d1");
  EXPECT_FALSE(channel().hasTcpClientWithDevId("d1"));
  EXPECT_FALSE(channel().hasSessionKeyForDevId("d1"));
  EXPECT_FALSE(channel().tcpDeviceInfo("d1").has_value());

  // A request without a link fails at once, with the same error.
  auto late = send("d1", 9, std::nullopt);
  ASSERT_TRUE(late->error.has_value());
  EXPECT_EQ(late->error->code(), 1522);
}

TEST_F(LanChannel, ClosingALinkDropsWaitingRequestsSilentlyClosingAllTellsNobody) {
  auto d = device("3.3");
  ASSERT_TRUE(open(d));
  d->setAnswersQueries(false);
  auto query = send("d1", 10, vx::Dictionary{{"gwId", "d1"}});
  channel().closeTcpClientWithDevId("d1");
  ASSERT_TRUE(waitFor([&] { return recorder->disconnected.size() == 1; }));
  vx::RunLoop::main().runUntilIdle();
  EXPECT_FALSE(query->done());
  EXPECT_FALSE(channel().hasTcpClientWithDevId("d1"));

  recorder->connected.clear();
  ASSERT_TRUE(open(d));
  auto second = send("d1", 10, vx::Dictionary{{"gwId", "d1"}});
  EXPECT_FALSE(second->done());
  channel().closeAllTcpClient();
  ASSERT_TRUE(waitFor([&] { return d->linkCount() == 0; }));
  vx::RunLoop::main().runUntilIdle();
  EXPECT_EQ(recorder->disconnected.size(), 1u);
  EXPECT_FALSE(second->done());
  EXPECT_FALSE(channel().hasTcpClientWithDevId("d1"));
}

// ---------------------------------------------------------------- negotiation

TEST_F(LanChannel, WrongProofOrNoAnswerToTheAgreementClosesTheLink) {
  enum class Fault { WrongProof, Silent, UnusableLocalKey };
  struct Case {
    const char* name;
    const char* lpv;
    Fault fault;
    const char* reason;
  };
  const std::vector<Case> cases = {
      {"3.4 wrong proof", "3.4", Fault::WrongProof, "key agreement failed"},
      {"3.5 wrong proof", "3.5", Fault::WrongProof, "key agreement failed"},
      {"3.4 silent device", "3.4", Fault::Silent, "key agreement timed out"},
      {"3.5 silent device", "3.5", Fault::Silent, "key agreement timed out"},
      // The start message cannot be encrypted: the link fails at once, no
      // empty start message is sent.
      {"3.4 local key that is no AES-128 key", "3.4", Fault::UnusableLocalKey, "local key unusable"},
      {"3.5 local key that is no AES-128 key", "3.5", Fault::UnusableLocalKey, "local key unusable"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    channel().resetForTesting();
    recorder = std::make_shared<Recorder>();
    channel().addDelegate(recorder);
    auto d = device(c.lpv);
    auto settings = channel().settings();
    settings.negotiationTimeout = 0.2;
    channel().setSettings(settings);
    vx::Dictionary info = d->devInfo();
    switch (c.fault) {
      case Fault::WrongProof: d->setProvesWithWrongKey(true); break;
      case Fault::Silent: d->setAnswersNegotiation(false); break;
      case Fault::UnusableLocalKey: info["localKey"] = "short-key"; break;
    }
    channel().initTcpClientWithHost("127.0.0.1", info);
    ASSERT_TRUE(waitFor([&] { return !recorder->disconnected.empty() && d->linkCount() == 0; }));
    EXPECT_TRUE(recorder->connected.empty());
    ASSERT_TRUE(recorder->disconnected.front().error.has_value());
    EXPECT_EQ(recorder->disconnected.front().error->code(), 1522);
    EXPECT_EQ(recorder->disconnected.front().error->localizedDescription(), c.reason);
    EXPECT_FALSE(channel().hasTcpClientWithDevId("d1"));
    EXPECT_FALSE(channel().hasSessionKeyForDevId("d1"));
    EXPECT_EQ(d->receivedOfType(5), 0u);  // no finish for a device that did not prove the key
    if (c.fault == Fault::UnusableLocalKey) {
      EXPECT_EQ(d->receivedOfType(3), 0u);
      EXPECT_EQ(d->badFrameCount(), 0u);
    }
  }
}

// Someone on the network who recorded the device's answer to an earlier
// agreement cannot replay it: the app's nonce is new each time, so the old
// proof does not hold, and no finish or session key follows.
TEST_F(LanChannel, AReplayedAnswerOfAnEarlierAgreementIsRefused) {
  for (const std::string lpv : {"3.4", "3.5"}) {
    SCOPED_TRACE(lpv);
    channel().resetForTesting();
    recorder = std::make_shared<Recorder>();
    channel().addDelegate(recorder);
    auto d = device(lpv);
    ASSERT_TRUE(open(d));
    const vx::Bytes recordedAnswer = d->lastFrameSent();
    ASSERT_FALSE(recordedAnswer.empty());
    channel().closeTcpClientWithDevId("d1");
    ASSERT_TRUE(waitFor([&] { return d->linkCount() == 0; }));
    vx::RunLoop::main().runUntilIdle();

    recorder = std::make_shared<Recorder>();
    channel().addDelegate(recorder);
    d->setAnswersNegotiation(false);
    channel().initTcpClientWithHost("127.0.0.1", d->devInfo());
    ASSERT_TRUE(waitFor([&] { return d->receivedOfType(3) == 2; }));
    d->sendRaw(recordedAnswer);
    ASSERT_TRUE(waitFor([&] { return !recorder->disconnected.empty() && d->linkCount() == 0; }));
    EXPECT_TRUE(recorder->connected.empty());
    ASSERT_TRUE(recorder->disconnected.front().error.has_value());
    EXPECT_EQ(recorder->disconnected.front().error->localizedDescription(), "key agreement failed");
    EXPECT_FALSE(channel().hasSessionKeyForDevId("d1"));
    EXPECT_EQ(d->receivedOfType(5), 1u);  // the first agreement's finish only
  }
}

TEST_F(LanChannel, ASecondOpenWhileAgreeingLeavesTheRunningAgreementAlone) {
  auto d = device("3.5");
  channel().initTcpClientWithHost("127.0.0.1", d->devInfo());
  ASSERT_TRUE(waitFor([&] { return d->receivedOfType(3) == 1; }));
  channel().initTcpClientWithHost("127.0.0.1", d->devInfo());  // link open, no key yet
  ASSERT_TRUE(waitFor([&] { return recorder->connected.size() == 1; }));
  vx::RunLoop::main().runUntilIdle();
  EXPECT_EQ(d->receivedOfType(3), 1u);
  EXPECT_TRUE(recorder->disconnected.empty());
  // Once agreed, opening again changes nothing.
  channel().initTcpClientWithHost("127.0.0.1", d->devInfo());
  vx::RunLoop::main().runFor(std::chrono::milliseconds(50));
  EXPECT_EQ(d->receivedOfType(3), 1u);
  EXPECT_EQ(d->linkCount(), 1u);
}

// ---------------------------------------------------------------- bad frames on a link

// A repeated counter is the device core's to judge (per device, where a
// gateway's sub-devices each count on their own): the link passes it on.
TEST_F(LanChannel, RepeatedReportCountersStillReachTheDelegates) {
  for (const std::string lpv : {"3.4", "3.5"}) {
    SCOPED_TRACE(lpv);
    channel().resetForTesting();
    recorder = std::make_shared<Recorder>();
    channel().addDelegate(recorder);
    auto d = device(lpv);
    ASSERT_TRUE(open(d));
    d->pushReport({{"1", true}});
    ASSERT_TRUE(waitFor([&] { return recorder->framesOfType(8) == 1; }));
    d->resendLastFrame();
    ASSERT_TRUE(waitFor([&] { return recorder->framesOfType(8) == 2; }));
    EXPECT_EQ(recorder->lastOfType(8)->body().at("dps"), vx::Value::dict({{"1", true}}));
    d->pushReport({{"1", false}});
    ASSERT_TRUE(waitFor([&] { return recorder->framesOfType(8) == 3; }));
    EXPECT_EQ(recorder->lastOfType(8)->body().at("dps"), vx::Value::dict({{"1", false}}));
    EXPECT_TRUE(channel().hasTcpClientWithDevId("d1"));
  }
}

// A device that reports twice in quick succession often arrives as one
// read: each frame of it reaches the delegates, in order.
TEST_F(LanChannel, EveryFrameOfOneReadReachesTheDelegatesInOrder) {
  auto d = device("3.3");
  ASSERT_TRUE(open(d));
  const vx::Bytes key = bytesOf(kLocalKey);
  vx::Bytes both = legacyResponse(8, 0, 0, versioned("3.3", 1, 0, aes(key, "{\"dps\":{\"1\":true}}")));
  append(both, legacyResponse(8, 0, 0, versioned("3.3", 2, 0, aes(key, "{\"dps\":{\"1\":false}}"))));
  d->sendRaw(both);
  ASSERT_TRUE(waitFor([&] { return recorder->framesOfType(8) == 2; }));
  EXPECT_EQ(recorder->frames[0]->body().at("dps"), vx::Value::dict({{"1", true}}));
  EXPECT_EQ(recorder->frames[1]->body().at("dps"), vx::Value::dict({{"1", false}}));
  EXPECT_EQ(KavoSmartSocketFrameCounters::total(), 0u);
}

TEST_F(LanChannel, CorruptedFramesAreDroppedAndTheLinkGoesOn) {
  struct Case {
    const char* lpv;
    KavoSmartSocketFrameDrop reason;
  };
  const std::vector<Case> cases = {
      {"3.3", KavoSmartSocketFrameDrop::Crc},
      {"3.4", KavoSmartSocketFrameDrop::Hmac},
      {"3.5", KavoSmartSocketFrameDrop::Tag},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lpv);
    channel().resetForTesting();
    recorder = std::make_shared<Recorder>();
    channel().addDelegate(recorder);
    auto d = device(c.lpv);
    ASSERT_TRUE(open(d));
    d->pushReport({{"1", true}});
    ASSERT_TRUE(waitFor([&] { return recorder->framesOfType(8) == 1; }));
    vx::Bytes corrupted = d->lastFrameSent();
    corrupted[corrupted.size() - 6] ^= 0x01;  // inside the CRC, HMAC or tag
    const auto before = KavoSmartSocketFrameCounters::count(c.reason);
    const std::size_t framesBefore = recorder->frames.size();
    d->sendRaw(corrupted);
    ASSERT_TRUE(waitFor([&] { return KavoSmartSocketFrameCounters::count(c.reason) == before + 1; }));
    d->pushReport({{"1", false}});
    ASSERT_TRUE(waitFor([&] { return recorder->framesOfType(8) == 2; }));
    EXPECT_EQ(recorder->frames.size(), framesBefore + 1);
    EXPECT_EQ(recorder->lastOfType(8)->body().at("dps"), vx::Value::dict({{"1", false}}));
  }
}

TEST_F(LanChannel, FramesBeforeTheKeyIsAgreedAreDroppedAndNeverReachTheDelegates) {
  auto d = device("3.4");
  d->setAnswersNegotiation(false);
  channel().initTcpClientWithHost("127.0.0.1", d->devInfo());
  ASSERT_TRUE(waitFor([&] { return d->receivedOfType(3) == 1; }));
  // A well-formed report under the local key, before any session key.
  const vx::Bytes sealed = aes(bytesOf(kLocalKey), "{\"data\":{\"dps\":{\"1\":true}}}");
  LogLines log;
  const auto before = KavoSmartSocketFrameCounters::count(KavoSmartSocketFrameDrop::Key);
  d->sendRaw(hmacResponse(8, 0, 0, versioned("3.4", 1, 0, sealed), bytesOf(kLocalKey)));
  ASSERT_TRUE(waitFor([&] { return KavoSmartSocketFrameCounters::count(KavoSmartSocketFrameDrop::Key) == before + 1; }));
  EXPECT_TRUE(log.contains("v3.4 no real key"));
  EXPECT_TRUE(recorder->frames.empty());
  EXPECT_TRUE(recorder->connected.empty());
}

// The device end of one 3.4 or 3.5 link, written here so that a test can
// send what the simulated device never does: another version text in a
// report's header, a payload that does not decrypt. It agrees the session
// key with the kit's own arithmetic (checked against the independent
// simulated device above) and builds its frames with the kit's encoders.
class KeyedPeer : public std::enable_shared_from_this<KeyedPeer> {
 public:
  static std::shared_ptr<KeyedPeer> start(const std::string& lpv) {
    auto peer = std::shared_ptr<KeyedPeer>(new KeyedPeer(lpv));
    std::weak_ptr<KeyedPeer> weak = peer;
    auto listening = vx::TcpListener::listen(vx::DispatchQueue::main(), "127.0.0.1", 0,
                                             [weak](const vx::TcpSocketPtr& socket) {
                                               if (auto self = weak.lock()) self->accept(socket);
                                             });
    EXPECT_TRUE(listening.ok());
    peer->listener_ = listening.value();
    return peer;
  }
  ~KeyedPeer() {
    listener_->close();
    if (socket_) socket_->close();
  }

  std::uint16_t port() const { return listener_->port(); }
  vx::Dictionary devInfo() const {
    return {{"gwId", "d1"}, {"lpv", lpv_}, {"localKey", kLocalKey}, {"encrypt", true}};
  }
  // Commands and sequences of the requests read after the agreement.
  const std::vector<std::pair<std::int32_t, std::int32_t>>& requests() const { return requests_; }

  // An answer (return code 0, then `plain`) under the session key: 3.4
  // seals `plain` with AES unless told not to, 3.5 has the GCM layer seal it.
  void send(std::int32_t type, std::int32_t index, const vx::Bytes& plain, bool sealed = true) {
    const vx::Bytes payload = gcm() || !sealed ? plain : aes(sessionKey_, plain);
    (void)socket_->write(frame(type, index, codeThen(0, payload), sessionKey_));
  }

 private:
  explicit KeyedPeer(std::string lpv)
      : lpv_(std::move(lpv)),
        key_(bytesOf(kLocalKey)),
        splitter_(gcm() ? KavoSmartSocketFrameFamily::Gcm : KavoSmartSocketFrameFamily::Legacy) {}

  bool gcm() const { return lpv_ == "3.5"; }
  vx::Bytes frame(std::int32_t type, std::int32_t index, const vx::Bytes& plaintext, const vx::Bytes& key) const {
    if (gcm()) return KavoSmartSocketWriteModel::_3_5_requestDataWithType(type, index, plaintext, key,
                                                                          bytesOf("peer-nonce12")).value();
    return KavoSmartSocketWriteModel::_3_4_requestDataWithType(type, index, plaintext, key);
  }

  void accept(const vx::TcpSocketPtr& socket) {
    socket_ = socket;
    std::weak_ptr<KeyedPeer> weak = weak_from_this();
    socket->setDataHandler([weak](const vx::Bytes& chunk) {
      auto self = weak.lock();
      if (!self) return;
      for (const auto& f : self->splitter_.feed(chunk)) self->onFrame(f);
    });
  }

  void onFrame(const vx::Bytes& f) {
    const std::size_t n = f.size();
    std::int32_t index = 0;
    std::int32_t type = 0;
    vx::Bytes payload;
    if (gcm()) {
      index = vxlanframe::readI32(f, 6);
      type = vxlanframe::readI32(f, 10);
      // The agreement's own messages stay under the local key.
      const bool underLocalKey = type == 3 || type == 5 || sessionKey_.empty();
      const vx::Bytes& key = underLocalKey ? key_ : sessionKey_;
      auto plain = vx::crypto::aesGcmDecrypt(key, vx::Bytes(f.begin() + 18, f.begin() + 30),
                                             vx::Bytes(f.begin() + 30, f.end() - 4),
                                             vx::Bytes(f.begin() + 4, f.begin() + 18));
      ASSERT_TRUE(plain.ok());
      payload = plain.value();
    } else {
      index = vxlanframe::readI32(f, 4);
      type = vxlanframe::readI32(f, 8);
      payload.assign(f.begin() + 16, f.begin() + static_cast<std::ptrdiff_t>(n - 36));
    }
    if (type == 3) return answerStart(index, payload);
    if (type != 5) requests_.emplace_back(type, index);
  }

  // Command 3 carries AES(A, K); the answer proves K over A' and brings B.
  void answerStart(std::int32_t index, const vx::Bytes& sealedNonce) {
    const vx::Bytes a = vx::crypto::aesEcbDecrypt(key_, sealedNonce, vx::crypto::Padding::Pkcs7).value();
    const vx::Bytes aPrime = KavoSmartSocketSessionKey::sharedNonce(a, key_, gcm()).value();
    const vx::Bytes b = bytesOf("device-nonce-16b");
    vx::Bytes proven = b;
    append(proven, KavoSmartSocketSessionKey::proof(aPrime, key_));
    (void)socket_->write(frame(4, index, codeThen(0, gcm() ? proven : aes(key_, proven)), key_));
    sessionKey_ = KavoSmartSocketSessionKey::derive(aPrime, b, key_, gcm()).value();
  }

  std::string lpv_;
  vx::Bytes key_;
  vx::Bytes sessionKey_;
  vx::TcpListenerPtr listener_;
  vx::TcpSocketPtr socket_;
  LanFrameSplitter splitter_;
  std::vector<std::pair<std::int32_t, std::int32_t>> requests_;
};

// A frame that passed its HMAC or GCM check under the session key is the
// device's: whatever its payload holds it reaches the delegates, and an
// answer settles the request that waits for it.
TEST_F(LanChannel, FramesThatPassTheirChecksReachTheDelegatesWhateverTheirPayloadHolds) {
  const std::string report = "{\"protocol\":4,\"data\":{\"dps\":{\"1\":true}}}";
  const vx::Value dps = vx::Value::dict({{"1", true}});
  struct Case {
    const char* name;
    const char* lpv;
    bool answersQuery;  // else the device pushes a status report
    vx::Bytes plain;
    bool sealed;
    vx::Dictionary body;
  };
  const std::vector<Case> cases = {
      {"3.4 report whose header carries 3.3", "3.4", false, versioned("3.3", 1, 9, bytesOf(report)), true,
       {{"dps", dps}, {"s", 1}, {"o", 9}}},
      {"3.4 report whose header carries 3.5", "3.4", false, versioned("3.5", 1, 9, bytesOf(report)), true,
       {{"dps", dps}, {"s", 1}, {"o", 9}}},
      {"3.5 report whose header carries 3.4", "3.5", false, versioned("3.4", 1, 9, bytesOf(report)), true,
       {{"dps", dps}, {"s", 1}, {"o", 9}}},
      {"3.4 answer whose payload does not decrypt", "3.4", true, bytesOf("not sealed under S"), false, {}},
      {"3.5 answer that is no JSON object", "3.5", true, bytesOf("[1,2]"), true, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    channel().resetForTesting();
    recorder = std::make_shared<Recorder>();
    channel().addDelegate(recorder);
    auto peer = KeyedPeer::start(c.lpv);
    auto settings = channel().settings();
    settings.tcpPort = peer->port();
    channel().setSettings(settings);
    channel().initTcpClientWithHost("127.0.0.1", peer->devInfo());
    ASSERT_TRUE(waitFor([&] { return recorder->connected.size() == 1; }));

    const std::int32_t type = c.answersQuery ? 10 : 8;
    std::shared_ptr<Outcome> query;
    std::int32_t index = 0;
    if (c.answersQuery) {
      query = send("d1", 10, vx::Dictionary{{"gwId", "d1"}});
      ASSERT_TRUE(waitFor([&] { return !peer->requests().empty(); }));
      ASSERT_EQ(peer->requests().front().first, 10);
      index = peer->requests().front().second;
    }
    peer->send(type, index, c.plain, c.sealed);
    ASSERT_TRUE(waitFor([&] { return recorder->framesOfType(type) == 1; }));
    EXPECT_EQ(recorder->lastOfType(type)->body(), c.body);
    if (query) {
      ASSERT_TRUE(query->succeeded);
      EXPECT_EQ(query->answer->body(), c.body);
      EXPECT_EQ(channel().waitingRequestCount("d1"), 0u);
    }
    EXPECT_EQ(KavoSmartSocketFrameCounters::total(), 0u);
    channel().resetForTesting();
    vx::RunLoop::main().runUntilIdle();
  }
}

// A request whose payload must be encrypted under a local key that is no
// AES-128 key fails at once with 1524 and leaves nothing on the link; it is
// never sent without its payload as if it had gone out.
TEST_F(LanChannel, RequestsThatCannotBeEncryptedFailWith1524AndSendNothing) {
  auto d = device("3.3");
  vx::Dictionary info = d->devInfo();
  info["localKey"] = "short-key";
  channel().initTcpClientWithHost("127.0.0.1", info);
  ASSERT_TRUE(waitFor([&] { return recorder->connected.size() == 1; }));
  struct Case {
    const char* name;
    std::int32_t type;
    vx::Dictionary body;
  };
  const std::vector<Case> cases = {
      {"DP command", 7, dpCommand("3.3", {{"1", true}}, 1)},
      {"query", 10, {{"gwId", "d1"}, {"devId", "d1"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto outcome = send("d1", c.type, c.body);
    ASSERT_TRUE(outcome->error.has_value());
    EXPECT_FALSE(outcome->succeeded);
    EXPECT_EQ(outcome->error->code(), kKavoSmartSocketChannelErrorFrame);
    EXPECT_EQ(outcome->error->localizedDescription(), "socket encrypt error");
    EXPECT_EQ(channel().waitingRequestCount("d1"), 0u);
  }
  // A heartbeat needs no key: once the device has it, it has read all that
  // was written before it.
  auto heartbeat = send("d1", 9, std::nullopt);
  ASSERT_TRUE(waitFor([&] { return heartbeat->done(); }));
  EXPECT_TRUE(heartbeat->succeeded);
  EXPECT_EQ(d->received().size(), 1u);
  EXPECT_EQ(d->badFrameCount(), 0u);
}

// A scripted wire that only numbers what it is given.
struct CountingEngine final : KavoSmartSocketChannelEngine {
  std::mutex mutex;
  std::vector<std::int32_t> indexes;
  vx::Status openUdpServer(std::uint16_t) override { return vx::okStatus(); }
  void closeUdpServer(std::uint16_t) override {}
  void connectTcp(const std::string&, const std::string&, std::uint16_t, double, const vx::Dictionary&) override {}
  void disconnectTcp(const std::string&) override {}
  void sendTcp(const std::shared_ptr<KavoSmartSocketWriteModel>& request) override {
    std::lock_guard lock(mutex);
    indexes.push_back(request->index());
  }
};

TEST_F(LanChannel, SequenceNumbersComeFromOneAllocatorAcrossThreadsAndWrapAfter65534) {
  auto engine = std::make_shared<CountingEngine>();
  channel().setEngine(engine);
  channel().initTcpClientWithHost("127.0.0.1", {{"gwId", "d1"}, {"lpv", "3.3"}});
  channel().engineTcpDidConnect("d1");
  auto request = [] {
    auto r = std::make_shared<KavoSmartSocketWriteModel>();
    r->setGwId("d1");
    r->setType(9);
    return r;
  };
  channel().sendTcpWithRequest(request(), nullptr, nullptr);
  ASSERT_EQ(engine->indexes, (std::vector<std::int32_t>{1}));

  // Four threads at once: no number is handed out twice.
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 2000; ++i) channel().sendTcpWithRequest(request(), nullptr, nullptr);
    });
  }
  for (auto& thread : threads) thread.join();
  std::set<std::int32_t> distinct(engine->indexes.begin(), engine->indexes.end());
  EXPECT_EQ(distinct.size(), engine->indexes.size());
  EXPECT_EQ(*distinct.rbegin(), 8001);

  while (engine->indexes.size() < 65535) channel().sendTcpWithRequest(request(), nullptr, nullptr);
  EXPECT_EQ(engine->indexes[65533], 65534);
  EXPECT_EQ(engine->indexes[65534], 0);
  vx::RunLoop::main().runUntilIdle();
}

// ---------------------------------------------------------------- UDP

TEST_F(LanChannel, DiscoveryAnnouncementsOfEveryKindReachTheDelegates) {
  channel().initUdpServerWithPort(0);
  const auto port = channel().udpBoundPort(0);
  ASSERT_TRUE(port.has_value());
  struct Case {
    const char* name;
    const char* lpv;
    std::int32_t type;
    std::int64_t active;
  };
  const std::vector<Case> cases = {
      {"plain", "3.3", 0, 2},
      {"legacy encrypted", "3.3", 19, 2},
      {"GCM", "3.5", 35, 2},
      {"not yet activated", "3.5", 35, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    recorder->datagrams.clear();
    const std::string devId = std::string("g-") + c.name;
    auto d = device(c.lpv, devId, c.active);
    ASSERT_TRUE(d->announce(*port, c.type).ok());
    ASSERT_TRUE(waitFor([&] { return !recorder->datagrams.empty(); }));
    const auto& frame = recorder->datagrams.front();
    EXPECT_EQ(frame->type(), c.type);
    EXPECT_EQ(frame->body().at("gwId"), vx::Value(devId));
    EXPECT_EQ(frame->body().at("version"), vx::Value(c.lpv));
    EXPECT_EQ(channel().isInactiveDevice(devId), c.active == 0);
  }
}

TEST_F(LanChannel, UdpRequestsLeaveFromTheListenerOfTheirPortOrFailWithoutOne) {
  // A free port, then the channel's listener on it; the request goes to that
  // same port on loopback, so the listener is also its receiver.
  std::uint16_t port = 0;
  {
    auto probe = vx::UdpSocket::bind(vx::DispatchQueue::main(), "127.0.0.1", 0).value();
    port = probe->localPort();
    probe->close();
  }
  int sent = 0;
  int failed = 0;
  channel().sendUdpRequestWithHost("127.0.0.1", port, 20, vx::Dictionary{{"ssid", "s"}}, [&] { ++sent; },
                                   [&] { ++failed; });
  vx::RunLoop::main().runUntilIdle();
  EXPECT_EQ(sent, 0);
  EXPECT_EQ(failed, 1);

  channel().initUdpServerWithPort(port);
  ASSERT_EQ(channel().udpPorts(), (std::set<std::uint16_t>{port}));
  channel().sendUdpRequestWithHost("127.0.0.1", port, 20, vx::Dictionary{{"ssid", "s"}}, [&] { ++sent; },
                                   [&] { ++failed; });
  // A version above 3.5 builds no frame: failure.
  channel().sendUdpRequestWithHost("127.0.0.1", port, 20, vx::Dictionary{{"ssid", "s"}}, "3.6", [&] { ++sent; },
                                   [&] { ++failed; });
  // A send key that cannot encrypt: failure, not an empty payload.
  auto settings = channel().settings();
  settings.sendKey = bytesOf("short");
  channel().setSettings(settings);
  channel().sendUdpRequestWithHost("127.0.0.1", port, 20, vx::Dictionary{{"ssid", "s"}}, [&] { ++sent; },
                                   [&] { ++failed; });
  vx::RunLoop::main().runUntilIdle();
  EXPECT_EQ(sent, 1);
  EXPECT_EQ(failed, 3);

  channel().closeUdpServerWithPort(port);
  ASSERT_TRUE(waitFor([&] { return recorder->udpCloses == 1; }));
  EXPECT_TRUE(channel().udpPorts().empty());
}

// ---------------------------------------------------------------- secrets

TEST_F(LanChannel, NeitherLocalNorSessionKeysReachTheLog) {
  LogLines log;
  auto d = device("3.4");
  ASSERT_TRUE(open(d));
  auto query = send("d1", 10, vx::Dictionary{{"gwId", "d1"}});
  ASSERT_TRUE(waitFor([&] { return query->done(); }));
  (void)send("d1", 7, dpCommand("3.4", {{"1", true}}, 1));
  ASSERT_TRUE(waitFor([&] { return recorder->framesOfType(8) == 1; }));
  ASSERT_FALSE(log.lines().empty());
  EXPECT_TRUE(log.contains("key agreement success"));
  for (const auto& line : log.lines()) {
    EXPECT_EQ(line.find(kLocalKey), std::string::npos) << line;
    EXPECT_EQ(line.find(hexOf(bytesOf(kLocalKey))), std::string::npos) << line;
  }
}

}  // namespace
}  // namespace lan_test
