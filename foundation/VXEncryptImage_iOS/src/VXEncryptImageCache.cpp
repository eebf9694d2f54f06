#include "VXEncryptImage_iOS/VXEncryptImageCache.h"

#include <charconv>
#include <map>

#include "VXEncryptImage_iOS/VXImageAESCoder.h"
#include "VXImageCodec.h"
#include "vx/sys/ApplicationState.h"
#include "vx/sys/Clock.h"
#include "vx/sys/DispatchQueue.h"
#include "vx/sys/Sandbox.h"
#include "vx/ui/Screen.h"

namespace {

double now() {
  return std::chrono::duration<double>(vx::Clock::shared()->now().time_since_epoch()).count();
}

void onMain(std::function<void()> block) {
  if (block) vx::DispatchQueue::main()->async(std::move(block));
}

// The scale travels as the entry's extended data, as decimal text.
vx::Bytes scaleData(double scale) {
  std::string text = std::to_string(scale);
  return vx::Bytes(text.begin(), text.end());
}

std::optional<double> scaleOf(const std::optional<vx::Bytes>& data) {
  if (!data || data->empty()) return std::nullopt;
  std::string text(data->begin(), data->end());
  try {
    std::size_t used = 0;
    double value = std::stod(text, &used);
    if (used == 0) return std::nullopt;
    return value;
  } catch (...) {
    return std::nullopt;
  }
}

double screenScale() {
  auto screen = vx::Screen::main();
  return screen && screen->scale() > 0 ? screen->scale() : 1;
}

}  // namespace

// ---- Memory layer

VXImageMemoryCache::VXImageMemoryCache() {
  auto& center = vx::NotificationCenter::defaultCenter();
  memoryWarning_ = center.addObserver(vx::kApplicationDidReceiveMemoryWarningNotification,
                                      [this](const vx::Notification&) { removeAllObjects(); });
  background_ = center.addObserver(vx::kApplicationDidEnterBackgroundNotification,
                                   [this](const vx::Notification&) { removeAllObjects(); });
}

bool VXImageMemoryCache::expired(const Entry& entry) const { return now() - entry.time > kAgeLimitSeconds; }

vx::ImageRef VXImageMemoryCache::objectForKey(const std::string& key) {
  std::lock_guard lock(lock_);
  auto it = entries_.find(key);
  if (it == entries_.end()) return nullptr;
  if (expired(it->second)) {
    totalCost_ -= it->second.cost;
    entries_.erase(it);
    return nullptr;
  }
  it->second.time = now();  // recently used
  return it->second.image;
}

bool VXImageMemoryCache::containsObjectForKey(const std::string& key) { return objectForKey(key) != nullptr; }

void VXImageMemoryCache::setObject(vx::ImageRef image, const std::string& key, std::size_t cost) {
  if (!image) {
    removeObjectForKey(key);
    return;
  }
  std::lock_guard lock(lock_);
  auto& entry = entries_[key];
  totalCost_ -= entry.cost;
  entry = Entry{std::move(image), cost, now()};
  totalCost_ += cost;
}

void VXImageMemoryCache::removeObjectForKey(const std::string& key) {
  std::lock_guard lock(lock_);
  auto it = entries_.find(key);
  if (it == entries_.end()) return;
  totalCost_ -= it->second.cost;
  entries_.erase(it);
}

void VXImageMemoryCache::removeAllObjects() {
  std::lock_guard lock(lock_);
  entries_.clear();
  totalCost_ = 0;
}

std::size_t VXImageMemoryCache::totalCount() {
  std::lock_guard lock(lock_);
  return entries_.size();
}

std::size_t VXImageMemoryCache::totalCost() {
  std::lock_guard lock(lock_);
  return totalCost_;
}

// ---- Two-layer cache

std::shared_ptr<VXEncryptImageCache> VXEncryptImageCache::sharedCache() {
  static std::mutex mutex;
  static std::map<std::filesystem::path, std::shared_ptr<VXEncryptImageCache>>* byRoot =
      new std::map<std::filesystem::path, std::shared_ptr<VXEncryptImageCache>>();
  const auto root = vx::Sandbox::caches();
  std::lock_guard lock(mutex);
  auto& slot = (*byRoot)[root];
  if (!slot) {
    // Without a sandbox there is no place for files: memory only.
    slot = std::make_shared<VXEncryptImageCache>(
        root.empty() ? nullptr : VXEncryptDiskCache::cacheWithPath(root / "com.kavo.encrypt_images" / "images"));
  }
  return slot;
}

