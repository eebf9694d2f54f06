#pragma once
// Whole-file reads and crash-safe writes. A write goes to a temporary file in
// the same folder, is flushed to disk, and then replaces the target by
// rename, so readers (and a restart after a crash) see either the old or the
// new content, never part of it. Failures come back as errors in the POSIX
// domain with errno as code and the path in userInfo "path".

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "vx/runtime/Error.h"
#include "vx/runtime/Result.h"
#include "vx/runtime/Value.h"

namespace vx {

inline constexpr const char* kPosixErrorDomain = "VXPOSIXErrorDomain";

// Permission bits of files only the user may read. Everything the system
// keeps on disk is the user's own data (sessions, keys, caches of homes and
// devices), so this is the mode of every file written here unless a caller
// deliberately asks for another.
inline constexpr unsigned kPrivateFileMode = 0600;
// Permission bits of folders only the user may enter.
inline constexpr unsigned kPrivateFolderMode = 0700;

// An error for `errnoValue` while doing `operation` on `path`.
Error posixError(int errnoValue, std::string_view operation, const std::filesystem::path& path = {});

// Creates `folder` and every missing folder above it, each new one with
// kPrivateFolderMode exactly, whatever the umask. Folders that already exist
// keep their mode. Fails when a part of the path is not a folder.
Status createPrivateFolders(const std::filesystem::path& folder);

struct FileWriteOptions {
  // Exact permission bits of the written file, whatever the umask. The
  // temporary file is private from its creation, so the content is never
  // readable by others while it is being written; a wider mode asked for
  // here is applied only once the content is complete.
  unsigned mode = kPrivateFileMode;
  // Flush the file and its folder to disk before answering. Off only for
  // scratch data where speed matters more than surviving a power loss.
  bool durable = true;
};

Status writeFileAtomically(const std::filesystem::path& path, std::string_view contents,
                           const FileWriteOptions& options = {});
Status writeFileAtomically(const std::filesystem::path& path, const Bytes& contents,
                           const FileWriteOptions& options = {});

Result<Bytes> readFile(const std::filesystem::path& path);
Result<std::string> readTextFile(const std::filesystem::path& path);

}  // namespace vx
