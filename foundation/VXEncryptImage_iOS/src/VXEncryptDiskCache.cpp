#include "VXEncryptImage_iOS/VXEncryptDiskCache.h"

#include <sys/xattr.h>

#include <atomic>
#include <map>

#include "vx/crypto/Digest.h"
#include "vx/crypto/Hex.h"
#include "vx/sys/FileUtil.h"

namespace fs = std::filesystem;

namespace {

// Extension of the last component of a path: after its last dot, unless the
// component starts with that dot (a hidden file) or has none.
std::string_view extensionOfPath(std::string_view path) {
  const auto slash = path.find_last_of('/');
  std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const auto dot = last.find_last_of('.');
  if (dot == std::string_view::npos || dot == 0) return {};
  return last.substr(dot + 1);
}

// A key read as an address ("scheme://host/path?query#fragment") gives the
// extension of its path; anything else is read as a file path.
std::string_view extensionOfKey(std::string_view key) {
  const auto scheme = key.find("://");
  if (scheme != std::string_view::npos && scheme > 0) {
    std::string_view rest = key.substr(scheme + 3);
    const auto end = rest.find_first_of("?#");
    if (end != std::string_view::npos) rest = rest.substr(0, end);
    const auto pathStart = rest.find('/');
    return pathStart == std::string_view::npos ? std::string_view{} : extensionOfPath(rest.substr(pathStart));
  }
  return extensionOfPath(key);
}

struct Instances {
  std::mutex mutex;
  std::map<fs::path, std::shared_ptr<VXEncryptDiskCache>> byPath;
};

Instances& instances() {
  static Instances* shared = new Instances();
  return *shared;
}

std::string newTrashName() {
  static std::atomic<std::uint64_t> counter{0};
  auto random = vx::crypto::hexEncode(vx::crypto::md5(vx::crypto::bytesOf(
      std::to_string(::getpid()) + ":" + std::to_string(counter.fetch_add(1)) + ":" +
      std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()))).valueOr({}));
  return random.empty() ? std::to_string(counter.load()) : random;
}

}  // namespace

std::shared_ptr<VXEncryptDiskCache> VXEncryptDiskCache::cacheWithPath(const fs::path& path) {
  if (path.empty()) return nullptr;
  auto& all = instances();
  std::lock_guard lock(all.mutex);
  auto& slot = all.byPath[path.lexically_normal()];
  if (!slot) slot = std::make_shared<VXEncryptDiskCache>(path.lexically_normal());
  return slot;
}

const vx::DispatchQueuePtr& VXEncryptDiskCache::queue() {
  static const vx::DispatchQueuePtr q = vx::DispatchQueue::global(vx::DispatchQueue::Priority::Default);
  return q;
}

const vx::DispatchQueuePtr& VXEncryptDiskCache::trashQueue() {
  static const vx::DispatchQueuePtr q = vx::DispatchQueue::serial("com.kavo.cache.disk.trash");
  return q;
}

VXEncryptDiskCache::VXEncryptDiskCache(fs::path path)
    : path_(std::move(path)), data_(path_ / "data"), trash_(path_ / "trash") {
  // The cached pictures are the user's: only the user enters the cache's
  // folders. One that cannot be made shows as a failed write.
  (void)vx::createPrivateFolders(data_);
  (void)vx::createPrivateFolders(trash_);
  emptyTrashInBackground();  // what a previous run left there
}

std::optional<std::string> VXEncryptDiskCache::cachedFileNameForKey(std::string_view key) {
  if (key.empty()) return std::nullopt;
  auto digest = vx::crypto::md5(vx::crypto::bytesOf(key));
  if (!digest.ok()) return std::nullopt;
  std::string name = vx::crypto::hexEncode(digest.value());
  const auto extension = extensionOfKey(key);
  if (!extension.empty() && extension.size() <= kMaxExtensionLength) {
    name += '.';
    name += extension;
  }
  return name;
}

fs::path VXEncryptDiskCache::fileForKey(std::string_view key) const {
  auto name = cachedFileNameForKey(key);
  return name ? data_ / *name : fs::path();
}

bool VXEncryptDiskCache::containsObjectForKey(std::string_view key) const {
  const auto file = fileForKey(key);
  if (file.empty()) return false;
  std::lock_guard lock(lock_);
  std::error_code ec;
  return fs::is_regular_file(file, ec);
}

