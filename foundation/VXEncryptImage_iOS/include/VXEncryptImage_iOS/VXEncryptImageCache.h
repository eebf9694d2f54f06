#pragma once
// The two-layer picture cache of the encrypted-image loader: a memory layer
// of decoded images and a disk layer of picture bytes under one key per
// picture (a picture address up to its first "?", or a file path).
//
// A picture registered with a key in VXImageAESCoder is kept on disk as it
// was downloaded, encrypted; every disk read decrypts it with the
// registered key, so decrypted pictures never reach the disk.
//
// All operations may be called from any thread; blocks and completions
// reach the main queue.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "VXEncryptImage_iOS/VXEncryptDiskCache.h"
#include "vx/runtime/Value.h"
#include "vx/sys/NotificationCenter.h"
#include "vx/ui/Image.h"

// Which layers a call concerns.
enum VXImageCacheType : unsigned {
  VXImageCacheTypeNone = 0,
  VXImageCacheTypeMemory = 1,
  VXImageCacheTypeDisk = 2,
  VXImageCacheTypeAll = 3,
};

// The memory layer: decoded images with their cost, no count or cost
// limit, dropped after 12 hours (on the shared clock), on a memory warning
// and when the application enters the background.
class VXImageMemoryCache {
 public:
  static constexpr double kAgeLimitSeconds = 43200;

  VXImageMemoryCache();

  vx::ImageRef objectForKey(const std::string& key);
  bool containsObjectForKey(const std::string& key);
  void setObject(vx::ImageRef image, const std::string& key, std::size_t cost = 0);
  void removeObjectForKey(const std::string& key);
  void removeAllObjects();
  std::size_t totalCount();
  std::size_t totalCost();

 private:
  struct Entry {
    vx::ImageRef image;
    std::size_t cost = 0;
    double time = 0;
  };
  bool expired(const Entry& entry) const;

  std::mutex lock_;
  std::unordered_map<std::string, Entry> entries_;
  std::size_t totalCost_ = 0;
  vx::ObserverToken memoryWarning_;
  vx::ObserverToken background_;
};

class VXEncryptImageCache : public std::enable_shared_from_this<VXEncryptImageCache> {
 public:
  using ImageBlock = std::function<void(vx::ImageRef image, VXImageCacheType type)>;
  using DataBlock = std::function<void(std::optional<vx::Bytes> data)>;
  using Completion = std::function<void()>;

  // The cache under the sandbox's caches folder, "com.kavo.encrypt_images/
  // images". Created once per sandbox root, so a test's fresh sandbox gets a
  // fresh cache.
  static std::shared_ptr<VXEncryptImageCache> sharedCache();
  // Null for an empty path: a cache without a directory is refused.
  static std::shared_ptr<VXEncryptImageCache> initWithPath(const std::filesystem::path& path);

  VXImageMemoryCache& memoryCache() noexcept { return *memory_; }
  const std::shared_ptr<VXEncryptDiskCache>& diskCache() const noexcept { return disk_; }

  // How unkeyed bytes from the disk layer become images: with
  // allowAnimatedImage an animated GIF or WebP keeps its frames, without it
  // only the first frame is decoded; with decodeForDisplay every frame is
  // decoded before the image is handed out, without it the frames after the
  // first are decoded when first shown. Read from any thread.
  bool allowAnimatedImage() const noexcept { return allowAnimatedImage_.load(); }
  void setAllowAnimatedImage(bool value) noexcept { allowAnimatedImage_.store(value); }
  bool decodeForDisplay() const noexcept { return decodeForDisplay_.load(); }
  void setDecodeForDisplay(bool value) noexcept { decodeForDisplay_.store(value); }

  // ---- Reading
  vx::ImageRef getImageForKey(const std::string& key);
  vx::ImageRef getImageForKey(const std::string& key, VXImageCacheType type);
  void getImageForKey(const std::string& key, VXImageCacheType type, ImageBlock block);
  std::optional<vx::Bytes> getImageDataForKey(const std::string& key);
  void getImageDataForKey(const std::string& key, DataBlock block);

  // ---- Storing (nothing for an empty key, or with neither image nor bytes)
  void setImage(vx::ImageRef image, const std::string& key, Completion complete = {});
  void setImage(vx::ImageRef image, std::optional<vx::Bytes> imageData, const std::string& key, VXImageCacheType type,
                Completion complete = {});

  bool containsImageForKey(const std::string& key);
  bool containsImageForKey(const std::string& key, VXImageCacheType type);

  void removeImageForKey(const std::string& key, Completion completion = {});
  void removeImageForKey(const std::string& key, VXImageCacheType type, Completion completion = {});

  std::filesystem::path cachePathForKey(const std::string& key, const std::filesystem::path& inPath) const;
  std::filesystem::path defaultCachePathForKey(const std::string& key) const;

  void clearAllCache();
  void clearMemory();
  void clearDiskOnCompletion(Completion completion);
  std::int64_t totalDiskSize() const;
  std::int64_t totalDiskCount() const;

  // Memory cost of an image: bytes per row times height, 1 when that is 0.
  static std::size_t imageCost(const vx::Image* image);
  // Scale a key implies: 2 for "@2x.", 3 for "@3x." (also "%402x." in an
  // address), else 1; keys of 7 characters or less give 1.
  static double scaleFromKey(std::string_view key);
  // The image from unkeyed bytes: the stored scale, else the key's.
  vx::ImageRef imageFromData(const vx::Bytes& data, const std::string& key);

  explicit VXEncryptImageCache(std::shared_ptr<VXEncryptDiskCache> disk);

 private:
  vx::ImageRef diskImage(const std::string& key);

  std::shared_ptr<VXImageMemoryCache> memory_;
  std::shared_ptr<VXEncryptDiskCache> disk_;
  std::atomic<bool> allowAnimatedImage_{true};
  std::atomic<bool> decodeForDisplay_{true};
};
