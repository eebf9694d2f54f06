#pragma once
// The permission bits of a file, for the tests that check that private
// files are kept private, and a umask set for the length of a test.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

namespace vx::testing {

inline unsigned modeOf(const std::filesystem::path& p) {
  struct stat st {};
  EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
  return st.st_mode & 0777;
}

// Sets the process's umask and puts the previous one back at the end of the
// scope.
class ScopedUmask {
 public:
  explicit ScopedUmask(mode_t mask) : previous_(::umask(mask)) {}
  ~ScopedUmask() { ::umask(previous_); }
  ScopedUmask(const ScopedUmask&) = delete;
  ScopedUmask& operator=(const ScopedUmask&) = delete;

 private:
  mode_t previous_;
};

}  // namespace vx::testing
