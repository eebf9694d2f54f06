// The language pack archive as it comes from the network: digest, entry
// checks, unpacking in place of the previous folder, and reading the pack.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "TarBuilder.h"
#include "VXLanguageDynamicUpdate/VXLanguagePackArchive.h"
#include "vx/crypto/Digest.h"
#include "vx/crypto/Hex.h"
#include "vx/sys/Sandbox.h"
#include "../../../platform/sys/tests/FileModeTestSupport.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kPackJson = R"({"en":{"a":"1","b":"2"},"de":{"a":"4"}})";

std::string hexDigest(vx::crypto::DigestAlgorithm algorithm, const vx::Bytes& bytes) {
  return vx::crypto::hexEncode(vx::crypto::digest(algorithm, bytes).value());
}

std::int64_t codeOf(VXLanguagePackError e) { return static_cast<std::int64_t>(e); }

std::string readAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class ArchiveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = sandbox_.root() / "Library/Caches/serverLanguage";
    fs::create_directories(folder_);
    std::ofstream(folder_ / "previous.json") << "{\"en\":{\"old\":\"1\"}}";
  }
  // Everything in the caches folder and around the sandbox, by relative path.
  std::vector<std::string> cachesListing() const {
    std::vector<std::string> out;
    for (auto& e : fs::recursive_directory_iterator(sandbox_.root() / "Library/Caches")) {
      out.push_back(e.path().lexically_relative(sandbox_.root()).string());
    }
    std::sort(out.begin(), out.end());
    return out;
  }

  vx::TemporarySandbox sandbox_;
  fs::path folder_;
};

TEST_F(ArchiveTest, DigestMustBeAnnouncedAndMatch) {
  vx::Bytes archive = makeTar({{"pack.json", TarEntry::File, kPackJson, {}}});
  std::string sha = hexDigest(vx::crypto::DigestAlgorithm::Sha256, archive);
  std::string md5 = hexDigest(vx::crypto::DigestAlgorithm::Md5, archive);
  std::string upper = sha;
  std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
  std::string wrong = sha;
  wrong[0] = wrong[0] == '0' ? '1' : '0';
  struct Case {
    const char* name;
    VXLanguagePackDigest digest;
    std::optional<VXLanguagePackError> error;
  } cases[] = {
      {"sha256", {"sha256", sha}, std::nullopt},
      {"md5", {"md5", md5}, std::nullopt},
      {"upper case", {"SHA256", upper}, std::nullopt},
      {"mismatch", {"sha256", wrong}, VXLanguagePackError::DigestMismatch},
      {"md5 given as sha256", {"sha256", md5}, VXLanguagePackError::DigestMismatch},
      {"no digest", {"", ""}, VXLanguagePackError::DigestMissing},
      {"empty hex", {"sha256", ""}, VXLanguagePackError::DigestMissing},
      {"unknown algorithm", {"crc32", "00000000"}, VXLanguagePackError::DigestMissing},
  };
  for (const auto& c : cases) {
    auto status = vxCheckLanguagePackDigest(archive, c.digest);
    if (!c.error) {
      EXPECT_TRUE(status.ok()) << c.name << ": " << status.error().description();
    } else {
      ASSERT_FALSE(status.ok()) << c.name;
      EXPECT_EQ(status.error().domain(), kVXLanguagePackErrorDomain) << c.name;
      EXPECT_EQ(status.error().code(), codeOf(*c.error)) << c.name;
    }
  }
}

