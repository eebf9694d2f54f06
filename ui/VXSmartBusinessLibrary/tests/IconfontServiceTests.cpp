#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>

#include "CountryTestSupport.h"
#include "VXFoundationKit_iOS/VXCrypto.h"
#include "VXKVStorageLibrary/VXKVStorage.h"
#include "VXSmartBusinessLibrary/VXIconfontService.h"
#include "vx/ui/Font.h"
#include "../../../platform/sys/tests/FileModeTestSupport.h"

namespace iconfont_service_test {

using vx::testing::CloudAnswer;
using vx::testing::HttpServerResponse;

// A real font file to serve: the system font family the UI layer draws with.
constexpr const char* kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
constexpr const char* kOtherFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf";

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string md5Of(const std::string& bytes) { return vx_md5String(vx::Bytes(bytes.begin(), bytes.end())); }

std::string upper(std::string text) {
  for (auto& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

class IconfontServiceTest : public services_test::CloudFixture {
 protected:
  void SetUp() override {
    CloudFixture::SetUp();
    if (!std::filesystem::exists(kFontFile) || !std::filesystem::exists(kOtherFontFile)) {
      GTEST_SKIP() << "the system fonts are missing";
    }
    font_ = readFile(kFontFile);
    cloud_.server().route("GET", "/fonts/iconfont.ttf", [this](const vx::testing::HttpServerRequest&) {
      HttpServerResponse response;
      response.status = fontStatus_.load();
      response.body = font_;
      response.contentType = "font/ttf";
      return response;
    });
    service_->setUpdateObserver([this](const std::optional<vx::Error>& outcome) {
      outcome_ = outcome;
      ++outcomes_;
    });
  }

  void answerVersion(const std::string& version) {
    cloud_.setAnswer("kavo.m.iconfont.version.get", CloudAnswer::success(vx::Value::dict({{"version", version}})));
  }
  void answerDescription(const std::string& md5, const std::string& map = R"({"icon_new":"e6a1"})",
                         std::optional<std::string> url = std::nullopt) {
    cloud_.setAnswer("kavo.m.cssttf.get",
                     CloudAnswer::success(vx::Value::dict({{"ttf", url.value_or(cloud_.server().url("/fonts/iconfont.ttf"))},
                                                           {"ttfFileMd5", md5},
                                                           {"iconname", map}})));
  }
  // Runs one update and waits for its outcome.
  std::optional<vx::Error> update() {
    const int before = outcomes_;
    service_->updateIconfont();
    EXPECT_TRUE(waitFor([&] { return outcomes_ > before; }));
    return outcome_;
  }
  void storeCurrentFont(const std::string& version) {
    answerVersion(version);
    answerDescription(md5Of(font_));
    ASSERT_FALSE(update());
  }

  std::shared_ptr<VXIconfontService> service_ = std::make_shared<VXIconfontService>();
  std::string font_;
  std::atomic<int> fontStatus_{200};
  std::optional<vx::Error> outcome_;
  int outcomes_ = 0;
};

TEST_F(IconfontServiceTest, NewVersionIsDownloadedCheckedStoredAndRegistered) {
  answerVersion("7");
  answerDescription(md5Of(font_));
  auto outcome = update();
  ASSERT_FALSE(outcome) << outcome->description();

  const auto path = service_->ttfFilePath();
  EXPECT_EQ(path, VXIconfontService::iconfontDir() + "/iconfont.ttf");
  EXPECT_EQ(readFile(path), font_);
  EXPECT_EQ(VXKVStorage::stringValueForKey(kDefaultIconfontVersion), vx::Value("7"));
  EXPECT_EQ(VXIconfontService::getIconfontString(), R"({"icon_new":"e6a1"})");
  EXPECT_EQ(VXIconfontService::iconForKey("icon_new"), "\xee\x9a\xa1") << "U+E6A1";
  EXPECT_TRUE(vx::Font::fontWithName("DejaVu Sans Mono", 12));

  auto call = cloud_.lastCall("kavo.m.cssttf.get");
  ASSERT_TRUE(call);
  EXPECT_EQ(call->version, "1.0");
  EXPECT_EQ(call->postData["type"], vx::Value("ttfIconname"));
  EXPECT_FALSE(call->postData.contains("version")) << "the version is not sent";
  EXPECT_EQ(cloud_.lastCall("kavo.m.iconfont.version.get")->version, "1.0");
}

// The stored font and its folder are for the user alone.
TEST_F(IconfontServiceTest, StoredFontIsForTheUserAlone) {
  const vx::testing::ScopedUmask umask(0);
  storeCurrentFont("7");
  struct Case {
    std::string path;
    unsigned mode;
  } cases[] = {{VXIconfontService::iconfontDir(), 0700}, {service_->ttfFilePath(), 0600}};
  for (const auto& c : cases) EXPECT_EQ(vx::testing::modeOf(c.path), c.mode) << c.path;
}

TEST_F(IconfontServiceTest, SameVersionDownloadsOnlyWhenTheFileIsGone) {
  storeCurrentFont("7");
  cloud_.clearCalls();
  ASSERT_FALSE(update());
  EXPECT_EQ(cloud_.callCount("kavo.m.cssttf.get"), 0u) << "same version, file present: nothing fetched";

  std::filesystem::remove(service_->ttfFilePath());
  ASSERT_FALSE(update());
  EXPECT_EQ(cloud_.callCount("kavo.m.cssttf.get"), 1u);
  EXPECT_TRUE(std::filesystem::exists(service_->ttfFilePath()));

  answerVersion("8");
  ASSERT_FALSE(update());
  EXPECT_EQ(cloud_.callCount("kavo.m.cssttf.get"), 2u) << "a new version is fetched";
}

TEST_F(IconfontServiceTest, FailedChecksLeaveTheStoredFontVersionAndMap) {
  storeCurrentFont("7");
  const std::string good = md5Of(font_);
  struct Case {
    const char* name;
    std::function<void()> arrange;
    std::int64_t code;  // 0: a cloud error of its own
  } cases[] = {
      {"digest differs", [&] { answerDescription(std::string(32, '0')); }, VXIconfontErrorDigestMismatch},
      {"digest in upper case", [&] { answerDescription(upper(good)); }, VXIconfontErrorDigestMismatch},
      {"digest empty", [&] { answerDescription(""); }, VXIconfontErrorMalformedAnswer},
      {"no http(s) address", [&] { answerDescription(good, R"({"a":"1"})", "file:///etc/hostname"); },
       VXIconfontErrorMalformedAnswer},
      {"empty address", [&] { answerDescription(good, R"({"a":"1"})", ""); }, VXIconfontErrorMalformedAnswer},
      {"map is no JSON object", [&] { answerDescription(good, "[1,2]"); }, VXIconfontErrorMalformedAnswer},
      {"map is no JSON", [&] { answerDescription(good, "icon_a=e600"); }, VXIconfontErrorMalformedAnswer},
      {"description is no dictionary",
       [&] { cloud_.setAnswer("kavo.m.cssttf.get", CloudAnswer::success(vx::Value::array({1, 2}))); },
       VXIconfontErrorMalformedAnswer},
      {"description call fails", [&] { cloud_.setAnswer("kavo.m.cssttf.get", CloudAnswer::error("BUSY", "busy")); },
       0},
      {"font address answers 404",
       [&] {
         answerDescription(good);
         fontStatus_ = 404;
       },
       VXIconfontErrorDownloadFailed},
      {"font address unknown",
       [&] { answerDescription(good, R"({"a":"1"})", cloud_.server().url("/fonts/missing.ttf")); },
       VXIconfontErrorDownloadFailed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fontStatus_ = 200;
    answerVersion("9");
    c.arrange();
    auto outcome = update();
    ASSERT_TRUE(outcome);
    if (c.code) {
      EXPECT_EQ(outcome->domain(), kVXIconfontErrorDomain);
      EXPECT_EQ(outcome->code(), c.code);
    }
    EXPECT_EQ(VXKVStorage::stringValueForKey(kDefaultIconfontVersion), vx::Value("7"));
    EXPECT_EQ(VXIconfontService::getIconfontString(), R"({"icon_new":"e6a1"})");
    EXPECT_EQ(readFile(service_->ttfFilePath()), font_);
  }
}

TEST_F(IconfontServiceTest, AnAnnouncedFileThatIsNoFontKeepsTheFontInPlace) {
  storeCurrentFont("7");
  font_ = "<html>not found</html>";  // the digest announced matches these bytes
  answerVersion("8");
  answerDescription(md5Of(font_));
  auto outcome = update();
  ASSERT_TRUE(outcome);
  EXPECT_EQ(outcome->code(), VXIconfontErrorNotAFont);
  EXPECT_EQ(VXKVStorage::stringValueForKey(kDefaultIconfontVersion), vx::Value("7"));
  EXPECT_EQ(readFile(service_->ttfFilePath()), readFile(kFontFile));
  EXPECT_FALSE(std::filesystem::exists(VXIconfontService::iconfontDir() + ".download")) << "nothing left behind";
}

TEST_F(IconfontServiceTest, VersionAnswersWithoutAVersionAreErrors) {
  struct Case {
    const char* name;
    CloudAnswer answer;
  } cases[] = {
      {"no version", CloudAnswer::success(vx::Value::dict({{"v", "1"}}))},
      {"empty version", CloudAnswer::success(vx::Value::dict({{"version", ""}}))},
      {"result is a list", CloudAnswer::success(vx::Value::array({"7"}))},
      {"cloud error", CloudAnswer::error("BUSY", "busy")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    cloud_.setAnswer("kavo.m.iconfont.version.get", c.answer);
    cloud_.clearCalls();
    ASSERT_TRUE(update());
    EXPECT_EQ(cloud_.callCount("kavo.m.cssttf.get"), 0u);
  }
  cloud_.setAnswer("kavo.m.iconfont.version.get", CloudAnswer::success(vx::Value::dict({{"version", 12}})));
  answerDescription(md5Of(font_));
  ASSERT_FALSE(update());
  EXPECT_EQ(VXKVStorage::stringValueForKey(kDefaultIconfontVersion), vx::Value("12")) << "a number reads as its text";
}

TEST_F(IconfontServiceTest, WithoutNetworkThePackagedFontAndMapServe) {
  cloud_.setAnswer("kavo.m.iconfont.version.get", CloudAnswer::http(503));
  // No font anywhere: registering reports it, nothing breaks.
  auto missing = VXIconfontService::setIconfontWithPath(service_->ttfFilePath());
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().code(), VXIconfontErrorFontNotFound);

  writeBundleFile("VXSmartBusinessLibrary/VXSmartBusinessLibraryRes.bundle/iconfont.ttf", readFile(kOtherFontFile));
  EXPECT_FALSE(VXIconfontService::packagedFontPath().empty());
  EXPECT_TRUE(VXIconfontService::setIconfontWithPath(service_->ttfFilePath()).ok()) << "the packaged font stands in";
  EXPECT_TRUE(VXIconfontService::setIconfontWithPath(VXIconfontService::packagedFontPath()).ok())
      << "registering the same font again succeeds";
  ASSERT_TRUE(update());
  EXPECT_TRUE(vx::Font::fontWithName("DejaVu Serif", 12));

  EXPECT_EQ(VXIconfontService::getIconfontString(), VXIconfontService::getDefaultIconMapString());
  EXPECT_EQ(VXIconfontService::iconForKey("icon_light"), "\xee\x98\x80") << "U+E600 from the packaged map";
}

TEST_F(IconfontServiceTest, NotAFontIsRefused) {
  const auto path = (sandbox_->root() / "fake.ttf").string();
  std::ofstream(path) << "not a font";
  auto status = VXIconfontService::setIconfontWithPath(path);
  ASSERT_FALSE(status.ok());
  EXPECT_EQ(status.error().code(), VXIconfontErrorNotAFont);
}

class IconGlyphTest : public services_test::SandboxFixture {};

TEST_F(IconGlyphTest, GlyphsComeFromTheStoredOrPackagedMap) {
  VXKVStorage::setStringValue(std::string(R"({"a":"e6a1","b":"","c":7,"d":"41","e":"1e6a1","f":"zz","g":"d800"})"),
                              kDefaultIconfontNameMap);
  struct Case {
    const char* name;
    std::optional<std::string> glyph;
  } cases[] = {
      {"a", "\xee\x9a\xa1"},    // U+E6A1
      {"b", std::nullopt},      // empty value
      {"c", std::nullopt},      // not a text
      {"missing", std::nullopt},
      {"d", "A"},
      {"e", "\xee\x9a\xa1"},    // the low 16 bits
      {"f", std::string(1, '\0')},  // no hex digits read as 0
      {"g", "\xef\xbf\xbd"},    // a lone surrogate shows as the replacement character
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(VXIconfontService::iconForKey(c.name), c.glyph);
  }

  VXKVStorage::setStringValue(std::string("not json"), kDefaultIconfontNameMap);
  EXPECT_TRUE(VXIconfontService::getIconfontMap().isNull());
  EXPECT_FALSE(VXIconfontService::iconForKey("a"));

  VXKVStorage::setStringValue(std::string(""), kDefaultIconfontNameMap);
  EXPECT_EQ(VXIconfontService::iconForKey("icon_socket"), "\xee\x98\x81") << "an empty stored map: the packaged one";
  removeBundleFile("VXSmartBusinessLibrary/VXSmartBusinessLibraryRes.bundle/iconname.json");
  EXPECT_EQ(VXIconfontService::getIconfontString(), "");
  EXPECT_TRUE(VXIconfontService::getIconfontMap().isNull());
  EXPECT_FALSE(VXIconfontService::iconForKey("icon_socket"));
}

}  // namespace iconfont_service_test
