#include <gtest/gtest.h>

#include "KavoSmartUtil/KavoSmartUtil.h"

TEST(KavoSmartUtil, Md5StringIsLowerCaseHexOfUtf8Bytes) {
  struct Case {
    std::string text;
    std::string md5;
  };
  const Case cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"com.kavo.smart_6F9619FF-8B86-D011-B42D-00C04FC964FF", "7abc260dfc9ddbd1a90b0d69fb13f6fd"},
      {"\xc3\xa9t\xc3\xa9", "deaf6a1e9612a4d8c221e68ee23d58d2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(vxsdk_md5String(c.text), c.md5);
  }
}

TEST(KavoSmartUtil, DeviceNameIsASettingWithAHostDefault) {
  const std::string host = vxsdk_deviceNameString();
  EXPECT_FALSE(host.empty());
  vxsdk_setDeviceNameString("iPhone12,1");
  EXPECT_EQ(vxsdk_deviceNameString(), "iPhone12,1");
  vxsdk_setDeviceNameString("");
  EXPECT_EQ(vxsdk_deviceNameString(), host);
}

#include <thread>

#include "vx/crypto/Rsa.h"
#include "vx/sys/Clock.h"
#include "vx/sys/DispatchQueue.h"
#include "vx/sys/NotificationCenter.h"
#include "vx/sys/RunLoop.h"
#include "vx/sys/Sandbox.h"
#include "vx/sys/UserDefaults.h"

