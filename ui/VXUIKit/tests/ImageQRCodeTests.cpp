#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "UIKitFixture.h"
#include "VXUIKit/VXImageHelpers.h"

namespace image_qr_test {

// Light modules around the symbol on each side.
constexpr int kQuietZone = 2;

// Modules across a symbol of the version, quiet zone included.
constexpr int extentOfVersion(int version) { return 17 + 4 * version + 2 * kQuietZone; }

// The modules of a QR image, dark = true, row by row, quiet zone included.
struct ModuleGrid {
  int extent = 0;
  std::vector<bool> dark;
  bool at(int column, int row) const {
    return dark[static_cast<std::size_t>(row) * static_cast<std::size_t>(extent) + static_cast<std::size_t>(column)];
  }
  friend bool operator==(const ModuleGrid&, const ModuleGrid&) = default;
};

// Reads the image back as `extent` modules a side, checking that it is made
// of sharp modules: every pixel opaque pure black or white, and every pixel
// of a module alike, pixel p belonging to module floor((p + 0.5) * extent /
// pixels). Reports the first pixel that breaks this and gives an empty grid.
ModuleGrid readModules(const vx::Image& image, int extent) {
  const int pixels = image.pixelWidth();
  if (image.pixelHeight() != pixels || pixels < extent) {
    ADD_FAILURE() << "image " << pixels << " x " << image.pixelHeight() << " for " << extent << " modules";
    return {};
  }
  auto moduleOf = [&](int p) {
    return static_cast<int>((2 * std::int64_t{p} + 1) * extent / (2 * std::int64_t{pixels}));
  };
  std::vector<int> seen(static_cast<std::size_t>(extent) * static_cast<std::size_t>(extent), -1);
  for (int y = 0; y < pixels; ++y) {
    for (int x = 0; x < pixels; ++x) {
      const auto px = image.pixelAt(x, y);
      if (px.a != 255 || px.r != px.g || px.g != px.b || (px.r != 0 && px.r != 255)) {
        ADD_FAILURE() << "pixel " << x << "," << y << " is " << int(px.r) << "/" << int(px.g) << "/" << int(px.b)
                      << " alpha " << int(px.a);
        return {};
      }
      const int value = px.r == 0 ? 1 : 0;
      auto& cell = seen[static_cast<std::size_t>(moduleOf(y)) * static_cast<std::size_t>(extent) +
                        static_cast<std::size_t>(moduleOf(x))];
      if (cell == -1) {
        cell = value;
      } else if (cell != value) {
        ADD_FAILURE() << "module " << moduleOf(x) << "," << moduleOf(y) << " is not uniform at pixel " << x << ","
                      << y;
        return {};
      }
    }
  }
  ModuleGrid grid{extent, {}};
  for (int v : seen) grid.dark.push_back(v == 1);
  return grid;
}

// The fixed parts every symbol has, whatever its content: the light quiet
// zone, the three finder patterns (a 7 x 7 dark ring around a 3 x 3 dark
// centre) with their light separators, and the alternating timing lines
// between the finders.
void expectSymbolStructure(const ModuleGrid& grid, const std::string& label) {
  const int e = grid.extent;
  const int w = e - 2 * kQuietZone;  // symbol modules
  int wrong = 0;
  auto expectModule = [&](int column, int row, bool dark, const char* what) {
    if (grid.at(column, row) == dark || ++wrong > 5) return;
    ADD_FAILURE() << label << ": " << what << " module " << column << "," << row << " should be "
                  << (dark ? "dark" : "light");
  };
  for (int i = 0; i < e; ++i) {
    for (int q = 0; q < kQuietZone; ++q) {
      expectModule(i, q, false, "quiet zone");
      expectModule(i, e - 1 - q, false, "quiet zone");
      expectModule(q, i, false, "quiet zone");
      expectModule(e - 1 - q, i, false, "quiet zone");
    }
  }
  // Finder origins in symbol coordinates; each is checked with its
  // one-module separator where that lies inside the symbol.
  const int origins[3][2] = {{0, 0}, {w - 7, 0}, {0, w - 7}};
  for (const auto& origin : origins) {
    for (int r = -1; r <= 7; ++r) {
      for (int c = -1; c <= 7; ++c) {
        const int sx = origin[0] + c, sy = origin[1] + r;
        if (sx < 0 || sy < 0 || sx >= w || sy >= w) continue;
        const bool inFinder = c >= 0 && c <= 6 && r >= 0 && r <= 6;
        const bool ring = c == 0 || c == 6 || r == 0 || r == 6;
        const bool centre = c >= 2 && c <= 4 && r >= 2 && r <= 4;
        expectModule(sx + kQuietZone, sy + kQuietZone, inFinder && (ring || centre), "finder");
      }
    }
  }
  for (int i = 8; i < w - 8; ++i) {
    expectModule(i + kQuietZone, 6 + kQuietZone, i % 2 == 0, "timing");
    expectModule(6 + kQuietZone, i + kQuietZone, i % 2 == 0, "timing");
  }
}

class QRCodeImageTest : public uikit_test::UIKitTest {};

TEST_F(QRCodeImageTest, SizesModulesAndFixedPatterns) {
  struct Case {
    std::string label;
    std::string text;
    double width;
    int pixels;   // expected side of the bitmap
    int version;  // smallest version holding the bytes at level M
  };
  const Case cases[] = {
      {"8 pixels a module", "HELLO", 200, 200, 1},
      {"fractional factor 8.4", "HELLO", 210, 210, 1},
      {"fractional width rounds down", "HELLO", 200.9, 200, 1},
      {"empty text", "", 100, 100, 1},
      {"14 bytes fill version 1 at level M", std::string(14, 'x'), 250, 250, 1},
      {"15 bytes need version 2 at level M", std::string(15, 'x'), 290, 290, 2},
      {"UTF-8 text counts its bytes", "Gr\u00fc\u00dfe \u4f60\u597d", 125, 125, 1},
      {"bytes that are not UTF-8, NUL included", std::string("a\0b\xff\xfe", 5), 50, 50, 1},
      {"100 bytes", std::string(100, 'x'), 450, 450, 6},
      {"500 bytes", std::string(500, 'x'), 445, 445, 17},
      {"largest text at level M", std::string(2331, 'x'), 362, 362, 40},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    auto image = vx_qrCodeWithString(c.text, c.width);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->scale(), 1);
    EXPECT_EQ(image->pixelWidth(), c.pixels);
    EXPECT_EQ(image->pixelHeight(), c.pixels);
    EXPECT_EQ(image->size(), (vx::Size{double(c.pixels), double(c.pixels)}));
    const auto grid = readModules(*image, extentOfVersion(c.version));
    if (grid.dark.empty()) continue;
    expectSymbolStructure(grid, c.label);
  }
}

