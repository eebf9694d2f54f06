#include "storage/PersistentDocument.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <system_error>

#include "storage/TaggedJson.h"
#include "vx/sys/FileUtil.h"

namespace vx::storage {

void reportStorageProblem(const std::string& message) { std::fprintf(stderr, "[vx storage] %s\n", message.c_str()); }

bool PersistentDocument::Version::operator==(const Version& o) const noexcept {
  return exists == o.exists && device == o.device && inode == o.inode && size == o.size &&
         modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec &&
         changed.tv_sec == o.changed.tv_sec && changed.tv_nsec == o.changed.tv_nsec && generation == o.generation;
}

// Holds flock(LOCK_EX) on the lock file for a scope. Without a lock file
// (its folder is missing) it holds nothing: then there is no file to share.
class PersistentDocument::ExclusiveLock {
 public:
  explicit ExclusiveLock(PersistentDocument& doc) {
    if (!doc.openLockFile()) return;
    fd_ = doc.lockFd_.get();
    while (::flock(fd_, LOCK_EX) != 0) {
      if (errno != EINTR) {
        fd_ = -1;
        break;
      }
    }
  }
  ~ExclusiveLock() {
    if (fd_ >= 0) ::flock(fd_, LOCK_UN);
  }
  ExclusiveLock(const ExclusiveLock&) = delete;
  ExclusiveLock& operator=(const ExclusiveLock&) = delete;

 private:
  int fd_ = -1;
};

namespace {

std::filesystem::path withSuffix(const std::filesystem::path& file, const char* suffix) {
  std::filesystem::path out = file;
  out += suffix;
  return out;
}

std::uint64_t readGeneration(int fd) {
  std::uint64_t value = 0;
  if (fd < 0 || ::pread(fd, &value, sizeof value, 0) != static_cast<ssize_t>(sizeof value)) return 0;
  return value;
}

}  // namespace

PersistentDocument::PersistentDocument(std::filesystem::path file, Options options)
    : file_(std::move(file)), options_(options) {}

bool PersistentDocument::openLockFile() {
  if (lockFd_.valid()) return true;
  if (file_.empty()) return false;
  auto lockPath = withSuffix(file_, ".lock");
  int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, kPrivateFileMode);
  if (fd < 0) return false;
  // Exactly private: also against a narrower umask, and for a lock file left
  // by an older version with a wider mode.
  (void)::fchmod(fd, kPrivateFileMode);
  lockFd_.adopt(fd);
  return true;
}

PersistentDocument::Version PersistentDocument::versionOnDisk() {
  Version v;
  struct stat st {};
  if (::stat(file_.c_str(), &st) == 0) {
    v.exists = true;
    v.device = st.st_dev;
    v.inode = st.st_ino;
    v.size = st.st_size;
    v.modified = st.st_mtim;
    v.changed = st.st_ctim;
  }
  openLockFile();
  v.generation = readGeneration(lockFd_.get());
  return v;
}

const Dictionary& PersistentDocument::read() {
  if (file_.empty()) return content_;
  if (!loaded_ || !(versionOnDisk() == seen_)) {
    ExclusiveLock lock(*this);
    load();
  }
  return content_;
}

bool PersistentDocument::reload() {
  if (file_.empty()) return true;
  ExclusiveLock lock(*this);
  return load();
}

bool PersistentDocument::load() {
  loaded_ = true;
  seen_ = versionOnDisk();
  content_.clear();
  if (!seen_.exists) return true;
  auto text = readTextFile(file_);
  if (!text) {
    if (text.error().code() == ENOENT) return true;
    reportStorageProblem("cannot read " + file_.string() + ": " + text.error().description());
    return false;
  }
  auto decoded = decodeTagged(text.value());
  if (!decoded) {
    quarantine(decoded.error().localizedDescription());
  } else if (!decoded.value().isDictionary()) {
    quarantine("the top level is not a dictionary");
  } else {
    content_ = std::move(*decoded.value().dictPtr());
  }
  return true;
}

void PersistentDocument::quarantine(const std::string& reason) {
  auto aside = withSuffix(file_, ".corrupt");
  std::error_code ec;
  std::filesystem::rename(file_, aside, ec);
  reportStorageProblem("unreadable " + file_.string() + " (" + reason + "); " +
                       (ec ? "could not move it aside: " + ec.message() : "moved to " + aside.string()) +
                       "; starting empty");
  seen_ = versionOnDisk();
}

Status PersistentDocument::update(const std::function<bool(Dictionary&)>& change) {
  if (file_.empty()) {
    Dictionary copy = content_;
    if (change(copy)) {
      auto encoded = encodeTagged(Value(copy));  // same rules as on disk
      if (!encoded) return encoded.error();
      content_ = std::move(copy);
    }
    return okStatus();
  }

  // A failure shows in the write below.
  (void)createPrivateFolders(file_.parent_path());
  ExclusiveLock lock(*this);
  if (!loaded_ || !(versionOnDisk() == seen_)) load();

  Dictionary copy = content_;
  if (!change(copy)) return okStatus();
  auto encoded = encodeTagged(Value(copy));
  if (!encoded) return encoded.error();
  content_ = std::move(copy);

  auto written = writeFileAtomically(file_, encoded.value(), {.durable = options_.durable});
  if (!written) {
    reportStorageProblem("cannot write " + file_.string() + ": " + written.error().description());
    return written.error();
  }
  if (lockFd_.valid()) {
    std::uint64_t next = readGeneration(lockFd_.get()) + 1;
    (void)::pwrite(lockFd_.get(), &next, sizeof next, 0);
  }
  seen_ = versionOnDisk();
  return okStatus();
}

}  // namespace vx::storage
