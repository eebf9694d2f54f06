#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "ImageTestSupport.h"
#include "vx/sys/FileUtil.h"
#include "vx/ui/Image.h"
#include "vx/ui/TraitCollection.h"

namespace vx {
namespace {

using testing::imageFixture;
using testing::kBlack;
using testing::kBlue;
using testing::kClear;
using testing::kGreen;
using testing::kRed;
using testing::kWhite;
using testing::pixelNear;
using testing::solid;
using testing::TempFolder;

Bytes fixtureBytes(const std::string& name) {
  auto data = readFile(imageFixture(name));
  EXPECT_TRUE(data.ok()) << name;
  return data.valueOr({});
}

// 2 x 2: red, green / blue, white.
ImageRef quad(double scale = 1) {
  const std::uint8_t rgba[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
  return Image::fromRgba(2, 2, rgba, scale).value();
}

// ---- decoding ---------------------------------------------------------------

struct Sample {
  int x, y;
  PixelColor expected;
};

struct FixtureCase {
  const char* file;
  int width, height;
  int tolerance;  // lossy formats get some room
  std::vector<Sample> samples;
};

TEST(ImageDecode, FixturesGiveTheirPixels) {
  const std::vector<FixtureCase> cases = {
      {"rgba.png", 4, 4, 0, {{0, 0, kRed}, {3, 1, {0, 255, 0, 128}}, {0, 3, kClear}, {3, 3, kWhite}}},
      {"gray.png", 4, 1, 0, {{0, 0, kBlack}, {1, 0, {85, 85, 85, 255}}, {2, 0, {170, 170, 170, 255}}, {3, 0, kWhite}}},
      {"palette.png", 3, 1, 0, {{0, 0, kRed}, {1, 0, {0, 255, 0, 128}}, {2, 0, kClear}}},
      {"rgb16_interlaced.png", 4, 4, 1, {{0, 0, {128, 64, 192, 255}}, {3, 2, {128, 64, 192, 255}}}},
      {"red_blue.jpg", 16, 16, 12, {{2, 8, kRed}, {13, 8, kBlue}}},
      {"red_blue_progressive.jpg", 16, 16, 12, {{2, 8, kRed}, {13, 8, kBlue}}},
      {"gray.jpg", 8, 8, 2, {{4, 4, {128, 128, 128, 255}}}},
      {"cyan_cmyk.jpg", 8, 8, 4, {{4, 4, {0, 255, 255, 255}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    auto image = Image::decode(fixtureBytes(c.file));
    ASSERT_TRUE(image.ok()) << image.error().description();
    EXPECT_EQ(image.value()->pixelWidth(), c.width);
    EXPECT_EQ(image.value()->pixelHeight(), c.height);
    for (const auto& s : c.samples) {
      EXPECT_TRUE(pixelNear(image.value()->pixelAt(s.x, s.y), s.expected, c.tolerance)) << "at " << s.x << "," << s.y;
    }
  }
}

// A chunk with its CRC, for hand-made PNG headers.
Bytes pngChunk(const char* type, const Bytes& payload) {
  Bytes typed;
  for (int i = 0; i < 4; ++i) typed.push_back(static_cast<std::uint8_t>(type[i]));
  for (std::uint8_t b : payload) typed.push_back(b);
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::uint8_t b : typed) {
    crc ^= b;
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  crc ^= 0xFFFFFFFFu;
  Bytes out;
  const auto length = static_cast<std::uint32_t>(payload.size());
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(std::uint8_t(length >> shift));
  for (std::uint8_t b : typed) out.push_back(b);
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(std::uint8_t(crc >> shift));
  return out;
}

// A PNG declaring the size, with a pixel data chunk too small for it.
Bytes pngWithHeader(std::uint32_t w, std::uint32_t h) {
  Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  const Bytes ihdr = {std::uint8_t(w >> 24), std::uint8_t(w >> 16), std::uint8_t(w >> 8), std::uint8_t(w),
                      std::uint8_t(h >> 24), std::uint8_t(h >> 16), std::uint8_t(h >> 8), std::uint8_t(h),
                      8, 6, 0, 0, 0};
  const Bytes chunk = pngChunk("IHDR", ihdr);
  out.insert(out.end(), chunk.begin(), chunk.end());
  const Bytes idat = pngChunk("IDAT", {0x78, 0x9C, 0x63, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01});
  out.insert(out.end(), idat.begin(), idat.end());
  const Bytes end = pngChunk("IEND", {});
  out.insert(out.end(), end.begin(), end.end());
  return out;
}

// red_blue.jpg with the frame header's dimensions replaced.
Bytes jpegWithSize(std::uint16_t w, std::uint16_t h) {
  Bytes data = fixtureBytes("red_blue.jpg");
  for (std::size_t i = 0; i + 8 < data.size(); ++i) {
    if (data[i] == 0xFF && (data[i + 1] == 0xC0 || data[i + 1] == 0xC2)) {
      data[i + 5] = std::uint8_t(h >> 8);
      data[i + 6] = std::uint8_t(h);
      data[i + 7] = std::uint8_t(w >> 8);
      data[i + 8] = std::uint8_t(w);
      return data;
    }
  }
  ADD_FAILURE() << "no frame header";
  return data;
}

Bytes firstHalf(const Bytes& data) { return Bytes(data.begin(), data.begin() + static_cast<long>(data.size() / 2)); }

Bytes cut(const Bytes& data, double fraction) {
  return Bytes(data.begin(), data.begin() + static_cast<long>(static_cast<double>(data.size()) * fraction));
}

TEST(ImageDecode, BadInputsGiveErrors) {
  struct Case {
    const char* name;
    Bytes data;
    ImageErrorCode code;
  };
  const std::vector<Case> cases = {
      {"empty", {}, ImageErrorCode::EmptyData},
      {"text", Bytes{'h', 'e', 'l', 'l', 'o'}, ImageErrorCode::UnknownFormat},
      {"png signature only", Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}, ImageErrorCode::Corrupt},
      {"png truncated", firstHalf(fixtureBytes("rgba.png")), ImageErrorCode::Corrupt},
      {"png zero width", pngWithHeader(0, 10), ImageErrorCode::Corrupt},
      {"png without pixel data", pngWithHeader(4, 4), ImageErrorCode::Corrupt},
      {"png huge", pngWithHeader(60000, 60000), ImageErrorCode::TooLarge},
      {"png too wide", pngWithHeader(20000, 1), ImageErrorCode::TooLarge},
      {"png too many pixels", pngWithHeader(16000, 16000), ImageErrorCode::TooLarge},
      {"jpeg markers only", Bytes{0xFF, 0xD8, 0xFF}, ImageErrorCode::Corrupt},
      {"jpeg truncated", firstHalf(fixtureBytes("red_blue.jpg")), ImageErrorCode::Corrupt},
      {"jpeg cut at 90%", cut(fixtureBytes("red_blue.jpg"), 0.9), ImageErrorCode::Corrupt},
      {"jpeg cut in the header", cut(fixtureBytes("red_blue.jpg"), 0.1), ImageErrorCode::Corrupt},
      {"progressive jpeg cut in a scan", cut(fixtureBytes("red_blue_progressive.jpg"), 0.75), ImageErrorCode::Corrupt},
      {"progressive jpeg cut at 95%", cut(fixtureBytes("red_blue_progressive.jpg"), 0.95), ImageErrorCode::Corrupt},
      {"jpeg zero height", jpegWithSize(16, 0), ImageErrorCode::Corrupt},
      {"jpeg huge", jpegWithSize(60000, 60000), ImageErrorCode::TooLarge},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto image = Image::decode(c.data);
    ASSERT_FALSE(image.ok());
    EXPECT_EQ(image.error().domain(), kImageErrorDomain);
    EXPECT_EQ(image.error().code(), static_cast<int>(c.code)) << image.error().description();
  }
}

// A progressive file cut between two scans holds a whole, coarser picture.
TEST(ImageDecode, ProgressiveJpegCutBetweenScansDecodes) {
  const Bytes data = fixtureBytes("red_blue_progressive.jpg");
  std::size_t lastScan = 0;
  for (std::size_t i = 1; i + 1 < data.size(); ++i) {
    if (data[i] == 0xFF && data[i + 1] == 0xDA) lastScan = i;
  }
  ASSERT_GT(lastScan, 0u);
  auto image = Image::decode(Bytes(data.begin(), data.begin() + static_cast<long>(lastScan)));
  ASSERT_TRUE(image.ok()) << image.error().description();
  EXPECT_TRUE(pixelNear(image.value()->pixelAt(2, 8), kRed, 40));
}

TEST(ImageDecode, JpegWithoutEndMarkerStillDecodes) {
  Bytes data = fixtureBytes("red_blue.jpg");
  ASSERT_EQ(data[data.size() - 2], 0xFF);
  ASSERT_EQ(data[data.size() - 1], 0xD9);
  data.resize(data.size() - 2);
  auto image = Image::decode(data);
  ASSERT_TRUE(image.ok()) << image.error().description();
  EXPECT_TRUE(pixelNear(image.value()->pixelAt(13, 8), kBlue, 12));
}

TEST(ImageDecode, LimitsAreTheCallers) {
  const ImageDecodeLimits small{2, 4};
  auto image = Image::decode(fixtureBytes("rgba.png"), 1, small);
  ASSERT_FALSE(image.ok());
  EXPECT_EQ(image.error().code(), static_cast<int>(ImageErrorCode::TooLarge));
  EXPECT_TRUE(Image::decode(fixtureBytes("rgba.png"), 1, ImageDecodeLimits{4, 16}).ok());
}

TEST(ImageDecode, ScaleGivesPointSize) {
  auto image = Image::decode(fixtureBytes("red_blue.jpg"), 2).value();
  EXPECT_EQ(image->scale(), 2);
  EXPECT_EQ(image->size(), (Size{8, 8}));
  EXPECT_EQ(image->byteCount(), 16u * 16u * 4u);
  EXPECT_EQ(Image::decode(fixtureBytes("red_blue.jpg"), -3).value()->scale(), 1) << "a bad scale falls back to 1";
}

TEST(ImageDecode, FileNamesGiveScale) {
  const std::vector<std::pair<std::string, double>> cases = {
      {"icon.png", 1},          {"icon@2x.png", 2},       {"icon@3x.jpg", 3},     {"dir/icon@3x", 3},
      {"dir@2x/icon.png", 1},   {"icon@4x.png", 1},       {"@2x.png", 2},         {"icon@2x.png.bak", 1},
  };
  for (const auto& [name, scale] : cases) EXPECT_EQ(Image::scaleFromFileName(name), scale) << name;
}

TEST(ImageDecode, MissingFileIsAFileError) {
  auto image = Image::fromFile("/nonexistent/folder/icon.png");
  ASSERT_FALSE(image.ok());
  EXPECT_EQ(image.error().code(), static_cast<int>(ImageErrorCode::FileError));
}

// ---- named images -----------------------------------------------------------

class ImageNamed : public ::testing::Test {
 protected:
  void SetUp() override {
    write("icon.png", solid(10, 10, kRed));
    write("icon@2x.png", solid(20, 20, kGreen));
    write("icon@3x.png", solid(30, 30, kBlue));
    write("only2x@2x.png", solid(20, 20, kGreen));
    write("low@1x.png", solid(10, 10, kRed));
    write("photo.jpg", solid(8, 8, kWhite), /*jpeg=*/true);
    ASSERT_TRUE(writeFileAtomically(folder_.path() / "broken.png", std::string("not an image")).ok());
  }

  void write(const std::string& name, const ImageRef& image, bool jpeg = false) {
    auto data = jpeg ? image->jpegData(0.9) : image->pngData();
    ASSERT_TRUE(data.ok());
    ASSERT_TRUE(writeFileAtomically(folder_.path() / name, data.value()).ok());
  }

  TempFolder folder_;
};

TEST_F(ImageNamed, PicksTheVariantForTheDisplayScale) {
  struct Case {
    const char* name;
    double displayScale;
    int pixelWidth;  // 0: not found
    double scale;
  };
  const std::vector<Case> cases = {
      {"icon", 1, 10, 1},       {"icon", 2, 20, 2},         {"icon", 3, 30, 3},     {"icon.png", 3, 30, 3},
      {"icon@2x.png", 3, 20, 2}, {"only2x", 1, 20, 2},      {"only2x", 3, 20, 2},   {"low", 2, 10, 1},
      {"photo", 2, 8, 1},       {"photo.png", 2, 0, 0},     {"missing", 2, 0, 0},   {"broken", 2, 0, 0},
      {"", 2, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(c.displayScale));
    auto image = Image::imageNamed(c.name, folder_.path().string(), c.displayScale);
    if (c.pixelWidth == 0) {
      EXPECT_EQ(image, nullptr);
      continue;
    }
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->pixelWidth(), c.pixelWidth);
    EXPECT_EQ(image->scale(), c.scale);
  }
}

TEST_F(ImageNamed, DefaultsToTheCurrentTraitsScale) {
  TraitCollection traits = TraitCollection::phoneDefault();
  traits.displayScale = 3;
  ImageRef image;
  TraitCollection::performAsCurrent(traits, [&] { image = Image::imageNamed("icon", folder_.path().string()); });
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->scale(), 3);
  EXPECT_EQ(image->size(), (Size{10, 10}));
}

// ---- encoding -----------------------------------------------------------------

TEST(ImageEncode, PngRoundTripKeepsEveryPixel) {
  std::vector<std::uint8_t> rgba;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      rgba.insert(rgba.end(), {std::uint8_t(x * 16), std::uint8_t(y * 16), std::uint8_t(255 - x * 8),
                               std::uint8_t(std::min(255, (x + y) * 9))});
    }
  }
  auto original = Image::fromRgba(16, 16, rgba.data(), 2).value();
  auto png = original->pngData();
  ASSERT_TRUE(png.ok());
  auto decoded = Image::decode(png.value(), 2);
  ASSERT_TRUE(decoded.ok()) << decoded.error().description();
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) ASSERT_EQ(decoded.value()->pixelAt(x, y), original->pixelAt(x, y)) << x << "," << y;
  }
}

