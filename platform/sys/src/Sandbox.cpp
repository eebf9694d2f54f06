#include "vx/sys/Sandbox.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <cerrno>
#include <mutex>
#include <system_error>

#include "vx/sys/FileUtil.h"

namespace vx {
namespace {

// Never destroyed: the root is read and reset by objects that are
// themselves destroyed at exit (a temporary sandbox held by a static, a
// logger flushing its files), in no order relative to this file's statics.
std::mutex& rootMutex() {
  static std::mutex* const m = new std::mutex();
  return *m;
}

std::filesystem::path& rootSlot() {
  static std::filesystem::path* const root = new std::filesystem::path();
  return *root;
}

std::filesystem::path below(const char* relative) {
  auto root = Sandbox::root();
  return root.empty() ? root : root / relative;
}

}  // namespace

Status Sandbox::setRoot(const std::filesystem::path& root) {
  std::error_code ec;
  auto absolute = std::filesystem::absolute(root, ec);
  if (ec || root.empty()) return posixError(ec ? ec.value() : EINVAL, "sandbox root", root);
  for (const char* sub : {"Documents", "Library/Caches", "Library/Preferences", "tmp"}) {
    if (auto created = createPrivateFolders(absolute / sub); !created) return created.error();
  }
  // A sandbox made before its folders were private has them 0755; they are
  // the system's own, so they are narrowed whenever the root is set.
  for (const char* sub : {"Documents", "Library", "Library/Caches", "Library/Preferences", "tmp"}) {
    if (::chmod((absolute / sub).c_str(), kPrivateFolderMode) != 0) return posixError(errno, "chmod", absolute / sub);
  }
  std::lock_guard lock(rootMutex());
  rootSlot() = absolute.lexically_normal();
  return okStatus();
}

void Sandbox::clearRoot() {
  std::lock_guard lock(rootMutex());
  rootSlot().clear();
}

std::filesystem::path Sandbox::root() {
  std::lock_guard lock(rootMutex());
  return rootSlot();
}

std::filesystem::path Sandbox::documents() { return below("Documents"); }
std::filesystem::path Sandbox::library() { return below("Library"); }
std::filesystem::path Sandbox::caches() { return below("Library/Caches"); }
std::filesystem::path Sandbox::preferences() { return below("Library/Preferences"); }
std::filesystem::path Sandbox::tmp() { return below("tmp"); }

TemporarySandbox::TemporarySandbox() : previous_(Sandbox::root()) {
  std::string pattern = (std::filesystem::temp_directory_path() / "vx-sandbox-XXXXXX").string();
  // Without a folder the root is cleared (stores then work in memory), so a
  // test never writes into the previous root.
  if (::mkdtemp(pattern.data()) == nullptr) {
    Sandbox::clearRoot();
    return;
  }
  root_ = pattern;
  if (!Sandbox::setRoot(root_)) {
    Sandbox::clearRoot();
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
    root_.clear();
  }
}

TemporarySandbox::~TemporarySandbox() {
  if (previous_.empty()) {
    Sandbox::clearRoot();
  } else {
    (void)Sandbox::setRoot(previous_);
  }
  if (!root_.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
}

}  // namespace vx
