#pragma once
// Files of the source tree that tests read (fixtures, sample data), found
// from a test file's __FILE__. The build writes source paths relative to the
// tree's root into the objects, so that a second checkout in another folder
// reuses the compile cache; this turns such a path back into one that opens,
// wherever the test runs from.

#include <filesystem>
#include <string_view>

namespace vx::testing {

// `file` as the compiler wrote __FILE__ (relative to the source root, or
// absolute), as a path that opens.
std::filesystem::path sourcePath(std::string_view file);

}  // namespace vx::testing