std::optional<vx::Bytes> VXEncryptDiskCache::objectForKey(std::string_view key) const {
  const auto file = fileForKey(key);
  if (file.empty()) return std::nullopt;
  std::lock_guard lock(lock_);
  auto bytes = vx::readFile(file);
  if (!bytes.ok()) return std::nullopt;
  return std::move(bytes).value();
}

std::optional<vx::Bytes> VXEncryptDiskCache::extendedDataForKey(std::string_view key) const {
  const auto file = fileForKey(key);
  if (file.empty()) return std::nullopt;
  std::lock_guard lock(lock_);
  const ssize_t size = ::getxattr(file.c_str(), kExtendedDataAttribute, nullptr, 0);
  if (size <= 0) return std::nullopt;
  vx::Bytes out(static_cast<std::size_t>(size));
  const ssize_t read = ::getxattr(file.c_str(), kExtendedDataAttribute, out.data(), out.size());
  if (read < 0) return std::nullopt;
  out.resize(static_cast<std::size_t>(read));
  return out;
}

bool VXEncryptDiskCache::setObject(const vx::Bytes& value, std::string_view key,
                                   const std::optional<vx::Bytes>& extendedData) {
  const auto file = fileForKey(key);
  if (file.empty()) return false;
  std::lock_guard lock(lock_);
  (void)vx::createPrivateFolders(data_);
  vx::FileWriteOptions options;
  options.durable = false;  // a cache: losing an entry to a power cut only costs a download
  if (!vx::writeFileAtomically(file, value, options).ok()) return false;
  // The attribute is a hint (the picture's scale); a file system without
  // extended attributes keeps the entry without it.
  if (extendedData && !extendedData->empty())
    (void)::setxattr(file.c_str(), kExtendedDataAttribute, extendedData->data(), extendedData->size(), 0);
  else
    (void)::removexattr(file.c_str(), kExtendedDataAttribute);
  return true;
}

void VXEncryptDiskCache::removeObjectForKey(std::string_view key) {
  const auto file = fileForKey(key);
  if (file.empty()) return;
  std::lock_guard lock(lock_);
  std::error_code ec;
  fs::remove(file, ec);
}

void VXEncryptDiskCache::removeObjectForKey(std::string_view key, std::function<void()> block) {
  queue()->async([self = cacheWithPath(path_), key = std::string(key), block = std::move(block)] {
    self->removeObjectForKey(key);
    if (block) block();
  });
}

void VXEncryptDiskCache::removeAllObjects() {
  {
    std::lock_guard lock(lock_);
    std::error_code ec;
    for (const char* name : {"manifest.sqlite", "manifest.sqlite-shm", "manifest.sqlite-wal"})
      fs::remove(path_ / name, ec);
    (void)vx::createPrivateFolders(trash_);
    fs::rename(data_, trash_ / newTrashName(), ec);
    if (ec) fs::remove_all(data_, ec);  // could not move it aside: delete in place
    (void)vx::createPrivateFolders(data_);
  }
  emptyTrashInBackground();
}

void VXEncryptDiskCache::emptyTrashInBackground() {
  trashQueue()->async([trash = trash_] {
    std::error_code ec;
    for (fs::directory_iterator it(trash, ec), end; !ec && it != end; it.increment(ec)) {
      std::error_code removeError;
      fs::remove_all(it->path(), removeError);
    }
  });
}

std::int64_t VXEncryptDiskCache::totalCount() const {
  std::lock_guard lock(lock_);
  std::int64_t count = 0;
  std::error_code ec;
  for (fs::directory_iterator it(data_, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file(ec)) ++count;
  return count;
}

std::int64_t VXEncryptDiskCache::totalCost() const {
  std::lock_guard lock(lock_);
  std::int64_t cost = 0;
  std::error_code ec;
  for (fs::directory_iterator it(data_, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code sizeError;
    if (it->is_regular_file(sizeError)) {
      const auto size = it->file_size(sizeError);
      if (!sizeError) cost += static_cast<std::int64_t>(size);
    }
  }
  return cost;
}

void VXEncryptDiskCache::waitForTrashForTesting() { trashQueue()->sync([] {}); }
