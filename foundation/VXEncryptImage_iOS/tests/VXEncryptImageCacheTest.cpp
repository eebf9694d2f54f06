#include "VXEncryptImage_iOS/VXEncryptImageCache.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "AnimatedImageSamples.h"
#include "TestSupport.h"
#include "VXEncryptImage_iOS/VXImageAESCoder.h"
#include "vx/sys/ApplicationState.h"
#include "vx/sys/NotificationCenter.h"
#include "../../../platform/sys/tests/FileModeTestSupport.h"

namespace fs = std::filesystem;

namespace {

class EncryptImageCacheTest : public ImageTestBase {
 protected:
  void SetUp() override {
    ImageTestBase::SetUp();
    cache_ = VXEncryptImageCache::sharedCache();
    ASSERT_TRUE(cache_);
  }
  std::shared_ptr<VXEncryptImageCache> cache_;
};

TEST(VXEncryptDiskCacheNames, FileNameIsDigestPlusShortExtension) {
  struct Case {
    std::string key;
    std::string suffix;  // what follows the 32 digest digits
  };
  const std::string maxExtension(222, 'e');
  const std::vector<Case> cases = {
      {"https://img.example.test/a/photo.jpg?size=2", ".jpg"},  // address: the extension of its path
      {"https://img.example.test/a/photo", ""},
      {"https://host.test", ""},
      {"https://host.test/v1.2/pic", ""},
      {"/var/album/thumb.png", ".png"},                         // file path
      {"/dir.d/.hidden", ""},
      {"name." + maxExtension, "." + maxExtension},
      {"name." + maxExtension + "e", ""},                       // 223 characters: left off
  };
  for (const auto& c : cases) {
    auto name = VXEncryptDiskCache::cachedFileNameForKey(c.key);
    ASSERT_TRUE(name) << c.key;
    ASSERT_GE(name->size(), 32u);
    auto digest = name->substr(0, 32);
    EXPECT_TRUE(std::all_of(digest.begin(), digest.end(), [](char ch) { return std::isxdigit(ch) && !std::isupper(ch); }));
    EXPECT_EQ(name->substr(32), c.suffix) << c.key;
  }
  // The digest is the MD5 of the whole UTF-8 key text, query included.
  EXPECT_EQ(*VXEncryptDiskCache::cachedFileNameForKey("abc"), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_NE(VXEncryptDiskCache::cachedFileNameForKey("https://h.test/a.jpg?x=1"),
            VXEncryptDiskCache::cachedFileNameForKey("https://h.test/a.jpg"));
  EXPECT_FALSE(VXEncryptDiskCache::cachedFileNameForKey(""));
}

TEST(VXEncryptImageCacheScale, KeyScaleRule) {
  struct Case {
    const char* key;
    double scale;
  };
  const Case cases[] = {
      {"https://h.test/icon@2x.png", 2}, {"https://h.test/icon@3x.png", 3}, {"https://h.test/icon%402x.png", 2},
      {"/local/icon%402x.png", 1},       {"/local/icon@3x.png", 3},         {"a@2x.png", 2},
      {"@2x.png", 1},                    {"https://h.test/icon.png", 1},
  };
  for (const auto& c : cases) EXPECT_EQ(VXEncryptImageCache::scaleFromKey(c.key), c.scale) << c.key;
}

TEST_F(EncryptImageCacheTest, SharedCacheLivesUnderTheSandboxCaches) {
  EXPECT_EQ(cache_->diskCache()->dataDirectory(),
            vx::Sandbox::caches() / "com.kavo.encrypt_images" / "images" / "data");
  EXPECT_EQ(VXEncryptImageCache::sharedCache(), cache_);
  EXPECT_FALSE(VXEncryptImageCache::initWithPath(""));
}

TEST_F(EncryptImageCacheTest, StoredImageFillsBothLayersAndCompletesOnceAfterTheDiskWrite) {
  int completions = 0;
  const std::string key = "https://img.example.test/both.png";
  cache_->setImage(picture(), std::nullopt, key, VXImageCacheTypeAll, [&] {
    ++completions;
    EXPECT_TRUE(cache_->containsImageForKey(key, VXImageCacheTypeDisk));
  });
  EXPECT_TRUE(cache_->containsImageForKey(key, VXImageCacheTypeMemory));
  drain();
  EXPECT_EQ(completions, 1);
  cache_->clearMemory();
  auto fromDisk = cache_->getImageForKey(key, VXImageCacheTypeDisk);
  ASSERT_TRUE(fromDisk);
  EXPECT_EQ(fromDisk->pixelWidth(), 4);
}

TEST_F(EncryptImageCacheTest, BytesOnlyAreWrittenUnchangedAndDecodedInTheBackground) {
  const std::string key = "https://img.example.test/bytes.png";
  const auto bytes = png(6);
  cache_->setImage(nullptr, bytes, key, VXImageCacheTypeAll);
  EXPECT_EQ(cache_->getImageDataForKey(key), bytes);
  EXPECT_FALSE(cache_->containsImageForKey(key, VXImageCacheTypeMemory)) << "decoded off the calling thread";
  drain();
  auto image = cache_->getImageForKey(key, VXImageCacheTypeMemory);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->pixelWidth(), 6);
  EXPECT_EQ(cache_->memoryCache().totalCost(), image->bytesPerRow() * 6);
}

vx::Bytes threeFrameGif() {
  using vx::testing::solidFrame;
  return vx::testing::encodeGif(3, 3, {solidFrame(3, 3, {255, 0, 0, 255}), solidFrame(3, 3, {0, 255, 0, 255}),
                                       solidFrame(3, 3, {0, 0, 255, 255})});
}

TEST_F(EncryptImageCacheTest, AnimationFlagsDecideWhatDiskBytesBecome) {
  struct Case {
    const char* name;
    bool allowAnimatedImage;
    bool decodeForDisplay;
    std::size_t frames;
    bool decoded;
  };
  const std::vector<Case> cases = {
      {"both on", true, true, 3, true},
      {"first frame only", false, true, 1, true},
      {"frames decoded when shown", true, false, 3, false},
      {"first frame, nothing else to decode", false, false, 1, true},
  };
  const std::string key = "https://img.example.test/anim.gif";
  cache_->setImage(nullptr, threeFrameGif(), key, VXImageCacheTypeDisk);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    cache_->setAllowAnimatedImage(c.allowAnimatedImage);
    cache_->setDecodeForDisplay(c.decodeForDisplay);
    auto image = cache_->getImageForKey(key, VXImageCacheTypeDisk);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->frameCount(), c.frames);
    EXPECT_EQ(image->isDecodedForDisplay(), c.decoded);
  }
}

