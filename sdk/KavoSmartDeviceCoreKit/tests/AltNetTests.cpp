// The backup Wi-Fi exchange with a device over MQTT: requests with
// transaction ids, replies matched by them, time-outs, the key agreement and
// the encrypted password lists as the device reads them.

#include "IntakeTestSupport.h"
#include "KavoSmartBaseKit/VXECDHService.h"
#include "KavoSmartDeviceCoreKit/VXAlternateNetworkService.h"
#include "KavoSmartDeviceCoreKit/VXDeviceCoreError.h"
#include "KavoSmartUtil/VXSDKCrypto.h"
#include "KavoSmartUtil/VXSDKUtil.h"
#include "vx/runtime/Base64.h"

namespace intake_test {
namespace {

using std::chrono::seconds;

constexpr const char* kDevId = "wifidev";
constexpr const char* kLocalKey = "0123456789abcdef";

struct Ending {
  int successes = 0;
  vx::Dictionary reply;
  std::vector<vx::Error> errors;
  VXAlternateNetworkReplyBlock success() {
    return [this](const vx::Dictionary& r) {
      ++successes;
      reply = r;
    };
  }
  VXAlternateNetworkFailureBlock failure() {
    return [this](const vx::Error& e) { errors.push_back(e); };
  }
  int ended() const { return successes + static_cast<int>(errors.size()); }
};

class AltNetTest : public IntakeFixture {
 protected:
  void SetUp() override {
    IntakeFixture::SetUp();
    cacheDevice(kDevId, [](VXDeviceModel& d) { d.localKey = kLocalKey; });
  }

  static VXAlternateNetworkService& altnet() { return *VXAlternateNetworkService::sharedInstance(); }

  // The bodies the phone published, in order.
  std::vector<vx::Value> requests() const {
    std::vector<vx::Value> out;
    for (const auto& m : engine->models()) out.push_back(vx::Value(m.body()));
    return out;
  }
  static std::string tIdOf(const vx::Value& request) {
    const auto& inside = request["data"]["tId"];
    return inside.isString() ? inside.asString() : request["tId"].asString();
  }

  // The device answers a request with protocol 23, the tId inside "data" or
  // at the top level.
  void reply(const vx::Value& request, vx::Dictionary data, bool tIdInData = true) {
    vx::Dictionary message{{"reqType", request["reqType"]}};
    if (tIdInData) {
      data["tId"] = tIdOf(request);
    } else {
      message["tId"] = tIdOf(request);
    }
    message["data"] = std::move(data);
    deliver(Incoming(23, vx::Value(std::move(message)), kDevId), std::string("smart/mb/in/") + kDevId);
    drain();
  }

  // The device's side of the key agreement: answers the phone's key with its
  // own and keeps the secret.
  vx::Bytes agreeAsDevice(const vx::Value& request) {
    EXPECT_EQ(request["reqType"], vx::Value("wifiSecure"));
    EXPECT_EQ(request["data"]["curve"], vx::Value("secp256r1"));
    auto phoneKey = vx::base64Decode(request["data"]["pubkey"].asString());
    EXPECT_TRUE(phoneKey && phoneKey->size() == 65 && (*phoneKey)[0] == 0x04);
    auto secret = device.ecdhWithServerPubKey(phoneKey.value_or(vx::Bytes{}));
    EXPECT_TRUE(secret);
    reply(request, {{"pubkey", *device.base64EncodedPubKey()}});
    return secret.value_or(vx::Bytes{});
  }

  // Checks an encrypted request as the device would and answers whether it
  // carries `expected`.
  static void expectEncrypted(const vx::Value& request, const vx::Bytes& secret, const vx::Dictionary& expected) {
    const std::string iv = request["iv"].asString();
    ASSERT_EQ(iv.size(), 16u);
    const vx::Bytes key = [&] {
      auto mac = vxsdk_hmacSHA256DataWithKey(secret, kLocalKey);
      return vx::Bytes(mac.begin(), mac.begin() + 16);
    }();
    const std::string data = request["data"].asString();
    const vx::Bytes tag = vxsdk_hmacSHA256DataWithKeyData(vx::Bytes(data.begin(), data.end()), key);
    EXPECT_EQ(request["hmac"], vx::Value(vx::base64Encode(tag)));
    const std::string plain = vx::toJson(vx::Value(expected));
    auto cipher = vxsdk_aes128CBCEncryptWithKeyData(vx::Bytes(plain.begin(), plain.end()), key,
                                                    vx::Bytes(iv.begin(), iv.end()));
    ASSERT_TRUE(cipher);
    EXPECT_EQ(data, vx::base64Encode(*cipher));
  }

