#pragma once
// The application's sandbox: one root folder, chosen by the application at
// start (a fresh temporary folder in tests), holding
//   Documents/  Library/  Library/Caches/  Library/Preferences/  tmp/
// Everything the system keeps on disk lives below it, and is the user's
// alone: folders 0700, files 0600, whatever the process's umask (see
// createPrivateFolders and writeFileAtomically). Until a root is set every
// accessor answers an empty path, and the stores built on it (user
// defaults, keychain) keep their values in memory only.

#include <filesystem>

#include "vx/runtime/Result.h"

namespace vx {

class Sandbox {
 public:
  // Makes `root` (made absolute) the sandbox and creates the folders that
  // are missing, private. On failure the previous root stays.
  static Status setRoot(const std::filesystem::path& root);
  // Forgets the root; accessors answer empty paths again.
  static void clearRoot();

  static std::filesystem::path root();
  static std::filesystem::path documents();
  static std::filesystem::path library();
  static std::filesystem::path caches();
  static std::filesystem::path preferences();
  static std::filesystem::path tmp();
};

// For tests: a fresh sandbox in a new temporary folder, set as the root for
// the object's lifetime. The destructor restores the previous root and
// removes the folder with everything in it.
class TemporarySandbox {
 public:
  TemporarySandbox();
  ~TemporarySandbox();
  TemporarySandbox(const TemporarySandbox&) = delete;
  TemporarySandbox& operator=(const TemporarySandbox&) = delete;

  const std::filesystem::path& root() const noexcept { return root_; }

 private:
  std::filesystem::path root_;
  std::filesystem::path previous_;
};

}  // namespace vx
