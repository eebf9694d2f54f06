#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

#include <unistd.h>

#include "vx/ui/Font.h"
#include "vx/ui/TextLayout.h"

namespace vx {
namespace {

namespace fs = std::filesystem;

const fs::path kDejaVu = "/usr/share/fonts/truetype/dejavu";

// At 2048 points a DejaVu font unit is one point, so metrics read straight
// from the font tables.
constexpr double kUnitSize = 2048;

TEST(FontTest, SystemFontFaceFollowsWeight) {
  struct Case {
    double weight;
    const char* face;
  };
  const Case cases[] = {
      {FontWeight::ultraLight, "DejaVuSans-ExtraLight"}, {FontWeight::thin, "DejaVuSans-ExtraLight"},
      {FontWeight::light, "DejaVuSans-ExtraLight"},      {FontWeight::regular, "DejaVuSans"},
      {FontWeight::medium, "DejaVuSans"},                {FontWeight::semibold, "DejaVuSans-Bold"},
      {FontWeight::bold, "DejaVuSans-Bold"},             {FontWeight::heavy, "DejaVuSans-Bold"},
      {FontWeight::black, "DejaVuSans-Bold"},
  };
  for (const Case& c : cases) {
    const Font f = Font::systemFont(14, c.weight);
    EXPECT_EQ(f.fontName(), c.face) << c.weight;
    EXPECT_EQ(f.weight(), c.weight);
    EXPECT_EQ(f.pointSize(), 14);
  }
  EXPECT_EQ(Font::boldSystemFont(10).fontName(), "DejaVuSans-Bold");
  EXPECT_EQ(Font::italicSystemFont(10).fontName(), "DejaVuSans-Oblique");
  EXPECT_EQ(Font::monospacedSystemFont(10, FontWeight::regular).fontName(), "DejaVuSansMono");
  EXPECT_EQ(Font::systemFont(10).familyName(), "DejaVu Sans");
}

TEST(FontTest, MetricsComeFromTheFontAtThePointSize) {
  const Font f = Font::systemFont(kUnitSize);
  EXPECT_DOUBLE_EQ(f.ascender(), 1901);
  EXPECT_DOUBLE_EQ(f.descender(), -483);
  EXPECT_DOUBLE_EQ(f.leading(), 0);
  EXPECT_DOUBLE_EQ(f.lineHeight(), 2384);
  EXPECT_DOUBLE_EQ(f.capHeight(), 1493);  // from the outline of 'H'
  EXPECT_DOUBLE_EQ(f.xHeight(), 1120);
  EXPECT_LT(f.underlinePosition(), 0);
  EXPECT_GT(f.underlineThickness(), 0);

  const Font small = f.withSize(17);
  EXPECT_DOUBLE_EQ(small.lineHeight(), 2384 * 17 / 2048.0);
  EXPECT_DOUBLE_EQ(small.ascender() - small.descender() + small.leading(), small.lineHeight());
  EXPECT_EQ(small.fontName(), f.fontName());
}

TEST(FontTest, AdvancesAreLinearAndDeterministic) {
  const Font f = Font::systemFont(kUnitSize);
  EXPECT_DOUBLE_EQ(textWidth("a", f), 1255);
  EXPECT_DOUBLE_EQ(textWidth("a a", f), 1255 + 651 + 1255);
  EXPECT_DOUBLE_EQ(textWidth("H", Font::boldSystemFont(kUnitSize)), 1714);

  // Same question, same answer, and sizes scale exactly.
  const Font body = Font::systemFont(17);
  const double first = textWidth("The quick brown fox", body);
  EXPECT_EQ(textWidth("The quick brown fox", body), first);
  EXPECT_DOUBLE_EQ(textWidth("The quick brown fox", body.withSize(34)), 2 * first);
  EXPECT_GT(first, 150);
  EXPECT_LT(first, 175);
}

TEST(FontTest, MonospacedDigits) {
  const Font f = Font::monospacedDigitSystemFont(20, FontWeight::medium);
  const double one = f.advanceOfGlyph(f.glyphForCharacter(U'1'));
  for (char32_t d = U'0'; d <= U'9'; ++d) EXPECT_EQ(f.advanceOfGlyph(f.glyphForCharacter(d)), one) << char(d);
}

TEST(FontTest, NamesOfThePhoneFontsMapToTheSystemFamily) {
  struct Case {
    const char* name;
    const char* face;  // nullptr: no such font
    double weight;
    const char* family;
  };
  const Case cases[] = {
      {"PingFangSC-Regular", "DejaVuSans", FontWeight::regular, "PingFang SC"},
      {"PingFangSC-Medium", "DejaVuSans", FontWeight::medium, "PingFang SC"},
      {"PingFangSC-Semibold", "DejaVuSans-Bold", FontWeight::semibold, "PingFang SC"},
      {"PingFangSC-Light", "DejaVuSans-ExtraLight", FontWeight::light, "PingFang SC"},
      {"PingFangSC-Ultralight", "DejaVuSans-ExtraLight", FontWeight::ultraLight, "PingFang SC"},
      {"PingFangSC-Thin", "DejaVuSans-ExtraLight", FontWeight::thin, "PingFang SC"},
      {"PingFang SC", "DejaVuSans", FontWeight::regular, "PingFang SC"},
      {"HelveticaNeue-Bold", "DejaVuSans-Bold", FontWeight::bold, "Helvetica Neue"},
      {"Helvetica-Oblique", "DejaVuSans-Oblique", FontWeight::regular, "Helvetica"},
      {"DINAlternate-Bold", "DejaVuSansCondensed-Bold", FontWeight::bold, "DIN Alternate"},
      {"Menlo-Regular", "DejaVuSansMono", FontWeight::regular, "Menlo"},
      {"DejaVuSans-Bold", "DejaVuSans-Bold", FontWeight::bold, "DejaVu Sans"},
      {"DejaVu Sans Mono", "DejaVuSansMono", FontWeight::regular, "DejaVu Sans Mono"},
      {"PingFangSC-Wobbly", nullptr, 0, nullptr},
      {"PingFangSCX", nullptr, 0, nullptr},
      {"NoSuchFont", nullptr, 0, nullptr},
      {"", nullptr, 0, nullptr},
  };
  for (const Case& c : cases) {
    const auto f = Font::fontWithName(c.name, 15);
    if (!c.face) {
      EXPECT_FALSE(f.has_value()) << c.name;
      continue;
    }
    ASSERT_TRUE(f.has_value()) << c.name;
    EXPECT_EQ(f->familyName(), c.family) << c.name;
    EXPECT_EQ(f->weight(), c.weight) << c.name;
    EXPECT_EQ(f->pointSize(), 15);
    // The face drawn is the system face of that name.
    const auto system = Font::fontWithName(c.face, 15);
    ASSERT_TRUE(system.has_value()) << c.face;
    EXPECT_EQ(f->faceData().faceId, system->faceData().faceId) << c.name;
  }
  // Phone names keep the name asked for, as the phone reports it.
  EXPECT_EQ(Font::fontWithName("PingFangSC-Medium", 12)->fontName(), "PingFangSC-Medium");
}

TEST(FontTest, EqualityIsFaceNameWeightAndSize) {
  EXPECT_EQ(Font::systemFont(12), Font::systemFont(12));
  EXPECT_NE(Font::systemFont(12), Font::systemFont(13));
  EXPECT_NE(Font::systemFont(12), Font::boldSystemFont(12));
  // Same face, different weights asked for.
  EXPECT_NE(Font::systemFont(12, FontWeight::medium), Font::systemFont(12));
  EXPECT_EQ(*Font::fontWithName("PingFangSC-Medium", 12), *Font::fontWithName("PingFangSC-Medium", 12));
}

TEST(FontTest, InvalidSizesBecomeZero) {
  EXPECT_EQ(Font::systemFont(-3).pointSize(), 0);
  EXPECT_EQ(Font::systemFont(std::nan("")).pointSize(), 0);
  EXPECT_EQ(Font::systemFont(0).lineHeight(), 0);
}

// Registration works on copies of DejaVu files in a private folder; the
// copies play the part of fonts downloaded at run time.
class FontFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps concurrent runs from other build folders apart.
    dir_ = fs::temp_directory_path() / ("vx_font_test_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override {
    for (const auto& path : registered_) (void)Font::unregisterFontFile(path);
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  std::string copyOf(const char* dejaVuFile, const char* as) {
    const fs::path to = dir_ / as;
    fs::copy_file(kDejaVu / dejaVuFile, to, fs::copy_options::overwrite_existing);
    return to.string();
  }
  Result<std::vector<std::string>> registerFile(const std::string& path) {
    registered_.push_back(path);
    return Font::registerFontFile(path);
  }

  fs::path dir_;
  std::vector<std::string> registered_;
};

TEST_F(FontFileTest, RegisteredFontIsFoundByItsNamesAndDrawsPrivateUseGlyphs) {
  const std::string path = copyOf("DejaVuSansMono.ttf", "iconfont.ttf");
  const auto families = registerFile(path);
  ASSERT_TRUE(families.ok()) << families.error().description();
  EXPECT_EQ(families.value(), std::vector<std::string>{"DejaVu Sans Mono"});

  const auto systemMono = Font::monospacedSystemFont(20, FontWeight::regular);
  for (const char* name : {"DejaVuSansMono", "DejaVu Sans Mono"}) {
    const auto f = Font::fontWithName(name, 20);
    ASSERT_TRUE(f.has_value()) << name;
    EXPECT_NE(f->faceData().faceId, systemMono.faceData().faceId) << "registered face wins: " << name;
    ASSERT_NE(f->faceData().fileData, nullptr);
    EXPECT_EQ(f->faceData().fileData->size(), fs::file_size(path));
  }
  // An icon glyph in the Private Use Area.
  const auto icon = Font::fontWithName("DejaVuSansMono", 2048);
  EXPECT_TRUE(icon->hasGlyph(0xF6C5));
  const auto layout = TextLayout::make("\xEF\x9B\x85", *icon, TextContainer{});
  ASSERT_EQ(layout.lines().size(), 1u);
  ASSERT_EQ(layout.lines()[0].runs.size(), 1u);
  EXPECT_EQ(layout.lines()[0].runs[0].glyphs[0].glyph, icon->glyphForCharacter(0xF6C5));
  EXPECT_DOUBLE_EQ(layout.size().width, 1233);

  ASSERT_TRUE(Font::unregisterFontFile(path).ok());
  EXPECT_EQ(Font::fontWithName("DejaVuSansMono", 20)->faceData().faceId, systemMono.faceData().faceId);
}

TEST_F(FontFileTest, ReRegisteringReloadsAndOldFontsKeepTheirFace) {
  const std::string path = copyOf("DejaVuSans-Oblique.ttf", "iconfont.ttf");
  ASSERT_TRUE(registerFile(path).ok());
  const Font before = *Font::fontWithName("DejaVu Sans", 30);
  EXPECT_EQ(before.fontName(), "DejaVuSans-Oblique");

  // The download replaces the file at the same path; registering it again
  // succeeds and the new face is served.
  copyOf("DejaVuSans-Bold.ttf", "iconfont.ttf");
  const auto again = registerFile(path);
  ASSERT_TRUE(again.ok()) << again.error().description();
  EXPECT_EQ(Font::fontWithName("DejaVu Sans", 30)->fontName(), "DejaVuSans-Bold");
  EXPECT_FALSE(Font::fontWithName("DejaVuSans-Oblique", 30)->faceData().faceId == before.faceData().faceId);

  // The earlier font was read into memory: it still measures after the file
  // is gone.
  fs::remove(path);
  EXPECT_DOUBLE_EQ(before.withSize(kUnitSize).advanceOfGlyph(before.glyphForCharacter(U'a')), 1255);
}

TEST_F(FontFileTest, SamePostScriptNameFromAnotherFileReplacesTheEarlierOne) {
  const std::string packaged = copyOf("DejaVuSansMono.ttf", "packaged.ttf");
  const std::string downloaded = copyOf("DejaVuSansMono.ttf", "downloaded.ttf");
  ASSERT_TRUE(registerFile(packaged).ok());
  const auto first = Font::fontWithName("DejaVuSansMono", 10)->faceData().faceId;
  ASSERT_TRUE(registerFile(downloaded).ok());
  const auto second = Font::fontWithName("DejaVuSansMono", 10)->faceData().faceId;
  EXPECT_NE(first, second);
  // The packaged registration was replaced, so it has nothing to remove.
  EXPECT_FALSE(Font::unregisterFontFile(packaged).ok());
}

TEST_F(FontFileTest, Errors) {
  const fs::path notFont = dir_ / "notes.ttf";
  std::ofstream(notFont) << "this is not a font";
  struct Case {
    std::string path;
    FontError code;
  };
  const Case cases[] = {
      {(dir_ / "missing.ttf").string(), FontError::fileUnreadable},
      {dir_.string(), FontError::fileUnreadable},  // a folder
      {notFont.string(), FontError::notAFont},
  };
  for (const Case& c : cases) {
    const auto r = Font::registerFontFile(c.path);
    ASSERT_FALSE(r.ok()) << c.path;
    EXPECT_EQ(r.error().domain(), kFontErrorDomain);
    EXPECT_EQ(r.error().code(), static_cast<std::int64_t>(c.code)) << c.path;
    EXPECT_FALSE(Font::postScriptNameOfFontFile(c.path).ok());
  }
  const auto unknown = Font::unregisterFontFile(notFont.string());
  ASSERT_FALSE(unknown.ok());
  EXPECT_EQ(unknown.error().code(), static_cast<std::int64_t>(FontError::notRegistered));
}

TEST_F(FontFileTest, PostScriptNameWithoutRegistering) {
  const std::string path = copyOf("DejaVuSansCondensed-Bold.ttf", "app_bold_font.ttf");
  const auto name = Font::postScriptNameOfFontFile(path);
  ASSERT_TRUE(name.ok());
  EXPECT_EQ(name.value(), "DejaVuSansCondensed-Bold");
  // Nothing was registered: the name still gives the system face.
  EXPECT_EQ(Font::fontWithName("DejaVuSansCondensed-Bold", 10)->faceData().fileData->size(),
            fs::file_size(kDejaVu / "DejaVuSansCondensed-Bold.ttf"));
}

// Fonts share FreeType faces; layouts from several threads at once must
// give what one thread gives.
TEST(FontConcurrencyTest, ParallelLayoutsAgree) {
  const std::string text = "Concurrent layout of text, \xE4\xB8\xAD mixed with fallback \xE2\x98\xA0 glyphs";
  TextContainer container;
  container.size = {120, 0};
  const Font font = Font::systemFont(15, FontWeight::light);
  const Size expected = TextLayout::make(text, font, container).size();

  std::atomic<int> mismatches{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 50; ++i) {
        const Font f = Font::systemFont(15, FontWeight::light);
        if (TextLayout::make(text, f, container).size() != expected) ++mismatches;
        if (!Font::fontWithName("PingFangSC-Light", 15)) ++mismatches;
      }
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(mismatches.load(), 0);
}

// A theme's resolver replaces the system font; its own system-font calls
// reach the registry, and removing it brings the plain system font back.
TEST(FontResolverTest, ResolverAnswersSystemFontsUntilRemoved) {
  const std::string plain = Font::systemFont(12).fontName();
  const std::string bold = Font::boldSystemFont(12).fontName();
  ASSERT_NE(plain, bold);
  std::vector<bool> italics;
  auto previous = Font::setSystemFontResolver([&](double size, double, bool italic) -> std::optional<Font> {
    italics.push_back(italic);
    if (italic) return std::nullopt;
    return Font::boldSystemFont(size);
  });
  const std::string resolved = Font::systemFont(12).fontName();
  const std::string italic = Font::italicSystemFont(12).fontName();
  Font::setSystemFontResolver(previous);
  EXPECT_EQ(resolved, bold);
  EXPECT_EQ(italic, Font::italicSystemFont(12).fontName());
  EXPECT_EQ(Font::systemFont(12).fontName(), plain);
  EXPECT_EQ(italics, (std::vector<bool>{false, true}));
}

}  // namespace
}  // namespace vx
