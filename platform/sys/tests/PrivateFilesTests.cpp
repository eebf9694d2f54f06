// Everything the system keeps on disk is the user's alone: the folders its
// writers make are 0700 and the files they write 0600, also when the process
// runs with a permissive umask.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "FileModeTestSupport.h"
#include "vx/sys/CrossProcessNotifier.h"
#include "vx/sys/FileUtil.h"
#include "vx/sys/Keychain.h"
#include "vx/sys/Sandbox.h"
#include "vx/sys/UserDefaults.h"

namespace vx {
namespace {

namespace fs = std::filesystem;

using testing::modeOf;
using testing::ScopedUmask;

fs::path withLockSuffix(fs::path file) {
  file += ".lock";
  return file;
}

// What one writer made below a folder that did not exist before.
struct PrivateWrites {
  std::vector<fs::path> files;
  std::vector<fs::path> folders;
};

struct PrivateWriterCase {
  const char* name;
  std::function<PrivateWrites(const fs::path& base)> write;
};

void PrintTo(const PrivateWriterCase& c, std::ostream* os) { *os << c.name; }

const PrivateWriterCase kPrivateWriterCases[] = {
    {"SandboxFolders",
     [](const fs::path& base) {
       const fs::path root = base / "app";
       EXPECT_TRUE(Sandbox::setRoot(root).ok());
       return PrivateWrites{{},
                            {base, root, Sandbox::documents(), Sandbox::library(), Sandbox::caches(),
                             Sandbox::preferences(), Sandbox::tmp()}};
     }},
    {"UserDefaults",
     [](const fs::path& base) {
       const fs::path file = base / "Preferences/group.json";
       EXPECT_TRUE(UserDefaults::open(file)->setObject(Value("on"), "switch"));
       return PrivateWrites{{file, withLockSuffix(file)}, {base, base / "Preferences"}};
     }},
    {"Keychain",
     [](const fs::path& base) {
       const fs::path file = base / "Library/keychain.json";
       EXPECT_TRUE(Keychain::open(file)->add({"com.app.session", "alice", Bytes{1, 2, 3}, {}}).ok());
       return PrivateWrites{{file, withLockSuffix(file)}, {base, base / "Library"}};
     }},
    {"AtomicFileWrite",
     [](const fs::path& base) {
       EXPECT_TRUE(createPrivateFolders(base / "cache/pictures").ok());
       const fs::path file = base / "cache/pictures/p.bin";
       EXPECT_TRUE(writeFileAtomically(file, std::string_view("picture")).ok());
       return PrivateWrites{{file}, {base, base / "cache", base / "cache/pictures"}};
     }},
    {"CrossProcessNotifierFolder",
     [](const fs::path& base) {
       const fs::path folder = base / "tmp/notify";
       EXPECT_TRUE(CrossProcessNotifier::open(folder).ok());  // closed again at once
       return PrivateWrites{{}, {base, base / "tmp", folder}};
     }},
};

class PrivateWriterTest : public ::testing::TestWithParam<PrivateWriterCase> {
 protected:
  void TearDown() override { UserDefaults::resetForTesting(); }

  TemporarySandbox scratch;
};

TEST_P(PrivateWriterTest, MakesPrivateFoldersAndFilesWhateverTheUmask) {
  const ScopedUmask umask(0);
  const PrivateWrites made = GetParam().write(scratch.root() / "new");
  for (const auto& folder : made.folders) {
    ASSERT_TRUE(fs::is_directory(folder)) << folder;
    EXPECT_EQ(modeOf(folder), kPrivateFolderMode) << folder;
  }
  for (const auto& file : made.files) {
    ASSERT_TRUE(fs::is_regular_file(file)) << file;
    EXPECT_EQ(modeOf(file), kPrivateFileMode) << file;
  }
  // Nothing else was left behind readable by others (no temporary file).
  for (const auto& entry : fs::recursive_directory_iterator(scratch.root() / "new")) {
    EXPECT_EQ(modeOf(entry.path()) & 077, 0u) << entry.path();
  }
}

INSTANTIATE_TEST_SUITE_P(Writers, PrivateWriterTest, ::testing::ValuesIn(kPrivateWriterCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A sandbox made by an older version had its folders 0755 and its user
// defaults 0644: setting the root and the next write narrow them.
TEST(PrivateSandboxTest, OlderSandboxIsNarrowed) {
  const ScopedUmask umask(0);
  TemporarySandbox scratch;
  const fs::path root = scratch.root() / "old";
  const fs::path defaults = root / "Library/Preferences/standard.json";
  for (const char* sub : {"Documents", "Library/Caches", "Library/Preferences", "tmp"}) {
    fs::create_directories(root / sub);
  }
  for (const char* sub : {"Documents", "Library", "Library/Caches", "Library/Preferences", "tmp"}) {
    ::chmod((root / sub).c_str(), 0755);
  }
  ASSERT_TRUE(writeFileAtomically(defaults, std::string_view("{}"), {.mode = 0644}).ok());
  ASSERT_TRUE(writeFileAtomically(withLockSuffix(defaults), std::string(8, '\0'), {.mode = 0644}).ok());

  ASSERT_TRUE(Sandbox::setRoot(root).ok());
  for (const fs::path& folder :
       {Sandbox::documents(), Sandbox::library(), Sandbox::caches(), Sandbox::preferences(), Sandbox::tmp()}) {
    EXPECT_EQ(modeOf(folder), kPrivateFolderMode) << folder;
  }
  UserDefaults::resetForTesting();
  EXPECT_TRUE(UserDefaults::standard()->setBool(true, "seen"));
  EXPECT_EQ(UserDefaults::standard()->path(), defaults);
  EXPECT_EQ(modeOf(defaults), kPrivateFileMode);
  EXPECT_EQ(modeOf(withLockSuffix(defaults)), kPrivateFileMode);
  UserDefaults::resetForTesting();
}

TEST(PrivateSandboxTest, FolderCreationRefusesAFileInThePath) {
  TemporarySandbox scratch;
  const fs::path file = scratch.root() / "plain";
  ASSERT_TRUE(writeFileAtomically(file, std::string_view("x")).ok());
  const auto created = createPrivateFolders(file / "below");
  ASSERT_FALSE(created.ok());
  EXPECT_EQ(created.error().code(), ENOTDIR);
  EXPECT_TRUE(createPrivateFolders(scratch.root()).ok()) << "an existing folder is fine";
}

}  // namespace
}  // namespace vx
