// Object-storage upload: the sign call, the PUT to the signed address with
// exactly the signed headers (against a loopback server), the path handed
// back, and the failures (sign refused, storage refused, no connection).
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "ApiCloudTestSupport.h"
#include "KavoSmartBaseKit/KavoApi.h"
#include "KavoSmartBaseKit/KavoSmartUser+Social.h"
#include "KavoSmartBaseKit/VXApiTestTransport.h"
#include "KavoSmartBaseKit/VXStorageUploadService.h"
#include "SdkTestSupport.h"
#include "vx/net/Http.h"
#include "vx/runtime/Json.h"
#include "vx/testing/LoopbackHttpServer.h"
#include "vx/testing/Wait.h"

namespace {

using vx::testing::HttpServerRequest;
using vx::testing::HttpServerResponse;
using vx::testing::LoopbackHttpServer;

constexpr const char* kObjectPath = "/bucket/avatar/9F2C.png";

struct UploadOutcome {
  int successes = 0;
  int failures = 0;
  std::string path;
  vx::Error error;
  bool onMainThread = true;
  int ended() const { return successes + failures; }
};

class SocialUploadTest : public SdkTest {
 protected:
  void SetUp() override {
    SdkTest::SetUp();
    ASSERT_TRUE(server_.start().ok());
    server_.route("PUT", kObjectPath, [this](const HttpServerRequest&) {
      std::lock_guard lock(mutex_);
      return HttpServerResponse::text("", storageStatus_);
    });
    transport_ = std::make_unique<VXApiTestTransport>();
    service_ = std::make_shared<VXStorageUploadService>();
  }
  void TearDown() override {
    service_.reset();
    transport_.reset();
    server_.stop();
    VXStorageUploadService::resetUploadSessionForTesting();
    KavoSmartUser_resetSocialServicesForTesting();
    SdkTest::TearDown();
  }

  void setStorageStatus(int status) {
    std::lock_guard lock(mutex_);
    storageStatus_ = status;
  }

  vx::Value signAnswer(const std::string& url) const {
    return vx::Value::dict({{"url", url},
                            {"headers", vx::Value::dict({{"Content-Type", "image/png"},
                                                         {"x-oss-date", "Thu, 17 Dec 2026 01:00:00 GMT"},
                                                         {"Authorization", "OSS key:signature"}})}});
  }

  static std::function<void(const std::string&)> pathSuccess(UploadOutcome& o) {
    return [&o](const std::string& path) {
      ++o.successes;
      o.path = path;
      o.onMainThread = o.onMainThread && vx::RunLoop::isMainThread();
    };
  }
  static std::function<void(const vx::Error&)> failure(UploadOutcome& o) {
    return [&o](const vx::Error& e) {
      ++o.failures;
      o.error = e;
      o.onMainThread = o.onMainThread && vx::RunLoop::isMainThread();
    };
  }

  // Drives the main loop while the upload's worker thread runs (wall-clock
  // guard; nothing here waits on virtual time).
  static bool waitForEnd(const UploadOutcome& o) {
    vx::testing::waitFor([&] { return o.ended() > 0; });
    drain();
    return o.ended() > 0;
  }

  LoopbackHttpServer server_{LoopbackHttpServer::Scheme::Http};
  std::unique_ptr<VXApiTestTransport> transport_;
  std::shared_ptr<VXStorageUploadService> service_;
  std::mutex mutex_;
  int storageStatus_ = 200;
};

TEST_F(SocialUploadTest, SignCallSendsItsParameters) {
  transport_->answer(kVXStorageUploadSignApiName, signAnswer("https://s.example.test/x"));
  std::optional<vx::Value> result;
  service_->uploadSign("a.png", "avatar", "image", [&](const vx::Value& r) { result = r; }, nullptr);
  drain();
  auto calls = transport_->callsOf(kVXStorageUploadSignApiName);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].version, "2.0");
  EXPECT_EQ(vx::Value(calls[0].postData),
            vx::Value::dict({{"uploadFileName", "a.png"}, {"type", "image"}, {"method", "PUT"}, {"biz", "avatar"}}));
  ASSERT_TRUE(result);
  EXPECT_EQ(*result, signAnswer("https://s.example.test/x"));
}

