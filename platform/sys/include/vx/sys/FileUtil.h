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

// Permission bits for files only the user may read (secrets, keys).
inline constexpr unsigned kPrivateFileMode = 0600;

// An error for `errnoValue` while doing `operation` on `path`.
Error posixError(int errnoValue, std::string_view operation, const std::filesystem::path& path = {});

struct FileWriteOptions {
  // Exact permission bits of the written file. Unset: 0666 less the umask,
  // as for any new file.
  std::optional<unsigned> mode;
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