TEST_F(EncryptImageCacheTest, ImageWithFramesToDecodeIsDecodedBeforeItEntersMemory) {
  const std::string key = "https://img.example.test/lazy.gif";
  auto lazy = vx::Image::decode(threeFrameGif(), 1, {}, vx::ImageFrames::DecodeWhenShown).value();
  cache_->setImage(lazy, std::nullopt, key, VXImageCacheTypeMemory);
  EXPECT_FALSE(cache_->containsImageForKey(key, VXImageCacheTypeMemory)) << "decoded off the calling thread";
  drain();
  auto cached = cache_->getImageForKey(key, VXImageCacheTypeMemory);
  ASSERT_TRUE(cached);
  EXPECT_TRUE(cached->isDecodedForDisplay());
}

TEST_F(EncryptImageCacheTest, AnimatedImageWithoutBytesIsStoredAsTheFileItCameFrom) {
  const std::string key = "https://img.example.test/kept.gif";
  const auto gif = threeFrameGif();
  cache_->setImage(vx::Image::decode(gif).value(), std::nullopt, key, VXImageCacheTypeDisk);
  drain();
  EXPECT_EQ(cache_->getImageDataForKey(key), gif);
  EXPECT_EQ(cache_->getImageForKey(key, VXImageCacheTypeDisk)->frameCount(), 3u);
}