namespace {

TEST(KavoSmartUtil, LenientConversions) {
  struct Case {
    vx::Value in;
    std::optional<std::string> text;
    bool b;
    std::int64_t i;
    double d;
  };
  const Case cases[] = {
      {vx::Value(12), "12", true, 12, 12.0},
      {vx::Value(2.5), "2.5", true, 2, 2.5},
      {vx::Value("42"), "42", true, 42, 42.0},
      {vx::Value(" 7.25"), " 7.25", true, 7, 7.25},
      {vx::Value("0"), "0", false, 0, 0.0},
      {vx::Value("true"), "true", true, 0, 0.0},
      {vx::Value("abc"), "abc", false, 0, 0.0},
      {vx::Value(true), "1", true, 1, 1.0},
      {vx::Value(), std::nullopt, false, 0, 0.0},
      {vx::Value::array({1}), std::nullopt, false, 0, 0.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in.description());
    EXPECT_EQ(vxsdk_toString(c.in), c.text);
    EXPECT_EQ(vxsdk_toBool(c.in), c.b);
    EXPECT_EQ(vxsdk_toInt(c.in), c.i);
    EXPECT_DOUBLE_EQ(vxsdk_toDouble(c.in), c.d);
  }
  EXPECT_EQ(vxsdk_toArray(vx::Value::array({1})), vx::Array{vx::Value(1)});
  EXPECT_FALSE(vxsdk_toArray(vx::Value("x")));
  EXPECT_FALSE(vxsdk_toDictionary(vx::Value::array({})));
}

TEST(KavoSmartUtil, JsonAndHex) {
  EXPECT_EQ(vxsdk_JSONString(vx::Value::dict({{"a", 1}})), std::optional<std::string>(R"({"a":1})"));
  EXPECT_FALSE(vxsdk_JSONString(vx::Value("text"))) << "only containers";
  EXPECT_NE(vxsdk_JSONStringWithOptions(vx::Value::array({1}), kVXSDKJSONPrettyPrinted).value().find('\n'),
            std::string::npos);
  EXPECT_EQ(vxsdk_objectFromJSONString(R"([1,"x"])"), vx::Value::array({1, "x"}));
  EXPECT_TRUE(vxsdk_objectFromJSONString("{bad").isNull());

  EXPECT_EQ(vxsdk_hexString({0x0A, 0xFF}), "0aff");
  EXPECT_EQ(vxsdk_dataFromHexString("0AfF"), std::optional<vx::Bytes>(vx::Bytes{0x0A, 0xFF}));
  EXPECT_FALSE(vxsdk_dataFromHexString("abc"));
  const std::pair<const char*, std::int64_t> hexInts[] = {
      {"0a", 10}, {"FF", 255}, {"0x10", 16}, {"", 0}, {"zz", 0}, {"12g", 0}};
  for (const auto& [text, value] : hexInts) EXPECT_EQ(vxsdk_getIntValueByHex(text), value) << text;
}

TEST(KavoSmartUtil, DigestsAndAes) {
  EXPECT_EQ(vxsdk_sha256String("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(vxsdk_hexString(vxsdk_hmacSHA256DataWithKey({'a'}, "k")),
            vxsdk_hexString(vxsdk_hmacSHA256DataWithKeyData({'a'}, {'k'})));

  const vx::Bytes data{'s', 'e', 'c', 'r', 'e', 't'};
  const vx::Bytes key16(16, 7);
  auto ecb = vxsdk_aes128EncryptWithKeyData(data, key16);
  ASSERT_TRUE(ecb);
  EXPECT_EQ(vxsdk_aes128DecryptWithKeyData(*ecb, key16), data);
  EXPECT_FALSE(vxsdk_aes128EncryptWithKeyData(data, vx::Bytes(15, 7)));
  EXPECT_TRUE(vxsdk_aes128CBCEncryptWithKeyData(data, key16, vx::Bytes(16, 0)));

  const std::string key32 = "0123456789abcdef0123456789abcdef";
  auto sealed = vxsdk_aes256EncryptWithKey(data, key32);
  ASSERT_TRUE(sealed);
  EXPECT_NE(*sealed, *vxsdk_aes256EncryptWithKey(data, key32)) << "fresh nonce per encryption";
  EXPECT_EQ(vxsdk_aes256DecryptWithKey(*sealed, key32), data);
  EXPECT_FALSE(vxsdk_aes256DecryptWithKey(*sealed, "1123456789abcdef0123456789abcdef")) << "other key";
  vx::Bytes tampered = *sealed;
  tampered[14] ^= 1;
  EXPECT_FALSE(vxsdk_aes256DecryptWithKey(tampered, key32));
  EXPECT_FALSE(vxsdk_aes256EncryptWithKey(data, "short"));
}

TEST(KavoSmartUtil, RsaBothForms) {
  auto priv = vx::crypto::RsaPrivateKey::generate(1024);
  ASSERT_TRUE(priv.ok());
  const std::string pem = priv.value().publicKey().toPem(vx::crypto::RsaKeyEncoding::Standard).value();

  auto padded = vxsdk_hexRSAEncryptWithPublicKey("900150983cd24fb0d6963f7d28e17f72", pem);
  ASSERT_TRUE(padded);
  auto plain = priv.value().decrypt(vxsdk_dataFromHexString(*padded).value(), vx::crypto::RsaPadding::Pkcs1v15);
  ASSERT_TRUE(plain.ok());
  EXPECT_EQ(std::string(plain.value().begin(), plain.value().end()), "900150983cd24fb0d6963f7d28e17f72");

  auto raw = vxsdk_hexRSANoPaddingEncryptWithPublicKey("token", pem);
  ASSERT_TRUE(raw);
  EXPECT_EQ(raw->size(), 256u) << "one block of a 1024-bit key";
  EXPECT_EQ(raw, vxsdk_hexRSANoPaddingEncryptWithPublicKey("token", pem)) << "unpadded RSA is deterministic";

  EXPECT_FALSE(vxsdk_hexRSAEncryptWithPublicKey("x", "not a key"));
  EXPECT_FALSE(vxsdk_hexRSAEncryptWithPublicKey("", pem));
}

// The uid token's form against numbers worked out outside any crypto
// library: the text read as a big-endian number, raised to the public
// exponent modulo a throw-away 512-bit key's modulus, written as lower-case
// hex of the full key size (leading zero bytes kept). The key may come in
// any of the forms a cloud sends.
TEST(KavoSmartUtil, RsaNoPaddingIsTheBarePowerOfTheText) {
  const std::string body =
      "MFwwDQYJKoZIhvcNAQEBBQADSwAwSAJBANG8FGDWOY/6DKXHNk0aEm0JfKPsaXwS\n"
      "gYo+3Od2Ei6MwdQFkR+ECiJRSb+9aSALS5ZopPhyqE/PtbevT07I9j8CAwEAAQ==\n";
  const std::string keys[] = {
      "-----BEGIN PUBLIC KEY-----\n" + body + "-----END PUBLIC KEY-----\n",
      body,
      "-----BEGIN RSA PUBLIC KEY-----\n"
      "MEgCQQDRvBRg1jmP+gylxzZNGhJtCXyj7Gl8EoGKPtzndhIujMHUBZEfhAoiUUm/\n"
      "vWkgC0uWaKT4cqhPz7W3r09OyPY/AgMBAAE=\n"
      "-----END RSA PUBLIC KEY-----\n",
  };
  struct Case {
    const char* name;
    std::string text;
    std::optional<std::string> hex;
  };
  const Case cases[] = {
      {"a password digest", "7124c008ca67e047512f8120c47bb854",
       "3c3800b47e4e7fc34233bb7f189fdf5618f4ef8fbc31a3fe7b174786d990ff17"
       "2d9e0c89457fc9a155f3017a1f1de0647f46b2c9c44dc293b3f612d465d5d6c3"},
      {"a digest whose power is a short number", "752d873038a7947688b9e3358e11e7cc",
       "002360b3beaa7b4b4450ddee2b2fee88cb73d173276de114fde8328eef375934"
       "1f8018cb1f0cf7011a146a5df3f94b2955136bff33c0f35eba3136ab3126e668"},
      {"one byte shorter than the key", std::string(63, 'a'),
       "bbe39477f99fbfe078ca9784c208e385feb511fd2fe01a45dc4cdb1246ef337e"
       "657ba17cbc87c82292e5cb5d786c054b94b27579121f6b1ea0b35ae22aa8da29"},
      // A text filling the whole block could spell a number above the
      // modulus; whether it did would depend on the key.
      {"as long as the key", std::string(64, 'a'), std::nullopt},
      {"empty", "", std::nullopt},
  };
  for (const auto& key : keys) {
    SCOPED_TRACE(key);
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      EXPECT_EQ(vxsdk_hexRSANoPaddingEncryptWithPublicKey(c.text, key), c.hex);
    }
  }
  EXPECT_FALSE(vxsdk_hexRSANoPaddingEncryptWithPublicKey("token", "not a key"));
  EXPECT_FALSE(vxsdk_hexRSANoPaddingEncryptWithPublicKey("token", ""));
}

TEST(KavoSmartUtil, CloudErrors) {
  struct Case {
    const char* codeText;
    std::int64_t code;
  };
  const Case cases[] = {{"1509", 1509}, {"ILLEGAL_CLIENT_ID", 0}, {"", 0}, {"15x", 0}};
  for (const auto& c : cases) {
    const vx::Error e = vxsdk_errorWithCodeString(c.codeText, "msg");
    EXPECT_EQ(e.domain(), kVXSDKErrorDomain);
    EXPECT_EQ(e.code(), c.code) << c.codeText;
    EXPECT_EQ(e.localizedDescription(), "msg");
    EXPECT_EQ(e.userInfo().at(kVXSDKErrorCodeTextKey).asString(), c.codeText);
  }
  EXPECT_EQ(vxsdk_errorWithErrorCode(1512, "timeout"), vx::Error(kVXSDKErrorDomain, 1512));
}

TEST(KavoSmartUtil, VersionComparison) {
  struct Case {
    const char* device;
    const char* app;
    bool passes;
  };
  const Case cases[] = {{"1.0.0", "1.0.0", true}, {"1.0", "1.0.0", true},  {"1.10", "1.9", true},
                        {"0.9.9", "1.0.0", false}, {"2", "1.0.0", true},   {"", "1.0.0", false},
                        {"1.0.1", "1.0.10", false}};
  for (const auto& c : cases) {
    EXPECT_EQ(vxsdk_compareVesionWithDeviceVersion(c.device, c.app), c.passes) << c.device << " vs " << c.app;
  }
}

TEST(KavoSmartUtil, UrlEncodingKeepsOnlyUnreserved) {
  EXPECT_EQ(vxsdk_urlEncodeString("aZ09-._~"), "aZ09-._~");
  EXPECT_EQ(vxsdk_urlEncodeString("a+b/c=d&e f"), "a%2Bb%2Fc%3Dd%26e%20f");
  EXPECT_EQ(vxsdk_urlEncodeString("\xC3\xA9"), "%C3%A9");
}

TEST(KavoSmartUtil, UuidAndRandom) {
  const std::string a = vxsdk_generateUUID();
  ASSERT_EQ(a.size(), 36u);
  EXPECT_EQ(a[14], '4');
  EXPECT_NE(a, vxsdk_generateUUID());
  for (char ch : a) EXPECT_TRUE(ch == '-' || std::isdigit(static_cast<unsigned char>(ch)) || std::isupper(ch));
  for (int i = 0; i < 100; ++i) {
    const auto r = vxsdk_randomIntBetweenMin(1000, 1005);
    EXPECT_GE(r, 1000);
    EXPECT_LE(r, 1005);
  }
}

TEST(KavoSmartUtil, ProcessKinds) {
  EXPECT_TRUE(vxsdk_isHostApp());
  vxsdk_setProcessRole(VXSDKProcessRole::WatchKitExtension);
  EXPECT_FALSE(vxsdk_isHostApp());
  EXPECT_TRUE(vxsdk_isAppExtension());
  EXPECT_TRUE(vxsdk_isWatchKitExtension());
  vxsdk_setProcessRole(VXSDKProcessRole::HostApp);
  vxsdk_setSystemInfo("iOS", "16.0", "iPhone14,2");
  EXPECT_EQ(vxsdk_systemName(), "iOS");
  EXPECT_EQ(vxsdk_model(), "iPhone14,2");
  vxsdk_setSystemInfo("", "", "");
  EXPECT_FALSE(vxsdk_systemName().empty());
}

class UtilSandboxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vx::Clock::setShared(clock_);
    vx::UserDefaults::resetForTesting();
  }
  void TearDown() override {
    vx::RunLoop::main().runUntilIdle();
    vx::UserDefaults::resetForTesting();
    vx::Clock::setShared(nullptr);
  }
  vx::TemporarySandbox sandbox_;
  std::shared_ptr<vx::ManualClock> clock_ =
      std::make_shared<vx::ManualClock>(vx::Clock::TimePoint{}, vx::Date{1'700'000'000.0});
};

TEST_F(UtilSandboxTest, ServerTimeAddsTheStoredOffset) {
  EXPECT_DOUBLE_EQ(vxsdk_serverTimeIntervalSince1970(), 1'700'000'000.0);
  vxsdk_setUserDefault(vx::Value(-30.5), kVXSDKTimeOffsetKey);
  EXPECT_DOUBLE_EQ(vxsdk_serverTimeIntervalSince1970(), 1'699'999'969.5);
  vxsdk_setUserDefault(vx::Value(), kVXSDKTimeOffsetKey);
  EXPECT_TRUE(vxsdk_getUserDefault(kVXSDKTimeOffsetKey).isNull());
}

TEST_F(UtilSandboxTest, NotificationsAndMainThreadDispatch) {
  int seen = 0;
  auto token = vx::NotificationCenter::defaultCenter().addObserver("vxsdk.test", [&](const vx::Notification& n) {
    seen += static_cast<int>(n.userInfo.at("n").asInt());
  });
  vxsdk_postNotificationName("vxsdk.test", {}, {{"n", vx::Value(2)}});
  EXPECT_EQ(seen, 2);
  bool ranOnMain = false;
  vxsdk_dispatch_async_on_main_thread([&] { ranOnMain = vx::RunLoop::isMainThread(); });
  EXPECT_FALSE(ranOnMain);
  vx::RunLoop::main().runUntilIdle();
  EXPECT_TRUE(ranOnMain);
}

TEST(KavoSmartUtil, SafeContainers) {
  VXSDKSafeMutableDictionary dict;
  dict.vxsdk_safeSetObject(vx::Value(), "k");
  dict.vxsdk_safeSetObject(vx::Value(1), "");
  EXPECT_EQ(dict.count(), 0u);
  dict.vxsdk_safeSetObject(vx::Value(1), "k");
  EXPECT_EQ(dict.objectForKey("k"), vx::Value(1));

  VXSDKSafeMutableArray<int> array;
  std::thread a([&] {
    for (int i = 0; i < 500; ++i) array.addObjectIfAbsent(i);
  });
  std::thread b([&] {
    for (int i = 0; i < 500; ++i) array.addObjectIfAbsent(i);
  });
  a.join();
  b.join();
  EXPECT_EQ(array.count(), 500u);
}

TEST(KavoSmartUtil, AggregatedEventsArePackedAtMaxCount) {
  std::vector<VXSDKEvent> sent;
  VXSDKLogUtils::setEventSink([&](const VXSDKEvent& e) { sent.push_back(e); });
  auto packer = [](const std::string&, const vx::Array& events) {
    return vx::Dictionary{{"data", vx::Value(events)}};
  };
  for (int i = 0; i < 3; ++i) VXSDKLogUtils::vxsdk_eventWithType("T", {{"i", vx::Value(i)}}, "id", 2, packer);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].type, "T");
  EXPECT_EQ(sent[0].attribute.at("data").asArray().size(), 2u);
  VXSDKLogUtils::flushAggregatedEvents();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[1].attribute.at("data").asArray().size(), 1u);
  VXSDKLogUtils::vxsdk_eventWithType("U", {{"a", vx::Value(1)}}, "trace");
  EXPECT_EQ(sent.back().identifier, "trace");
  VXSDKLogUtils::resetForTesting();
  VXSDKLogUtils::vxsdk_eventWithType("V", {});
  EXPECT_EQ(sent.size(), 3u) << "no sink: dropped";
}

}  // namespace