TEST_F(ArchiveTest, HostileEntriesAreRefusedAndChangeNothing) {
  const TarEntry pack{"pack.json", TarEntry::File, kPackJson, {}};
  struct Case {
    const char* name;
    std::vector<TarEntry> entries;
  } cases[] = {
      {"absolute path", {pack, {"/tmp/vx-escape", TarEntry::File, "x", {}}}},
      {"parent folder", {pack, {"../escape", TarEntry::File, "x", {}}}},
      {"parent inside the path", {pack, {"a/../../escape", TarEntry::File, "x", {}}}},
      {"parent after dot", {{"./../escape", TarEntry::File, "x", {}}, pack}},
      {"symlink to an absolute path", {pack, {"link", TarEntry::Symlink, {}, "/etc"}}},
      {"symlink going up", {pack, {"link", TarEntry::Symlink, {}, "../escape"}}},
      {"symlink up from inside", {pack, {"a/link", TarEntry::Symlink, {}, "b/../../.."}}},
      {"hard link going up", {pack, {"hard", TarEntry::Hardlink, {}, "../previous.json"}}},
      {"hard link to an absolute path", {pack, {"hard", TarEntry::Hardlink, {}, "/etc/passwd"}}},
      {"fifo", {pack, {"pipe", TarEntry::Fifo, {}, {}}}},
      {"file written through a link",
       {{"sub", TarEntry::Dir, {}, {}}, {"link", TarEntry::Symlink, {}, "sub"}, {"link/pack.json", TarEntry::File,
                                                                                 kPackJson, {}}}},
  };
  auto before = cachesListing();
  for (const auto& c : cases) {
    auto status = vxUnpackLanguagePackArchive(makeTar(c.entries), folder_);
    ASSERT_FALSE(status.ok()) << c.name;
    EXPECT_EQ(status.error().code(), codeOf(VXLanguagePackError::UnsafeArchive))
        << c.name << ": " << status.error().description();
    EXPECT_EQ(cachesListing(), before) << c.name;
    EXPECT_EQ(readAll(folder_ / "previous.json"), "{\"en\":{\"old\":\"1\"}}") << c.name;
  }
  EXPECT_FALSE(fs::exists(sandbox_.root() / "Library/escape"));
  EXPECT_FALSE(fs::exists("/tmp/vx-escape"));
}

TEST_F(ArchiveTest, ValidArchiveReplacesThePreviousFolder) {
  // Links that stay below their folder are fine.
  vx::Bytes archive = makeTar({{"./", TarEntry::Dir, {}, {}},
                               {"pack.json", TarEntry::File, kPackJson, {}},
                               {"z/copy.json", TarEntry::Hardlink, {}, "pack.json"},
                               {"z/alias.json", TarEntry::Symlink, {}, "copy.json"}});
  auto status = vxUnpackLanguagePackArchive(archive, folder_);
  ASSERT_TRUE(status.ok()) << status.error().description();
  EXPECT_FALSE(fs::exists(folder_ / "previous.json"));
  EXPECT_EQ(readAll(folder_ / "z/alias.json"), kPackJson);
  EXPECT_EQ(cachesListing(), (std::vector<std::string>{"Library/Caches/serverLanguage",
                                                       "Library/Caches/serverLanguage/pack.json",
                                                       "Library/Caches/serverLanguage/z",
                                                       "Library/Caches/serverLanguage/z/alias.json",
                                                       "Library/Caches/serverLanguage/z/copy.json"}));
  auto pack = vxReadLanguagePackFolder(folder_);
  ASSERT_TRUE(pack.ok()) << pack.error().description();
  EXPECT_EQ(vx::Value(pack.value()), vx::Value::dict({{"en", vx::Value::dict({{"a", "1"}, {"b", "2"}})},
                                                      {"de", vx::Value::dict({{"a", "4"}})}}));
}

// What is unpacked is the user's: every folder and file is for the user
// alone, whatever modes the archive gives its entries (0755 and 0644 here),
// and also the folders no entry names.
TEST_F(ArchiveTest, UnpackedFoldersAndFilesAreForTheUserAlone) {
  const vx::testing::ScopedUmask umask(0);
  const fs::path folder = sandbox_.root() / "Library/Caches/packs/serverLanguage";
  vx::Bytes archive = makeTar({{"named", TarEntry::Dir, {}, {}},
                               {"pack.json", TarEntry::File, kPackJson, {}},
                               {"named/a.json", TarEntry::File, "{}", {}},
                               {"implied/deeper/b.json", TarEntry::File, "{}", {}}});
  auto status = vxUnpackLanguagePackArchive(archive, folder);
  ASSERT_TRUE(status.ok()) << status.error().description();
  std::vector<fs::path> seen{folder.parent_path(), folder};
  for (const auto& entry : fs::recursive_directory_iterator(folder)) seen.push_back(entry.path());
  EXPECT_EQ(seen.size(), 8u);
  for (const auto& path : seen) EXPECT_EQ(vx::testing::modeOf(path), fs::is_directory(path) ? 0700u : 0600u) << path;
}

std::string nestedPath(std::size_t levels, const std::string& leaf) {
  std::string path;
  for (std::size_t i = 0; i < levels; ++i) path += "d/";
  return path + leaf;
}