TEST(ImageEncode, JpegRoundTripIsCloseAndQualityMatters) {
  std::vector<std::uint8_t> rgba;
  std::uint32_t noise = 12345;
  for (int i = 0; i < 64 * 64; ++i) {
    noise = noise * 1103515245u + 12345u;
    const auto v = std::uint8_t(noise >> 24);
    rgba.insert(rgba.end(), {v, std::uint8_t(255 - v), std::uint8_t(v / 2), 255});
  }
  auto noisy = Image::fromRgba(64, 64, rgba.data()).value();
  auto best = noisy->jpegData(1.0), worst = noisy->jpegData(0.0);
  ASSERT_TRUE(best.ok());
  ASSERT_TRUE(worst.ok());
  EXPECT_LT(worst.value().size() * 2, best.value().size());

  auto flat = solid(16, 16, {40, 120, 200, 255});
  auto decoded = Image::decode(flat->jpegData(0.9).value());
  ASSERT_TRUE(decoded.ok());
  EXPECT_TRUE(pixelNear(decoded.value()->pixelAt(8, 8), {40, 120, 200, 255}, 3));
}

TEST(ImageEncode, JpegDropsAlphaAsOverBlack) {
  auto decoded = Image::decode(solid(8, 8, {255, 255, 255, 0})->jpegData(1).value()).value();
  EXPECT_TRUE(pixelNear(decoded->pixelAt(4, 4), kBlack, 2));
}

