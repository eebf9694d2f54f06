// The default download over HTTP against a loopback server: pictures load,
// fill the encrypted cache, are served from it afterwards, follow redirects,
// fail clearly, and carry the manager's header fields.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "AnimatedImageSamples.h"
#include "VXEncryptImage_iOS/VXEncryptWebImage.h"
#include "VXEncryptImage_iOS/VXImageAESCoder.h"
#include "vx/net/Http.h"
#include "vx/runtime/Base64.h"
#include "vx/sys/FileUtil.h"
#include "vx/sys/RunLoop.h"
#include "vx/sys/Sandbox.h"
#include "vx/testing/LoopbackHttpServer.h"
#include "vx/ui/Color.h"

namespace {

using vx::testing::HttpServerRequest;
using vx::testing::HttpServerResponse;
using vx::testing::LoopbackHttpServer;

struct Loaded {
  vx::ImageRef image;
  VXWebImageFromType from = VXWebImageFromNone;
  VXWebImageStage stage = VXWebImageStageProgress;
  std::optional<vx::Error> error;
};

HttpServerResponse pictureAnswer(const vx::Bytes& bytes, const char* type = "image/png") {
  HttpServerResponse answer;
  answer.body.assign(bytes.begin(), bytes.end());
  answer.contentType = type;
  return answer;
}

class RemotePictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.start().ok());
    manager_ = VXEncryptWebImageManager::initWithCache(VXEncryptImageCache::sharedCache(), nullptr);
  }
  void TearDown() override { server_.stop(); }

  // Cache writes on the decode queues wake nothing on the main loop, so a
  // short repeating timer re-checks the condition.
  static bool waitFor(const std::function<bool()>& condition) {
    vx::TimerHandle poll = vx::RunLoop::main().scheduleRepeating(std::chrono::milliseconds(1), [] {});
    const bool met = vx::RunLoop::main().runUntil(condition, std::chrono::seconds(20));
    poll.cancel();
    return met;
  }

  Loaded load(const std::string& url) {
    loaded_.reset();
    return finish(manager_->requestImageWithURL(url, nullptr, collect()));
  }

  VXWebImageCompletionBlock collect() {
    return [this](vx::ImageRef image, const std::string&, VXWebImageFromType from, VXWebImageStage stage,
                  const std::optional<vx::Error>& error) { loaded_ = Loaded{image, from, stage, error}; };
  }
  Loaded finish(const std::shared_ptr<VXEncryptWebImageOperation>& operation) {
    EXPECT_TRUE(operation);
    EXPECT_TRUE(waitFor([this] { return loaded_.has_value(); })) << "no result";
    return loaded_.value_or(Loaded{});
  }

  std::optional<vx::Bytes> diskBytes(const std::string& url) {
    const auto key = manager_->cacheKeyForURL(url);
    EXPECT_TRUE(waitFor([&] { return manager_->cache()->containsImageForKey(key, VXImageCacheTypeDisk); }));
    return manager_->cache()->getImageDataForKey(key);
  }

  // A received picture is stored in the background, on disk and then in
  // memory: memory cleared before that store lands would fill again.
  void clearMemoryOnceStored(const std::string& url) {
    const auto key = manager_->cacheKeyForURL(url);
    EXPECT_TRUE(waitFor([&] { return manager_->cache()->containsImageForKey(key, VXImageCacheTypeMemory); }));
    manager_->cache()->clearMemory();
  }

  static vx::Bytes png() {
    return vx::Image::withColor(vx::Color::rgba(0, 0.5, 1, 1), {5, 3})->pngData().value();
  }

  vx::TemporarySandbox sandbox_;
  LoopbackHttpServer server_{LoopbackHttpServer::Scheme::Http};
  std::shared_ptr<VXEncryptWebImageManager> manager_;
  std::optional<Loaded> loaded_;
};

