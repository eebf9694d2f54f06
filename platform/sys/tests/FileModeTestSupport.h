#pragma once
// The permission bits of a file, for the tests that check that private
// files are kept private.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

namespace vx::testing {

inline unsigned modeOf(const std::filesystem::path& p) {
  struct stat st {};
  EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
  return st.st_mode & 0777;
}

}  // namespace vx::testing