std::shared_ptr<VXEncryptImageCache> VXEncryptImageCache::initWithPath(const std::filesystem::path& path) {
  if (path.empty()) return nullptr;
  return std::make_shared<VXEncryptImageCache>(VXEncryptDiskCache::cacheWithPath(path));
}

VXEncryptImageCache::VXEncryptImageCache(std::shared_ptr<VXEncryptDiskCache> disk)
    : memory_(std::make_shared<VXImageMemoryCache>()), disk_(std::move(disk)) {}

std::size_t VXEncryptImageCache::imageCost(const vx::Image* image) {
  if (!image) return 1;
  const std::size_t cost = image->bytesPerRow() * static_cast<std::size_t>(std::max(image->pixelHeight(), 0));
  return cost == 0 ? 1 : cost;
}

double VXEncryptImageCache::scaleFromKey(std::string_view key) {
  if (key.size() <= 7) return 1;
  const bool address = key.rfind("http://", 0) == 0 || key.rfind("https://", 0) == 0;
  auto has = [&](std::string_view marker) { return key.find(marker) != std::string_view::npos; };
  if (has("@2x.") || (address && has("%402x."))) return 2;
  if (has("@3x.") || (address && has("%403x."))) return 3;
  return 1;
}

vx::ImageRef VXEncryptImageCache::imageFromData(const vx::Bytes& data, const std::string& key) {
  double scale = 0;
  if (disk_) {
    if (auto stored = scaleOf(disk_->extendedDataForKey(key))) scale = *stored;
  }
  if (scale == 0) scale = scaleFromKey(key);
  if (scale <= 0) scale = screenScale();
  // Still pictures are always decoded to pixels at once; the flags decide
  // what an animated one becomes.
  const auto frames = !allowAnimatedImage() ? vx::ImageFrames::FirstOnly
                      : decodeForDisplay()  ? vx::ImageFrames::DecodeAhead
                                            : vx::ImageFrames::DecodeWhenShown;
  return vx_image::decodeImage(data, scale, frames);
}

vx::ImageRef VXEncryptImageCache::diskImage(const std::string& key) {
  if (!disk_) return nullptr;
  auto bytes = disk_->objectForKey(key);
  if (!bytes) return nullptr;
  if (auto encryptKey = VXImageAESCoder::encryptKeyForImagePath(key))
    return VXImageAESCoder::decryptImageWithData(*bytes, *encryptKey);
  return imageFromData(*bytes, key);
}

vx::ImageRef VXEncryptImageCache::getImageForKey(const std::string& key) {
  return getImageForKey(key, VXImageCacheTypeAll);
}

vx::ImageRef VXEncryptImageCache::getImageForKey(const std::string& key, VXImageCacheType type) {
  if (key.empty()) return nullptr;
  if (type & VXImageCacheTypeMemory) {
    if (auto image = memory_->objectForKey(key)) return image;
  }
  if (type & VXImageCacheTypeDisk) {
    auto image = diskImage(key);
    if (image && (type & VXImageCacheTypeMemory)) memory_->setObject(image, key, imageCost(image.get()));
    return image;
  }
  return nullptr;
}

void VXEncryptImageCache::getImageForKey(const std::string& key, VXImageCacheType type, ImageBlock block) {
  if (!block) return;
  vx::DispatchQueue::global()->async([self = shared_from_this(), key, type, block = std::move(block)] {
    vx::ImageRef image;
    VXImageCacheType found = VXImageCacheTypeNone;
    if (!key.empty() && (type & VXImageCacheTypeMemory)) {
      image = self->memory_->objectForKey(key);
      if (image) found = VXImageCacheTypeMemory;
    }
    if (!image && !key.empty() && (type & VXImageCacheTypeDisk)) {
      image = self->diskImage(key);
      if (image) {
        found = VXImageCacheTypeDisk;
        self->memory_->setObject(image, key);
      }
    }
    onMain([block, image, found] { block(image, found); });
  });
}

std::optional<vx::Bytes> VXEncryptImageCache::getImageDataForKey(const std::string& key) {
  if (key.empty() || !disk_) return std::nullopt;
  return disk_->objectForKey(key);
}

void VXEncryptImageCache::getImageDataForKey(const std::string& key, DataBlock block) {
  if (!block) return;
  vx::DispatchQueue::global()->async([self = shared_from_this(), key, block = std::move(block)] {
    auto data = self->getImageDataForKey(key);
    onMain([block, data = std::move(data)] { block(data); });
  });
}

