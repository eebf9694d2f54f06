#pragma once
// A dictionary kept in one JSON file (tagged form, see TaggedJson.h) and
// shared by every process using the same file.
//
// - Each change is written through at once: under an exclusive lock on a
//   side file ("<file>.lock"), the latest content is re-read if another
//   writer replaced the file, the change is applied, and the file is
//   replaced atomically. So two processes changing different keys never
//   lose each other's change.
// - Every write also bumps a generation number kept in the lock file.
//   Reads answer the in-memory copy, re-read first when the generation or
//   the file's identity (inode, size, times) differs from what was last
//   seen, i.e. when another process or instance wrote it.
// - A file that cannot be read as the expected form is moved aside as
//   "<file>.corrupt", reported on stderr, and the content starts empty.
// - An empty path keeps the content in memory only.
//
// Not thread-safe: owners serialize calls with their own mutex.

#include <sys/types.h>

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>

#include "posix/UniqueFd.h"
#include "vx/runtime/Result.h"
#include "vx/runtime/Value.h"

namespace vx::storage {

class PersistentDocument {
 public:
  // The file, its lock file and any folder made for them are private to the
  // user (kPrivateFileMode, kPrivateFolderMode).
  struct Options {
    // Flush each write to disk before answering (see FileWriteOptions).
    // Without it a write is still atomic, and survives the process
    // crashing; only a power loss may drop the latest writes.
    bool durable = true;
  };

  PersistentDocument(std::filesystem::path file, Options options);

  const std::filesystem::path& path() const noexcept { return file_; }

  // The current content.
  const Dictionary& read();

  // Applies `change` to a copy of the latest content. When `change` answers
  // true the copy becomes the content and is written. A value that cannot
  // be stored fails and changes nothing; a failed write keeps the change in
  // memory and answers the error.
  Status update(const std::function<bool(Dictionary&)>& change);

  // Re-reads the file now, whatever was seen before. False when the file
  // exists but cannot be read.
  bool reload();

 private:
  struct Version {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};
    std::uint64_t generation = 0;
    bool operator==(const Version& other) const noexcept;
  };

  class ExclusiveLock;

  bool openLockFile();
  Version versionOnDisk();
  bool load();
  void quarantine(const std::string& reason);

  std::filesystem::path file_;
  Options options_;
  posix::UniqueFd lockFd_;
  Dictionary content_;
  Version seen_;
  bool loaded_ = false;
};

// Reports a storage problem that is handled here rather than returned.
void reportStorageProblem(const std::string& message);

}  // namespace vx::storage
