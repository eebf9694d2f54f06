#include "vx/sys/CrossProcessNotifier.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "vx/sys/Sandbox.h"

namespace vx {
namespace {

// Collects names delivered on notifier threads and lets the test wait for
// them. The timeout only bounds a failing test; passing tests never reach it.
class Inbox {
 public:
  NotificationBlock block(std::string label) {
    return [this, label](const Notification& n) {
      std::lock_guard lock(mutex_);
      received_.push_back(label + ":" + n.name);
      changed_.notify_all();
    };
  }

  bool waitFor(const std::string& entry) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(10), [&] {
      return std::find(received_.begin(), received_.end(), entry) != received_.end();
    });
  }

  std::vector<std::string> received() {
    std::lock_guard lock(mutex_);
    return received_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> received_;
};

std::unique_ptr<CrossProcessNotifier> openNotifier() {
  auto opened = CrossProcessNotifier::openForSandbox();
  EXPECT_TRUE(opened.ok()) << (opened ? "" : opened.error().description());
  return opened ? std::move(opened).value() : nullptr;
}

class CrossProcessNotifierTest : public ::testing::Test {
 protected:
  TemporarySandbox sandbox;
  Inbox inbox;
};

TEST_F(CrossProcessNotifierTest, PostReachesEveryNotifierObservingTheName) {
  auto a = openNotifier();
  auto b = openNotifier();
  ASSERT_TRUE(a && b);
  auto ta = a->addObserver("sync", inbox.block("a"));
  auto tb = b->addObserver("sync", inbox.block("b"));
  auto other = b->addObserver("other", inbox.block("b"));

  ASSERT_TRUE(a->post("sync").ok());
  EXPECT_TRUE(inbox.waitFor("a:sync"));  // the poster's own process hears it too
  EXPECT_TRUE(inbox.waitFor("b:sync"));

  // Posts from one sender arrive in order, so once "other" has arrived at b
  // anything wrongly delivered before it would be in the inbox.
  ASSERT_TRUE(a->post("other").ok());
  EXPECT_TRUE(inbox.waitFor("b:other"));
  EXPECT_EQ(inbox.received().size(), 3u);
}

TEST_F(CrossProcessNotifierTest, RemovedObserverHearsNothingMore) {
  auto a = openNotifier();
  ASSERT_TRUE(a);
  auto removed = a->addObserver("gone", inbox.block("a"));
  auto marker = a->addObserver("marker", inbox.block("a"));
  removed.remove();

  ASSERT_TRUE(a->post("gone").ok());
  ASSERT_TRUE(a->post("marker").ok());
  EXPECT_TRUE(inbox.waitFor("a:marker"));
  EXPECT_EQ(inbox.received(), (std::vector<std::string>{"a:marker"}));
}

TEST_F(CrossProcessNotifierTest, RejectsEmptyAndOverlongNames) {
  auto a = openNotifier();
  ASSERT_TRUE(a);
  EXPECT_FALSE(a->post("").ok());
  EXPECT_FALSE(a->post(std::string(CrossProcessNotifier::kMaxNameLength + 1, 'x')).ok());
  EXPECT_TRUE(a->post(std::string(CrossProcessNotifier::kMaxNameLength, 'x')).ok());
}

TEST_F(CrossProcessNotifierTest, RemovesSocketsLeftByEndedProcessesAndItsOwnOnClose) {
  auto folder = CrossProcessNotifier::sandboxFolder();
  auto a = openNotifier();
  ASSERT_TRUE(a);

  // A socket file whose owner is gone, as after a crash.
  int fd = ::socket(AF_UNIX, SOCK_DGRAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::string stale = (folder / "dead.sock").string();
  ASSERT_LT(stale.size(), sizeof addr.sun_path);
  std::memcpy(addr.sun_path, stale.c_str(), stale.size() + 1);
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ::close(fd);

  ASSERT_TRUE(a->post("anything").ok());
  EXPECT_FALSE(std::filesystem::exists(stale));

  a.reset();
  EXPECT_TRUE(std::filesystem::is_empty(folder));
}

TEST_F(CrossProcessNotifierTest, WorksWithAFolderPathLongerThanASocketAddress) {
  auto folder = sandbox.root() / std::string(120, 'f');
  auto opened = CrossProcessNotifier::open(folder);
  ASSERT_TRUE(opened.ok()) << opened.error().description();
  auto token = opened.value()->addObserver("long", inbox.block("a"));
  ASSERT_TRUE(opened.value()->post("long").ok());
  EXPECT_TRUE(inbox.waitFor("a:long"));
}

TEST_F(CrossProcessNotifierTest, AnotherProcessReceivesAndPosts) {
  // The child is forked before this process starts any thread.
  int toChild[2];
  ASSERT_EQ(::pipe(toChild), 0);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(toChild[1]);
    auto opened = CrossProcessNotifier::openForSandbox();
    if (!opened) ::_exit(2);
    Inbox childInbox;
    auto token = opened.value()->addObserver("to-child", childInbox.block("child"));
    char go = 0;
    if (::read(toChild[0], &go, 1) != 1) ::_exit(3);  // the parent is listening now
    if (!opened.value()->post("to-parent")) ::_exit(4);
    int code = childInbox.waitFor("child:to-child") ? 0 : 5;
    opened.value().reset();  // removes its socket before leaving
    ::_exit(code);
  }
  ::close(toChild[0]);

  auto parent = openNotifier();
  ASSERT_TRUE(parent);
  auto token = parent->addObserver("to-parent", inbox.block("parent"));
  ASSERT_EQ(::write(toChild[1], "g", 1), 1);
  ::close(toChild[1]);
  EXPECT_TRUE(inbox.waitFor("parent:to-parent"));
  // The child opened its notifier before being told to go, so it hears this.
  ASSERT_TRUE(parent->post("to-child").ok());

  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace vx