TEST(ImageEncode, WritePngCreatesAReadableFile) {
  TempFolder folder;
  ASSERT_TRUE(quad()->writePng(folder.file("quad@2x.png")).ok());
  auto image = Image::fromFile(folder.file("quad@2x.png"));
  ASSERT_TRUE(image.ok());
  EXPECT_EQ(image.value()->scale(), 2);
  EXPECT_EQ(image.value()->pixelAt(1, 1), kWhite);
}

// ---- variants and derived images -------------------------------------------------

TEST(ImageDerive, VariantsShareThePixelsAndLeaveTheOriginal) {
  auto image = quad(2);
  const EdgeInsets caps{1, 2, 3, 4};
  auto resizable = image->resizable(caps);
  auto templ = resizable->withRenderingMode(ImageRenderingMode::AlwaysTemplate);
  EXPECT_EQ(templ->capInsets(), caps);
  EXPECT_TRUE(templ->isResizable());
  EXPECT_EQ(templ->renderingMode(), ImageRenderingMode::AlwaysTemplate);
  EXPECT_EQ(templ->pixelAt(0, 0), kRed);
  EXPECT_EQ(templ->scale(), 2);
  EXPECT_FALSE(image->isResizable());
  EXPECT_EQ(image->renderingMode(), ImageRenderingMode::Automatic);
  EXPECT_EQ(image->withScale(1)->size(), (Size{2, 2}));
}

