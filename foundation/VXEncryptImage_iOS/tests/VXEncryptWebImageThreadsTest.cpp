// The loader on real threads: transfers answered from pool threads, decode
// and network queues on their own threads, completions back on the main loop.
#include <gtest/gtest.h>

#include <atomic>

#include "VXEncryptImage_iOS/VXEncryptWebImage.h"
#include "VXEncryptImage_iOS/VXImageAESCoder.h"
#include "vx/sys/RunLoop.h"
#include "vx/sys/Sandbox.h"
#include "vx/ui/Color.h"

namespace {

TEST(EncryptWebImageThreads, ManyRequestsEachCompleteOnceOnMain) {
  vx::TemporarySandbox sandbox;
  const auto png = vx::Image::withColor(vx::Color::rgba(0, 1, 0, 1), {4, 4})->pngData().value();
  const auto encrypted = VXImageAESCoder::encryptData(png, "thread-key").value();
  VXEncryptWebImageManager::setDownloadFunction(
      [&](const VXImageRequest& request, const std::optional<VXImageCredential>&, VXImageDownloadEvents events) {
        const bool keyed = request.url.find("/keyed/") != std::string::npos;
        vx::DispatchQueue::global()->async([events, body = keyed ? encrypted : png] {
          events.response(200, static_cast<std::int64_t>(body.size()));
          events.data(body);
          events.complete(std::nullopt);
        });
        return std::function<void()>([] {});
      });
  auto manager = VXEncryptWebImageManager::initWithCache(VXEncryptImageCache::sharedCache(),
                                                         vx::DispatchQueue::global());
  constexpr int kRequests = 40;
  std::atomic<int> offMain{0};
  int done = 0, images = 0, cancelled = 0;
  std::vector<std::shared_ptr<VXEncryptWebImageOperation>> ops;
  for (int i = 0; i < kRequests; ++i) {
    const std::string url = std::string("https://img.example.test/") + (i % 2 ? "keyed/" : "plain/") +
                            std::to_string(i % 10) + ".png";
    if (i % 2) VXImageAESCoder::setEncryptKey("thread-key", url);
    ops.push_back(manager->requestImageWithURL(
        url, nullptr,
        [&](vx::ImageRef image, const std::string&, VXWebImageFromType, VXWebImageStage stage,
            const std::optional<vx::Error>&) {
          if (!vx::RunLoop::isMainThread()) ++offMain;
          ++done;
          if (image) ++images;
          if (stage == VXWebImageStageCancelled) ++cancelled;
        }));
  }
  ops[0]->cancel();
  ASSERT_TRUE(vx::RunLoop::main().runUntil([&] { return done == kRequests; }, std::chrono::seconds(30)));
  vx::RunLoop::main().runUntilIdle();
  EXPECT_EQ(done, kRequests) << "exactly one final result each";
  EXPECT_EQ(offMain.load(), 0);
  EXPECT_EQ(images + cancelled, kRequests);
  ops.clear();
  VXEncryptWebImageManager::setDownloadFunction(nullptr);
}

}  // namespace
