#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <atomic>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>

#include "FileModeTestSupport.h"
#include "vx/sys/FileUtil.h"
#include "vx/sys/Sandbox.h"

namespace vx {
namespace {

namespace fs = std::filesystem;

using testing::modeOf;

// Files in `folder` other than `keep`: leftovers of a write.
std::vector<std::string> strayFiles(const fs::path& folder, const std::string& keep) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(folder)) {
    if (e.path().filename() != keep) out.push_back(e.path().filename().string());
  }
  return out;
}

TEST(Sandbox, TemporarySandboxCreatesTheFoldersAndCleansUp) {
  fs::path root;
  {
    TemporarySandbox sandbox;
    root = sandbox.root();
    ASSERT_FALSE(root.empty());
    EXPECT_TRUE(root.is_absolute());
    EXPECT_EQ(Sandbox::root(), root);
    for (const fs::path& folder :
         {Sandbox::documents(), Sandbox::library(), Sandbox::caches(), Sandbox::preferences(), Sandbox::tmp()}) {
      EXPECT_TRUE(fs::is_directory(folder)) << folder;
      EXPECT_EQ(folder.string().rfind(root.string(), 0), 0u) << folder;
    }
    EXPECT_EQ(Sandbox::caches(), root / "Library/Caches");
    EXPECT_EQ(Sandbox::preferences(), root / "Library/Preferences");
  }
  EXPECT_FALSE(fs::exists(root));
  EXPECT_TRUE(Sandbox::root().empty());
  EXPECT_TRUE(Sandbox::documents().empty());
}

TEST(Sandbox, NestedTemporarySandboxRestoresTheOuterRoot) {
  TemporarySandbox outer;
  {
    TemporarySandbox inner;
    EXPECT_EQ(Sandbox::root(), inner.root());
  }
  EXPECT_EQ(Sandbox::root(), outer.root());
}

TEST(Sandbox, RelativeRootBecomesAbsolute) {
  TemporarySandbox scratch;
  auto cwd = fs::current_path();
  fs::current_path(scratch.root());
  ASSERT_TRUE(Sandbox::setRoot("app").ok());
  fs::current_path(cwd);
  EXPECT_EQ(Sandbox::root(), scratch.root() / "app");
  EXPECT_TRUE(fs::is_directory(scratch.root() / "app/Library/Preferences"));
}

class FileUtilTest : public ::testing::Test {
 protected:
  TemporarySandbox sandbox;
  fs::path file = Sandbox::documents() / "data.bin";
};

TEST_F(FileUtilTest, WritesReplacesAndReadsWholeFiles) {
  ASSERT_TRUE(writeFileAtomically(file, std::string_view("first")).ok());
  ASSERT_TRUE(writeFileAtomically(file, Bytes{0, 1, 2, 255}).ok());
  auto bytes = readFile(file);
  ASSERT_TRUE(bytes.ok());
  EXPECT_EQ(bytes.value(), (Bytes{0, 1, 2, 255}));
  ASSERT_TRUE(writeFileAtomically(file, std::string_view("")).ok());
  EXPECT_EQ(readTextFile(file).value(), "");
  EXPECT_TRUE(strayFiles(file.parent_path(), "data.bin").empty());
}

TEST_F(FileUtilTest, AppliesTheRequestedModeExactly) {
  const testing::ScopedUmask umask(0377);
  ASSERT_TRUE(writeFileAtomically(file, std::string_view("secret")).ok());
  EXPECT_EQ(modeOf(file), 0600u);  // not narrowed by the umask either
  ASSERT_TRUE(writeFileAtomically(file, std::string_view("shared"), {.mode = 0644}).ok());
  EXPECT_EQ(modeOf(file), 0644u);
}

TEST_F(FileUtilTest, ReportsMissingFilesAndFolders) {
  auto missing = readFile(Sandbox::documents() / "none");
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().domain(), kPosixErrorDomain);
  EXPECT_EQ(missing.error().code(), ENOENT);
  EXPECT_EQ(missing.error().userInfo().at("path").asString(), (Sandbox::documents() / "none").string());

  auto noFolder = writeFileAtomically(Sandbox::documents() / "no/such/folder/f", std::string_view("x"));
  ASSERT_FALSE(noFolder.ok());
  EXPECT_EQ(noFolder.error().code(), ENOENT);

  EXPECT_FALSE(readFile(Sandbox::documents()).ok());  // a folder is not a file
}

TEST_F(FileUtilTest, FailedWriteKeepsTheOldContentAndLeavesNoTemporaryFile) {
  ASSERT_TRUE(writeFileAtomically(file, std::string_view("old content")).ok());

  // Limit the size of files this process may write, so the write of the new
  // content fails halfway (EFBIG) after the temporary file was created.
  struct rlimit saved {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit limited = saved;
  limited.rlim_cur = 4096;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
  auto status = writeFileAtomically(file, std::string(100000, 'n'));
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previousHandler);

  ASSERT_FALSE(status.ok());
  EXPECT_EQ(status.error().code(), EFBIG);
  EXPECT_EQ(readTextFile(file).value(), "old content");
  EXPECT_TRUE(strayFiles(file.parent_path(), "data.bin").empty());
}

TEST_F(FileUtilTest, ReadersNeverSeeAPartialFile) {
  const std::string a(200000, 'a');
  const std::string b(300000, 'b');
  ASSERT_TRUE(writeFileAtomically(file, a).ok());
  std::atomic<bool> done{false};
  std::atomic<int> torn{0};
  std::thread reader([&] {
    while (!done) {
      auto text = readTextFile(file);
      if (!text.ok() || (text.value() != a && text.value() != b)) ++torn;
    }
  });
  for (int i = 0; i < 200; ++i) {
    ASSERT_TRUE(writeFileAtomically(file, i % 2 ? a : b, {.durable = false}).ok());
  }
  done = true;
  reader.join();
  EXPECT_EQ(torn, 0);
}

}  // namespace
}  // namespace vx