TEST(ImageDerive, TintKeepsTheShape) {
  auto image = Image::decode(fixtureBytes("rgba.png")).value();
  auto tinted = image->tinted(Color::rgba(0, 0, 1));
  ASSERT_NE(tinted, nullptr);
  EXPECT_TRUE(pixelNear(tinted->pixelAt(0, 0), kBlue, 1));
  EXPECT_TRUE(pixelNear(tinted->pixelAt(3, 0), {0, 0, 255, 128}, 2));
  EXPECT_EQ(tinted->pixelAt(0, 3).a, 0);
  EXPECT_TRUE(pixelNear(tinted->pixelAt(3, 3), kBlue, 1));
}

TEST(ImageDerive, ResizeStretchesAndKeepsScale) {
  auto big = quad(2)->resized({10, 10});
  ASSERT_NE(big, nullptr);
  EXPECT_EQ(big->pixelWidth(), 20);
  EXPECT_EQ(big->scale(), 2);
  EXPECT_TRUE(pixelNear(big->pixelAt(0, 0), kRed, 2));
  EXPECT_TRUE(pixelNear(big->pixelAt(19, 0), kGreen, 2));
  EXPECT_TRUE(pixelNear(big->pixelAt(0, 19), kBlue, 2));
  EXPECT_TRUE(pixelNear(big->pixelAt(19, 19), kWhite, 2));
  // Between red and green the colours mix instead of jumping.
  const PixelColor middle = big->pixelAt(10, 0);
  EXPECT_GT(middle.r, 40);
  EXPECT_GT(middle.g, 40);

  EXPECT_EQ(quad()->resized({0, 5}), nullptr);
  EXPECT_EQ(quad()->resized({5, -1}), nullptr);
}

