#pragma once
// Helpers shared by the image and canvas tests.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include <unistd.h>

#include "vx/ui/Image.h"
#include "vx/testing/SourcePath.h"

namespace vx {

inline std::ostream& operator<<(std::ostream& os, const PixelColor& c) {
  return os << "rgba(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
}

}  // namespace vx

namespace vx::testing {

inline std::filesystem::path imageFixture(const std::string& name) {
  return vx::testing::sourcePath(__FILE__).parent_path() / "data" / name;
}

// Every channel within `tolerance` of the expected value.
inline ::testing::AssertionResult pixelNear(const PixelColor& actual, const PixelColor& expected, int tolerance) {
  auto close = [tolerance](int a, int b) { return std::abs(a - b) <= tolerance; };
  if (close(actual.r, expected.r) && close(actual.g, expected.g) && close(actual.b, expected.b) &&
      close(actual.a, expected.a)) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << actual << " is not within " << tolerance << " of " << expected;
}

inline constexpr PixelColor kClear{0, 0, 0, 0};
inline constexpr PixelColor kRed{255, 0, 0, 255};
inline constexpr PixelColor kGreen{0, 255, 0, 255};
inline constexpr PixelColor kBlue{0, 0, 255, 255};
inline constexpr PixelColor kWhite{255, 255, 255, 255};
inline constexpr PixelColor kBlack{0, 0, 0, 255};

// A picture of one colour.
inline ImageRef solid(int w, int h, PixelColor c, double scale = 1) {
  std::vector<std::uint8_t> rgba;
  for (int i = 0; i < w * h; ++i) rgba.insert(rgba.end(), {c.r, c.g, c.b, c.a});
  return Image::fromRgba(w, h, rgba.data(), scale).value();
}

// A folder of its own under the system's temporary folder, removed at the end.
class TempFolder {
 public:
  TempFolder() {
    path_ = std::filesystem::temp_directory_path() /
            ("vx-ui-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter()++));
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  static int& counter() {
    static int n = 0;
    return n;
  }
  std::filesystem::path path_;
};

}  // namespace vx::testing
