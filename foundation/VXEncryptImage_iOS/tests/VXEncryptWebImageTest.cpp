#include "VXEncryptImage_iOS/VXEncryptWebImage.h"

#include <filesystem>
#include <fstream>
#include <map>

#include "TestSupport.h"
#include "VXEncryptImage_iOS/VXImageAESCoder.h"
#include "vx/sys/FileUtil.h"

namespace {

struct Result {
  vx::ImageRef image;
  std::string url;
  VXWebImageFromType from;
  VXWebImageStage stage;
  std::optional<vx::Error> error;
  bool onMain;
};

class EncryptWebImageTest : public ImageTestBase {
 protected:
  void SetUp() override {
    ImageTestBase::SetUp();
    VXEncryptWebImageManager::setDownloadFunction(server_.function());
    manager_ = VXEncryptWebImageManager::initWithCache(VXEncryptImageCache::sharedCache(), nullptr);
    manager_->installQueryStrippingCacheKeyFilter();
  }
  void TearDown() override {
    ImageTestBase::TearDown();
    VXEncryptWebImageManager::setDownloadFunction(nullptr);
  }
  VXWebImageCompletionBlock collect() {
    return [this](vx::ImageRef image, const std::string& url, VXWebImageFromType from, VXWebImageStage stage,
                  const std::optional<vx::Error>& error) {
      results_.push_back({image, url, from, stage, error, vx::RunLoop::isMainThread()});
    };
  }
  Result load(const std::string& url) {
    results_.clear();
    manager_->requestImageWithURL(url, nullptr, collect());
    drain();
    EXPECT_EQ(results_.size(), 1u) << url;
    return results_.empty() ? Result{} : results_.back();
  }

