// The image upload: the sign call against the cloud stand-in, the PUT
// against a plain HTTP server on 127.0.0.1.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "KavoSmartBaseKit/KavoApi.h"
#include "KavoSmartHomeKit/VXUploadService.h"
#include "ServiceTestSupport.h"
#include "vx/testing/LoopbackHttpServer.h"

namespace homesvc_test {
using vx::testing::HttpServerRequest;
using vx::testing::HttpServerResponse;
using vx::testing::LoopbackHttpServer;

namespace {

const vx::Bytes kPicture{0x89, 'P', 'N', 'G', 0, 1, 2, 3};

class ServiceUploadTest : public ServiceCloudTest {
 protected:
  void SetUp() override {
    ServiceCloudTest::SetUp();
    storage_.setFallback([this](const HttpServerRequest&) { return HttpServerResponse::text("", putStatus_); });
    ASSERT_TRUE(storage_.start().ok());
  }
  void TearDown() override {
    storage_.stop();
    ServiceCloudTest::TearDown();
  }

  // A sign answer pointing at the storage server.
  vx::Value signAnswer(const std::string& pathAndQuery, vx::Value headers) {
    vx::Dictionary answer{{"url", vx::Value(storage_.url(pathAndQuery))}, {"cloudKey", vx::Value("room/key-1.png")}};
    if (!headers.isNull()) answer["headers"] = std::move(headers);
    return vx::Value(std::move(answer));
  }

