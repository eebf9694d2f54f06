// The program as a new user runs it: a copy of the packaged resources, a
// fresh sandbox, options typed by hand. What a broken module list or a
// mistyped option says, and the exit status a script sees.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "vx/sys/Sandbox.h"

extern char** environ;

namespace command_line_tests {

namespace fs = std::filesystem;

struct Outcome {
  int status = -1;  // the exit status; -1 when the program did not exit by itself
  std::string out;
  std::string err;
};

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs the program with its output in files of `dir` and its default
// sandbox there too (never the user's own); a program that has not ended
// after half a minute is killed (and reported as status -1).
Outcome runProgram(const std::vector<std::string>& arguments, const fs::path& dir) {
  const fs::path out = dir / "stdout.txt", err = dir / "stderr.txt";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::vector<std::string> argv{VX_PROGRAM};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  std::vector<char*> args;
  for (auto& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  std::vector<std::string> environment{"VX_SANDBOX_ROOT=" + (dir / "default-sandbox").string()};
  for (char** variable = environ; *variable; ++variable) {
    if (std::string_view(*variable).rfind("VX_SANDBOX_ROOT=", 0) != 0) environment.emplace_back(*variable);
  }
  std::vector<char*> env;
  for (auto& variable : environment) env.push_back(variable.data());
  env.push_back(nullptr);
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), env.data());
  posix_spawn_file_actions_destroy(&actions);
  Outcome run;
  if (spawned != 0) {
    run.err = "cannot start " + argv[0];
    return run;
  }
  // The process descriptor becomes readable when the program ends.
  const int ended = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  pollfd watch{ended, POLLIN, 0};
  if (ended >= 0 && poll(&watch, 1, 30'000) == 0) kill(pid, SIGKILL);
  if (ended >= 0) close(ended);
  int wstatus = 0;
  if (waitpid(pid, &wstatus, 0) == pid && WIFEXITED(wstatus)) run.status = WEXITSTATUS(wstatus);
  run.out = readFile(out);
  run.err = readFile(err);
  return run;
}

class CommandLine : public ::testing::Test {
 protected:
  void SetUp() override { copyResources(); }

  // A fresh copy of the packaged resources, as a user would take one.
  void copyResources() {
    resources_ = scratch_.root() / "resources";
    fs::remove_all(resources_);
    fs::copy(VX_RESOURCES_DIR, resources_, fs::copy_options::recursive);
  }

  // The program launched on the copied resources with a sandbox of its own.
  Outcome launch(std::vector<std::string> arguments = {"--exit-after-launch"}) {
    const fs::path sandbox = scratch_.root() / ("sandbox" + std::to_string(runs_++));
    arguments.insert(arguments.end(), {"--resources", resources_.string(), "--sandbox", sandbox.string()});
    return runProgram(arguments, scratch_.root());
  }

  void writeModuleList(const std::string& text) {
    std::ofstream(resources_ / "config_modules.json", std::ios::binary | std::ios::trunc) << text;
  }

  vx::TemporarySandbox scratch_;
  fs::path resources_;
  int runs_ = 0;
};

constexpr const char* kLaunched = "vxsmart: launched";
constexpr int kConfigurationErrorStatus = 1;
constexpr int kUsageStatus = 2;

TEST_F(CommandLine, CopiedResourcesLaunch) {
  const Outcome run = launch();
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find(kLaunched), std::string::npos) << run.out;
}

// A module list that cannot serve is said with its reason on the error
// output, and the program ends with status 1 instead of launching.
TEST_F(CommandLine, BrokenModuleListsEndWithTheirReason) {
  const std::string valid = readFile(resources_ / "config_modules.json");
  struct Case {
    const char* name;
    std::function<void()> breakIt;
    const char* reason;  // what the error output says after "VXModuleConfig_Error: "
    const char* detail = nullptr;  // and where the reader stopped, when it did
  };
  const std::string zeroAt = "JSON syntax error at byte " + std::to_string(valid.size()) + ": unexpected 0 byte";
  const Case cases[] = {
      {"not JSON", [&] { writeModuleList("{\"modules\": [\"VXSmartApplicationModule\",}"); },
       "config_modules.json parsing failed", "JSON syntax error at byte 40"},
      {"a 0 byte after the document", [&] { writeModuleList(valid + std::string("\0{}", 3)); },
       "config_modules.json parsing failed", zeroAt.c_str()},
      {"missing", [&] { fs::remove(resources_ / "config_modules.json"); }, "config_modules.json not found"},
      {"resources folder missing", [&] { fs::remove_all(resources_); }, "config_modules.json not found"},
      {"empty", [&] { writeModuleList(""); }, "config_modules.json not found"},
      {"not an object", [&] { writeModuleList("[\"VXSmartApplicationModule\"]"); },
       "config_modules.json must hold a JSON object"},
      {"modules not a list",
       [&] { writeModuleList(R"({"application": "VXSmartApplicationModule", "modules": "notalist"})"); },
       "\"modules\" of config_modules.json is not a list"},
      {"unknown application module",
       [&] { writeModuleList(R"({"application": "VXNoSuchModule", "modules": ["VXSmartApplicationModule"]})"); },
       "Not found any impl class for specify application module VXNoSuchModule"},
      {"login module not among the modules",
       [&] {
         writeModuleList(R"({"application": "VXSmartApplicationModule", "login": "VXLoginModuleBizKit",
                             "modules": ["VXSmartApplicationModule"]})");
       },
       "Not found any impl class for specify login module VXLoginModuleBizKit"},
      {"no login module while nobody is signed in",
       [&] {
         writeModuleList(R"({"application": "VXSmartApplicationModule", "modules": ["VXSmartApplicationModule"]})");
       },
       "Not found any module regist for protocol <VXModuleMainLoginProtocol>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    copyResources();
    c.breakIt();
    const Outcome run = launch();
    EXPECT_EQ(run.status, kConfigurationErrorStatus) << run.err;
    EXPECT_NE(run.err.find(std::string("VXModuleConfig_Error: ") + c.reason), std::string::npos) << run.err;
    if (c.detail) {
      EXPECT_NE(run.err.find(c.detail), std::string::npos) << run.err;
    }
    EXPECT_EQ(run.out.find(kLaunched), std::string::npos) << run.out;
  }
}

// A name that resolves to no module is skipped (one list may serve builds
// with different modules), but said, so that a typo does not silently leave
// a module out.
TEST_F(CommandLine, MistypedModuleNamesAreSaidAndSkipped) {
  std::string list = readFile(resources_ / "config_modules.json");
  const std::string first = "\"modules\": [";
  ASSERT_NE(list.find(first), std::string::npos);
  list.insert(list.find(first) + first.size(), "\"VXLogLibary\", ");
  writeModuleList(list);
  const Outcome run = launch();
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find(kLaunched), std::string::npos) << run.out;
  EXPECT_NE(run.err.find("\"VXLogLibary\" in \"modules\" names no module of this build"), std::string::npos)
      << run.err;
}

