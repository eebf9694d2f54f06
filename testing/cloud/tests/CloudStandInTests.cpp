#include "vx/testing/CloudStandIn.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "CloudTestClient.h"
#include "KavoSmartUtil/VXSDKCrypto.h"
#include "vx/crypto/Aes.h"
#include "vx/crypto/Digest.h"
#include "vx/crypto/Hex.h"
#include "vx/crypto/P256.h"
#include "vx/crypto/Rsa.h"
#include "vx/runtime/Base64.h"
#include "vx/sys/Clock.h"

namespace vx::testing {
namespace {

class CloudStandInTest : public ::testing::Test {
 protected:
  void SetUp() override {
    clock_ = std::make_shared<ManualClock>();
    Clock::setShared(clock_);
    Status started = standIn_.start();
    ASSERT_TRUE(started.ok()) << started.error().description();
  }
  void TearDown() override {
    standIn_.stop();
    Clock::setShared(nullptr);
  }

  static TestCall echoCall(Dictionary post = {{"devId", Value("d1")}, {"n", Value(3)}}) {
    TestCall call;
    call.postData = std::move(post);
    return call;
  }

  std::shared_ptr<ManualClock> clock_;
  CloudStandIn standIn_;
  CloudTestClient client_{standIn_};
};

TEST_F(CloudStandInTest, EncryptedCallIsDecodedRecordedAndAnsweredSealed) {
  standIn_.setAnswer("kavo.m.standin.echo", CloudAnswer::success(Value::dict({{"x", Value(1)}})));
  // Large enough that clients ask to continue before sending the body.
  TestCall call = echoCall({{"devId", Value("d1")}, {"n", Value(3)}, {"blob", Value(std::string(6000, 'z'))}});
  call.extraParams["gid"] = Value(5);
  TestExchange exchange = client_.send(call);

  ASSERT_EQ(exchange.http.code, CURLE_OK) << exchange.http.errorText;
  EXPECT_EQ(exchange.http.status, 200);
  ASSERT_TRUE(exchange.envelope["sign"].isString()) << exchange.http.body;
  EXPECT_EQ(exchange.openStatus, VXCloudOpenedAnswer::Status::Opened);
  EXPECT_TRUE(exchange.answer["success"].asBool());
  EXPECT_EQ(exchange.answer["result"]["x"].asInt(), 1);
  // The clear fields of the sealed envelope agree with the inner answer.
  EXPECT_TRUE(exchange.envelope["success"].asBool());
  EXPECT_EQ(exchange.envelope["t"].asInt(), exchange.answer["t"].asInt());

  auto recorded = standIn_.lastCall("kavo.m.standin.echo");
  ASSERT_TRUE(recorded);
  EXPECT_TRUE(recorded->refusal.empty());
  EXPECT_EQ(recorded->version, "1.0");
  EXPECT_EQ(recorded->form, "0.0.2");
  EXPECT_EQ(recorded->postData["devId"].asString(), "d1");
  EXPECT_EQ(recorded->postData["n"].asInt(), 3);
  EXPECT_EQ(recorded->postData["blob"].asString().size(), 6000u);
  EXPECT_EQ(recorded->param("gid").asString(), "5");
  EXPECT_EQ(recorded->param("lang").asString(), "en");
  EXPECT_FALSE(recorded->commonParams.contains("postData"));
}

TEST_F(CloudStandInTest, PlainAndLogChannelFormsAreReadAndAnsweredUnsealed) {
  standIn_.setAnswer("kavo.m.standin.echo", CloudAnswer::success(Value("done")));
  struct Case {
    const char* path;
    bool withPost;
  } cases[] = {{"/api.json", true}, {"/log.json", true}, {"/api.json", false}};
  for (const auto& c : cases) {
    TestCall call = echoCall();
    call.form = kVXCloudFormPlain;
    call.path = c.path;
    if (!c.withPost) call.postData.reset();
    TestExchange exchange = client_.send(call);
    ASSERT_EQ(exchange.http.code, CURLE_OK);
    EXPECT_FALSE(exchange.envelope.contains("sign")) << c.path;
    EXPECT_TRUE(exchange.envelope["success"].asBool()) << c.path << " " << exchange.http.body;
    EXPECT_EQ(exchange.envelope["result"].asString(), "done");
    auto recorded = standIn_.lastCall();
    ASSERT_TRUE(recorded);
    EXPECT_EQ(recorded->path, c.path);
    if (c.withPost) {
      EXPECT_EQ(recorded->postData["devId"].asString(), "d1") << c.path;
    } else {
      EXPECT_TRUE(recorded->postData.isNull());
    }
  }
}

TEST_F(CloudStandInTest, SpeechCallCarriesItsFormInTheQueryAndAudioAsBody) {
  standIn_.setAnswer("kavo.m.standin.echo", CloudAnswer::success(Value("heard")));
  TestCall call = echoCall();
  call.form = kVXCloudFormPlain;
  call.formInQuery = true;
  call.voiceData = std::string("RIFF\0\x01audio", 11);
  TestExchange exchange = client_.send(call);
  EXPECT_EQ(exchange.envelope["result"].asString(), "heard") << exchange.http.body;
  auto recorded = standIn_.lastCall();
  ASSERT_TRUE(recorded);
  EXPECT_EQ(recorded->body, call.voiceData);
  EXPECT_EQ(recorded->postData["devId"].asString(), "d1");
}

TEST_F(CloudStandInTest, TestFixtureDirectoryComesBeforeTheBuiltInOne) {
  auto directory = std::filesystem::temp_directory_path() / ("vx-standin-fixtures-" + std::to_string(::getpid()));
  std::filesystem::create_directories(directory);
  {
    std::ofstream out(directory / "kavo.m.user.info.get.json");
    out << R"({"versions": {"1.0": {"result": {"nickname": "From test"}, "delayMs": 1}}})";
  }
  CloudStandIn::Options options;
  options.fixtureDirectories = {directory};
  CloudStandIn standIn(options);
  ASSERT_TRUE(standIn.start().ok());
  CloudTestClient client(standIn);
  TestCall call;
  call.api = "kavo.m.user.info.get";
  EXPECT_EQ(client.send(call).answer["result"]["nickname"].asString(), "From test");
  // The built-in fixtures stay reachable.
  call.api = "kavo.m.user.loginout";
  EXPECT_TRUE(client.send(call).answer["result"].asBool());
  standIn.stop();
  std::filesystem::remove_all(directory);
}

TEST_F(CloudStandInTest, FixtureTextsMayNameTheStandInsOwnAddress) {
  auto directory = std::filesystem::temp_directory_path() / ("vx-standin-address-" + std::to_string(::getpid()));
  std::filesystem::create_directories(directory);
  {
    std::ofstream out(directory / "kavo.m.standin.address.json");
    out << R"({"versions": {"*": {"result": {"domain": {"mobileApiUrl": "${apiBaseUrl}"},)"
           R"( "list": ["at ${apiBaseUrl}api.json", 7], "plain": "unchanged"}}}})";
  }
  CloudStandIn::Options options;
  options.fixtureDirectories = {directory};
  CloudStandIn standIn(options);
  ASSERT_TRUE(standIn.start().ok());
  CloudTestClient client(standIn);
  TestCall call;
  call.api = "kavo.m.standin.address";
  const Value result = client.send(call).answer["result"];
  EXPECT_EQ(result["domain"]["mobileApiUrl"].asString(), standIn.apiBaseUrl());
  EXPECT_EQ(result["list"], Value::array({"at " + standIn.apiBaseUrl() + "api.json", 7}));
  EXPECT_EQ(result["plain"].asString(), "unchanged");
  standIn.stop();
  std::filesystem::remove_all(directory);
}

TEST_F(CloudStandInTest, PasswordTokensHandOutAKeyWhoseSealsOpenOnlyHere) {
  std::string pem;
  for (const char* api : {"kavo.m.user.username.token.get", "kavo.m.user.uid.token.create"}) {
    SCOPED_TRACE(api);
    TestCall call;
    call.api = api;
    call.version = "2.0";
    const Value result = client_.send(call).answer["result"];
    ASSERT_TRUE(result["pbKey"].isString());
    EXPECT_EQ(result["token"].asString().size(), 32u);
    if (pem.empty()) pem = result["pbKey"].asString();
    EXPECT_EQ(result["pbKey"].asString(), pem) << "one key pair per stand-in";
  }
  EXPECT_EQ(standIn_.passwordPublicKeyPem(), pem);

  const std::string digest = "5f4dcc3b5aa765d61d8327deb882cf99";
  auto key = crypto::RsaPublicKey::fromPem(pem);
  ASSERT_TRUE(key.ok());
  auto sealed = crypto::rsaEncryptChunked(key.value(), crypto::bytesOf(digest), crypto::RsaPadding::Pkcs1v15);
  ASSERT_TRUE(sealed.ok());
  EXPECT_EQ(standIn_.openSealedPassword(crypto::hexEncode(sealed.value())), digest);

  auto otherKey = crypto::RsaPrivateKey::generate(1024);
  ASSERT_TRUE(otherKey.ok());
  auto foreign =
      crypto::rsaEncryptChunked(otherKey.value().publicKey(), crypto::bytesOf(digest), crypto::RsaPadding::Pkcs1v15);
  ASSERT_TRUE(foreign.ok());
  EXPECT_FALSE(standIn_.openSealedPassword(crypto::hexEncode(foreign.value()))) << "sealed for another key";
  EXPECT_FALSE(standIn_.openSealedPassword("not hex"));
  EXPECT_FALSE(standIn_.openSealedPassword(""));

  // A test's own answer still wins over the built-in one.
  standIn_.setAnswer("kavo.m.user.username.token.get", CloudAnswer::error("USER_LOCKED", "locked"));
  TestCall call;
  call.api = "kavo.m.user.username.token.get";
  call.version = "2.0";
  EXPECT_EQ(client_.send(call).answer["errorCode"].asString(), "USER_LOCKED");
}

// The user-name token's password arrives padded, the uid token's unpadded:
// one block, the digest zero-filled in front to the key size. The stand-in
// reads both, and nothing that merely decrypts to noise.
TEST_F(CloudStandInTest, SealedPasswordOpensInEitherTokensForm) {
  const std::string digest = vxsdk_md5String("secret pw");
  const std::string pem = standIn_.passwordPublicKeyPem();
  auto key = crypto::RsaPublicKey::fromPem(pem);
  auto foreign = crypto::RsaPrivateKey::generate(1024);
  ASSERT_TRUE(key.ok() && foreign.ok());
  const crypto::RsaPublicKey& ours = key.value();
  const crypto::RsaPublicKey theirs = foreign.value().publicKey();
  auto hexOf = [](Result<Bytes> sealed) {
    return sealed.ok() ? crypto::hexEncode(sealed.value()) : std::string("unsealable");
  };
  const std::string unpadded = vxsdk_hexRSANoPaddingEncryptWithPublicKey(digest, pem).value_or("unsealable");
  const std::string longest(ours.sizeInBytes() - 1, 'a');

  struct Case {
    const char* name;
    std::string hex;
    std::optional<std::string> opened;
  };
  const Case cases[] = {
      {"padded, as the SDK sends it", vxsdk_hexRSAEncryptWithPublicKey(digest, pem).value_or("unsealable"), digest},
      {"unpadded, as the SDK sends it", unpadded, digest},
      {"unpadded, the longest text", hexOf(ours.encrypt(crypto::bytesOf(longest), crypto::RsaPadding::None)),
       longest},
      {"padded for another key",
       hexOf(crypto::rsaEncryptChunked(theirs, crypto::bytesOf(digest), crypto::RsaPadding::Pkcs1v15)), std::nullopt},
      {"unpadded for another key", hexOf(theirs.encrypt(crypto::bytesOf(digest), crypto::RsaPadding::None)),
       std::nullopt},
      {"unpadded, binary", hexOf(ours.encrypt(Bytes{0x01, 0x80, 0xff, 0x00, 0x07}, crypto::RsaPadding::None)),
       std::nullopt},
      {"unpadded, nothing but the fill", hexOf(ours.encrypt(Bytes(16, 0), crypto::RsaPadding::None)), std::nullopt},
      {"unpadded, two blocks", unpadded + unpadded, std::nullopt},
      {"unpadded, half a block", unpadded.substr(0, unpadded.size() / 2), std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(standIn_.openSealedPassword(c.hex), c.opened);
  }
}

// Every refusal is the cloud's plain error answer: success false, the code
// text, a message, no signature.
TEST_F(CloudStandInTest, RefusesBrokenRequestsWithTheGatewayCodes) {
  standIn_.setAnswer("kavo.m.standin.echo", CloudAnswer::success());
  struct Case {
    std::string name;
    std::function<void(TestCall&, Dictionary&)> tamper;  // after signing
    std::string code;
  };
  std::vector<Case> cases = {
      {"signature", [](TestCall&, Dictionary& p) { p["sign"] = Value(std::string(64, '0')); }, "SING_VALIDATE_FALED"},
      {"signed param changed", [](TestCall&, Dictionary& p) { p["lang"] = Value("fr"); }, "SING_VALIDATE_FALED"},
      {"no sign", [](TestCall&, Dictionary& p) { p.erase("sign"); }, "SING_VALIDATE_FALED"},
      {"no clientId", [](TestCall&, Dictionary& p) { p.erase("clientId"); }, "ILLEGAL_CLIENT_ID"},
      {"other clientId", [](TestCall&, Dictionary& p) { p["clientId"] = Value("x"); }, "ILLEGAL_CLIENT_ID"},
      {"unknown et", [](TestCall&, Dictionary& p) { p["et"] = Value("9.9.9"); }, kCloudStandInIllegalParamCode},
  };
  for (const char* name : {"a", "v", "et", "time", "requestId"}) {
    cases.push_back({std::string("no ") + name, [name](TestCall&, Dictionary& p) { p.erase(name); },
                     kCloudStandInMissingParamCode});
  }
  for (const auto& c : cases) {
    TestCall call = echoCall();
    call.time = standIn_.serverTime();
    std::optional<std::string> postField;
    std::string key;
    Dictionary params = client_.signedParams(call, postField, key);
    c.tamper(call, params);
    TestExchange exchange = client_.send(call, params, postField, key);
    ASSERT_EQ(exchange.http.code, CURLE_OK) << c.name;
    EXPECT_EQ(exchange.http.status, 200) << c.name;
    EXPECT_FALSE(exchange.envelope["success"].asBool(true)) << c.name;
    EXPECT_EQ(exchange.envelope["errorCode"].asString(), c.code) << c.name;
    EXPECT_FALSE(exchange.envelope["errorMsg"].asString().empty()) << c.name;
    EXPECT_FALSE(exchange.envelope.contains("sign")) << c.name;
    auto recorded = standIn_.lastCall();
    ASSERT_TRUE(recorded) << c.name;
    EXPECT_EQ(recorded->refusal, c.code) << c.name;
  }
}

TEST_F(CloudStandInTest, UnsignedExtraParamDoesNotBreakTheSignature) {
  standIn_.setAnswer("kavo.m.standin.echo", CloudAnswer::success());
  TestCall call = echoCall();
  call.time = standIn_.serverTime();
  std::optional<std::string> postField;
  std::string key;
  Dictionary params = client_.signedParams(call, postField, key);
  params["gid"] = Value("added after signing");
  TestExchange exchange = client_.send(call, params, postField, key);
  EXPECT_TRUE(exchange.answer["success"].asBool()) << exchange.http.body;
}

TEST_F(CloudStandInTest, StaleTimeIsRefusedWithTheServerTime) {
  standIn_.setAnswer("kavo.m.standin.echo", CloudAnswer::success());
  standIn_.setServerTimeOffset(3600);
  const double serverNow = standIn_.serverTime();
  struct Case {
    double skew;
    bool accepted;
  } cases[] = {{0, true}, {-300, true}, {299, true}, {-301, false}, {4000, false}};
  for (const auto& c : cases) {
    TestCall call = echoCall();
    call.time = serverNow + c.skew;
    TestExchange exchange = client_.send(call);
    if (c.accepted) {
      EXPECT_TRUE(exchange.answer["success"].asBool()) << c.skew << " " << exchange.http.body;
    } else {
      EXPECT_EQ(exchange.envelope["errorCode"].asString(), "1504") << c.skew;
      EXPECT_EQ(exchange.envelope["timestamp"].asInt(), static_cast<std::int64_t>(serverNow)) << c.skew;
    }
  }
}

TEST_F(CloudStandInTest, SessionsDecideTheKeyAndUnknownSessionsAreInvalid) {
  standIn_.setAnswer("kavo.m.standin.echo", CloudAnswer::success(Value("ok")));
  TestCall call = echoCall();
  call.sid = "sid-1";
  call.ecode = "ecode-1";
  TestExchange unknown = client_.send(call);
  EXPECT_EQ(unknown.envelope["errorCode"].asString(), "1510");

  standIn_.addSession("sid-1", "ecode-1");
  TestExchange known = client_.send(call);
  EXPECT_EQ(known.openStatus, VXCloudOpenedAnswer::Status::Opened) << known.http.body;
  EXPECT_EQ(known.answer["result"].asString(), "ok");
  EXPECT_EQ(standIn_.lastCall()->ecode, "ecode-1");
  EXPECT_EQ(standIn_.lastCall()->postData["devId"].asString(), "d1");

  // A client with the wrong ecode encrypts under a key the gateway does not
  // derive.
  call.ecode = "ecode-2";
  TestExchange wrong = client_.send(call);
  EXPECT_EQ(wrong.envelope["errorCode"].asString(), kCloudStandInDecryptCode);

  standIn_.removeSession("sid-1");
  call.ecode = "ecode-1";
  EXPECT_EQ(client_.send(call).envelope["errorCode"].asString(), "1510");
}

TEST_F(CloudStandInTest, LoginFixtureRegistersItsSession) {
  TestCall login;
  login.api = "kavo.m.user.email.password.login";
  login.version = "3.0";
  login.postData = Dictionary{{"email", Value("a@b.c")}, {"passwd", Value("x")}};
  TestExchange answer = client_.send(login);
  ASSERT_TRUE(answer.answer["success"].asBool()) << answer.http.body;
  const std::string sid = answer.answer["result"]["sid"].asString();
  const std::string ecode = answer.answer["result"]["ecode"].asString();
  ASSERT_FALSE(sid.empty());

  TestCall info;
  info.api = "kavo.m.user.info.get";
  info.sid = sid;
  info.ecode = ecode;
  TestExchange exchange = client_.send(info);
  EXPECT_EQ(exchange.openStatus, VXCloudOpenedAnswer::Status::Opened);
  EXPECT_EQ(exchange.answer["result"]["nickname"].asString(), "Stand-in") << exchange.http.body;
}

TEST_F(CloudStandInTest, AnswersComeFromQueueHandlerOverrideFixtureOrBuiltIn) {
  // Fixture entries by version, with the "*" entry for the rest.
  struct FixtureCase {
    std::string version;
    int status;
    std::string errorCode;
  } fixtureCases[] = {{"1.0", 200, "1509"}, {"2.0", 502, ""}, {"7.0", 200, ""}};
  for (const auto& c : fixtureCases) {
    TestCall call = echoCall();
    call.api = "kavo.m.standin.refused";
    call.version = c.version;
    TestExchange exchange = client_.send(call);
    EXPECT_EQ(exchange.http.status, c.status) << c.version;
    if (c.status == 200) {
      EXPECT_EQ(exchange.answer["errorCode"].asString(), c.errorCode) << c.version;
    }
  }
  EXPECT_TRUE(client_.send([] {
                TestCall call;
                call.api = "kavo.m.standin.refused";
                call.version = "7.0";
                return call;
              }())
                  .answer["result"]["anyVersion"]
                  .asBool());

  // Overrides win over the fixture; a queued answer over both, once.
  standIn_.setAnswer("kavo.m.standin.refused", "1.0", CloudAnswer::success(Value("override")));
  standIn_.enqueueAnswer("kavo.m.standin.refused", CloudAnswer::success(Value("queued")));
  TestCall call = echoCall();
  call.api = "kavo.m.standin.refused";
  EXPECT_EQ(client_.send(call).answer["result"].asString(), "queued");
  EXPECT_EQ(client_.send(call).answer["result"].asString(), "override");

  // A handler sees the decoded call.
  standIn_.setHandler("kavo.m.standin.refused", [](const CloudCall& c) {
    return CloudAnswer::success(Value(c.postData["devId"].asString() + "@" + c.version));
  });
  EXPECT_EQ(client_.send(call).answer["result"].asString(), "d1@1.0");

  // Server time, with the stand-in's offset.
  standIn_.setServerTimeOffset(120);
  TestCall time;
  time.api = "kavo.p.time.get";
  TestExchange timeAnswer = client_.send(time);
  EXPECT_EQ(timeAnswer.answer["result"]["time"].asInt(),
            static_cast<std::int64_t>(clock_->wallTime().secondsSince1970 + 120));

  TestCall unknown;
  unknown.api = "kavo.m.standin.nothing";
  EXPECT_EQ(client_.send(unknown).envelope["errorCode"].asString(), kCloudStandInUnknownApiCode);
  EXPECT_EQ(standIn_.callCount("kavo.m.standin.refused"), 7u);
}

// Entries carry only their own a, v, sign, t, et, requestId and params; each
// is checked, answered and sealed as a call of its own.
TEST_F(CloudStandInTest, BatchCallAnswersEachEntryAsItsOwnCall) {
  standIn_.setAnswer("kavo.m.standin.one", CloudAnswer::success(Value("first")));
  standIn_.setAnswer("kavo.m.standin.two", CloudAnswer::success(Value("second")));
  standIn_.setAnswer("kavo.m.standin.three", CloudAnswer::error("1510", "gone"));
  struct EntryCase {
    std::string api;
    std::string form;
    bool tamper;
    std::string requestId;
  } entryCases[] = {{"kavo.m.standin.one", kVXCloudFormEncrypted, false, "R-1"},
                    {"kavo.m.standin.two", kVXCloudFormPlain, false, "R-2"},
                    {"kavo.m.standin.one", kVXCloudFormEncrypted, true, "R-3"},
                    {"kavo.m.standin.three", kVXCloudFormEncrypted, false, "R-4"}};
  Array entries;
  std::vector<std::string> keys;
  for (const auto& c : entryCases) {
    TestCall call = echoCall({{"k", Value(c.requestId)}});
    call.api = c.api;
    call.form = c.form;
    call.requestId = c.requestId;
    call.time = standIn_.serverTime();
    std::optional<std::string> postField;
    std::string key;
    Dictionary params = client_.signedParams(call, postField, key);
    keys.push_back(key);
    Dictionary entry{{"a", params["a"]},         {"v", params["v"]},
                     {"sign", params["sign"]},   {"t", params["time"]},
                     {"et", params["et"]},       {"requestId", params["requestId"]}};
    entry["params"] = c.form == kVXCloudFormEncrypted ? Value(*postField) : Value(*call.postData);
    if (c.tamper) entry["v"] = Value("9.9");
    entries.push_back(Value(std::move(entry)));
  }
  TestCall batch;
  batch.api = "kavo.m.api.batch.invoke";
  batch.requestId = "BATCH";
  batch.postData = Dictionary{{"apis", Value(std::move(entries))}};
  TestExchange exchange = client_.send(batch);
  ASSERT_EQ(exchange.openStatus, VXCloudOpenedAnswer::Status::Opened) << exchange.http.body;
  const Array& answers = exchange.answer["result"].asArray();
  ASSERT_EQ(answers.size(), 4u) << exchange.http.body;

  VXCloudOpenedAnswer first = vxCloudOpenAnswer(answers[0].asDictionary(), keys[0]);
  EXPECT_EQ(first.status, VXCloudOpenedAnswer::Status::Opened);
  EXPECT_EQ(first.answer["result"].asString(), "first");
  EXPECT_FALSE(answers[1].contains("sign"));
  EXPECT_EQ(answers[1]["result"].asString(), "second");
  EXPECT_EQ(answers[2]["errorCode"].asString(), "SING_VALIDATE_FALED");
  EXPECT_EQ(answers[3]["errorCode"].asString(), "1510");
  EXPECT_FALSE(answers[3].contains("sign"));

  auto ones = standIn_.callsTo("kavo.m.standin.one");
  ASSERT_EQ(ones.size(), 2u);
  EXPECT_EQ(ones[0].batchRequestId, "BATCH");
  EXPECT_EQ(ones[0].postData["k"].asString(), "R-1");
  EXPECT_EQ(ones[1].refusal, "SING_VALIDATE_FALED");
  EXPECT_EQ(standIn_.callsTo("kavo.m.standin.two")[0].postData["k"].asString(), "R-2");
  EXPECT_EQ(standIn_.lastCall()->api, "kavo.m.api.batch.invoke");
  for (std::size_t i = 0; i < answers.size(); ++i) {
    EXPECT_EQ(answers[i]["a"].asString(), entryCases[i].api) << "every answer names its API, refusals too";
  }
}

// A gateway that answers encrypted-form entries plain inside the batch
// call's sealed answer.
TEST_F(CloudStandInTest, BatchEntriesMayTravelPlainInsideTheSealedBatch) {
  CloudStandIn::Options options;
  options.sealBatchEntries = false;
  CloudStandIn standIn(options);
  ASSERT_TRUE(standIn.start().ok());
  standIn.setAnswer("kavo.m.standin.one", CloudAnswer::success(Value::array({"p1"})));
  CloudTestClient client(standIn);
  TestCall call = echoCall({{"productIds", Value::array({"p1"})}});
  call.api = "kavo.m.standin.one";
  call.requestId = "E-1";
  call.time = standIn.serverTime();
  std::optional<std::string> postField;
  std::string key;
  Dictionary params = client.signedParams(call, postField, key);
  Dictionary entry{{"a", params["a"]},       {"v", params["v"]},   {"sign", params["sign"]},
                   {"t", params["time"]},     {"et", params["et"]}, {"requestId", params["requestId"]},
                   {"params", Value(*postField)}};
  TestCall batch;
  batch.api = "kavo.m.api.batch.invoke";
  batch.postData = Dictionary{{"apis", Value::array({Value(std::move(entry))})}};
  TestExchange exchange = client.send(batch);
  ASSERT_EQ(exchange.openStatus, VXCloudOpenedAnswer::Status::Opened) << exchange.http.body;
  const Value answer = exchange.answer["result"][std::size_t{0}];
  EXPECT_FALSE(answer.contains("sign"));
  EXPECT_EQ(answer["a"].asString(), "kavo.m.standin.one");
  EXPECT_TRUE(answer["success"].asBool());
  EXPECT_EQ(answer["result"], Value::array({"p1"}));
  EXPECT_EQ(standIn.lastCall("kavo.m.standin.one")->postData["productIds"], Value::array({"p1"}))
      << "the entry itself was still read with its own key";
  standIn.stop();
}

TEST_F(CloudStandInTest, ProgrammedFailuresReachTheWireAsAsked) {
  struct Case {
    std::string name;
    CloudAnswer answer;
    int status;
    std::function<void(const TestExchange&)> check;
  };
  std::vector<Case> cases = {
      {"cloud error with extra field",
       CloudAnswer::error("1504", "time").withField("timestamp", Value(1700000000)), 200,
       [](const TestExchange& e) {
         EXPECT_FALSE(e.envelope.contains("sign"));
         EXPECT_EQ(e.envelope["timestamp"].asInt(), 1700000000);
       }},
      {"sealed cloud error", CloudAnswer::error("1510", "gone").seal(true), 200,
       [](const TestExchange& e) {
         EXPECT_EQ(e.openStatus, VXCloudOpenedAnswer::Status::Opened);
         EXPECT_EQ(e.answer["errorCode"].asString(), "1510");
       }},
      {"wrong answer signature", CloudAnswer::success(Value(1)).withWrongSign(), 200,
       [](const TestExchange& e) { EXPECT_EQ(e.openStatus, VXCloudOpenedAnswer::Status::SignMismatch); }},
      {"HTTP status", CloudAnswer::http(503, "busy"), 503,
       [](const TestExchange& e) { EXPECT_EQ(e.http.body, "busy"); }},
      {"JSON list body", CloudAnswer::raw("[1,2]"), 200,
       [](const TestExchange& e) { EXPECT_TRUE(e.envelope.isArray()); }},
      {"empty body", CloudAnswer::raw(""), 200, [](const TestExchange& e) { EXPECT_TRUE(e.http.body.empty()); }},
  };
  for (auto& c : cases) {
    standIn_.setAnswer("kavo.m.standin.echo", c.answer);
    TestExchange exchange = client_.send(echoCall());
    ASSERT_EQ(exchange.http.code, CURLE_OK) << c.name;
    EXPECT_EQ(exchange.http.status, c.status) << c.name;
    SCOPED_TRACE(c.name);
    c.check(exchange);
    EXPECT_EQ(standIn_.lastCall()->httpStatus, c.status);
  }
}

TEST_F(CloudStandInTest, DelayedAnswerOutlastsTheClientAndStopCutsItShort) {
  standIn_.setAnswer("kavo.m.standin.echo", CloudAnswer::success().after(std::chrono::minutes(5)));
  CurlTestClient curl;
  CurlRequest request;
  request.method = "POST";
  request.url = standIn_.server().url("/api.json");
  request.caFile = standIn_.caCertificatePemPath();
  TestCall call = echoCall();
  call.time = standIn_.serverTime();
  std::optional<std::string> postField;
  std::string key;
  request.body = CloudTestClient::formText(client_.signedParams(call, postField, key), postField);
  request.timeoutMs = 300;
  EXPECT_EQ(curl.perform(request).code, CURLE_OPERATION_TIMEDOUT);
  auto before = std::chrono::steady_clock::now();
  standIn_.stop();
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(3));
}

TEST_F(CloudStandInTest, DnsServiceAnswersAskedHostsAndRecordsTheQuery) {
  standIn_.setDnsRecord("a1.kavo.test", {"127.0.0.1", "127.0.0.2"}, 60);
  CurlTestClient curl;
  CurlRequest request;
  request.method = "POST";
  request.url = standIn_.server().url("/v1/dns_query");
  request.caFile = standIn_.caCertificatePemPath();
  // The client connects to the address and names the service in "host".
  request.headers = {"Host: dns.kavo.test"};
  request.body = R"([{"domain":"a1.kavo.test"},{"domain":"m1.kavo.test"}])";
  CurlResult result = curl.perform(request);
  ASSERT_EQ(result.code, CURLE_OK) << result.errorText;
  auto answer = parseJson(result.body);
  ASSERT_TRUE(answer.ok()) << result.body;
  EXPECT_EQ(answer.value()["a1.kavo.test"]["Ips"].size(), 2u);
  EXPECT_EQ(answer.value()["a1.kavo.test"]["ttl"].asInt(), 60);
  EXPECT_EQ(answer.value()["m1.kavo.test"]["Ips"][0].asString(), "127.0.0.1");
  EXPECT_EQ(answer.value()["m1.kavo.test"]["ttl"].asInt(), standIn_.options().dnsDefaultTtl);

  auto queries = standIn_.dnsQueries();
  ASSERT_EQ(queries.size(), 1u);
  EXPECT_EQ(queries[0].hosts, (std::vector<std::string>{"a1.kavo.test", "m1.kavo.test"}));
  EXPECT_EQ(queries[0].hostHeader, "dns.kavo.test");

  request.body = "not json";
  EXPECT_EQ(curl.perform(request).status, 400);
}

// The client's half of the certificate exchange, from the rules the client
// follows: HMAC-SHA256 keyed with the agreed secret over the service's key.
TEST_F(CloudStandInTest, CertificateServiceSendsTheEncryptedPinnedList) {
  auto own = crypto::P256PrivateKey::generate();
  ASSERT_TRUE(own.ok());
  CurlTestClient curl;
  CurlRequest request;
  request.method = "POST";
  request.url = standIn_.server().url("/v2/certs_query");
  request.caFile = standIn_.caCertificatePemPath();
  request.body = toJson(Value::dict({{"os", Value("IOS")},
                                     {"sdkVersion", Value("3.26.5")},
                                     {"isSdk", Value(false)},
                                     {"pubKey", Value(base64Encode(own.value().publicKey().toX962()))}}));
  CurlResult result = curl.perform(request);
  ASSERT_EQ(result.code, CURLE_OK);
  auto answer = parseJson(result.body);
  ASSERT_TRUE(answer.ok() && answer.value()["success"].asBool()) << result.body;

  auto serviceKeyBytes = base64Decode(answer.value()["result"]["pubKey"].asString());
  ASSERT_TRUE(serviceKeyBytes);
  auto serviceKey = crypto::P256PublicKey::fromX962(*serviceKeyBytes);
  ASSERT_TRUE(serviceKey.ok());
  auto secret = own.value().sharedSecret(serviceKey.value());
  auto aesKey = crypto::hmac(crypto::DigestAlgorithm::Sha256, secret.value(), *serviceKeyBytes);
  auto data = base64Decode(answer.value()["result"]["data"].asString());
  ASSERT_TRUE(data && data->size() > 16);
  Bytes iv(data->begin(), data->begin() + 16);
  Bytes ciphertext(data->begin() + 16, data->end());
  auto plain = crypto::aesCtr(aesKey.value(), iv, ciphertext);
  ASSERT_TRUE(plain.ok());
  auto list = parseJson(std::string(plain.value().begin(), plain.value().end()));
  ASSERT_TRUE(list.ok() && list.value().isArray());

  const std::string fingerprint = crypto::hexEncode(standIn_.server().leafCertificateSha256());
  bool localhostPinned = false;
  for (const Value& entry : list.value().asArray()) {
    if (entry["domain"].asString() != "localhost") continue;
    localhostPinned = entry["certs"][0]["sha256"].asString() == fingerprint &&
                      entry["certs"][0]["eTime"].asDouble() > clock_->wallTime().secondsSince1970 + 300 * 86400.0;
  }
  EXPECT_TRUE(localhostPinned) << toJson(list.value());
  ASSERT_EQ(standIn_.certificateQueries().size(), 1u);
  EXPECT_EQ(standIn_.certificateQueries()[0]["sdkVersion"].asString(), "3.26.5");

  // A request without a usable key, and a programmed answer.
  request.body = R"({"os":"IOS","pubKey":"AAAA"})";
  auto refused = parseJson(curl.perform(request).body);
  EXPECT_FALSE(refused.value()["success"].asBool(true));
  standIn_.setCertificateServiceAnswer(CloudAnswer::success(Value::dict({{"pubKey", Value("")}})));
  auto programmed = parseJson(curl.perform(request).body);
  EXPECT_TRUE(programmed.value()["success"].asBool());
  EXPECT_EQ(programmed.value()["result"]["pubKey"].asString(), "");
}

}  // namespace
}  // namespace vx::testing