void VXEncryptImageCache::setImage(vx::ImageRef image, const std::string& key, Completion complete) {
  setImage(std::move(image), std::nullopt, key, VXImageCacheTypeAll, std::move(complete));
}

void VXEncryptImageCache::setImage(vx::ImageRef image, std::optional<vx::Bytes> imageData, const std::string& key,
                                   VXImageCacheType type, Completion complete) {
  const bool hasBytes = imageData && !imageData->empty();
  if (key.empty() || (!image && !hasBytes)) return;
  auto self = shared_from_this();

  if (type & VXImageCacheTypeMemory) {
    const bool memoryOnly = !(type & VXImageCacheTypeDisk);
    if (image && image->isDecodedForDisplay()) {
      memory_->setObject(image, key, imageCost(image.get()));
      if (memoryOnly) onMain(complete);
    } else if (image) {
      // Frames still to decode are decoded here, off the caller's thread,
      // so that no view decodes them while drawing.
      vx::DispatchQueue::global(vx::DispatchQueue::Priority::Low)->async([self, image, key, complete, memoryOnly] {
        image->decodeForDisplay();
        self->memory_->setObject(image, key, imageCost(image.get()));
        if (memoryOnly) onMain(complete);
      });
    } else {
      vx::DispatchQueue::global(vx::DispatchQueue::Priority::Low)
          ->async([self, bytes = *imageData, key, complete, memoryOnly] {
            auto decoded = self->imageFromData(bytes, key);
            if (decoded) self->memory_->setObject(decoded, key, imageCost(decoded.get()));
            if (memoryOnly) onMain(complete);
          });
    }
  }

  if ((type & VXImageCacheTypeDisk) && disk_) {
    if (hasBytes) {
      disk_->setObject(*imageData, key, image ? std::optional(scaleData(image->scale())) : std::nullopt);
      onMain(complete);
    } else {
      vx::DispatchQueue::global()->async([self, image, key, complete] {
        auto encoded = vx_image::encodeImage(*image);
        if (encoded.ok()) self->disk_->setObject(encoded.value(), key, scaleData(image->scale()));
        onMain(complete);
      });
    }
  } else if ((type & VXImageCacheTypeDisk) && !disk_) {
    onMain(complete);  // nowhere to write: the call still ends
  }
}

bool VXEncryptImageCache::containsImageForKey(const std::string& key) {
  return containsImageForKey(key, VXImageCacheTypeAll);
}

bool VXEncryptImageCache::containsImageForKey(const std::string& key, VXImageCacheType type) {
  if (key.empty()) return false;
  if ((type & VXImageCacheTypeMemory) && memory_->containsObjectForKey(key)) return true;
  return (type & VXImageCacheTypeDisk) && disk_ && disk_->containsObjectForKey(key);
}

void VXEncryptImageCache::removeImageForKey(const std::string& key, Completion completion) {
  removeImageForKey(key, VXImageCacheTypeAll, std::move(completion));
}

void VXEncryptImageCache::removeImageForKey(const std::string& key, VXImageCacheType type, Completion completion) {
  if (type == VXImageCacheTypeNone) return;
  if (type & VXImageCacheTypeMemory) memory_->removeObjectForKey(key);
  if (!(type & VXImageCacheTypeDisk) || !disk_) {
    onMain(std::move(completion));
    return;
  }
  disk_->removeObjectForKey(key, [completion = std::move(completion)] { onMain(completion); });
}

std::filesystem::path VXEncryptImageCache::cachePathForKey(const std::string& key,
                                                           const std::filesystem::path& inPath) const {
  auto name = VXEncryptDiskCache::cachedFileNameForKey(key);
  return name ? inPath / *name : std::filesystem::path();
}

std::filesystem::path VXEncryptImageCache::defaultCachePathForKey(const std::string& key) const {
  return disk_ ? cachePathForKey(key, disk_->dataDirectory()) : std::filesystem::path();
}

void VXEncryptImageCache::clearAllCache() {
  memory_->removeAllObjects();
  if (disk_) disk_->removeAllObjects();
}

void VXEncryptImageCache::clearMemory() { memory_->removeAllObjects(); }

void VXEncryptImageCache::clearDiskOnCompletion(Completion completion) {
  if (disk_) disk_->removeAllObjects();
  onMain(std::move(completion));
}

std::int64_t VXEncryptImageCache::totalDiskSize() const { return disk_ ? disk_->totalCost() : 0; }
std::int64_t VXEncryptImageCache::totalDiskCount() const { return disk_ ? disk_->totalCount() : 0; }
