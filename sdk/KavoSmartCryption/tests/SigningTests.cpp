#include <gtest/gtest.h>

#include "KavoSmartCryption/VXAppKeyStore.h"
#include "KavoSmartCryption/VXCloudSigning.h"
#include "KavoSmartCryption/VXRequestSigner.h"

namespace {

// Golden values below were computed independently of this code (HMAC-SHA256,
// MD5 and AES-128-ECB from another implementation).
const VXCloudCredentials kCredentials{"com.kavo.smart", "p1c2k3", "s3cr3t"};
const VXCloudCredentials kNoSecret{"com.kavo.smart", "p1c2k3", ""};
constexpr const char* kRequestId = "6F9619FF-8B86-D011-B42D-00C04FC964FF";
constexpr const char* kPostJson = R"({"devId":"abc","n":1})";
constexpr const char* kPostCipher = "qYzmn01qZj6zVjWnN93Fr2pBPwGOM0rQbdq9NNh1Fm0=";

vx::Dictionary exampleParams() {
  return {{"a", vx::Value("kavo.m.device.get")},
          {"v", vx::Value("1.0")},
          {"et", vx::Value("0.0.2")},
          {"lang", vx::Value("en")},
          {"time", vx::Value(100)}};
}

TEST(CloudSigning, StandardSignTextOfTheWorkedExample) {
  EXPECT_EQ(vxCloudStandardSignText(exampleParams(), vx::Value()),
            "a=kavo.m.device.get||et=0.0.2||lang=en||time=100||v=1.0");
}

TEST(CloudSigning, GoldenSignaturesAndKeys) {
  struct Case {
    const char* what;
    std::string actual;
    const char* expected;
  };
  vx::Dictionary withRequestId = exampleParams();
  withRequestId["requestId"] = vx::Value(kRequestId);
  const Case cases[] = {
      {"standard", vxCloudStandardSign(kCredentials, exampleParams(), vx::Value()),
       "37709a3b77d93c090580796cb5dce8b274666a12e16a2f0c255c7cd9cddd3ea2"},
      {"standard, empty app secret: two-part key", vxCloudStandardSign(kNoSecret, exampleParams(), vx::Value()),
       "8a4165e3a6a5bfdb5e797c1ef8f1901209a267eba67afe9204fb672876a9c4fc"},
      {"standard with encrypted post data",
       vxCloudStandardSign(kCredentials, withRequestId, vx::Value(kPostCipher)),
       "ecfa917cf9ddb8102c93f92bdf5cb5ab2f9e11e25daf46883efd01562a586ffd"},
      {"first party", vxCloudFirstPartySign(kCredentials, exampleParams()),
       "ee1d906a09e402d4467a94186707eec7779f99087ac7e84ded33d4efecb4ea64"},
      {"first party, empty app secret keeps three parts", vxCloudFirstPartySign(kNoSecret, exampleParams()),
       "23c720e31e8affaae3d7d5ba50f0ad575482c7ec29f5cbef80bdcac3e5c45152"},
      {"post-data key with ecode", vxCloudPostDataKey(kCredentials, "ec0de", kRequestId), "0f5fab78c042e2de"},
      {"post-data key without ecode", vxCloudPostDataKey(kCredentials, "", kRequestId), "75fb993c5af0d21c"},
      {"post-data key, empty secret keeps its empty third part", vxCloudPostDataKey(kNoSecret, "", kRequestId),
       "13a6d75a5d2947cb"},
      {"log-channel key", vxCloudLogChannelKey(kCredentials, kRequestId), "75fb993c5af0d21c"},
      {"log-channel key, empty secret: two-part key", vxCloudLogChannelKey(kNoSecret, kRequestId),
       "8f9259333463aa4b"},
      {"post data ciphertext", vxCloudEncryptPostData(kPostJson, "0f5fab78c042e2de").value_or(""), kPostCipher},
      {"log channel ciphertext",
       vxCloudEncryptLogPostData(kCredentials, {{"devId", vx::Value("abc")}, {"n", vx::Value(1)}}, kRequestId)
           .value_or(""),
       "wKNHzl4KrDLmHXYTOHKjDXnk/Qbx4CbrKLWa8qr3MIs="},
      {"answer signature", vxCloudAnswerSign(kPostCipher, 1700000000, "0f5fab78c042e2de"),
       "f7c76aca58cce586d8e1c31477b87632"},
      {"reordered md5 of abc", vxCloudReorderedMd5("abc"), "3cd24fb09001509828e17f72d6963f7d"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.actual, c.expected) << c.what;
}

TEST(CloudSigning, WhatTheStandardSignatureCovers) {
  const vx::Value postDict = vx::Value::dict({{"devId", "abc"}, {"n", 1}});
  const std::string base = vxCloudStandardSignText(exampleParams(), vx::Value());

  vx::Dictionary withGid = exampleParams();
  withGid["gid"] = vx::Value(5);
  withGid["bundleId"] = vx::Value("x");
  EXPECT_EQ(vxCloudStandardSignText(withGid, vx::Value()), base) << "unsigned common parameters";

  EXPECT_EQ(vxCloudStandardSignText(exampleParams(), vx::Value(vx::Dictionary{})), base) << "empty dictionary";
  EXPECT_EQ(vxCloudStandardSignText(exampleParams(), vx::Value("")), base) << "empty text";

  // A dictionary is digested through its compact JSON text: the same as
  // signing that text, which is what the peer receives in the plain form.
  EXPECT_EQ(vxCloudStandardSignText(exampleParams(), postDict),
            vxCloudStandardSignText(exampleParams(), vx::Value(kPostJson)));
  EXPECT_NE(vxCloudStandardSignText(exampleParams(), postDict).find("||postData="), std::string::npos);

  vx::Dictionary withPostDataField = exampleParams();
  withPostDataField["postData"] = vx::Value("ignored");
  withPostDataField["sign"] = vx::Value("ignored");
  EXPECT_EQ(vxCloudStandardSignText(withPostDataField, vx::Value()), base)
      << "post data comes only from its argument, never from the form fields";

  vx::Dictionary withSid = exampleParams();
  withSid["sid"] = vx::Value("S1");
  EXPECT_EQ(vxCloudStandardSignText(withSid, vx::Value()),
            "a=kavo.m.device.get||et=0.0.2||lang=en||sid=S1||time=100||v=1.0");
  EXPECT_EQ(vxCloudFirstPartySignText(withSid), "a=kavo.m.device.get||et=0.0.2||lang=en||v=1.0")
      << "first party covers neither sid nor time";
}

TEST(CloudSigning, ParamTextIsTheSameOnBothEnds) {
  struct Case {
    vx::Value value;
    std::optional<std::string> text;
  };
  const Case cases[] = {
      {vx::Value("1.0"), "1.0"},   {vx::Value(100), "100"},        {vx::Value(30.25), "30.25"},
      {vx::Value(0.0), "0"},       {vx::Value(-122.5), "-122.5"},  {vx::Value(true), "1"},
      {vx::Value(), std::nullopt}, {vx::Value(0.1), "0.1"},
  };
  for (const auto& c : cases) EXPECT_EQ(vxCloudParamText(c.value), c.text) << c.value.description();
}

TEST(CloudSigning, SealedAnswerOpensOnlyWithItsKey) {
  const std::string key = vxCloudPostDataKey(kCredentials, "ec0de", kRequestId);
  const vx::Value inner = vx::Value::dict({{"success", true}, {"result", vx::Value::dict({{"ok", 1}})}});
  auto sealed = vxCloudSealAnswer(inner, 1700000000, key);
  ASSERT_TRUE(sealed);
  EXPECT_EQ(sealed->at("sign").asString(),
            vxCloudAnswerSign(sealed->at("result").asString(), 1700000000, key));

  auto opened = vxCloudOpenAnswer(*sealed, key);
  EXPECT_EQ(opened.status, VXCloudOpenedAnswer::Status::Opened);
  EXPECT_EQ(opened.answer, inner);

  EXPECT_EQ(vxCloudOpenAnswer(*sealed, vxCloudPostDataKey(kCredentials, "", kRequestId)).status,
            VXCloudOpenedAnswer::Status::SignMismatch);

  struct Tamper {
    const char* what;
    const char* field;
    vx::Value value;
  };
  const Tamper tampers[] = {
      {"time", "t", vx::Value(1700000001)},
      {"result", "result", vx::Value(kPostCipher)},
      {"signature", "sign", vx::Value("00000000000000000000000000000000")},
      {"signature upper case", "sign", vx::Value("F7C76ACA58CCE586D8E1C31477B87632")},
  };
  for (const auto& t : tampers) {
    vx::Dictionary bad = *sealed;
    bad[t.field] = t.value;
    EXPECT_EQ(vxCloudOpenAnswer(bad, key).status, VXCloudOpenedAnswer::Status::SignMismatch) << t.what;
  }

  // Signed correctly but not ciphertext of JSON.
  vx::Dictionary notCipher{{"result", vx::Value("bm90IGNpcGhlcg==")}, {"t", vx::Value(5)}};
  notCipher["sign"] = vx::Value(vxCloudAnswerSign("bm90IGNpcGhlcg==", 5, key));
  EXPECT_EQ(vxCloudOpenAnswer(notCipher, key).status, VXCloudOpenedAnswer::Status::Undecodable);

  // "t" as a double or a numeric text signs as its integer part.
  vx::Dictionary doubleTime = *sealed;
  doubleTime["t"] = vx::Value(1700000000.7);
  EXPECT_EQ(vxCloudOpenAnswer(doubleTime, key).status, VXCloudOpenedAnswer::Status::Opened);
}

TEST(CloudSigning, DecryptionRefusesWhatIsNotItsCiphertext) {
  EXPECT_EQ(vxCloudDecryptPostData(kPostCipher, "0f5fab78c042e2de"), std::optional<std::string>(kPostJson));
  EXPECT_FALSE(vxCloudDecryptPostData("not base64!", "0f5fab78c042e2de"));
  EXPECT_FALSE(vxCloudDecryptPostData("", "0f5fab78c042e2de"));
  EXPECT_FALSE(vxCloudDecryptPostData(kPostCipher, ""));
  EXPECT_FALSE(vxCloudEncryptPostData(kPostJson, ""));
}

TEST(CloudSigning, SigningSecretIsNeeded) {
  EXPECT_TRUE(vxCloudHasSigningSecret(kCredentials));
  EXPECT_TRUE(vxCloudHasSigningSecret(kNoSecret));
  EXPECT_TRUE(vxCloudHasSigningSecret({"b", "", "s"}));
  EXPECT_FALSE(vxCloudHasSigningSecret({"com.kavo.smart", "", ""}));
}

class RequestSignerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto store = VXAppKeyStore::sharedInstance();
    store->resetForTesting();
    store->setBundleId(kCredentials.bundleId);
    store->setSecretPicKey(kCredentials.secretPicKey);
    store->setSecretKey(kCredentials.appSecret);
  }
  void TearDown() override { VXAppKeyStore::sharedInstance()->resetForTesting(); }
};