// Deep paths cost time and memory with the square of their depth on their
// way to the disk (thousands of levels end the process): they are refused,
// quickly and before anything is written, whichever kind of entry or link
// carries them.
TEST_F(ArchiveTest, PathsBeyondTheDepthLimitAreRefusedBeforeAnythingIsWritten) {
  const TarEntry pack{"pack.json", TarEntry::File, kPackJson, {}};
  const std::string deep = nestedPath(8000, "pack.json");
  const std::string oneTooDeep = nestedPath(kVXLanguagePackMaxPathDepth, "pack.json");
  std::string tooLong;  // of names each short enough for the disk
  while (tooLong.size() <= kVXLanguagePackMaxPathBytes) tooLong += std::string(200, 'n') + "/";
  tooLong += "pack.json";
  const std::string tooDeepSaid = "deeper than " + std::to_string(kVXLanguagePackMaxPathDepth) + " levels";
  const std::string tooLongSaid = "longer than " + std::to_string(kVXLanguagePackMaxPathBytes) + " bytes";
  struct Case {
    const char* name;
    std::vector<TarEntry> entries;
    std::string says;
  } cases[] = {
      {"file thousands of levels deep", {pack, {deep, TarEntry::File, kPackJson, {}}}, tooDeepSaid},
      {"folder thousands of levels deep", {pack, {nestedPath(8000, "d"), TarEntry::Dir, {}, {}}}, tooDeepSaid},
      {"symlink thousands of levels deep", {pack, {deep, TarEntry::Symlink, {}, "x"}}, tooDeepSaid},
      {"symlink to a path thousands of levels deep", {pack, {"link", TarEntry::Symlink, {}, deep}}, tooDeepSaid},
      {"hard link to a path thousands of levels deep", {pack, {"hard", TarEntry::Hardlink, {}, deep}}, tooDeepSaid},
      {"one level beyond the limit", {pack, {oneTooDeep, TarEntry::File, kPackJson, {}}}, tooDeepSaid},
      {"path longer than allowed", {pack, {tooLong, TarEntry::File, kPackJson, {}}}, tooLongSaid},
  };
  const auto before = cachesListing();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto started = std::chrono::steady_clock::now();
    auto status = vxUnpackLanguagePackArchive(makeTar(c.entries), folder_);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error().code(), codeOf(VXLanguagePackError::TooLarge)) << status.error().description();
    // The message says what is wrong without repeating the whole path.
    EXPECT_NE(status.error().description().find(c.says), std::string::npos) << status.error().description();
    EXPECT_LT(status.error().description().size(), 400u);
    EXPECT_EQ(cachesListing(), before);
  }
  // At the limit itself the archive unpacks.
  const std::string deepest = nestedPath(kVXLanguagePackMaxPathDepth - 1, "pack.json");
  auto status = vxUnpackLanguagePackArchive(makeTar({pack, {deepest, TarEntry::File, kPackJson, {}}}), folder_);
  ASSERT_TRUE(status.ok()) << status.error().description();
  EXPECT_EQ(readAll(folder_ / deepest), kPackJson);
}

// The entry limit counts every folder the archive makes, also those only
// implied by the paths of the files below them; a folder both named and
// implied counts once.
TEST_F(ArchiveTest, FoldersImpliedByPathsCountAgainstTheEntryLimit) {
  auto filesInFolders = [](std::size_t files, std::size_t levels, bool nameFolders) {
    std::vector<TarEntry> entries{{"pack.json", TarEntry::File, kPackJson, {}}};
    for (std::size_t i = 0; i < files; ++i) {
      std::string folder = "f" + std::to_string(i);
      for (std::size_t level = 1; level < levels; ++level) {
        if (nameFolders) entries.push_back({folder, TarEntry::Dir, {}, {}});
        folder += "/l" + std::to_string(level);
      }
      if (nameFolders) entries.push_back({folder, TarEntry::Dir, {}, {}});
      entries.push_back({folder + "/t.json", TarEntry::File, "{}", {}});
    }
    return entries;
  };
  const auto before = cachesListing();
  // 1,001 files and 4,000 distinct folders: 5,001 entries in 1,001 headers.
  const std::size_t files = 1000;
  auto refused = vxUnpackLanguagePackArchive(makeTar(filesInFolders(files, 4, false)), folder_);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().code(), codeOf(VXLanguagePackError::TooLarge)) << refused.error().description();
  EXPECT_EQ(cachesListing(), before);

  // Within the limit (4,001 entries) it passes, whether the folders are
  // named or implied.
  for (bool nameFolders : {false, true}) {
    SCOPED_TRACE(nameFolders ? "folders named" : "folders implied");
    auto status = vxInspectLanguagePackArchive(makeTar(filesInFolders(files, 3, nameFolders)));
    EXPECT_TRUE(status.ok()) << status.error().description();
  }
}