TEST_F(SocialUploadTest, UploadPutsTheBytesWithExactlyTheSignedHeaders) {
  transport_->answer(kVXStorageUploadSignApiName, signAnswer(server_.url(kObjectPath) + "?Expires=1&Signature=abc"));
  const vx::Bytes png{0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0xff};
  UploadOutcome outcome;
  service_->uploadToServe("9F2C.png", "avatar", "image", png, pathSuccess(outcome), failure(outcome));
  ASSERT_TRUE(waitForEnd(outcome));
  EXPECT_EQ(outcome.successes, 1);
  EXPECT_EQ(outcome.failures, 0);
  EXPECT_TRUE(outcome.onMainThread);
  // The path only: no scheme, host, port or query.
  EXPECT_EQ(outcome.path, kObjectPath);

  auto received = server_.receivedRequests();
  ASSERT_EQ(received.size(), 1u);
  const auto& put = received[0];
  EXPECT_EQ(put.method, "PUT");
  EXPECT_EQ(put.param("Signature"), "abc");
  EXPECT_EQ(put.body, std::string(png.begin(), png.end()));
  EXPECT_EQ(put.header("Content-Type"), "image/png");
  EXPECT_EQ(put.header("x-oss-date"), "Thu, 17 Dec 2026 01:00:00 GMT");
  EXPECT_EQ(put.header("Authorization"), "OSS key:signature");
  // Not a cloud call: no SDK parameters, no signature of the cloud client.
  EXPECT_FALSE(put.hasParam("sign"));
  EXPECT_FALSE(put.hasParam("a"));
}

// The storage host's refusal means the file is not there: unlike a bare
// "any answer is success", the upload fails with the status.
TEST_F(SocialUploadTest, StorageRefusalFailsWithTheStatus) {
  for (int status : {403, 404, 500, 302}) {
    SCOPED_TRACE(status);
    setStorageStatus(status);
    UploadOutcome outcome;
    service_->uploadHeadIcon({1, 2, 3}, server_.url(kObjectPath), {}, [&] { ++outcome.successes; },
                             failure(outcome));
    ASSERT_TRUE(waitForEnd(outcome));
    EXPECT_EQ(outcome.successes, 0);
    ASSERT_EQ(outcome.failures, 1);
    EXPECT_EQ(outcome.error.domain(), kKavoSmartSDKErrorDomain);
    EXPECT_EQ(outcome.error.code(), kVXApiErrorTransport);
    EXPECT_EQ(outcome.error.userInfo().at(kVXApiErrorStatusCodeKey).asInt(), status);
  }
}

TEST_F(SocialUploadTest, SuccessStatusesSucceed) {
  for (int status : {200, 201, 204}) {
    SCOPED_TRACE(status);
    setStorageStatus(status);
    UploadOutcome outcome;
    service_->uploadHeadIcon({1}, server_.url(kObjectPath), {}, [&] { ++outcome.successes; }, failure(outcome));
    ASSERT_TRUE(waitForEnd(outcome));
    EXPECT_EQ(outcome.successes, 1);
  }
}

TEST_F(SocialUploadTest, RefusedSignEndsTheUploadWithoutAPut) {
  const vx::Error refused(kKavoSmartSDKErrorDomain, 1200, "no permission");
  transport_->fail(kVXStorageUploadSignApiName, refused);
  UploadOutcome outcome;
  service_->uploadToServe("a.png", "avatar", "image", {1, 2}, pathSuccess(outcome), failure(outcome));
  drain();
  EXPECT_EQ(outcome.successes, 0);
  ASSERT_EQ(outcome.failures, 1);
  EXPECT_EQ(outcome.error.code(), 1200);
  EXPECT_EQ(server_.requestCount(), 0u);
}

TEST_F(SocialUploadTest, SignAnswerWithoutAddressFailsWithoutAPut) {
  for (const vx::Value& answer : {vx::Value::dict({}), vx::Value::dict({{"url", 5}}), vx::Value("text")}) {
    SCOPED_TRACE(vx::toJson(answer));
    VXApiTestTransport transport;
    transport.answer(kVXStorageUploadSignApiName, answer);
    UploadOutcome outcome;
    service_->uploadToServe("a.png", "avatar", "image", {1}, pathSuccess(outcome), failure(outcome));
    ASSERT_TRUE(waitForEnd(outcome));
    EXPECT_EQ(outcome.successes, 0);
    EXPECT_EQ(outcome.failures, 1);
  }
  EXPECT_EQ(server_.requestCount(), 0u);
}

TEST_F(SocialUploadTest, NoConnectionFailsWithTheTransportError) {
  const std::string url = server_.url(kObjectPath);
  server_.stop();
  UploadOutcome outcome;
  service_->uploadHeadIcon({1}, url, {}, [&] { ++outcome.successes; }, failure(outcome));
  ASSERT_TRUE(waitForEnd(outcome));
  EXPECT_EQ(outcome.successes, 0);
  ASSERT_EQ(outcome.failures, 1);
  EXPECT_EQ(outcome.error.domain(), vx::kNetErrorDomain);
}