TEST_F(RequestSignerTest, ReadsBundleAndImageSecretFromTheStore) {
  EXPECT_EQ(VXRequestSigner::signWithAppKey("anyAppKey", "s3cr3t", "", exampleParams(), vx::Value()),
            "37709a3b77d93c090580796cb5dce8b274666a12e16a2f0c255c7cd9cddd3ea2");
  EXPECT_EQ(VXRequestSigner::signWithAppKey(kVXFirstPartySigningAppKey, "s3cr3t", "ec", exampleParams(),
                                            vx::Value("ignored")),
            "ee1d906a09e402d4467a94186707eec7779f99087ac7e84ded33d4efecb4ea64");
  EXPECT_EQ(VXRequestSigner::postDataKeyWithEcode("ec0de", kRequestId), "0f5fab78c042e2de");
  EXPECT_EQ(VXRequestSigner::encryptLogPostData({{"devId", vx::Value("abc")}, {"n", vx::Value(1)}}, "s3cr3t",
                                                kRequestId),
            std::optional<std::string>("wKNHzl4KrDLmHXYTOHKjDXnk/Qbx4CbrKLWa8qr3MIs="));
}

TEST(AppKeyCheck, FirstPartyKeysAndSession) {
  EXPECT_TRUE(VXAppKeyCheck::isFirstPartySigningKey(kVXFirstPartySigningAppKey));
  EXPECT_FALSE(VXAppKeyCheck::isFirstPartySigningKey(kVXFirstPartyAppKey));
  EXPECT_TRUE(VXAppKeyCheck::isFirstPartyAppKey(kVXFirstPartyAppKey));
  EXPECT_TRUE(VXAppKeyCheck::isFirstPartyAppKey(kVXFirstPartySigningAppKey));
  EXPECT_FALSE(VXAppKeyCheck::isFirstPartyAppKey(""));
  EXPECT_TRUE(VXAppKeyCheck::hasEcode("e", "s"));
  EXPECT_FALSE(VXAppKeyCheck::hasEcode("", "s"));
  EXPECT_FALSE(VXAppKeyCheck::hasEcode("e", ""));
}

TEST(DigestHelper, Md5Forms) {
  EXPECT_EQ(VXDigestHelper::md5HexOfString("abc"), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(VXDigestHelper::md5HexOfData({'a', 'b', 'c'}), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(VXDigestHelper::reorderedMd5OfString("abc"), "3cd24fb09001509828e17f72d6963f7d");
}

}  // namespace