// An option or argument the program does not know ends it with the usage on
// the error output and status 2, before anything is launched; asked for,
// the usage goes to the standard output.
TEST_F(CommandLine, OptionsTheProgramDoesNotKnowPrintTheUsage) {
  struct Case {
    std::vector<std::string> arguments;
    const char* says;
  };
  const Case cases[] = {
      {{"--bogus"}, "unknown option --bogus"},
      {{"--exit-after-launch", "-x"}, "unknown option -x"},
      {{"--exit-after-launch", "bogus"}, "unknown argument bogus"},
      {{"--exit-after-launch", "--sandbox"}, "--sandbox needs a path"},
  };
  for (const auto& c : cases) {
    std::string typed;
    for (const auto& argument : c.arguments) typed += " " + argument;
    SCOPED_TRACE("vxsmart" + typed);
    // Without --resources and --sandbox after them, so a missing path is seen.
    const Outcome run = runProgram(c.arguments, scratch_.root());
    EXPECT_EQ(run.status, kUsageStatus) << run.err;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("usage: vxsmart"), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
  }
  for (const char* help : {"--help", "-h"}) {
    SCOPED_TRACE(help);
    const Outcome run = runProgram({help}, scratch_.root());
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("usage: vxsmart"), std::string::npos) << run.out;
    EXPECT_EQ(run.err, "");
  }
  // The launch arguments the modules read are known arguments.
  const Outcome run = launch({"--exit-after-launch", "disable_animation", "ui_auto_test"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find(kLaunched), std::string::npos) << run.out;
}

}  // namespace command_line_tests