TEST_F(RemotePictureTest, RemotePictureLoadsWithTheHeaderFieldsAndIsThenServedFromTheCache) {
  server_.route("GET", "/pic.png", [](const HttpServerRequest&) { return pictureAnswer(png()); });
  manager_->setHeadersFilter([](const std::string&, const VXHeaders& headers) {
    auto withToken = headers;
    withToken["X-Picture-Token"] = "t-1";
    return withToken;
  });
  const auto url = server_.url("/pic.png");

  auto first = load(url);
  ASSERT_TRUE(first.image) << (first.error ? first.error->description() : "");
  EXPECT_EQ(first.from, VXWebImageFromRemote);
  EXPECT_EQ(first.image->pixelWidth(), 5);
  ASSERT_EQ(server_.requestCount(), 1u);
  const auto request = server_.receivedRequests().front();
  EXPECT_EQ(request.header("Accept"), "image/*;q=0.8");
  EXPECT_EQ(request.header("X-Picture-Token"), "t-1");
  EXPECT_FALSE(request.hasHeader("Cookie"));
  EXPECT_EQ(diskBytes(url), png()) << "an unkeyed PNG is cached as sent";

  clearMemoryOnceStored(url);
  auto again = load(url);
  ASSERT_TRUE(again.image);
  EXPECT_EQ(again.from, VXWebImageFromDiskCache);
  EXPECT_EQ(server_.requestCount(), 1u) << "a cached picture asks the server nothing";
}

TEST_F(RemotePictureTest, KeyedPictureIsCachedEncryptedAndReadBackWithItsKey) {
  const auto encrypted = VXImageAESCoder::encryptData(png(), "remote-key").value();
  server_.route("GET", "/secret.png", [&](const HttpServerRequest&) {
    return pictureAnswer(encrypted, "application/octet-stream");
  });
  const auto url = server_.url("/secret.png");
  VXImageAESCoder::setEncryptKey("remote-key", manager_->cacheKeyForURL(url));

  auto loaded = load(url);
  ASSERT_TRUE(loaded.image) << (loaded.error ? loaded.error->description() : "");
  EXPECT_EQ(loaded.image->pixelWidth(), 5);
  const auto onDisk = diskBytes(url);
  ASSERT_TRUE(onDisk);
  EXPECT_EQ(*onDisk, encrypted);
  EXPECT_NE(*onDisk, png()) << "the disk holds no decrypted picture";
  const auto file = manager_->cache()->defaultCachePathForKey(manager_->cacheKeyForURL(url));
  EXPECT_EQ(vx::readFile(file.string()).value(), encrypted);

  clearMemoryOnceStored(url);
  EXPECT_EQ(load(url).from, VXWebImageFromDiskCache);
  EXPECT_EQ(server_.requestCount(), 1u);
  VXImageAESCoder::setEncryptKey(std::nullopt, manager_->cacheKeyForURL(url));
}

TEST_F(RemotePictureTest, RedirectsAreFollowed) {
  server_.route("GET", "/pic.png", [](const HttpServerRequest&) { return pictureAnswer(png()); });
  server_.route("GET", "/moved", [this](const HttpServerRequest&) {
    HttpServerResponse answer = HttpServerResponse::text("", 302);
    answer.headers.push_back({"Location", server_.url("/pic.png")});
    return answer;
  });
  auto loaded = load(server_.url("/moved"));
  ASSERT_TRUE(loaded.image) << (loaded.error ? loaded.error->description() : "");
  EXPECT_EQ(server_.requestCount(), 2u);
  EXPECT_EQ(diskBytes(server_.url("/moved")), png()) << "cached under the address asked for";
}