TEST_F(EncryptImageCacheTest, ScaleComesFromStoredScaleElseFromTheKey) {
  const std::string keyed2x = "https://img.example.test/icon@2x.png";
  cache_->setImage(nullptr, png(8), keyed2x, VXImageCacheTypeDisk);
  EXPECT_EQ(cache_->getImageForKey(keyed2x, VXImageCacheTypeDisk)->scale(), 2);

  // A stored scale wins over the key (where the file system keeps extended attributes).
  const std::string plain = "https://img.example.test/plain@2x.png";
  cache_->setImage(picture(8, 3), png(8), plain, VXImageCacheTypeDisk);
  auto stored = cache_->diskCache()->extendedDataForKey(plain);
  if (stored) {
    EXPECT_EQ(cache_->getImageForKey(plain, VXImageCacheTypeDisk)->scale(), 3);
  }
}

TEST_F(EncryptImageCacheTest, KeyedPictureStaysEncryptedOnDiskAndNeedsItsKey) {
  const std::string key = "https://img.example.test/secret.png";
  const auto encrypted = VXImageAESCoder::encryptData(png(5), "picture key").value();
  VXImageAESCoder::setEncryptKey("picture key", key);
  cache_->setImage(nullptr, encrypted, key, VXImageCacheTypeDisk);

  std::ifstream file(cache_->defaultCachePathForKey(key), std::ios::binary);
  vx::Bytes onDisk((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_EQ(onDisk, encrypted) << "the 64-byte header first, nothing decrypted on disk";

  auto image = cache_->getImageForKey(key);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->pixelWidth(), 5);

  cache_->clearMemory();
  VXImageAESCoder::setEncryptKey("another key", key);
  EXPECT_FALSE(cache_->getImageForKey(key));
  VXImageAESCoder::setEncryptKey(std::nullopt, key);
  EXPECT_FALSE(cache_->getImageForKey(key)) << "without its key, encrypted bytes are no picture";
}

TEST_F(EncryptImageCacheTest, BackgroundLookupReportsTheLayerOnMain) {
  const std::string key = "https://img.example.test/bg.png";
  cache_->setImage(nullptr, png(), key, VXImageCacheTypeDisk);
  std::vector<VXImageCacheType> found;
  cache_->getImageForKey(key, VXImageCacheTypeAll, [&](vx::ImageRef image, VXImageCacheType type) {
    EXPECT_TRUE(vx::RunLoop::isMainThread());
    EXPECT_TRUE(image);
    found.push_back(type);
  });
  drain();
  cache_->getImageForKey(key, VXImageCacheTypeAll, [&](vx::ImageRef, VXImageCacheType type) { found.push_back(type); });
  cache_->getImageForKey("https://img.example.test/none.png", VXImageCacheTypeAll,
                         [&](vx::ImageRef image, VXImageCacheType type) {
                           EXPECT_FALSE(image);
                           found.push_back(type);
                         });
  drain();
  EXPECT_EQ(found, (std::vector<VXImageCacheType>{VXImageCacheTypeDisk, VXImageCacheTypeMemory, VXImageCacheTypeNone}));
}

TEST_F(EncryptImageCacheTest, RemovalByType) {
  const std::string key = "https://img.example.test/remove.png";
  cache_->setImage(picture(), png(), key, VXImageCacheTypeAll);
  drain();
  int calls = 0;
  cache_->removeImageForKey(key, VXImageCacheTypeNone, [&] { ++calls; });
  drain();
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(cache_->containsImageForKey(key, VXImageCacheTypeAll));

  cache_->removeImageForKey(key, VXImageCacheTypeMemory, [&] { ++calls; });
  drain();
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(cache_->containsImageForKey(key, VXImageCacheTypeMemory));
  EXPECT_TRUE(cache_->containsImageForKey(key, VXImageCacheTypeDisk));

  cache_->removeImageForKey(key, [&] { ++calls; });
  drain();
  EXPECT_EQ(calls, 2);
  EXPECT_FALSE(cache_->containsImageForKey(key));
}

TEST_F(EncryptImageCacheTest, ClearingDiskLeavesAnEmptyDataFolder) {
  for (int i = 0; i < 3; ++i) cache_->setImage(nullptr, png(), "https://img.example.test/" + std::to_string(i) + ".png", VXImageCacheTypeDisk);
  EXPECT_EQ(cache_->totalDiskCount(), 3);
  EXPECT_GT(cache_->totalDiskSize(), 0);
  bool done = false;
  cache_->clearDiskOnCompletion([&] { done = true; });
  drain();
  VXEncryptDiskCache::waitForTrashForTesting();
  EXPECT_TRUE(done);
  EXPECT_EQ(cache_->totalDiskSize(), 0);
  EXPECT_EQ(cache_->totalDiskCount(), 0);
  EXPECT_TRUE(fs::is_directory(cache_->diskCache()->dataDirectory()));
  EXPECT_TRUE(fs::is_empty(cache_->diskCache()->trashDirectory()));
}

TEST_F(EncryptImageCacheTest, DiskEntriesSurviveARestart) {
  const auto dir = sandbox_.root() / "other-cache";
  const std::string key = "/album/snap.png";
  VXEncryptImageCache::initWithPath(dir)->setImage(nullptr, png(3), key, VXImageCacheTypeDisk);
  // A new cache object on the same folder (the next launch) reads it back.
  auto again = VXEncryptImageCache::initWithPath(dir);
  auto image = again->getImageForKey(key);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->pixelWidth(), 3);
  EXPECT_EQ(again->diskCache(), VXEncryptDiskCache::cacheWithPath(dir)) << "one disk layer per folder";
}