  VXECDHService device;
};

TEST_F(AltNetTest, ReadingRequestsAndTheirReplies) {
  Ending info;
  Ending list;
  altnet().getWifiInfoWithDeviceId(kDevId, info.success(), info.failure());
  altnet().getAlternateWifiInfoWithDeviceId(kDevId, list.success(), list.failure());
  drain();
  const auto sent = requests();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(engine->topics(), (std::vector<std::string>{"smart/mb/out/wifidev", "smart/mb/out/wifidev"}));
  EXPECT_EQ(engine->models()[0].protocol(), 22);
  EXPECT_EQ(sent[0]["reqType"], vx::Value("wifiInfo"));
  EXPECT_EQ(sent[1]["reqType"], vx::Value("wifiList"));
  EXPECT_EQ(sent[0]["data"]["devId"], vx::Value(kDevId));
  for (const auto& request : sent) {
    const std::string tId = tIdOf(request);
    EXPECT_EQ(tId.size(), 16u);
    EXPECT_EQ(tId.find_first_not_of("0123456789ABCDEF"), std::string::npos) << tId;
  }
  EXPECT_NE(tIdOf(sent[0]), tIdOf(sent[1]));

  // A reply with a tId nobody waits for completes nothing.
  deliver(Incoming(23, vx::Value::dict({{"tId", "0000000000000000"}}), kDevId), "smart/mb/in/wifidev");
  EXPECT_EQ(info.ended() + list.ended(), 0);

  reply(sent[1], {{"ssid", "home"}}, /*tIdInData=*/false);
  reply(sent[0], {{"ssid", "office"}, {"resCode", 9}});
  ASSERT_EQ(info.successes, 1);
  ASSERT_EQ(list.successes, 1);
  // Reading replies go to the caller whole and unchecked.
  EXPECT_EQ(vx::Value(info.reply)["data"]["ssid"], vx::Value("office"));
  EXPECT_EQ(vx::Value(list.reply)["data"]["ssid"], vx::Value("home"));

  // A second reply to a completed request is ignored.
  reply(sent[0], {{"ssid", "again"}});
  EXPECT_EQ(info.ended(), 1);
}

TEST_F(AltNetTest, RequestsWithoutReplyTimeOut) {
  Ending list;
  Ending switched;
  altnet().getAlternateWifiInfoWithDeviceId(kDevId, list.success(), list.failure());
  altnet().switchToAlternateWifiWithDevId(kDevId, "hash-1", switched.success(), switched.failure());
  drain();
  vx::RunLoop::main().advance(seconds(4));
  EXPECT_EQ(list.ended(), 0);
  vx::RunLoop::main().advance(seconds(1));
  ASSERT_EQ(list.errors.size(), 1u);
  EXPECT_EQ(list.errors[0].code(), kVXRequestTimeoutErrorCode);
  vx::RunLoop::main().advance(seconds(114));
  EXPECT_EQ(switched.ended(), 0);
  vx::RunLoop::main().advance(seconds(1));
  ASSERT_EQ(switched.errors.size(), 1u);
  EXPECT_EQ(switched.errors[0].code(), kVXRequestTimeoutErrorCode);
  EXPECT_EQ(VXRequestTimeoutManager::sharedInstance().pendingCount(), 0u);
}

TEST_F(AltNetTest, PublishFailuresEndTheRequestAtOnce) {
  cacheDevice("nokey", [](VXDeviceModel& d) { d.localKey.clear(); });
  Ending noKey;
  altnet().getWifiInfoWithDeviceId("nokey", noKey.success(), noKey.failure());
  const vx::Error refusal("com.example.broker", 5, "down");
  engine->failWith = refusal;
  Ending channelDown;
  altnet().getWifiInfoWithDeviceId(kDevId, channelDown.success(), channelDown.failure());
  drain();
  ASSERT_EQ(noKey.errors.size(), 1u);
  EXPECT_EQ(noKey.errors[0].code(), kVXDeviceCoreErrorNoLocalKey);
  ASSERT_EQ(channelDown.errors.size(), 1u);
  EXPECT_EQ(channelDown.errors[0], refusal);
  EXPECT_EQ(VXRequestTimeoutManager::sharedInstance().pendingCount(), 0u);
}

TEST_F(AltNetTest, KnownNetworksTravelByHashWithoutKeyAgreement) {
  const std::vector<VXBackupWifiModel> list{
      {.ssid = "home", .password = "", .hashValue = "h1"},
      {.ssid = "lost", .password = "", .hashValue = ""},  // neither hash nor password: left out
      {.ssid = "", .password = "pw", .hashValue = ""},     // no name: left out
  };
  struct Case {
    std::int64_t resCode;
    bool success;
  };
  for (const Case c : {Case{0, true}, Case{-1, true}, Case{1, false}}) {
    engine->failWith.reset();
    const std::size_t before = requests().size();
    Ending end;
    altnet().setAlternateWifiListWithDevId(kDevId, kLocalKey, list, end.success(), end.failure());
    drain();
    const auto sent = requests();
    ASSERT_EQ(sent.size(), before + 1);
    const auto& request = sent.back();
    EXPECT_EQ(request["reqType"], vx::Value("wifiSettingBackup"));
    EXPECT_EQ(request["data"]["backupList"], vx::Value::array({vx::Value::dict({{"ssid", "home"}, {"hash", "h1"}})}));
    reply(request, {{"resCode", c.resCode}});
    EXPECT_EQ(end.successes, c.success ? 1 : 0) << c.resCode;
    if (!c.success) {
      ASSERT_EQ(end.errors.size(), 1u);
      EXPECT_EQ(end.errors[0].code(), 1);
      EXPECT_EQ(end.errors[0].userInfo().at(kVXSDKErrorCodeTextKey), vx::Value("1"));
      EXPECT_EQ(end.errors[0].localizedDescription(), "error: resCode=1");
    }
  }
}

TEST_F(AltNetTest, NewNetworksTravelEncryptedAfterKeyAgreement) {
  const std::vector<VXBackupWifiModel> list{
      {.ssid = "home", .password = "", .hashValue = "h1"},
      {.ssid = "cafe", .password = "latte-secret-pw", .hashValue = ""},
  };
  LogCapture log;
  Ending end;
  altnet().setAlternateWifiListWithDevId(kDevId, kLocalKey, list, end.success(), end.failure());
  drain();
  ASSERT_EQ(requests().size(), 1u);
  const vx::Bytes secret = agreeAsDevice(requests()[0]);
  ASSERT_EQ(secret.size(), 32u);

  const auto sent = requests();
  ASSERT_EQ(sent.size(), 2u);
  const auto& request = sent[1];
  EXPECT_EQ(request["reqType"], vx::Value("wifiSettingNew"));
  EXPECT_EQ(request["devId"], vx::Value(kDevId));
  EXPECT_EQ(tIdOf(request).size(), 16u);
  expectEncrypted(request, secret,
                  {{"backupList", vx::Value::array({vx::Value::dict({{"ssid", "home"}, {"hash", "h1"}})})},
                   {"newList", vx::Value::array({vx::Value::dict({{"ssid", "cafe"}, {"passwd", "latte-secret-pw"}})})}});

  // Storing counts only resCode 0 or less as success.
  reply(request, {{"resCode", 1}});
  ASSERT_EQ(end.errors.size(), 1u);
  EXPECT_EQ(end.errors[0].localizedDescription(), "error: resCode=1");
  EXPECT_FALSE(log.mentions("latte-secret-pw"));
}

TEST_F(AltNetTest, SwitchingToANewNetwork) {
  Ending end;
  altnet().switchToAlternateWifiWithDevId(kDevId, kLocalKey, "cafe", "latte-secret-pw", end.success(), end.failure());
  drain();
  const vx::Bytes secret = agreeAsDevice(requests().at(0));
  const auto request = requests().at(1);
  EXPECT_EQ(request["reqType"], vx::Value("wifiSwitchNew"));
  expectEncrypted(request, secret, {{"ssid", "cafe"}, {"passwd", "latte-secret-pw"}});
  // Switching counts resCode 1 as success.
  reply(request, {{"resCode", 1}});
  EXPECT_EQ(end.successes, 1);
  EXPECT_TRUE(end.errors.empty());
}

TEST_F(AltNetTest, KeyAgreementWithABadReplyFails) {
  struct Case {
    const char* name;
    vx::Dictionary data;
  };
  const Case cases[] = {
      {"no device key", {{"resCode", 0}}},
      {"key that is not Base64", {{"pubkey", "%%%"}}},
      {"bytes that are no curve point", {{"pubkey", vx::base64Encode(vx::Bytes(65, 0x04))}}},
      {"key of the wrong kind", {{"pubkey", 42}}},
  };
  for (const auto& c : cases) {
    const std::size_t before = requests().size();
    Ending end;
    altnet().switchToAlternateWifiWithDevId(kDevId, kLocalKey, "cafe", "pw-123456", end.success(), end.failure());
    drain();
    ASSERT_EQ(requests().size(), before + 1) << c.name;
    reply(requests().back(), c.data);
    ASSERT_EQ(end.errors.size(), 1u) << c.name;
    EXPECT_EQ(end.errors[0].code(), kVXAlternateNetworkErrorKeyAgreement) << c.name;
    EXPECT_EQ(end.successes, 0) << c.name;
    // Nothing encrypted went out.
    EXPECT_EQ(requests().size(), before + 1) << c.name;
  }
}

TEST_F(AltNetTest, EveryAgreementMakesANewKeyPair) {
  std::vector<vx::Bytes> secrets;
  std::vector<std::string> phoneKeys;
  for (int i = 0; i < 2; ++i) {
    Ending end;
    altnet().ecdhNegotiationWithDevId(kDevId, [&](const vx::Bytes& s) { secrets.push_back(s); }, end.failure());
    drain();
    phoneKeys.push_back(requests().back()["data"]["pubkey"].asString());
    const vx::Bytes deviceSide = agreeAsDevice(requests().back());
    ASSERT_EQ(secrets.size(), static_cast<std::size_t>(i + 1));
    EXPECT_EQ(secrets.back(), deviceSide);
  }
  EXPECT_NE(phoneKeys[0], phoneKeys[1]);
  EXPECT_NE(secrets[0], secrets[1]);
  ASSERT_TRUE(altnet().publicKeyData());
  EXPECT_EQ(vx::base64Encode(*altnet().publicKeyData()), phoneKeys[1]);
}

}  // namespace
}  // namespace intake_test