TEST(ImageDerive, ResizeByContentMode) {
  auto wide = solid(200, 100, kRed);
  auto fit = wide->resized({100, 100}, ContentMode::ScaleAspectFit);
  EXPECT_EQ(fit->pixelAt(50, 10).a, 0) << "transparent band above";
  EXPECT_TRUE(pixelNear(fit->pixelAt(50, 50), kRed, 0));
  EXPECT_EQ(fit->pixelAt(50, 90).a, 0) << "transparent band below";
  auto fill = wide->resized({100, 100}, ContentMode::ScaleAspectFill);
  EXPECT_TRUE(pixelNear(fill->pixelAt(0, 0), kRed, 0));
  EXPECT_TRUE(pixelNear(fill->pixelAt(99, 99), kRed, 0));
}

TEST(ImageDerive, RoundedCorners) {
  auto square = solid(20, 20, kWhite);
  auto all = square->roundedCorners(6);
  EXPECT_EQ(all->pixelAt(0, 0).a, 0);
  EXPECT_EQ(all->pixelAt(19, 19).a, 0);
  EXPECT_EQ(all->pixelAt(19, 0).a, 0);
  EXPECT_EQ(all->pixelAt(10, 10), kWhite);
  EXPECT_EQ(all->pixelAt(10, 0).a, 255) << "edge midpoints stay";

  auto topLeft = square->roundedCorners(10, RectCorner::TopLeft);
  EXPECT_EQ(topLeft->pixelAt(0, 0).a, 0);
  EXPECT_EQ(topLeft->pixelAt(19, 0), kWhite);
  EXPECT_EQ(topLeft->pixelAt(0, 19), kWhite);
  EXPECT_EQ(topLeft->pixelAt(19, 19), kWhite);
}

