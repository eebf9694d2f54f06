#include <thread>

#include "KavoSmartBaseKit/VXApiRequest.h"
#include "KavoSmartBaseKit/VXApiTestTransport.h"
#include "SdkTestSupport.h"

namespace {

// What reached the caller of one request.
struct Outcome {
  int successes = 0;
  int failures = 0;
  vx::Value result;
  vx::Error error;
  bool onMainThread = true;
};

void send(const std::shared_ptr<VXApiRequest>& request, const std::string& api, Outcome& out) {
  request->requestWithApiName(
      api, {{"k", vx::Value(1)}}, "1.0",
      [&out](const vx::Value& result) {
        ++out.successes;
        out.result = result;
        out.onMainThread = out.onMainThread && vx::RunLoop::isMainThread();
      },
      [&out](const vx::Error& error) {
        ++out.failures;
        out.error = error;
        out.onMainThread = out.onMainThread && vx::RunLoop::isMainThread();
      });
}

using ApiRequestTest = SdkTest;

TEST_F(ApiRequestTest, DefaultTransportFailsEveryCallLaterOnMain) {
  Outcome out;
  send(std::make_shared<VXApiRequest>(), "kavo.m.app.ad.list", out);
  EXPECT_EQ(out.failures, 0) << "blocks never run inside the call";
  drain();
  EXPECT_EQ(out.failures, 1);
  EXPECT_EQ(out.successes, 0);
  EXPECT_EQ(out.error.domain(), kKavoSmartSDKErrorDomain);
  EXPECT_EQ(out.error.code(), kVXApiRequestErrorNoCloudClient);
  EXPECT_NE(out.error.localizedDescription().find("kavo.m.app.ad.list"), std::string::npos);
}

TEST_F(ApiRequestTest, TestTransportAnswersPerApiName) {
  VXApiTestTransport transport;
  transport.answer("kavo.m.app.test.flight", vx::Value::dict({{"open", true}}));
  transport.fail("kavo.m.language.update", vx::Error("Cloud", 7, "bad"));

  Outcome answered, failed, unknown;
  send(std::make_shared<VXApiRequest>(), "kavo.m.app.test.flight", answered);
  send(std::make_shared<VXApiRequest>(), "kavo.m.language.update", failed);
  send(std::make_shared<VXApiRequest>(), "kavo.m.other", unknown);
  drain();

  EXPECT_EQ(answered.successes, 1);
  EXPECT_EQ(answered.result, vx::Value::dict({{"open", true}}));
  EXPECT_EQ(failed.failures, 1);
  EXPECT_EQ(failed.error, vx::Error("Cloud", 7));
  EXPECT_EQ(unknown.error.code(), kVXApiRequestErrorNoCloudClient);
  for (const Outcome* o : {&answered, &failed, &unknown}) {
    EXPECT_EQ(o->successes + o->failures, 1);
    EXPECT_TRUE(o->onMainThread);
  }
  ASSERT_EQ(transport.calls().size(), 3u);
  EXPECT_EQ(transport.calls()[0].postData, (vx::Dictionary{{"k", vx::Value(1)}}));
  EXPECT_EQ(transport.calls()[0].version, "1.0");
}

TEST_F(ApiRequestTest, TransportIsPutBackAfterTheTestTransport) {
  {
    VXApiTestTransport transport;
    transport.answer("a", vx::Value(1));
  }
  Outcome out;
  send(std::make_shared<VXApiRequest>(), "a", out);
  drain();
  EXPECT_EQ(out.error.code(), kVXApiRequestErrorNoCloudClient);
}

TEST_F(ApiRequestTest, ExactlyOneBlockEvenWhenTheTransportAnswersTwiceFromAnotherThread) {
  VXApiTransportCompletion keep;
  auto previous = VXApiRequest::setTransport([&keep](const VXApiCall&, VXApiTransportCompletion completion) {
    keep = std::move(completion);
  });
  Outcome out;
  send(std::make_shared<VXApiRequest>(), "x", out);
  std::thread worker([&keep] {
    keep(vx::Value("first"));
    keep(vx::Error("E", 1));
  });
  worker.join();
  drain();
  VXApiRequest::setTransport(previous);
  EXPECT_EQ(out.successes, 1);
  EXPECT_EQ(out.failures, 0);
  EXPECT_EQ(out.result, vx::Value("first"));
  EXPECT_TRUE(out.onMainThread);
}

TEST_F(ApiRequestTest, RequestStaysAliveUntilItsCallEnds) {
  VXApiTestTransport transport;
  transport.hold("slow");
  Outcome out;
  std::weak_ptr<VXApiRequest> weak;
  {
    auto request = std::make_shared<VXApiRequest>();
    weak = request;
    send(request, "slow", out);
  }
  drain();
  EXPECT_FALSE(weak.expired());
  EXPECT_EQ(transport.finishPending("slow", vx::Value(5)), 1u);
  drain();
  EXPECT_EQ(out.successes, 1);
  EXPECT_TRUE(weak.expired());
}

TEST_F(ApiRequestTest, NullBlocksAreAllowed) {
  VXApiTestTransport transport;
  transport.answer("a", vx::Value(1));
  auto request = std::make_shared<VXApiRequest>();
  request->requestWithApiName("a", {}, "1.0", nullptr, nullptr);
  request->requestWithApiName("b", {}, "1.0", nullptr, nullptr);
  drain();
  EXPECT_EQ(transport.calls().size(), 2u);
}

// A subclass adds its own parameters and still goes through the transport.
class SignedRequest : public VXApiRequest {
 public:
  void requestWithApiName(std::string apiName, vx::Dictionary postData, std::string version,
                          VXApiSuccessBlock success, VXApiFailureBlock failure) override {
    postData["extra"] = vx::Value(true);
    VXApiRequest::requestWithApiName(std::move(apiName), std::move(postData), std::move(version),
                                     std::move(success), std::move(failure));
  }
};

TEST_F(ApiRequestTest, SubclassesReachTheSameTransport) {
  VXApiTestTransport transport;
  transport.answer("a", vx::Value(1));
  Outcome out;
  std::shared_ptr<VXApiRequest> request = std::make_shared<SignedRequest>();
  send(request, "a", out);
  drain();
  EXPECT_EQ(out.successes, 1);
  ASSERT_EQ(transport.callsOf("a").size(), 1u);
  EXPECT_TRUE(transport.callsOf("a")[0].postData.at("extra").asBool());
}

}  // namespace
