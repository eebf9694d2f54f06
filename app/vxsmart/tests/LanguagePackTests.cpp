// The English language pack of the packaged bundle: every key the screens
// look up has a text there, a text the code fills in carries the
// placeholders the code fills, and the launched application shows texts,
// never keys.
//
// The keys are not listed here: the sources are read at test time, so a key
// a page starts using shows up in this test without anyone restating it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "BuildModules.h"
#include "VXFoundationKit_iOS/VXLocalizedBundleManager.h"
#include "VXSmartApplicationModule/VXSmartApplicationModuleImpl.h"
#include "vx/sys/Bundle.h"
#include "vx/sys/Clock.h"
#include "vx/sys/DispatchQueue.h"
#include "vx/sys/RunLoop.h"
#include "vx/sys/Sandbox.h"
#include "vx/sys/StringsTable.h"
#include "vx/testing/SourcePath.h"
#include "vx/ui/Application.h"
#include "vx/ui/TestDriver.h"
#include "vx/ui/UIClasses.h"

namespace language_pack_tests {

namespace fs = std::filesystem;

// ---- Reading the sources

// The folders whose code shows texts through the lookup.
constexpr const char* kScannedFolders[] = {
    "modules/VXLoginModuleDefaultUISkin",
    "modules/VXLoginModuleBizKit",
    "modules/VXIdentificationModule",
    "modules/VXPrivacyAndServiceModule",
    "ui",
    "app",
    "foundation",
};

// The lookup and the helpers that pass one of their arguments to it: the
// key is that argument.
struct LookupCall {
  const char* name;
  std::size_t keyArgument;
};
constexpr LookupCall kLookupCalls[] = {
    {"vx_localized", 0},      {"vxaccount_localizedFormat", 0},
    {"guideLabel", 0},        {"whiteLabel", 1},
    {"networkError", 1},      {"vxLogLocalized", 0},
    {"vxPrivacyOpenPage", 1}, {"localizedButtonTitle", 0},
};

// A lookup whose key is not written at the call: where the keys it can get
// are written. Every match of `pattern` in `tableFile` gives keys: the string
// literals in its first group, or the group itself when it holds none. No
// table file: the call is one of the helpers above, whose callers are read.
struct KeySource {
  const char* file;
  const char* argument;
  const char* tableFile;
  const char* pattern;
};
constexpr const char* kLoginSkin = "modules/VXLoginModuleDefaultUISkin/src/";
constexpr const char* kPasswordRules = "modules/VXLoginModuleBizKit/src/VXLoginModuleBiz.cpp";
const KeySource kKeySources[] = {
    {"Social/VXSocialLoginView.cpp", "entry.nameKey", "", R"re(\{&VXLoginModuleBiz::\w+,\s*"(\w+)")re"},
    {"Channel/VXLoginChannelHandlers.cpp", "row.nameKey", "", R"re(\{social->\w+\(\),\s*"(\w+)")re"},
    {"Channel/VXLoginChannelHandlers.cpp", "it->second", kPasswordRules, R"re(\{\d+,\s*"(\w+)"\})re"},
    {"Password/VXSetPasswordViewController.cpp", "VXLoginModuleBiz::passwordMessage()", kPasswordRules,
     R"re(\{\d+,\s*"(\w+)"\})re"},
    {"Anonymous/VXAnonymousLoginViewController.cpp", "texts.title", "", R"re(VXAnonymousPageTexts \w+\{([^;]*)\};)re"},
    {"Anonymous/VXAnonymousLoginViewController.cpp", "texts.subtitle", "",
     R"re(VXAnonymousPageTexts \w+\{([^;]*)\};)re"},
    {"Anonymous/VXAnonymousLoginViewController.cpp", "texts.tips", "", R"re(VXAnonymousPageTexts \w+\{([^;]*)\};)re"},
    {"Anonymous/VXAnonymousLoginViewController.cpp", "texts.continueTitle", "",
     R"re(VXAnonymousPageTexts \w+\{([^;]*)\};)re"},
    {"Password/VXForgetPasswordViewController.cpp", "configuredAccountPlaceholderKey()",
     "modules/VXLoginModuleDefaultUISkin/src/Base/VXLoginBaseViewController.cpp", R"re(return "(\w+)";)re"},
    {"AuthCode/VXAuthCodeRequestViewController.cpp", "requestAccountPlaceholderKey(type_)", "",
     R"re(return "(\w+)";)re"},
    {"Register/VXRegisterViewController.cpp", "placeholder", "", R"re(const char\* placeholder = ([^;]*);)re"},
    {"Service/VXLoginProtocolImpl.cpp", "limitKey", "", R"re(limitKey = "(\w+)")re"},
    {"LogOff/VXLogOffRouter.cpp", "text", "", R"re(\btext = "(\w+)";)re"},
    {"BindAccount/VXLoginAccountText.cpp", "key", nullptr, nullptr},
    {"modules/VXLoginModuleBizKit/src/VXLoginModuleBizKitImpl.cpp", "messageKey", "", R"re(\{"\w+", "(\w+)"\})re"},
    {"modules/VXIdentificationModule/src/VXGestureLockViewController.cpp", "label", "",
     R"re(\binfo\((?:vx_localized\("\w+"\)|""),\s*"(\w+)")re"},
    {"modules/VXPrivacyAndServiceModule/src/VXPrivacyAndServiceModuleImpl.cpp", "titleKey", nullptr, nullptr},
    {"ui/VXAlertView/src/VXBLEGuideViews.cpp", "key", nullptr, nullptr},
    {"ui/VXSmartBusinessMaskModule/src/VXGuideViews.cpp", "key", nullptr, nullptr},
    {"ui/VXSmartBusinessMaskModule/src/VXGuideViews.cpp", "look.titleKey", "", R"re(look\.titleKey = "(\w+)")re"},
    {"ui/VXSmartBusinessMaskModule/src/VXGuideViews.cpp", "look.tipKey", "", R"re(look\.tipKey = "(\w+)")re"},
    {"ui/VXSmartBusinessLibrary/src/progress/ZDProgressUtils.cpp", "key", nullptr, nullptr},
    {"app/VXSmartApplicationModule/src/VXSmartApplicationModuleImpl.cpp", "action.titleKey", "",
     R"re(\{kVXApplication3DTouch\w+,\s*"(\w+)")re"},
    {"foundation/VXLogLibrary/src/VXLogNeighbours.cpp", "key", nullptr, nullptr},
    // Row titles of the configured pages come from the page configuration,
    // not from code.
    {"ui/VXTemplateSkeleton/src/VXJsonConfig.cpp", "item->title()", nullptr, nullptr},
};

// A file given by the rules: relative to the login skin's sources unless it
// names a top folder.
std::string ruleFile(const char* file) {
  const std::string_view f(file);
  for (const char* top : {"modules/", "ui/", "app/", "foundation/"}) {
    if (f.substr(0, std::string_view(top).size()) == top) return std::string(f);
  }
  return std::string(kLoginSkin) + std::string(f);
}

// How a text is used: shown as it is, or filled in with texts ("%@") or
// with one number.
enum class Use { plain, texts, number };

struct KeyUse {
  std::string key;
  std::string where;  // file:line
  Use use = Use::plain;
  std::size_t arguments = 0;  // for Use::texts
};

fs::path sourceRoot() {
  // app/vxsmart/tests/<this file>
  return vx::testing::sourcePath(__FILE__).parent_path().parent_path().parent_path().parent_path();
}

std::string readText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The source with comments blanked out (line breaks kept, so lines still
// count), string and character literals left as they are.
std::string withoutComments(const std::string& s) {
  std::string out = s;
  std::size_t i = 0;
  while (i < out.size()) {
    const char c = out[i];
    if (c == '"' || c == '\'') {
      // A raw string literal is skipped whole.
      if (c == '"' && i > 0 && out[i - 1] == 'R') {
        const auto open = out.find('(', i);
        const std::string close = ")" + out.substr(i + 1, open - i - 1) + "\"";
        const auto end = out.find(close, open);
        i = end == std::string::npos ? out.size() : end + close.size();
        continue;
      }
      ++i;
      while (i < out.size() && out[i] != c && out[i] != '\n') i += out[i] == '\\' ? 2 : 1;
      ++i;
    } else if (c == '/' && i + 1 < out.size() && out[i + 1] == '/') {
      while (i < out.size() && out[i] != '\n') out[i++] = ' ';
    } else if (c == '/' && i + 1 < out.size() && out[i + 1] == '*') {
      const auto end = out.find("*/", i + 2);
      const std::size_t stop = end == std::string::npos ? out.size() : end + 2;
      for (; i < stop; ++i) {
        if (out[i] != '\n') out[i] = ' ';
      }
    } else {
      ++i;
    }
  }
  return out;
}

// The plain string literals of some code, unescaped only as far as
// keys need (keys hold no escapes).
std::vector<std::string> literalsIn(std::string_view code) {
  std::vector<std::string> out;
  std::size_t i = 0;
  while ((i = code.find('"', i)) != std::string_view::npos) {
    std::size_t j = i + 1;
    while (j < code.size() && code[j] != '"') j += code[j] == '\\' ? 2 : 1;
    if (j >= code.size()) break;
    out.emplace_back(code.substr(i + 1, j - i - 1));
    i = j + 1;
  }
  return out;
}

// The arguments of a call whose opening parenthesis is at `open`, split at
// the top-level commas, and where the call ends.
struct CallArguments {
  std::vector<std::string> arguments;
  std::size_t end = std::string::npos;
};

CallArguments argumentsAt(const std::string& code, std::size_t open) {
  CallArguments call;
  int depth = 0;
  std::string current;
  for (std::size_t i = open; i < code.size(); ++i) {
    const char c = code[i];
    if (c == '"' || c == '\'') {
      std::size_t j = i + 1;
      while (j < code.size() && code[j] != c) j += code[j] == '\\' ? 2 : 1;
      if (depth > 0) current.append(code, i, j - i + 1);
      i = j;
      continue;
    }
    if (c == '(' || c == '{' || c == '[') {
      if (depth++ == 0) continue;
    } else if (c == ')' || c == '}' || c == ']') {
      if (--depth == 0) {
        call.arguments.push_back(current);
        call.end = i;
        return call;
      }
    } else if (c == ',' && depth == 1) {
      call.arguments.push_back(current);
      current.clear();
      continue;
    }
    current.push_back(c);
  }
  return call;
}

std::string trimmed(std::string_view s) {
  const auto first = s.find_first_not_of(" \t\n");
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(" \t\n");
  std::string out(s.substr(first, last - first + 1));
  // Line breaks inside an argument read as one space.
  std::string single;
  for (char c : out) {
    if (c == '\n' || c == '\t') c = ' ';
    if (c == ' ' && !single.empty() && single.back() == ' ') continue;
    single.push_back(c);
  }
  return single;
}

// The number of items of a braced list ("{a, b}" has two, "{}" none).
std::size_t listSize(const std::string& code) {
  const auto brace = code.find('{');
  if (brace == std::string::npos) return 0;
  std::size_t size = 0;
  for (const auto& item : argumentsAt(code, brace).arguments) size += trimmed(item).empty() ? 0 : 1;
  return size;
}

struct SourceFile {
  std::string relative;
  std::string code;  // comments blanked
};

std::vector<SourceFile> scannedSources(const fs::path& root) {
  std::vector<SourceFile> files;
  for (const char* folder : kScannedFolders) {
    for (auto it = fs::recursive_directory_iterator(root / folder); it != fs::recursive_directory_iterator(); ++it) {
      if (it->is_directory() && it->path().filename() == "tests") {
        it.disable_recursion_pending();
        continue;
      }
      const auto ext = it->path().extension();
      if (!it->is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
      files.push_back({fs::relative(it->path(), root).generic_string(), withoutComments(readText(it->path()))});
    }
  }
  return files;
}

// A named constant's text (`kName = "text"` or `kName[] = "text"`) in the
// scanned sources.
std::optional<std::string> constantText(const std::vector<SourceFile>& files, const std::string& name) {
  const std::regex definition("\\b" + name + R"re(\s*(?:\[\])?\s*=\s*"([^"]*)")re");
  for (const auto& f : files) {
    std::smatch m;
    if (std::regex_search(f.code, m, definition)) return m[1].str();
  }
  return std::nullopt;
}

bool isNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Where `name(` is called (or declared) in the code.
std::vector<std::size_t> callsOf(const std::string& code, std::string_view name) {
  std::vector<std::size_t> out;
  for (std::size_t at = code.find(name); at != std::string::npos; at = code.find(name, at + 1)) {
    if (at > 0 && isNameChar(code[at - 1])) continue;
    std::size_t next = at + name.size();
    while (next < code.size() && code[next] == ' ') ++next;
    if (next < code.size() && code[next] == '(') out.push_back(at);
  }
  return out;
}

struct Scan {
  std::vector<KeyUse> uses;
  std::vector<std::string> unfollowed;  // lookups whose keys cannot be found
};

Scan scanSources(const fs::path& root) {
  Scan scan;
  const auto files = scannedSources(root);
  const std::regex declaration(R"re(^(?:const\s+)?[\w:<>]+(?:\s*[&*]\s*|\s+)\w+$)re");
  const std::regex constantName(R"re(^k[A-Z]\w*$)re");
  std::set<std::pair<std::string, std::string>> followed;  // (file, argument) given keys by a rule

  for (const auto& f : files) {
    for (const auto& lookup : kLookupCalls) {
      for (std::size_t at : callsOf(f.code, lookup.name)) {
        const std::size_t open = f.code.find('(', at);
        const auto call = argumentsAt(f.code, open);
        if (call.arguments.size() <= lookup.keyArgument) continue;
        const std::string argument = trimmed(call.arguments[lookup.keyArgument]);
        if (std::regex_match(argument, declaration)) continue;  // the helper's own definition
        const std::string where =
            f.relative + ":" + std::to_string(1 + std::count(f.code.begin(), f.code.begin() + at, '\n'));

        // The use: a helper that fills texts in, or a filling function around the lookup.
        KeyUse use;
        use.where = where;
        if (std::string_view(lookup.name) == "vxaccount_localizedFormat") {
          use.use = Use::texts;
          if (call.arguments.size() > 1) use.arguments = listSize(call.arguments[1]);
        } else if (std::string_view(lookup.name) == "vx_localized") {
          const std::string before = f.code.substr(at >= 24 ? at - 24 : 0, at >= 24 ? 24 : at);
          const auto end = before.find_last_not_of(' ');
          const std::string head = end == std::string::npos ? std::string() : before.substr(0, end + 1);
          auto endsWith = [&](std::string_view s) {
            return head.size() >= s.size() && head.compare(head.size() - s.size(), s.size(), s) == 0;
          };
          if (endsWith("formatted(")) use.use = Use::number;
          if (endsWith("FormatOne(")) use.use = Use::texts, use.arguments = 1;
        }

        const auto literals = literalsIn(argument);
        if (!literals.empty()) {
          for (const auto& key : literals) {
            use.key = key;
            scan.uses.push_back(use);
          }
          continue;
        }
        if (std::regex_match(argument, constantName)) {
          if (auto text = constantText(files, argument)) {
            use.key = *text;
            scan.uses.push_back(use);
            continue;
          }
        }
        bool known = false;
        for (const auto& source : kKeySources) {
          if (ruleFile(source.file) == f.relative && argument == source.argument) known = true;
        }
        if (known) {
          followed.insert({f.relative, argument});
        } else {
          scan.unfollowed.push_back(where + ": " + lookup.name + "(" + argument + ")");
        }
      }
    }
  }

  // The keys written in tables and branches.
  for (const auto& source : kKeySources) {
    const std::string file = ruleFile(source.file);
    if (!followed.count({file, source.argument})) {
      scan.unfollowed.push_back(file + ": no lookup of " + source.argument + " any more; update the key sources");
      continue;
    }
    if (source.tableFile == nullptr) continue;
    const std::string tableFile = *source.tableFile ? ruleFile(source.tableFile) : file;
    const std::string code = withoutComments(readText(root / tableFile));
    const std::regex pattern(source.pattern);
    std::size_t found = 0;
    for (auto it = std::sregex_iterator(code.begin(), code.end(), pattern); it != std::sregex_iterator(); ++it) {
      const std::string group = (*it)[1].str();
      auto keys = literalsIn(group);
      if (keys.empty()) keys.push_back(group);
      for (const auto& key : keys) {
        KeyUse use;
        use.key = key;
        use.where = tableFile + " (for " + source.argument + " in " + file + ")";
        scan.uses.push_back(use);
        ++found;
      }
    }
    if (found == 0) {
      scan.unfollowed.push_back(tableFile + ": the keys of " + source.argument + " are no longer written as expected");
    }
  }
  return scan;
}

// ---- The packaged table

fs::path packagedTable() { return fs::path(VX_RESOURCES_DIR) / "en.lproj" / "Localizable.strings"; }

// The placeholders of a text, in order: "@" for a text, "d" for a number.
std::vector<char> placeholdersOf(const std::string& text) {
  static const std::regex placeholder(R"re(%(?:\d+\$)?(@|l{0,2}[diu]|z[du]|lu|s))re");
  std::vector<char> out;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), placeholder); it != std::sregex_iterator(); ++it) {
    const std::string kind = (*it)[1].str();
    out.push_back(kind == "@" || kind == "s" ? '@' : 'd');
  }
  return out;
}

// The lookup as the application makes it, over the packaged bundle with
// English as the fall-back.
std::shared_ptr<VXLocalizedBundleManager> packagedLookup() {
  auto manager = std::make_shared<VXLocalizedBundleManager>();
  manager->registerLocalizedBundle(vx::Bundle::bundleWithPath(VX_RESOURCES_DIR), "en");
  return manager;
}

TEST(LanguagePack, PackagedTableParsesWithEveryKeyOnceAndNoEmptyText) {
  const auto path = packagedTable();
  ASSERT_TRUE(fs::exists(path)) << path;
  auto table = vx::StringsTable::readFile(path.string());
  ASSERT_TRUE(table.ok()) << table.error().description();
  EXPECT_GT(table.value().size(), 100u);
  for (const auto& [key, value] : table.value()) {
    EXPECT_FALSE(value.asString().empty()) << key;
    EXPECT_NE(value.asString(), VXLocalizedBundleManager::kMissingMarker) << key;
  }
  // The parser keeps the last of two entries for a key; a second entry
  // would silently replace the first text.
  const std::string text = readText(path);
  const std::regex entry(R"re((?:^|\n)\s*"([^"]+)"\s*=)re");
  std::map<std::string, int> seen;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), entry); it != std::sregex_iterator(); ++it) {
    EXPECT_EQ(++seen[(*it)[1].str()], 1) << "given twice: " << (*it)[1].str();
  }
  EXPECT_EQ(seen.size(), table.value().size()) << "an entry is not on a line of its own";
}

TEST(LanguagePack, EveryKeyTheScreensLookUpHasATextWithTheRightPlaceholders) {
  const auto scan = scanSources(sourceRoot());
  for (const auto& missing : scan.unfollowed) {
    ADD_FAILURE() << missing << "\n  (a key reaches the lookup in a way this test does not follow: "
                  << "add where its keys are written to kKeySources)";
  }
  ASSERT_GT(scan.uses.size(), 150u) << "the sources were not read";

  auto lookup = packagedLookup();
  std::set<std::string> reported;
  for (const auto& use : scan.uses) {
    if (!lookup->isExistLocalized(use.key)) {
      if (reported.insert(use.key).second) ADD_FAILURE() << "no text for \"" << use.key << "\" (" << use.where << ")";
      continue;
    }
    const std::string text = lookup->localizedString(use.key);
    const auto placeholders = placeholdersOf(text);
    switch (use.use) {
      case Use::plain:
        EXPECT_TRUE(placeholders.empty()) << "\"" << use.key << "\" is shown as it is at " << use.where
                                          << ", so its placeholders would show: " << text;
        break;
      case Use::texts:
        EXPECT_EQ(placeholders, std::vector<char>(use.arguments, '@'))
            << "\"" << use.key << "\" is filled with " << use.arguments << " text(s) at " << use.where << ": " << text;
        break;
      case Use::number:
        EXPECT_EQ(placeholders.size(), 1u)
            << "\"" << use.key << "\" is filled with one number at " << use.where << ": " << text;
        break;
    }
  }
}

// ---- The launched application

// What a person would see as a key rather than a text.
bool looksLikeAKey(const std::string& text) {
  static const std::regex key("^[a-z][a-z0-9]*(_[a-z0-9]+)+$");
  return std::regex_match(text, key);
}

// Launches the application from the packaged bundle, walks from the main
// login page through the consent alert to the password login page, and
// ends the process: 0 when no page showed a key, 1 when one did (the keys
// are written to standard error), 2 when a page did not come.
[[noreturn]] void launchAndReadTheLoginPages() {
  auto sandbox = std::make_unique<vx::TemporarySandbox>();
  vx::Clock::setShared(std::make_shared<vx::ManualClock>());
  vx::DispatchQueue::setRunAllOnMainForTesting(true);
  vx::Bundle::setMainBundlePath(VX_RESOURCES_DIR);
  const bool launched = vx::registerUIClasses().ok() && vxRegisterBuildModules().ok() && vxPrepareApplication().ok() &&
                        vx::Application::shared()->launch();
  vx::TestDriver driver;
  driver.runUntilIdle();

  int status = launched ? 0 : 2;
  auto read = [&](const char* page) {
    for (const auto& text : driver.visibleTexts()) {
      if (!looksLikeAKey(text)) continue;
      std::fprintf(stderr, "%s shows the key \"%s\"\n", page, text.c_str());
      if (status == 0) status = 1;
    }
  };
  auto step = [&](const char* what, bool done) {
    if (done || status == 2) return done;
    std::fprintf(stderr, "%s did not work; the screen:\n%s\n", what, driver.screenText().c_str());
    status = 2;
    return false;
  };

  if (launched) {
    driver.wait(1.5);  // the account buttons come in after the page appears
    read("the main login page");
    if (step("tapping start_login", driver.tap("start_login").ok())) {
      read("the consent alert");
      if (step("tapping privacy_agree", driver.tap("privacy_agree").ok())) {
        driver.wait(1.0);
        if (step("opening the password login page", driver.findById("login_account") != nullptr)) {
          read("the password login page");
        }
      }
    }
  } else {
    std::fprintf(stderr, "the application did not launch\n");
  }
  std::fflush(stderr);
  sandbox.reset();
  // The application stays up to the end; its objects are not torn down
  // with the process's static objects.
  std::_Exit(status);
}

TEST(LanguagePackOnScreen, LoginPagesShowTextsNotKeys) {
  // The application launches once per process, and the other tests of this
  // program may already have launched it: this one runs in a process of its own.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(launchAndReadTheLoginPages(), ::testing::ExitedWithCode(0), "");
}

}  // namespace language_pack_tests