  FakeServer server_;
  std::shared_ptr<VXEncryptWebImageManager> manager_;
  std::vector<Result> results_;
};

TEST_F(EncryptWebImageTest, DownloadThenMemoryThenDisk) {
  const std::string url = "https://img.example.test/pic.png";
  server_.answers[url].body = png(7);

  auto first = load(url);
  ASSERT_TRUE(first.image);
  EXPECT_EQ(first.image->pixelWidth(), 7);
  EXPECT_EQ(first.from, VXWebImageFromRemote);
  EXPECT_EQ(first.stage, VXWebImageStageFinished);
  EXPECT_FALSE(first.error);
  EXPECT_TRUE(first.onMain);
  EXPECT_EQ(first.url, url);
  EXPECT_EQ(server_.requests.at(0).headers.at("Accept"), "image/*;q=0.8");
  EXPECT_EQ(server_.requests.at(0).timeoutInterval, 15);

  EXPECT_EQ(load(url).from, VXWebImageFromMemoryCache);
  manager_->cache()->clearMemory();
  EXPECT_EQ(load(url).from, VXWebImageFromDiskCache);
  EXPECT_EQ(server_.requested.size(), 1u) << "cache hits touch no transfer";
}

TEST_F(EncryptWebImageTest, QueriesShareOneEntryOnceTheFilterIsInstalled) {
  server_.answers["https://img.example.test/q.png?t=1"].body = png();
  server_.answers["https://img.example.test/q.png?t=2"].body = png();
  EXPECT_EQ(load("https://img.example.test/q.png?t=1").from, VXWebImageFromRemote);
  EXPECT_EQ(load("https://img.example.test/q.png?t=2").from, VXWebImageFromMemoryCache);
  EXPECT_EQ(manager_->cacheKeyForURL("https://img.example.test/q.png?t=2"), "https://img.example.test/q.png");
  EXPECT_EQ(VXEncryptWebImageManager::cacheKeyWithoutQuery("https://a.test/x"), "https://a.test/x");
  EXPECT_EQ(manager_->cacheKeyForURL(""), "");
}

TEST_F(EncryptWebImageTest, FailuresDeliverOneFinishedResultWithTheirError) {
  struct Case {
    const char* name;
    std::string url;
    FakeServer::Answer answer;
    bool served;
    const char* domain;
    std::int64_t code;
  };
  const std::vector<Case> cases = {
      {"not found", "https://img.example.test/404.png", {404, png(), false}, true, kVXURLErrorDomain, 404},
      {"not modified", "https://img.example.test/304.png", {304, {}, false}, true, kVXURLErrorDomain, 304},
      {"transfer error", "https://img.example.test/unknown.png", {}, false, kVXURLErrorDomain, -1003},
      {"no picture", "https://img.example.test/junk.png", {200, {1, 2, 3}, false}, true, "com.kavo.image", -1},
  };
  for (const auto& c : cases) {
    if (c.served) server_.answers[c.url] = c.answer;
    auto result = load(c.url);
    EXPECT_FALSE(result.image) << c.name;
    EXPECT_EQ(result.stage, VXWebImageStageFinished) << c.name;
    ASSERT_TRUE(result.error) << c.name;
    EXPECT_EQ(result.error->domain(), c.domain) << c.name;
    EXPECT_EQ(result.error->code(), c.code) << c.name;
    EXPECT_EQ(manager_->cache()->totalDiskCount(), 0) << c.name;
  }
  EXPECT_EQ(load("https://img.example.test/junk.png").error->localizedDescription(), "Web image decode fail.");
}

TEST_F(EncryptWebImageTest, KeyedPictureIsDecryptedAndCachedAsReceived) {
  const std::string url = "https://img.example.test/enc.png?sig=abc";
  const std::string key = "https://img.example.test/enc.png";
  const auto encrypted = VXImageAESCoder::encryptData(png(9), "per-picture").value();
  server_.answers[url].body = encrypted;
  VXImageAESCoder::setEncryptKey("per-picture", key);

  auto result = load(url);
  ASSERT_TRUE(result.image);
  EXPECT_EQ(result.image->pixelWidth(), 9);
  EXPECT_EQ(manager_->cache()->getImageDataForKey(key), encrypted);

  // The same bytes under a wrong key: decode failure, nothing cached.
  const std::string wrongUrl = "https://img.example.test/enc-wrong.png";
  server_.answers[wrongUrl].body = encrypted;
  VXImageAESCoder::setEncryptKey("not-the-key", wrongUrl);
  auto wrong = load(wrongUrl);
  EXPECT_FALSE(wrong.image);
  ASSERT_TRUE(wrong.error);
  EXPECT_EQ(wrong.error->localizedDescription(), "Web image decode fail.");
  EXPECT_FALSE(manager_->cache()->getImageDataForKey(wrongUrl));
}

TEST_F(EncryptWebImageTest, ProgressIsReportedAsBytesArrive) {
  const std::string url = "https://img.example.test/progress.png";
  server_.answers[url].body = png(16);
  const auto size = static_cast<std::int64_t>(server_.answers[url].body.size());
  std::vector<std::pair<std::int64_t, std::int64_t>> progress;
  manager_->requestImageWithURL(url, [&](std::int64_t got, std::int64_t expected) { progress.emplace_back(got, expected); },
                                collect());
  drain();
  ASSERT_EQ(progress.size(), 3u);
  EXPECT_EQ(progress[0], std::make_pair(std::int64_t{0}, size));
  EXPECT_EQ(progress[2], std::make_pair(size, size));
}

TEST_F(EncryptWebImageTest, CancelledBeforeStartTouchesNoTransfer) {
  VXImageRequest request;
  request.url = "https://img.example.test/never.png";
  auto op = VXEncryptWebImageOperation::initWithRequest(request, manager_->cache(), "", nullptr, collect());
  ASSERT_TRUE(op);
  EXPECT_EQ(op->cacheKey(), request.url);
  std::vector<std::string> changes;
  op->setStateObserver([&](const std::string& key) { changes.push_back(key); });
  op->cancel();
  op->cancel();
  op->start();
  drain();
  ASSERT_EQ(results_.size(), 1u);
  EXPECT_EQ(results_[0].stage, VXWebImageStageCancelled);
  EXPECT_EQ(results_[0].from, VXWebImageFromNone);
  EXPECT_FALSE(results_[0].error);
  EXPECT_TRUE(op->isFinished());
  EXPECT_TRUE(server_.requested.empty());
  EXPECT_EQ(changes, (std::vector<std::string>{"isCancelled", "isFinished"}));
  EXPECT_NE(op->description().find("executing:NO finished:YES cancelled:YES>"), std::string::npos);
  EXPECT_FALSE(VXEncryptWebImageOperation::initWithRequest({}, nullptr, "", nullptr, nullptr));
}

TEST_F(EncryptWebImageTest, CancelWhileTransferringDeliversCancelledOnce) {
  const std::string url = "https://img.example.test/slow.png";
  server_.answers[url] = {200, png(), true};
  auto op = manager_->requestImageWithURL(url, nullptr, collect());
  drain();
  ASSERT_EQ(server_.requested.size(), 1u);
  EXPECT_TRUE(results_.empty());
  op->cancel();
  op->cancel();
  drain();
  ASSERT_EQ(results_.size(), 1u);
  EXPECT_EQ(results_[0].stage, VXWebImageStageCancelled);
  EXPECT_FALSE(results_[0].image);
  EXPECT_EQ(server_.cancels, 1);
}

TEST_F(EncryptWebImageTest, SetterSupersedesOlderRequests) {
  server_.answers["https://img.example.test/a.png"].body = png();
  server_.answers["https://img.example.test/b.png"].body = png();
  VXWebImageSetter setter;
  auto sentinelA = setter.cancelWithNewURL("https://img.example.test/a.png");
  auto sentinelB = setter.cancelWithNewURL("https://img.example.test/b.png");
  EXPECT_EQ(setter.imageURL(), "https://img.example.test/b.png");
  // A's request arrives late: it is reported cancelled and never started.
  setter.setOperationWithSentinel(sentinelA, "https://img.example.test/a.png", manager_, nullptr, collect());
  auto after = setter.setOperationWithSentinel(sentinelB, "https://img.example.test/b.png", manager_, nullptr, collect());
  EXPECT_EQ(after, sentinelB + 1);
  drain();
  ASSERT_EQ(results_.size(), 2u);
  EXPECT_EQ(results_[0].stage, VXWebImageStageCancelled);
  EXPECT_EQ(results_[1].url, "https://img.example.test/b.png");
  EXPECT_EQ(results_[1].from, VXWebImageFromRemote);
  EXPECT_EQ(server_.requested, std::vector<std::string>{"https://img.example.test/b.png"});
}

TEST_F(EncryptWebImageTest, DownloaderChecksAddressAndAnswersMemoryHitsAtOnce) {
  auto downloader = std::make_shared<VXEncryptImageDownloader>();
  downloader->downloadImageWithURL(vx::Value(42), collect());
  ASSERT_EQ(results_.size(), 1u);
  EXPECT_EQ(results_[0].stage, VXWebImageStageCancelled);
  EXPECT_EQ(results_[0].error->domain(), "com.kavo.encryptimage");
  EXPECT_EQ(results_[0].error->code(), -10086);
  EXPECT_EQ(results_[0].error->localizedDescription(), "image url error");

  const std::string url = "https://img.example.test/dl.png?token=1";
  const auto encrypted = VXImageAESCoder::encryptData(png(3), "dl-key").value();
  server_.answers[url].body = encrypted;
  results_.clear();
  downloader->downloadEncryptImageWithPath(vx::Value(url), std::string("dl-key"), collect());
  EXPECT_EQ(VXImageAESCoder::encryptKeyForImagePath("https://img.example.test/dl.png"), "dl-key");
  drain();
  ASSERT_EQ(results_.size(), 1u);
  EXPECT_EQ(results_[0].from, VXWebImageFromRemote);
  EXPECT_EQ(downloader->getCachedImageData("https://img.example.test/dl.png"), encrypted);

  results_.clear();
  downloader->downloadEncryptImageWithPath(vx::Value(url), std::nullopt, collect());
  ASSERT_EQ(results_.size(), 1u) << "a memory hit is answered in the call";
  EXPECT_EQ(results_[0].from, VXWebImageFromMemoryCacheFast);
}

TEST_F(EncryptWebImageTest, DefaultDownloadServesFiles) {
  VXEncryptWebImageManager::setDownloadFunction(nullptr);
  const auto path = sandbox_.root() / "local.png";
  ASSERT_TRUE(vx::writeFileAtomically(path, png(2)).ok());
  auto local = load("file://" + path.string());
  ASSERT_TRUE(local.image);
  EXPECT_EQ(local.from, VXWebImageFromRemote);
}

}  // namespace
