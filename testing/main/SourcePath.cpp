#include "vx/testing/SourcePath.h"

namespace vx::testing {

std::filesystem::path sourcePath(std::string_view file) {
  std::filesystem::path path(file);
  if (path.is_relative()) path = std::filesystem::path(VX_PROJECT_SOURCE_DIR) / path;
  return path;
}

}  // namespace vx::testing
