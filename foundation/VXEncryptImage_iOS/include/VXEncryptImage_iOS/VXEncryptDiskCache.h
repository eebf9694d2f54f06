#pragma once
// The disk layer of the picture cache: one file per key in the folder "data"
// of the cache directory, named by the MD5 of the key (plus the key's path
// extension), holding the bytes exactly as given. A small extended datum per
// entry rides along as a file extended attribute. Emptying moves the whole
// data folder into "trash", which a background queue then deletes.
//
// One instance per directory in the process. File work is serialized by the
// instance's own lock; calls are safe from any thread.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "vx/runtime/Value.h"
#include "vx/sys/DispatchQueue.h"

class VXEncryptDiskCache {
 public:
  // Name of the extended attribute holding an entry's extended data (the
  // "user." namespace is where Linux keeps attributes of ordinary users).
  static constexpr const char* kExtendedDataAttribute = "user.com.kavo.VXEncryptDiskCache";
  // Extensions longer than this are left off the file name.
  static constexpr std::size_t kMaxExtensionLength = 222;

  // The instance for `path` (created on first use); null for an empty path.
  static std::shared_ptr<VXEncryptDiskCache> cacheWithPath(const std::filesystem::path& path);

  // Concurrent queue "com.kavo.cache.disk" for the block-based calls; serial
  // queue "com.kavo.cache.disk.trash" for emptying the trash.
  static const vx::DispatchQueuePtr& queue();
  static const vx::DispatchQueuePtr& trashQueue();

  // Lowercase hex MD5 of the key's UTF-8 text, then "." and the key's path
  // extension when it has one of at most 222 characters; nullopt for "".
  static std::optional<std::string> cachedFileNameForKey(std::string_view key);

  const std::filesystem::path& path() const noexcept { return path_; }
  const std::filesystem::path& dataDirectory() const noexcept { return data_; }
  const std::filesystem::path& trashDirectory() const noexcept { return trash_; }

  bool containsObjectForKey(std::string_view key) const;
  std::optional<vx::Bytes> objectForKey(std::string_view key) const;
  std::optional<vx::Bytes> extendedDataForKey(std::string_view key) const;
  // Writes the value (replacing the file as a whole, so a reader or a
  // restart never sees half a picture) and its extended data; a null
  // extended datum removes the attribute. False when the file could not be
  // written.
  bool setObject(const vx::Bytes& value, std::string_view key, const std::optional<vx::Bytes>& extendedData = {});
  void removeObjectForKey(std::string_view key);
  void removeObjectForKey(std::string_view key, std::function<void()> block);  // block on the disk queue
  void removeAllObjects();

  std::int64_t totalCount() const;
  std::int64_t totalCost() const;

  // Runs queued trash removals to the end (tests; shutdown).
  static void waitForTrashForTesting();

  explicit VXEncryptDiskCache(std::filesystem::path path);

 private:
  std::filesystem::path fileForKey(std::string_view key) const;
  void emptyTrashInBackground();

  const std::filesystem::path path_;
  const std::filesystem::path data_;
  const std::filesystem::path trash_;
  mutable std::mutex lock_;
};
