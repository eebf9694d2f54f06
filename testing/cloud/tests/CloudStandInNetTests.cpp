// The stand-in as the app's client reaches it: through platform/net, by IP
// address under the API host name, with the test CA as an added anchor.

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

#include "CloudTestClient.h"
#include "vx/net/HttpClient.h"
#include "vx/sys/RunLoop.h"
#include "vx/testing/CloudStandIn.h"

namespace vx::testing {
namespace {

using namespace std::chrono_literals;

bool waitUntil(const std::function<bool()>& condition) {
  // Completions arrive on the main loop; a short repeating timer makes it
  // re-check a condition set by other threads.
  TimerHandle poll = RunLoop::main().scheduleRepeating(1ms, [] {});
  const bool met = RunLoop::main().runUntil(condition, 20s);
  poll.cancel();
  return met;
}

class CloudStandInNetTest : public ::testing::Test {
 protected:
  static CloudStandIn::Options options() {
    CloudStandIn::Options o;
    o.server.tls.dnsNames = {"localhost", "a1.kavo.test"};
    return o;
  }
  void SetUp() override {
    ASSERT_TRUE(standIn_.start().ok());
    ASSERT_TRUE(TrustAnchors::addPemFile(standIn_.caCertificatePemPath()).ok());
  }
  void TearDown() override {
    standIn_.stop();
    TrustAnchors::removeAll();
    RunLoop::main().resetForTesting();
  }

  CloudStandIn standIn_{options()};
};

TEST_F(CloudStandInNetTest, IpSendUnderTheApiHostNameIsAnsweredAndPinnable) {
  standIn_.setAnswer("kavo.m.standin.echo", CloudAnswer::success(Value("via net")));
  struct Case {
    std::string hostHeader;
    bool reaches;
  } cases[] = {{"a1.kavo.test", true}, {"other.kavo.test", false}};

  for (const auto& c : cases) {
    SCOPED_TRACE(c.hostHeader);
    std::mutex mutex;
    Bytes presentedLeaf;
    HttpClient client(DispatchQueue::main(), [&](const ServerTrust& trust) {
      std::lock_guard lock(mutex);
      presentedLeaf = trust.leafCertificate();
      return true;
    });

    CloudTestClient signer(standIn_);
    TestCall call;
    call.postData = Dictionary{{"devId", Value("d9")}};
    call.time = standIn_.serverTime();
    std::optional<std::string> postField;
    std::string key;
    std::string form = CloudTestClient::formText(signer.signedParams(call, postField, key), postField);

    HttpRequest request;
    request.url = standIn_.server().url("/api.json");
    request.method = "POST";
    request.setHeader("host", c.hostHeader);
    request.body = Bytes(form.begin(), form.end());
    request.timeout = 10s;
    std::optional<HttpResponse> response;
    std::optional<Error> error;
    bool done = false;
    client.send(request, [&](HttpResponse r, std::optional<Error> e) {
      response = std::move(r);
      error = std::move(e);
      done = true;
    });
    ASSERT_TRUE(waitUntil([&] { return done; }));

    if (!c.reaches) {
      ASSERT_TRUE(error.has_value());
      EXPECT_EQ(standIn_.callCount("kavo.m.standin.echo"), 1u);
      continue;
    }
    ASSERT_FALSE(error.has_value()) << error->description();
    EXPECT_EQ(response->statusCode, 200);
    auto envelope = parseJson(std::string(response->body.begin(), response->body.end()));
    ASSERT_TRUE(envelope.ok() && envelope.value().isDictionary());
    VXCloudOpenedAnswer opened = vxCloudOpenAnswer(envelope.value().asDictionary(), key);
    EXPECT_EQ(opened.status, VXCloudOpenedAnswer::Status::Opened);
    EXPECT_EQ(opened.answer["result"].asString(), "via net");

    auto recorded = standIn_.lastCall("kavo.m.standin.echo");
    ASSERT_TRUE(recorded);
    EXPECT_EQ(recorded->postData["devId"].asString(), "d9");
    HttpServerRequest asReceived;
    asReceived.headers = recorded->headers;
    EXPECT_EQ(asReceived.header("host").rfind(c.hostHeader, 0), 0u) << asReceived.header("host");
    std::lock_guard lock(mutex);
    EXPECT_EQ(presentedLeaf, standIn_.server().leafCertificateDer());
  }
}

}  // namespace
}  // namespace vx::testing
