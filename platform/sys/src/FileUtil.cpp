#include "vx/sys/FileUtil.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "posix/UniqueFd.h"

namespace vx {
namespace {

using posix::UniqueFd;

Status writeAll(int fd, const char* data, std::size_t size, const std::filesystem::path& path) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return posixError(errno, "write", path);
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return okStatus();
}

// Creates a new, unique, private temporary file next to `target`. Names
// start with a dot and end with ".tmp" so directory listings can tell them
// apart. The umask can only narrow the mode given to open(), so the file is
// never open to others, not even for a moment.
Result<std::filesystem::path> createTemporary(const std::filesystem::path& target, UniqueFd& fd) {
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::filesystem::path temp = target;
    temp.replace_filename("." + target.filename().string() + "." + std::to_string(::getpid()) + "." +
                          std::to_string(counter.fetch_add(1)) + ".tmp");
    int raw = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kPrivateFileMode);
    if (raw >= 0) {
      fd.adopt(raw);
      return temp;
    }
    if (errno != EEXIST) return posixError(errno, "create", temp);
  }
  return posixError(EEXIST, "create", target);
}

Status syncFolder(const std::filesystem::path& folder) {
  UniqueFd dir(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() < 0) return posixError(errno, "open", folder);
  if (::fsync(dir.get()) != 0) return posixError(errno, "fsync", folder);
  return okStatus();
}

}  // namespace

Error posixError(int errnoValue, std::string_view operation, const std::filesystem::path& path) {
  std::string message = std::string(operation) + ": " + std::strerror(errnoValue);
  Error error(kPosixErrorDomain, errnoValue, std::move(message));
  if (!path.empty()) error.setUserInfo("path", path.string());
  return error;
}

Status createPrivateFolders(const std::filesystem::path& folder) {
  if (folder.empty()) return posixError(EINVAL, "create folder", folder);
  std::filesystem::path partial;
  for (const auto& part : folder.lexically_normal()) {
    partial /= part;
    if (part.empty() || part == partial.root_path()) continue;
    // mkdir's mode is narrowed by the umask, never widened, so a new folder
    // is not open to others even before the chmod makes its mode exact.
    if (::mkdir(partial.c_str(), kPrivateFolderMode) == 0) {
      if (::chmod(partial.c_str(), kPrivateFolderMode) != 0) return posixError(errno, "chmod", partial);
      continue;
    }
    const int err = errno;
    struct stat st {};
    if (::stat(partial.c_str(), &st) != 0) return posixError(err, "create folder", partial);
    if (!S_ISDIR(st.st_mode)) return posixError(ENOTDIR, "create folder", partial);
  }
  return okStatus();
}

Status writeFileAtomically(const std::filesystem::path& path, std::string_view contents,
                           const FileWriteOptions& options) {
  if (path.empty() || !path.has_filename()) return posixError(EINVAL, "write", path);
  UniqueFd fd;
  auto temp = createTemporary(path, fd);
  if (!temp) return temp.error();
  auto fail = [&](Error error) -> Status {
    fd.reset();
    ::unlink(temp.value().c_str());
    return error;
  };
  if (auto written = writeAll(fd.get(), contents.data(), contents.size(), temp.value()); !written) {
    return fail(written.error());
  }
  // The mode is meant exactly: a umask may have narrowed it at creation, and
  // a wider one is given only to complete content.
  if (::fchmod(fd.get(), options.mode) != 0) return fail(posixError(errno, "chmod", temp.value()));
  if (options.durable && ::fsync(fd.get()) != 0) return fail(posixError(errno, "fsync", temp.value()));
  if (fd.close() != 0) return fail(posixError(errno, "close", temp.value()));
  if (::rename(temp.value().c_str(), path.c_str()) != 0) return fail(posixError(errno, "rename", path));
  if (options.durable) return syncFolder(path.parent_path());
  return okStatus();
}

Status writeFileAtomically(const std::filesystem::path& path, const Bytes& contents, const FileWriteOptions& options) {
  return writeFileAtomically(
      path, std::string_view(reinterpret_cast<const char*>(contents.data()), contents.size()), options);
}

namespace {

template <class Buffer>
Result<Buffer> readInto(const std::filesystem::path& path) {
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return posixError(errno, "open", path);
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return posixError(errno, "stat", path);
  if (S_ISDIR(st.st_mode)) return posixError(EISDIR, "read", path);
  Buffer out;
  out.reserve(st.st_size > 0 ? static_cast<std::size_t>(st.st_size) : 0);
  char chunk[16384];
  for (;;) {
    ssize_t n = ::read(fd.get(), chunk, sizeof chunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      return posixError(errno, "read", path);
    }
    if (n == 0) break;
    out.insert(out.end(), chunk, chunk + n);
  }
  return out;
}

}  // namespace

Result<Bytes> readFile(const std::filesystem::path& path) { return readInto<Bytes>(path); }

Result<std::string> readTextFile(const std::filesystem::path& path) { return readInto<std::string>(path); }

}  // namespace vx
