#pragma once
// The project's packaged resources (the source tree's resources/ folder):
// from VX_SOURCE_DIR when CTest runs the tests, else found from this file,
// so a test binary run by hand finds them too.

#include <cstdlib>
#include <filesystem>
#include "vx/testing/SourcePath.h"

namespace business_test {

inline std::filesystem::path sourceResources() {
  if (const char* dir = std::getenv("VX_SOURCE_DIR")) return std::filesystem::path(dir) / "resources";
  return vx::testing::sourcePath(__FILE__).parent_path().parent_path().parent_path().parent_path() / "resources";
}

}  // namespace business_test
