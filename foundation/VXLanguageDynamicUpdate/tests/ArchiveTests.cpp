// The language pack archive as it comes from the network: digest, entry
// checks, unpacking in place of the previous folder, and reading the pack.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "TarBuilder.h"
#include "VXLanguageDynamicUpdate/VXLanguagePackArchive.h"
#include "vx/crypto/Digest.h"
#include "vx/crypto/Hex.h"
#include "vx/sys/Sandbox.h"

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