TEST(ImageDerive, CropTakesWholePixelsInPoints) {
  auto image = Image::decode(fixtureBytes("rgba.png"), 2).value();
  struct Case {
    Rect rect;
    int width, height;  // 0: null
    PixelColor topLeft;
  };
  const std::vector<Case> cases = {
      {{1, 0, 1, 1}, 2, 2, {0, 255, 0, 128}},
      {{0, 0, 2, 2}, 4, 4, kRed},
      {{0.75, 0.75, 0.5, 0.5}, 2, 2, kRed},  // covers pixels 1..2
      {{-5, -5, 6, 6}, 2, 2, kRed},          // clipped to the image
      {{3, 3, 2, 2}, 0, 0, {}},
      {{0, 0, 0, 1}, 0, 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(toString(c.rect));
    auto cropped = image->cropped(c.rect);
    if (c.width == 0) {
      EXPECT_EQ(cropped, nullptr);
      continue;
    }
    ASSERT_NE(cropped, nullptr);
    EXPECT_EQ(cropped->pixelWidth(), c.width);
    EXPECT_EQ(cropped->pixelHeight(), c.height);
    EXPECT_EQ(cropped->scale(), 2);
    EXPECT_EQ(cropped->pixelAt(0, 0), c.topLeft);
  }
}

TEST(ImageDerive, ColourAndGradientMakers) {
  auto red = Image::withColor(Color::red(), {3, 2}, 2);
  ASSERT_NE(red, nullptr);
  EXPECT_EQ(red->pixelWidth(), 6);
  EXPECT_EQ(red->pixelHeight(), 4);
  EXPECT_EQ(red->pixelAt(5, 3), kRed);
  EXPECT_EQ(Image::withColor(Color::red(), {0, 1}), nullptr);
  EXPECT_EQ(Image::withColor(Color::red())->size(), (Size{1, 1}));

  auto vertical = Image::linearGradient({Color::black(), Color::white()}, {0.5, 0}, {0.5, 1}, {4, 100});
  ASSERT_NE(vertical, nullptr);
  EXPECT_LT(vertical->pixelAt(0, 0).r, 10);
  EXPECT_GT(vertical->pixelAt(0, 99).r, 245);
  EXPECT_NEAR(vertical->pixelAt(0, 50).r, 128, 8);
  EXPECT_EQ(vertical->pixelAt(0, 50), vertical->pixelAt(3, 50)) << "no change across";

  auto stopped = Image::linearGradient({Color::black(), Color::white()}, {0, 0}, {1, 0}, {100, 1}, 1, {0.5, 1});
  EXPECT_LT(stopped->pixelAt(40, 0).r, 5) << "black up to the first location";
}

TEST(ImageDerive, OverlayComposesAtAlpha) {
  auto base = solid(10, 10, kRed);
  auto composed = base->overlaid(*solid(5, 10, kBlue), {5, 0, 5, 10}, 0.5);
  EXPECT_EQ(composed->pixelAt(2, 5), kRed);
  EXPECT_TRUE(pixelNear(composed->pixelAt(7, 5), {128, 0, 128, 255}, 2));
  EXPECT_EQ(base->pixelAt(7, 5), kRed) << "the original is unchanged";
}

TEST(ImageDerive, ReadBackOutsideIsTransparent) {
  auto image = quad();
  EXPECT_EQ(image->pixelAt(-1, 0), kClear);
  EXPECT_EQ(image->pixelAt(2, 0), kClear);
  const auto c = image->colorAt(1, 0).components();
  EXPECT_EQ(c.green, 1);
  EXPECT_EQ(c.red, 0);
}

// ---- content modes --------------------------------------------------------------

TEST(ContentModeRect, PlacesContentInTarget) {
  const Rect target{0, 0, 100, 100};
  const Size content{20, 10};
  const std::vector<std::pair<ContentMode, Rect>> cases = {
      {ContentMode::ScaleToFill, {0, 0, 100, 100}},   {ContentMode::Redraw, {0, 0, 100, 100}},
      {ContentMode::ScaleAspectFit, {0, 25, 100, 50}}, {ContentMode::ScaleAspectFill, {-50, 0, 200, 100}},
      {ContentMode::Center, {40, 45, 20, 10}},        {ContentMode::Top, {40, 0, 20, 10}},
      {ContentMode::Bottom, {40, 90, 20, 10}},        {ContentMode::Left, {0, 45, 20, 10}},
      {ContentMode::Right, {80, 45, 20, 10}},         {ContentMode::TopLeft, {0, 0, 20, 10}},
      {ContentMode::TopRight, {80, 0, 20, 10}},       {ContentMode::BottomLeft, {0, 90, 20, 10}},
      {ContentMode::BottomRight, {80, 90, 20, 10}},
  };
  for (const auto& [mode, expected] : cases) {
    EXPECT_TRUE(approxEqual(contentModeRect(mode, content, target), expected))
        << static_cast<int>(mode) << ": " << toString(contentModeRect(mode, content, target));
  }
  EXPECT_EQ(contentModeRect(ContentMode::ScaleAspectFit, {0.001, 10}, target), (Rect{50, 50, 0, 0}));
  EXPECT_EQ(contentModeRect(ContentMode::ScaleAspectFill, content, {10, 10, 0, 50}), (Rect{10, 35, 0, 0}));
  EXPECT_TRUE(approxEqual(contentModeRect(ContentMode::Center, content, {100, 100, -100, -100}), Rect{40, 45, 20, 10}))
      << "the target is standardized";
}

}  // namespace
}  // namespace vx