TEST_F(ArchiveTest, ArchivesThatAreNoPack) {
  struct Case {
    const char* name;
    vx::Bytes archive;
    VXLanguagePackError unpackError;
  };
  const Case cases[] = {
      {"not a tar", vx::Bytes{'h', 'e', 'l', 'l', 'o'}, VXLanguagePackError::UnreadableArchive},
      {"no bytes", vx::Bytes{}, VXLanguagePackError::UnreadableArchive},
      {"cut short",
       [] {
         auto bytes = makeTar({{"pack.json", TarEntry::File, std::string(3000, ' ') + kPackJson, {}}});
         bytes.resize(1200);
         return bytes;
       }(),
       VXLanguagePackError::UnreadableArchive},
  };
  auto before = cachesListing();
  for (const auto& c : cases) {
    auto status = vxUnpackLanguagePackArchive(c.archive, folder_);
    ASSERT_FALSE(status.ok()) << c.name;
    EXPECT_EQ(status.error().code(), codeOf(c.unpackError)) << c.name << ": " << status.error().description();
    EXPECT_EQ(cachesListing(), before) << c.name;
  }
}

TEST_F(ArchiveTest, FirstListedEntryMustBeAPack) {
  struct Case {
    const char* name;
    std::vector<TarEntry> entries;
    std::optional<vx::Value> pack;  // nullopt: MalformedPack
  } cases[] = {
      {"folder first", {{"x", TarEntry::Dir, {}, {}}, {"x/pack.json", TarEntry::File, kPackJson, {}}}, std::nullopt},
      {"sorted, not archive order",
       {{"b.json", TarEntry::File, "not json", {}}, {"a.json", TarEntry::File, R"({"en":{"k":"v"}})", {}}},
       vx::Value::dict({{"en", vx::Value::dict({{"k", "v"}})}})},
      {"folder only", {{"./", TarEntry::Dir, {}, {}}}, vx::Value(vx::Dictionary())},
      {"not json", {{"pack.json", TarEntry::File, "{\"en\":", {}}}, std::nullopt},
      {"link to a folder", {{"a", TarEntry::Symlink, {}, "z"}, {"z/p.json", TarEntry::File, kPackJson, {}}}, std::nullopt},
  };
  for (const auto& c : cases) {
    auto status = vxUnpackLanguagePackArchive(makeTar(c.entries), folder_);
    ASSERT_TRUE(status.ok()) << c.name << ": " << status.error().description();
    auto pack = vxReadLanguagePackFolder(folder_);
    if (c.pack) {
      ASSERT_TRUE(pack.ok()) << c.name << ": " << pack.error().description();
      EXPECT_EQ(vx::Value(pack.value()), *c.pack) << c.name;
    } else {
      ASSERT_FALSE(pack.ok()) << c.name;
      EXPECT_EQ(pack.error().code(), codeOf(VXLanguagePackError::MalformedPack)) << c.name;
    }
  }
}

TEST(LanguagePackParse, OnlyObjectsOfObjectsOfTexts) {
  struct Case {
    const char* json;
    bool ok;
  } cases[] = {
      {R"({"en":{"a":"1"},"zh_tw":{}})", true},
      {R"({})", true},
      {R"([])", false},
      {R"("en")", false},
      {R"({"en":"a"})", false},
      {R"({"en":{"a":1}})", false},
      {R"({"en":{"a":null}})", false},
      {R"({"en":{"a":"1"})", false},
      {"", false},
  };
  for (const auto& c : cases) {
    auto pack = vxParseLanguagePack(c.json);
    EXPECT_EQ(pack.ok(), c.ok) << c.json;
    if (!pack.ok()) {
      EXPECT_EQ(pack.error().code(), codeOf(VXLanguagePackError::MalformedPack)) << c.json;
      EXPECT_FALSE(pack.error().localizedDescription().empty());
    }
  }
}

}  // namespace