TEST_F(SocialUploadTest, PathOfUrl) {
  const struct {
    const char* url;
    const char* path;
  } cases[] = {
      {"https://h.example.test/a/b.png?x=1&y=2", "/a/b.png"},
      {"https://h.example.test:8443/a/b.png", "/a/b.png"},
      {"https://h.example.test/a%20b.png#frag", "/a%20b.png"},
      {"https://h.example.test", ""},
      {"https://h.example.test?x=1", ""},
      {"/only/path?q", "/only/path"},
  };
  for (const auto& c : cases) EXPECT_EQ(VXStorageUploadService::pathOfUrl(c.url), c.path) << c.url;
}

TEST_F(SocialUploadTest, FacadeAvatarUploadGoesThroughTheInstalledService) {
  auto& user = *KavoSmartUser::sharedInstance();
  KavoSmartUser_installSocialServices(user);
  transport_->answer(kVXStorageUploadSignApiName, signAnswer(server_.url(kObjectPath)));
  transport_->answer("kavo.m.user.update", vx::Value("https://img.example.test/9F2C.png"));
  UploadOutcome outcome;
  user.updateHeadIcon({0x89, 'P'}, [&] { ++outcome.successes; }, failure(outcome));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (std::chrono::steady_clock::now() < deadline && outcome.ended() == 0) {
    vx::RunLoop::main().runUntilIdle();
    std::this_thread::yield();
  }
  drain();
  auto signs = transport_->callsOf(kVXStorageUploadSignApiName);
  ASSERT_EQ(signs.size(), 1u);
  EXPECT_EQ(signs[0].postData.at("biz").asString(), "avatar");
  EXPECT_EQ(signs[0].postData.at("type").asString(), "image");
  const std::string fileName = signs[0].postData.at("uploadFileName").asString();
  EXPECT_EQ(fileName.size(), 36u + 4u);
  EXPECT_EQ(fileName.substr(fileName.size() - 4), ".png");
  ASSERT_EQ(server_.requestCount(), 1u);
  EXPECT_EQ(outcome.successes, 1);
  // The profile update names the uploaded file.
  auto updates = transport_->callsOf("kavo.m.user.update");
  ASSERT_EQ(updates.size(), 1u);
  EXPECT_EQ(updates[0].postData.at("headImg").asString(), "9F2C.png");
}

// Through the real cloud client (which does not keep the request alive):
// a service released while the address is being signed makes no PUT and
// calls neither block.
class SocialUploadCloudTest : public ApiCloudTest {};

TEST_F(SocialUploadCloudTest, ReleasedServiceStopsBeforeThePut) {
  LoopbackHttpServer storage(LoopbackHttpServer::Scheme::Http);
  ASSERT_TRUE(storage.start().ok());
  storage.route("PUT", kObjectPath, [](const HttpServerRequest&) { return HttpServerResponse::text("", 200); });
  auto answer = vx::testing::CloudAnswer::success(vx::Value::dict(
      {{"url", storage.url(kObjectPath)}, {"headers", vx::Value::dict({{"Content-Type", "image/png"}})}}));
  cloud_.setAnswer(kVXStorageUploadSignApiName, answer);

  // First with the service kept: the PUT is made.
  auto kept = std::make_shared<VXStorageUploadService>();
  int successes = 0;
  kept->uploadToServe("a.png", "avatar", "image", {1}, [&](const std::string&) { ++successes; }, nullptr);
  ASSERT_TRUE(waitFor([&] { return successes == 1; }));
  EXPECT_EQ(storage.requestCount(), 1u);

  // Then released before the sign answer arrives.
  int ended = 0;
  auto released = std::make_shared<VXStorageUploadService>();
  released->uploadToServe("a.png", "avatar", "image", {1}, [&](const std::string&) { ++ended; },
                          [&](const vx::Error&) { ++ended; });
  released.reset();
  ASSERT_TRUE(waitFor([&] { return cloud_.callCount(kVXStorageUploadSignApiName) == 2; }));
  waitFor([] { return VXURLSessionManager::manager().runningTaskCount() == 0; });
  drain();
  EXPECT_EQ(ended, 0);
  EXPECT_EQ(storage.requestCount(), 1u);
  storage.stop();
  VXStorageUploadService::resetUploadSessionForTesting();
}

}  // namespace