TEST_F(QRCodeImageTest, ModuleEdgesAtTheNearestPixelOfEachMultipleOfTheFactor) {
  // 210 pixels over 25 modules: the top-left finder's outer ring starts at
  // module 2 (pixel 16.8 -> 17) and its dark top row ends with module 8
  // (pixel 75.6 -> 76), the same in both directions.
  auto image = vx_qrCodeWithString("HELLO", 210);
  ASSERT_TRUE(image);
  for (int p : {0, 16, 76, 80}) EXPECT_EQ(image->pixelAt(p, 20).r, 255) << "row 20, column " << p;
  for (int p : {17, 40, 75}) EXPECT_EQ(image->pixelAt(p, 20).r, 0) << "row 20, column " << p;
  for (int p : {0, 16, 76}) EXPECT_EQ(image->pixelAt(20, p).r, 255) << "column 20, row " << p;
  for (int p : {17, 40, 75}) EXPECT_EQ(image->pixelAt(20, p).r, 0) << "column 20, row " << p;
}

TEST_F(QRCodeImageTest, TheSymbolCarriesTheWholeText) {
  auto modules = [](const std::string& text) {
    auto image = vx_qrCodeWithString(text, 125);
    return image ? readModules(*image, extentOfVersion(1)) : ModuleGrid{};
  };
  const auto hello = modules("HELLO");
  ASSERT_FALSE(hello.dark.empty());
  EXPECT_EQ(modules("HELLO"), hello) << "the same text gives the same symbol";
  EXPECT_NE(modules("HELLP"), hello) << "one changed letter changes the symbol";
  EXPECT_NE(modules(std::string("a\0b", 3)), modules("a")) << "bytes after a NUL are encoded too";
  EXPECT_NE(modules(""), modules(" "));
}

TEST_F(QRCodeImageTest, WidthsBelowTheModuleCountStillGivePureBlackAndWhite) {
  for (double width : {1.0, 10.0, 24.5}) {
    auto image = vx_qrCodeWithString("HELLO", width);
    ASSERT_TRUE(image) << width;
    const int side = static_cast<int>(std::floor(width));
    EXPECT_EQ(image->pixelWidth(), side) << width;
    EXPECT_EQ(image->pixelHeight(), side) << width;
    for (int y = 0; y < side; ++y) {
      for (int x = 0; x < side; ++x) {
        const auto px = image->pixelAt(x, y);
        EXPECT_TRUE((px.r == 0 || px.r == 255) && px.r == px.g && px.g == px.b && px.a == 255)
            << width << " at " << x << "," << y;
      }
    }
  }
}

TEST_F(QRCodeImageTest, RefusesTextThatFitsNoSymbolAndUnusableWidths) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    std::string label;
    std::string text;
    double width;
  };
  const Case cases[] = {
      {"one byte beyond version 40 at level M", std::string(2332, 'x'), 400},
      {"a megabyte of text", std::string(1 << 20, 'x'), 400},
      {"zero width", "HELLO", 0},
      {"negative width", "HELLO", -200},
      {"less than a pixel", "HELLO", 0.5},
      {"NaN", "HELLO", nan},
      {"infinite", "HELLO", inf},
      {"minus infinite", "HELLO", -inf},
      {"wider than any image", "HELLO", 20000},
      {"absurdly wide", "HELLO", 1e300},
  };
  for (const auto& c : cases) EXPECT_FALSE(vx_qrCodeWithString(c.text, c.width)) << c.label;
}

}  // namespace image_qr_test