TEST_F(RemotePictureTest, FailuresGiveOneClearError) {
  server_.route("GET", "/gone.png", [](const HttpServerRequest&) { return HttpServerResponse::text("no", 404); });
  server_.route("GET", "/page.png", [](const HttpServerRequest&) {
    return HttpServerResponse::text("<html>not a picture</html>");
  });
  server_.route("GET", "/slow.png", [](const HttpServerRequest&) { return pictureAnswer(png()); });
  server_.setHang("GET", "/slow.png", true);

  struct Case {
    const char* name;
    std::string url;
    double timeout;
    std::string domain;
    std::int64_t code;
  };
  const std::vector<Case> cases = {
      {"not found", server_.url("/gone.png"), 15, kVXURLErrorDomain, 404},
      {"no picture", server_.url("/page.png"), 15, "com.kavo.image", -1},
      {"time-out", server_.url("/slow.png"), 0.3, vx::kNetErrorDomain, vx::NetError::kTimedOut},
      {"unsupported address", "ftp://127.0.0.1/pic.png", 15, kVXURLErrorDomain, -1002},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    VXImageRequest request;
    request.url = c.url;
    request.timeoutInterval = c.timeout;
    auto operation = VXEncryptWebImageOperation::initWithRequest(request, manager_->cache(), "", nullptr,
                                                                 [this](auto... args) {
                                                                   vx::DispatchQueue::main()->async([this, args...] {
                                                                     collect()(args...);
                                                                   });
                                                                 });
    loaded_.reset();
    operation->start();
    auto result = finish(operation);
    EXPECT_FALSE(result.image);
    EXPECT_EQ(result.stage, VXWebImageStageFinished);
    ASSERT_TRUE(result.error);
    EXPECT_EQ(result.error->domain(), c.domain);
    EXPECT_EQ(result.error->code(), c.code) << result.error->description();
    EXPECT_FALSE(manager_->cache()->containsImageForKey(c.url));
  }
  server_.releaseHangs();
}

TEST_F(RemotePictureTest, AnimatedPictureKeepsItsFramesAndItsBytes) {
  using vx::testing::solidFrame;
  const auto animated = vx::testing::encodeGif(
      2, 2, {solidFrame(2, 2, {255, 0, 0, 255}), solidFrame(2, 2, {0, 0, 255, 255})});
  const auto still = vx::testing::encodeWebp(2, 2, {solidFrame(2, 2, {0, 255, 0, 255})});
  server_.route("GET", "/anim.gif", [&](const HttpServerRequest&) { return pictureAnswer(animated, "image/gif"); });
  server_.route("GET", "/still.webp", [&](const HttpServerRequest&) { return pictureAnswer(still, "image/webp"); });

  auto loaded = load(server_.url("/anim.gif"));
  ASSERT_TRUE(loaded.image);
  EXPECT_EQ(loaded.image->frameCount(), 2u);
  EXPECT_TRUE(loaded.image->isDecodedForDisplay());
  EXPECT_EQ(diskBytes(server_.url("/anim.gif")), animated) << "animated bytes are kept as sent";

  loaded = load(server_.url("/still.webp"));
  ASSERT_TRUE(loaded.image);
  EXPECT_FALSE(loaded.image->isAnimated());
  auto stored = diskBytes(server_.url("/still.webp"));
  ASSERT_TRUE(stored);
  EXPECT_NE(*stored, still) << "a still WebP is cached re-encoded";
  EXPECT_TRUE(vx::Image::decode(*stored).ok());
}

TEST_F(RemotePictureTest, CredentialIsSentOnlyWhenTheServerAsksForIt) {
  const std::string expected = "Basic " + vx::base64Encode(vx::Bytes{'u', ':', 'p', 'w'});
  server_.route("GET", "/private.png", [&](const HttpServerRequest& request) {
    if (request.header("Authorization") == expected) return pictureAnswer(png());
    HttpServerResponse refusal = HttpServerResponse::text("who are you", 401);
    refusal.headers.push_back({"WWW-Authenticate", "Basic realm=\"pictures\""});
    return refusal;
  });
  const auto url = server_.url("/private.png");

  auto refused = load(url);
  ASSERT_TRUE(refused.error);
  EXPECT_EQ(refused.error->code(), 401);

  manager_->setUsername("u");
  manager_->setPassword("pw");
  server_.clearReceivedRequests();
  auto loaded = load(url);
  ASSERT_TRUE(loaded.image) << (loaded.error ? loaded.error->description() : "");
  const auto requests = server_.receivedRequests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_FALSE(requests[0].hasHeader("Authorization")) << "never sent unasked";
  EXPECT_EQ(requests[1].header("Authorization"), expected);
  EXPECT_TRUE(diskBytes(url));
}

}  // namespace
