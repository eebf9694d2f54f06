#pragma once
// Named notifications between processes of the same sandbox root: a post
// reaches every notifier (in this process and in others) that listens in the
// same folder and has an observer for that name. A notification carries its
// name only.
//
// Each notifier binds a Unix datagram socket in the folder (by default
// "tmp/vx-notify" of the sandbox, created with mode 0700) and runs one
// thread that receives. post() sends the name to every socket in the folder
// without blocking; a socket whose owner died is removed on the way, and a
// receiver whose queue is full misses that post. Delivery is asynchronous,
// on the notifier's thread (or through the observer's executor), also for
// observers in the posting process.
//
// Any process of the user that can write to the folder can post; names are
// signals, not trusted data.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "vx/runtime/Result.h"
#include "vx/sys/NotificationCenter.h"

namespace vx {

class CrossProcessNotifier {
  struct Passkey {};

 public:
  // The longest name a notification may have, in bytes.
  static constexpr std::size_t kMaxNameLength = 1024;

  // The folder notifiers of the current sandbox use.
  static std::filesystem::path sandboxFolder();

  // Starts listening in `folder` (created when missing).
  static Result<std::unique_ptr<CrossProcessNotifier>> open(const std::filesystem::path& folder);
  // Starts listening in sandboxFolder().
  static Result<std::unique_ptr<CrossProcessNotifier>> openForSandbox() { return open(sandboxFolder()); }

  // Stops the thread and removes this notifier's socket.
  ~CrossProcessNotifier();
  CrossProcessNotifier(const CrossProcessNotifier&) = delete;
  CrossProcessNotifier& operator=(const CrossProcessNotifier&) = delete;

  // Observers receive a Notification with the name and no object or
  // userInfo. The token's guarantees are those of NotificationCenter.
  [[nodiscard]] ObserverToken addObserver(std::string name, NotificationBlock block,
                                          NotificationExecutor executor = {});

  // Sends `name` to every notifier in the folder. Fails for an empty or too
  // long name, or when the folder cannot be read.
  Status post(std::string_view name);

  struct Impl;
  CrossProcessNotifier(Passkey, std::unique_ptr<Impl> impl);

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace vx