  LoopbackHttpServer storage_{LoopbackHttpServer::Scheme::Http};
  std::atomic<int> putStatus_{200};
};

TEST_F(ServiceUploadTest, SignsThenPutsTheBytesWithExactlyTheSignedHeadersAndHandsBackTheDecodedPath) {
  cloud_.setAnswer("kavo.m.storage.upload.sign",
                   CloudAnswer::success(signAnswer("/avatars/new%20one.png?sig=abc&exp=9",
                                                   json(R"({"Content-Type":"image/png","x-amz-acl":"private"})"))));
  auto service = std::make_shared<VXUploadService>();
  Outcome<const std::string&> outcome;
  service->uploadToServe("F00D.png", kVXUploadBizMemberAvatar, kVXUploadTypeImage, kPicture, outcome.success(),
                         outcome.failure());
  ASSERT_TRUE(waitForEnd(outcome));

  EXPECT_EQ(outcome.successes, 1);
  EXPECT_EQ(outcome.failures, 0);
  EXPECT_TRUE(outcome.onMainThread);
  EXPECT_EQ(outcome.value(), "/avatars/new one.png");
  EXPECT_EQ(lastPost("kavo.m.storage.upload.sign", "2.0"),
            json(R"({"uploadFileName":"F00D.png","type":"image","method":"PUT","biz":"memberavatar"})"));
  const auto puts = storage_.receivedRequests();
  ASSERT_EQ(puts.size(), 1u);
  EXPECT_EQ(puts[0].method, "PUT");
  EXPECT_EQ(puts[0].param("sig"), "abc");
  EXPECT_EQ(puts[0].body, std::string(kPicture.begin(), kPicture.end()));
  EXPECT_EQ(puts[0].header("Content-Type"), "image/png");
  EXPECT_EQ(puts[0].header("x-amz-acl"), "private");
}

TEST_F(ServiceUploadTest, AStorageRefusalFailsTheUploadAndHandsBackNoKey) {
  putStatus_ = 500;
  cloud_.setAnswer("kavo.m.storage.upload.sign", CloudAnswer::success(signAnswer("/a/b.png?sig=1", {})));
  auto service = std::make_shared<VXUploadService>();
  Outcome<const std::string&> outcome;
  service->uploadToServe("x.png", "memberavatar", "image", kPicture, outcome.success(), outcome.failure());
  ASSERT_TRUE(waitForEnd(outcome));

  EXPECT_EQ(outcome.successes, 0);
  EXPECT_EQ(outcome.failures, 1);
  EXPECT_TRUE(outcome.onMainThread);
  EXPECT_EQ(outcome.error.code(), kVXApiErrorTransport);
  EXPECT_EQ(outcome.error.userInfo().at(kVXApiErrorStatusCodeKey).asInt(), 500);
  EXPECT_EQ(storage_.requestCount(), 1u);
}

TEST_F(ServiceUploadTest, ASignAnswerWithoutHeadersPutsWithoutTheSignedFields) {
  cloud_.setAnswer("kavo.m.storage.upload.sign", CloudAnswer::success(signAnswer("/a/b.png", {})));
  auto service = std::make_shared<VXUploadService>();
  Outcome<const std::string&> outcome;
  service->uploadToServe("x.png", "memberavatar", "image", kPicture, outcome.success(), outcome.failure());
  ASSERT_TRUE(waitForEnd(outcome));
  EXPECT_EQ(outcome.successes, 1);
  EXPECT_EQ(outcome.value(), "/a/b.png");
  const auto puts = storage_.receivedRequests();
  ASSERT_EQ(puts.size(), 1u);
  EXPECT_FALSE(puts[0].hasHeader("x-amz-acl"));
  // The HTTP client's transport still labels any body it sends without a
  // content type as a form; that is the platform's, not a signed field.
}

TEST_F(ServiceUploadTest, AFailedSignSendsNoPutAndFailsOnceWithTheCloudError) {
  cloud_.setAnswer("kavo.m.storage.upload.sign", CloudAnswer::error("SIGN_REFUSED", "no storage for you"));
  auto service = std::make_shared<VXUploadService>();
  Outcome<const std::string&> outcome;
  service->uploadToServe("x.png", "memberavatar", "image", kPicture, outcome.success(), outcome.failure());
  ASSERT_TRUE(waitForEnd(outcome));
  EXPECT_EQ(outcome.failures, 1);
  EXPECT_EQ(outcome.successes, 0);
  expectCloudError(outcome.error, "SIGN_REFUSED", "no storage for you");
  EXPECT_EQ(storage_.requestCount(), 0u);
}

TEST_F(ServiceUploadTest, AnUploaderReleasedDuringTheSignCallStillFailsTheCaller) {
  cloud_.setAnswer("kavo.m.storage.upload.sign", CloudAnswer::success(signAnswer("/a/b.png", {})));
  Outcome<const std::string&> outcome;
  {
    auto service = std::make_shared<VXUploadService>();
    service->uploadToServe("x.png", "memberavatar", "image", kPicture, outcome.success(), outcome.failure());
  }
  ASSERT_TRUE(waitForEnd(outcome));
  EXPECT_EQ(outcome.failures, 1);
  EXPECT_EQ(outcome.successes, 0);
  EXPECT_EQ(outcome.error, VXUploadService::uploaderReleasedError());
  EXPECT_EQ(storage_.requestCount(), 0u);
}

TEST_F(ServiceUploadTest, ASignAnswerWithoutAUsableAddressFailsWithoutAPut) {
  for (const char* answer : {R"({"headers":{}})", R"({"url":"ftp://127.0.0.1/a.png"})", R"("just text")"}) {
    SCOPED_TRACE(answer);
    cloud_.setAnswer("kavo.m.storage.upload.sign", CloudAnswer::success(json(answer)));
    auto service = std::make_shared<VXUploadService>();
    Outcome<const std::string&> outcome;
    service->uploadToServe("x.png", "memberavatar", "image", kPicture, outcome.success(), outcome.failure());
    ASSERT_TRUE(waitForEnd(outcome));
    EXPECT_EQ(outcome.failures, 1);
    EXPECT_EQ(outcome.error, VXUploadService::invalidUploadUrlError());
  }
  EXPECT_EQ(storage_.requestCount(), 0u);
}

TEST_F(ServiceUploadTest, TheRoomVariantSignsWithItsOwnRequestAndVersionAndHandsBackTheCloudKey) {
  cloud_.setAnswer("kavo.m.storage.upload.sign",
                   CloudAnswer::success(signAnswer("/rooms/r.png?sig=2", json(R"({"Content-Type":"image/png"})"))));
  auto roomRequest = std::make_shared<VXApiRequest>();
  Outcome<const std::string&> outcome;
  VXUploadService::uploadThroughRequest(roomRequest, kVXUploadRoomSignApiVersion, VXUploadKeySource::CloudKey,
                                        "room.png", kVXUploadBizRoom, kVXUploadTypeImage, kPicture,
                                        outcome.success(), outcome.failure());
  ASSERT_TRUE(waitForEnd(outcome));
  EXPECT_EQ(outcome.successes, 1);
  EXPECT_EQ(outcome.value(), "room/key-1.png");
  EXPECT_EQ(lastPost("kavo.m.storage.upload.sign", "3.0"),
            json(R"({"uploadFileName":"room.png","type":"image","method":"PUT","biz":"room"})"));
  EXPECT_EQ(storage_.requestCount(), 1u);
}

TEST_F(ServiceUploadTest, SignAndPutAlsoServeOnTheirOwn) {
  cloud_.setAnswer("kavo.m.storage.upload.sign", CloudAnswer::success(signAnswer("/a/b.png", {})));
  auto service = std::make_shared<VXUploadService>();
  Outcome<const vx::Value&> sign;
  service->uploadSign("x.png", "room", "image", sign.success(), sign.failure());
  ASSERT_TRUE(waitForEnd(sign));
  EXPECT_EQ(sign.value()["url"].asString(), storage_.url("/a/b.png"));

  Outcome<> put;
  service->uploadHeadIcon(kPicture, storage_.url("/direct.png"), vx::Dictionary{{"x-one", vx::Value("1")}},
                          put.success(), put.failure());
  ASSERT_TRUE(waitForEnd(put));
  EXPECT_EQ(put.successes, 1);
  const auto puts = storage_.receivedRequests();
  ASSERT_EQ(puts.size(), 1u);
  EXPECT_EQ(puts[0].path, "/direct.png");
  EXPECT_EQ(puts[0].header("x-one"), "1");
}

TEST(ServiceUploadKeyTest, TheKeyOfASignedAddressIsItsDecodedPath) {
  struct Case {
    const char* url;
    const char* key;
  };
  const Case cases[] = {
      {"https://h.example/a/b.png?signature=xyz", "/a/b.png"},
      {"https://h.example:8443/a%2Fb/c%20d.png?x=1#frag", "/a/b/c d.png"},
      {"https://h.example/bad%zzescape%4", "/bad%zzescape%4"},
      {"https://h.example", ""},
      {"https://h.example?only=query", ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(VXUploadService::decodedPathOfUrl(c.url), c.key) << c.url;
  }
  const vx::Value answer = vx::Value::dict({{"url", "https://h/p/q.png?s=1"}, {"cloudKey", "ck"}});
  EXPECT_EQ(VXUploadService::keyOfSignAnswer(answer, VXUploadKeySource::UrlPath), "/p/q.png");
  EXPECT_EQ(VXUploadService::keyOfSignAnswer(answer, VXUploadKeySource::CloudKey), "ck");
  EXPECT_EQ(VXUploadService::keyOfSignAnswer(vx::Value(), VXUploadKeySource::CloudKey), "");
}

}  // namespace
}  // namespace homesvc_test
