// Speech requests: speech to text against the cloud stand-in (parameters in
// the query string, audio as the body, the recognised text read from the
// answer, the running calls kept and released) and the command call.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>

#include "ApiCloudTestSupport.h"
#include "KavoSmartBaseKit/VXApiTestTransport.h"
#include "KavoSmartBaseKit/VXZIVuroziRequest.h"
#include "KavoSmartUtil/VXSDKCrypto.h"

namespace {

using vx::testing::CloudAnswer;

constexpr const char* kEmptySha256 = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";

struct TextOutcome {
  int successes = 0;
  int failures = 0;
  std::string text;
  vx::Error error;
  int ended() const { return successes + failures; }
  VXSpeechTextSuccess success() {
    return [this](const std::string& t) {
      ++successes;
      text = t;
    };
  }
  VXSpeechFailure failure() {
    return [this](const vx::Error& e) {
      ++failures;
      error = e;
    };
  }
};

class SpeechRequestTest : public ApiCloudTest {
 protected:
  void SetUp() override {
    ApiCloudTest::SetUp();
    // The region's speech host is the stand-in too.
    const std::string base = cloud_.apiBaseUrl();
    VXAppEnvConfig::setRegionDomainProvider([base]() -> std::optional<VXAppEnvRegionDomain> {
      VXAppEnvRegionDomain domain;
      domain.mobileApiUrl = base;
      domain.zivuroziHttpsUrl = base;
      return domain;
    });
    speech_ = std::make_shared<VXZIVuroziRequest>();
  }
  void TearDown() override {
    speech_.reset();
    VXAppEnvConfig::setRegionDomainProvider(nullptr);
    ApiCloudTest::TearDown();
  }

  static bool waitForText(const TextOutcome& o) {
    const bool ended = waitFor([&] { return o.ended() > 0; });
    waitFor([] { return VXURLSessionManager::manager().runningTaskCount() == 0; });
    drain();
    return ended;
  }