// The pictures are the user's: the cache's folders and files are for the user
// alone, also the folders made again after clearing.
TEST_F(EncryptImageCacheTest, DiskFoldersAndFilesAreForTheUserAlone) {
  const vx::testing::ScopedUmask umask(0);
  const auto dir = sandbox_.root() / "private-cache";
  auto disk = VXEncryptDiskCache::cacheWithPath(dir);
  ASSERT_TRUE(disk->setObject(png(), "/album/kept.png"));
  const auto file = disk->dataDirectory() / *VXEncryptDiskCache::cachedFileNameForKey("/album/kept.png");
  struct Case {
    fs::path path;
    unsigned mode;
  } cases[] = {{dir, 0700}, {disk->dataDirectory(), 0700}, {disk->trashDirectory(), 0700}, {file, 0600}};
  for (const auto& c : cases) EXPECT_EQ(vx::testing::modeOf(c.path), c.mode) << c.path;
  disk->removeAllObjects();
  VXEncryptDiskCache::waitForTrashForTesting();
  EXPECT_EQ(vx::testing::modeOf(disk->dataDirectory()), 0700u) << "made again";
}

TEST_F(EncryptImageCacheTest, MemoryLayerEmptiesOnWarningBackgroundAndAge) {
  const std::string key = "k-memory-1";
  cache_->setImage(picture(), std::nullopt, key, VXImageCacheTypeMemory);
  vx::NotificationCenter::defaultCenter().post(vx::kApplicationDidReceiveMemoryWarningNotification);
  EXPECT_FALSE(cache_->containsImageForKey(key, VXImageCacheTypeMemory));

  cache_->setImage(picture(), std::nullopt, key, VXImageCacheTypeMemory);
  vx::NotificationCenter::defaultCenter().post(vx::kApplicationDidEnterBackgroundNotification);
  EXPECT_FALSE(cache_->containsImageForKey(key, VXImageCacheTypeMemory));

  cache_->setImage(picture(), std::nullopt, key, VXImageCacheTypeMemory);
  clock_->advance(std::chrono::hours(11));
  EXPECT_TRUE(cache_->containsImageForKey(key, VXImageCacheTypeMemory));
  clock_->advance(std::chrono::hours(13));
  EXPECT_FALSE(cache_->containsImageForKey(key, VXImageCacheTypeMemory));
}

TEST_F(EncryptImageCacheTest, NothingStoredWithoutKeyOrContent) {
  int calls = 0;
  cache_->setImage(picture(), std::nullopt, "", VXImageCacheTypeAll, [&] { ++calls; });
  cache_->setImage(nullptr, vx::Bytes{}, "https://img.example.test/empty.png", VXImageCacheTypeAll, [&] { ++calls; });
  drain();
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(cache_->totalDiskCount(), 0);
  EXPECT_FALSE(cache_->getImageForKey(""));
  // Bytes that are no picture read back as a miss, never a crash.
  cache_->setImage(nullptr, vx::Bytes{1, 2, 3}, "https://img.example.test/junk.png", VXImageCacheTypeDisk);
  EXPECT_FALSE(cache_->getImageForKey("https://img.example.test/junk.png"));
}

}  // namespace