  std::shared_ptr<VXZIVuroziRequest> speech_;
};

TEST_F(SpeechRequestTest, SpeechToTextSendsParametersInTheQueryAndAudioAsBody) {
  cloud_.setAnswer(kVXSpeechAsrApiName, CloudAnswer::success(vx::Value::dict({{"asrText", "turn on the light"}})));
  const vx::Bytes audio{'R', 'I', 'F', 'F', 0x00, 0x01, 0xfe, 0xff};
  TextOutcome outcome;
  speech_->convertToTextWithAudioData(audio, std::string("16000"), std::string("wav"), 12345, outcome.success(),
                                      outcome.failure());
  ASSERT_TRUE(waitForText(outcome));
  ASSERT_EQ(outcome.successes, 1) << outcome.error.localizedDescription();
  EXPECT_EQ(outcome.text, "turn on the light");
  EXPECT_TRUE(speech_->apiContainer().empty());

  auto call = cloud_.lastCall(kVXSpeechAsrApiName);
  ASSERT_TRUE(call);
  EXPECT_TRUE(call->refusal.empty()) << call->refusal;
  EXPECT_EQ(call->version, "1.0");
  EXPECT_EQ(call->body, std::string(audio.begin(), audio.end()));
  const struct {
    const char* key;
    std::string value;
  } expected[] = {
      {"audio_type", "wav"},
      {"sample_rate", "16000"},
      {"audio_channel", "1"},
      {"sample_bytes", "2"},
      {"ai_type", "asr"},
      {"home_id", "12345"},
      {"source", "appHelper"},
      {"audio_sign", vxsdk_sha256String(std::string_view(reinterpret_cast<const char*>(audio.data()), audio.size()))},
  };
  for (const auto& e : expected) {
    EXPECT_EQ(call->param(e.key).asString(), e.value) << e.key;
  }
  // The SDK's own common parameters travel beside them.
  EXPECT_FALSE(call->param("sign").asString().empty());
  EXPECT_EQ(call->param("a").asString(), kVXSpeechAsrApiName);
}

// A speech call carries its session id and signature in its address; the
// log records (which reach the uploaded log files) show neither.
TEST_F(SpeechRequestTest, LogRecordsShowNeitherSessionIdNorSignature) {
  signIn("speech-sid-0042", "speech-ecode");
  cloud_.setAnswer(kVXSpeechAsrApiName, CloudAnswer::success(vx::Value::dict({{"asrText", "x"}})));
  SdkLogRecords log;
  TextOutcome outcome;
  speech_->convertToTextWithAudioData(vx::Bytes{1, 2}, std::string("16000"), std::string("wav"), 3,
                                      outcome.success(), outcome.failure());
  ASSERT_TRUE(waitForText(outcome));
  ASSERT_EQ(outcome.successes, 1) << outcome.error.localizedDescription();

  auto call = cloud_.lastCall(kVXSpeechAsrApiName);
  ASSERT_TRUE(call);
  ASSERT_EQ(call->sid, "speech-sid-0042");
  const std::string sign = call->param("sign").asString();
  ASSERT_FALSE(sign.empty());
  bool addressLogged = false;
  for (const auto& message : log.messages()) {
    EXPECT_EQ(message.find("speech-sid-0042"), std::string::npos) << message;
    EXPECT_EQ(message.find(sign), std::string::npos) << message;
    addressLogged = addressLogged || message.find("/api.json?") != std::string::npos;
  }
  EXPECT_TRUE(addressLogged) << "the address itself is still logged";
}

TEST_F(SpeechRequestTest, NoAudioStillSendsWithTheDigestOfNothing) {
  cloud_.setAnswer(kVXSpeechAsrApiName, CloudAnswer::success(vx::Value::dict({{"asrText", "x"}})));
  TextOutcome outcome;
  speech_->convertToTextWithAudioData(std::nullopt, std::nullopt, std::nullopt, 7, outcome.success(),
                                      outcome.failure());
  ASSERT_TRUE(waitForText(outcome));
  EXPECT_EQ(outcome.successes, 1);
  auto call = cloud_.lastCall(kVXSpeechAsrApiName);
  ASSERT_TRUE(call);
  EXPECT_EQ(call->param("audio_sign").asString(), kEmptySha256);
  EXPECT_EQ(call->param("sample_rate").asString(), "");
  EXPECT_EQ(call->param("audio_type").asString(), "");
  EXPECT_TRUE(call->commonParams.count("sample_rate"));
  // Without audio the body is the parameter text.
  EXPECT_NE(call->body.find("ai_type=asr"), std::string::npos);
}

TEST_F(SpeechRequestTest, RecognisedTextIsEmptyWhenTheAnswerHasNone) {
  const struct {
    const char* name;
    vx::Value result;
    const char* text;
  } cases[] = {
      {"text", vx::Value::dict({{"asrText", "hello"}}), "hello"},
      {"no asrText", vx::Value::dict({{"other", "x"}}), ""},
      {"asrText not text", vx::Value::dict({{"asrText", 5}}), ""},
      {"result not a dictionary", vx::Value("hello"), ""},
      {"result a list", vx::Value(vx::Array{vx::Value("a")}), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    cloud_.setAnswer(kVXSpeechAsrApiName, CloudAnswer::success(c.result));
    TextOutcome outcome;
    speech_->convertToTextWithAudioData(vx::Bytes{1}, std::string("16000"), std::string("wav"), 1,
                                        outcome.success(), outcome.failure());
    ASSERT_TRUE(waitForText(outcome));
    EXPECT_EQ(outcome.successes, 1);
    EXPECT_EQ(outcome.text, c.text);
  }
}

TEST_F(SpeechRequestTest, RefusedCallReachesTheFailureBlockAndLeavesTheContainer) {
  cloud_.setAnswer(kVXSpeechAsrApiName, CloudAnswer::error("ASR_FAILED", "cannot recognise"));
  TextOutcome outcome;
  speech_->convertToTextWithAudioData(vx::Bytes{1, 2}, std::string("16000"), std::string("wav"), 1,
                                      outcome.success(), outcome.failure());
  ASSERT_TRUE(waitForText(outcome));
  EXPECT_EQ(outcome.successes, 0);
  ASSERT_EQ(outcome.failures, 1);
  EXPECT_EQ(outcome.error.localizedDescription(), "cannot recognise");
  EXPECT_TRUE(speech_->apiContainer().empty());
}

TEST_F(SpeechRequestTest, RunningCallIsKeptUntilItEnds) {
  cloud_.setAnswer(kVXSpeechAsrApiName,
                   CloudAnswer::success(vx::Value::dict({{"asrText", "x"}})).after(std::chrono::milliseconds(200)));
  TextOutcome outcome;
  // Called from another thread: the call is built and posted on the main
  // thread, which alone touches the container.
  std::thread caller([&] {
    speech_->convertToTextWithAudioData(vx::Bytes{1}, std::nullopt, std::nullopt, 1, outcome.success(),
                                        outcome.failure());
  });
  caller.join();
  EXPECT_TRUE(speech_->apiContainer().empty());
  drain();
  EXPECT_EQ(speech_->apiContainer().size(), 1u);
  ASSERT_TRUE(waitForText(outcome));
  EXPECT_TRUE(speech_->apiContainer().empty());
}

TEST_F(SpeechRequestTest, CallEndingAfterTheObjectIsGoneStillReachesTheCaller) {
  cloud_.setAnswer(kVXSpeechAsrApiName,
                   CloudAnswer::success(vx::Value::dict({{"asrText", "late"}})).after(std::chrono::milliseconds(100)));
  TextOutcome outcome;
  speech_->convertToTextWithAudioData(vx::Bytes{1}, std::nullopt, std::nullopt, 1, outcome.success(),
                                      outcome.failure());
  drain();
  speech_.reset();
  ASSERT_TRUE(waitForText(outcome));
  EXPECT_EQ(outcome.text, "late");
}

TEST_F(SpeechRequestTest, GenericSpeechCallPassesTheResult) {
  cloud_.setAnswer("kavo.ai.speech.custom", CloudAnswer::success(vx::Value::dict({{"k", "v"}})));
  std::optional<vx::Value> result;
  speech_->speechRequestWithApiName("kavo.ai.speech.custom", {{"p", vx::Value("1")}}, vx::Bytes{9, 9}, "2.0",
                                    [&](const vx::Value& r) { result = r; }, nullptr);
  ASSERT_TRUE(waitFor([&] { return result.has_value(); }));
  EXPECT_EQ(*result, vx::Value::dict({{"k", "v"}}));
  auto call = cloud_.lastCall("kavo.ai.speech.custom");
  ASSERT_TRUE(call);
  EXPECT_EQ(call->version, "2.0");
  EXPECT_EQ(call->param("p").asString(), "1");
  waitFor([] { return VXURLSessionManager::manager().runningTaskCount() == 0; });
}

// Calls that need no network: the command call and the unstarted SDK.
class SpeechCommandTest : public SdkTest {};

TEST_F(SpeechCommandTest, CommandCallSendsItsFourTexts) {
  VXApiTestTransport transport;
  transport.answer(kVXSpeechDmApiName, vx::Value::dict({{"reply", "done"}}));
  auto speech = std::make_shared<VXZIVuroziRequest>();
  std::optional<vx::Value> result;
  speech->executeCommandWithSpeechText(std::string("turn on"), 12345, [&](const vx::Value& r) { result = r; },
                                       nullptr);
  speech->executeCommandWithSpeechText(std::nullopt, 9, nullptr, nullptr);
  drain();
  auto calls = transport.callsOf(kVXSpeechDmApiName);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].version, "1.0");
  EXPECT_EQ(vx::Value(calls[0].postData),
            vx::Value::dict({{"ai_type", "dm"}, {"home_id", "12345"}, {"source", "appHelper"}, {"text", "turn on"}}));
  EXPECT_EQ(calls[1].postData.at("text").asString(), "");
  EXPECT_EQ(calls[1].postData.at("home_id").asString(), "9");
  ASSERT_TRUE(result);
  EXPECT_EQ(*result, vx::Value::dict({{"reply", "done"}}));
  EXPECT_EQ(speech->request(), speech->request());
}

TEST_F(SpeechCommandTest, CommandFailureReachesTheCaller) {
  VXApiTestTransport transport;
  transport.fail(kVXSpeechDmApiName, vx::Error(kKavoSmartSDKErrorDomain, 3001, "no home"));
  auto speech = std::make_shared<VXZIVuroziRequest>();
  std::optional<vx::Error> error;
  speech->executeCommandWithSpeechText(std::string("x"), 1, nullptr, [&](const vx::Error& e) { error = e; });
  drain();
  ASSERT_TRUE(error);
  EXPECT_EQ(error->code(), 3001);
}

TEST_F(SpeechCommandTest, SpeechCallBeforeTheSdkStartsSendsNothing) {
  auto speech = std::make_shared<VXZIVuroziRequest>();
  std::optional<vx::Error> error;
  speech->convertToTextWithAudioData(vx::Bytes{1}, std::nullopt, std::nullopt, 1, nullptr,
                                     [&](const vx::Error& e) { error = e; });
  EXPECT_FALSE(error);  // never inside the call
  drain();
  ASSERT_TRUE(error);
  EXPECT_EQ(error->code(), kVXApiRequestErrorNoCloudClient);
  EXPECT_TRUE(speech->apiContainer().empty());
}

}  // namespace
