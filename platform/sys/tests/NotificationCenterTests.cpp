#include "vx/sys/NotificationCenter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "vx/runtime/Object.h"

namespace vx {
namespace {

struct Sender : Object {};

class NotificationCenterTest : public ::testing::Test {
 protected:
  // Registers a block that appends `label` to the call log.
  ObserverToken record(std::string name, std::string label, Value object = {}) {
    return center.addObserver(std::move(name), std::move(object), {},
                              [this, label](const Notification&) { calls.push_back(label); });
  }

  NotificationCenter center;
  std::vector<std::string> calls;
};

TEST_F(NotificationCenterTest, DeliversInRegistrationOrderAcrossNamedAndAllNameObservers) {
  auto a = record("ping", "a");
  auto all = record("", "all");
  auto b = record("ping", "b");
  auto other = record("pong", "other");

  center.post("ping");
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "all", "b"}));

  calls.clear();
  center.post("unobserved");
  EXPECT_EQ(calls, (std::vector<std::string>{"all"}));
}

TEST_F(NotificationCenterTest, PassesObjectAndUserInfo) {
  Notification seen;
  auto token = center.addObserver("n", [&](const Notification& n) { seen = n; });
  center.post("n", Value("payload"), Dictionary{{"k", 1}});
  EXPECT_EQ(seen.name, "n");
  EXPECT_EQ(seen.object, Value("payload"));
  EXPECT_EQ(seen.userInfo.at("k"), Value(1));
}

TEST_F(NotificationCenterTest, ObjectFilterMatchesOnlyThatSender) {
  auto s1 = std::make_shared<Sender>();
  auto s2 = std::make_shared<Sender>();
  auto any = record("n", "any");
  auto text = record("n", "text", Value("x"));
  auto object = record("n", "s1", Value(s1));

  struct Case {
    Value sender;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {Value(), {"any"}},
      {Value("x"), {"any", "text"}},
      {Value("y"), {"any"}},
      {Value(s1), {"any", "s1"}},
      {Value(s2), {"any"}},
  };
  for (const auto& c : cases) {
    calls.clear();
    center.post("n", c.sender);
    EXPECT_EQ(calls, c.expected) << c.sender.description();
  }
}

TEST_F(NotificationCenterTest, ObjectFilterHoldsTheSenderWeakly) {
  auto sender = std::make_shared<Sender>();
  std::weak_ptr<Sender> weak = sender;
  auto token = record("n", "filtered", Value(sender));
  sender.reset();
  EXPECT_TRUE(weak.expired());  // the filter did not keep it alive

  center.post("n");
  center.post("n", Value(std::make_shared<Sender>()));
  EXPECT_TRUE(calls.empty());
}

TEST_F(NotificationCenterTest, TokenRemovesOnDestructionAndMoves) {
  {
    auto token = record("n", "scoped");
    center.post("n");
  }
  center.post("n");
  EXPECT_EQ(calls, (std::vector<std::string>{"scoped"}));

  calls.clear();
  ObserverToken kept;
  {
    auto token = record("n", "moved");
    kept = std::move(token);
  }
  center.post("n");
  EXPECT_EQ(calls, (std::vector<std::string>{"moved"}));

  kept.remove();
  kept.remove();  // idempotent
  EXPECT_FALSE(kept.isRegistered());
  center.post("n");
  EXPECT_EQ(calls.size(), 1u);
}

TEST(NotificationCenterLifetime, TokenMayOutliveItsCenter) {
  ObserverToken token;
  {
    NotificationCenter center;
    token = center.addObserver("n", [](const Notification&) {});
  }
  token.remove();  // nothing left to remove; must not crash
  SUCCEED();
}

struct Listener {
  void onPing(const Notification& n) { received.push_back(n.name); }
  std::vector<std::string> received;
};

TEST_F(NotificationCenterTest, MemberObserverCallsItsOwnerWhileItLives) {
  auto listener = std::make_shared<Listener>();
  center.addObserver(listener, "ping", &Listener::onPing);
  center.addObserver(listener, "pong", [](Listener& self, const Notification&) { self.received.push_back("lambda"); });

  center.post("ping");
  center.post("pong");
  EXPECT_EQ(listener->received, (std::vector<std::string>{"ping", "lambda"}));
}

TEST_F(NotificationCenterTest, MemberObserverOfAGoneOwnerIsNeverCalled) {
  std::atomic<int> calls{0};
  std::weak_ptr<Listener> weak;
  {
    auto listener = std::make_shared<Listener>();
    weak = listener;
    center.addObserver(listener, "n", [&](Listener&, const Notification&) { ++calls; });
  }
  EXPECT_TRUE(weak.expired());  // the center held the owner weakly
  center.post("n");
  center.post("n");
  EXPECT_EQ(calls, 0);
}

TEST_F(NotificationCenterTest, RemovesMemberObserversByOwnerAndName) {
  auto listener = std::make_shared<Listener>();
  center.addObserver(listener, "a", &Listener::onPing);
  center.addObserver(listener, "b", &Listener::onPing);
  center.addObserver(listener, "c", &Listener::onPing);

  center.removeObserver(listener.get(), "a");
  center.post("a");
  center.post("b");
  EXPECT_EQ(listener->received, (std::vector<std::string>{"b"}));

  center.removeObserver(listener.get());
  center.post("b");
  center.post("c");
  EXPECT_EQ(listener->received, (std::vector<std::string>{"b"}));
}

// A class observing through a second base: removal with the base's `this`
// must find what was registered through the derived pointer.
struct Padding {
  virtual ~Padding() = default;
  int pad = 0;
};
struct ObserverBase {
  virtual ~ObserverBase() = default;
  void stop(NotificationCenter& center) { center.removeObserver(this); }
};
struct Derived : Padding, ObserverBase {
  int count = 0;
};

TEST_F(NotificationCenterTest, RemovalThroughABasePointerFindsTheOwner) {
  auto d = std::make_shared<Derived>();
  ASSERT_NE(static_cast<const void*>(static_cast<ObserverBase*>(d.get())), static_cast<const void*>(d.get()));
  center.addObserver(d, "n", [](Derived& self, const Notification&) { ++self.count; });
  center.post("n");
  d->stop(center);
  center.post("n");
  EXPECT_EQ(d->count, 1);
}

TEST_F(NotificationCenterTest, ExecutorReceivesTheDeliveryInsteadOfThePoster) {
  std::vector<std::function<void()>> queued;
  NotificationExecutor executor = [&](std::function<void()> task) { queued.push_back(std::move(task)); };
  Value seen;
  auto token = center.addObserver("n", {}, executor, [&](const Notification& n) { seen = n.object; });

  center.post("n", Value(7));
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_TRUE(seen.isNull());  // not yet: the executor decides when
  queued[0]();
  EXPECT_EQ(seen, Value(7));
}

TEST_F(NotificationCenterTest, QueuedDeliveryOfARemovedObserverDoesNothing) {
  std::vector<std::function<void()>> queued;
  NotificationExecutor executor = [&](std::function<void()> task) { queued.push_back(std::move(task)); };
  int calls = 0;
  auto token = center.addObserver("n", {}, executor, [&](const Notification&) { ++calls; });
  auto listener = std::make_shared<Listener>();
  center.addObserver(listener, "n", &Listener::onPing, {}, executor);

  center.post("n");
  token.remove();
  listener.reset();
  for (auto& task : queued) task();
  EXPECT_EQ(calls, 0);
}

TEST_F(NotificationCenterTest, ObserversMayChangeRegistrationsDuringDelivery) {
  ObserverToken self;
  ObserverToken later;
  ObserverToken added;
  self = center.addObserver("n", [&](const Notification&) {
    calls.push_back("self");
    self.remove();   // removing itself must not deadlock
    later.remove();  // a later observer removed mid-delivery is skipped
    added = record("n", "added");  // joins from the next post on
  });
  later = record("n", "later");

  center.post("n");
  EXPECT_EQ(calls, (std::vector<std::string>{"self"}));
  center.post("n");
  EXPECT_EQ(calls, (std::vector<std::string>{"self", "added"}));
}

TEST_F(NotificationCenterTest, ObserverMayPostAgain) {
  auto token = center.addObserver("outer", [&](const Notification&) {
    calls.push_back("outer");
    center.post("inner");
  });
  auto inner = record("inner", "inner");
  center.post("outer");
  EXPECT_EQ(calls, (std::vector<std::string>{"outer", "inner"}));
}

TEST_F(NotificationCenterTest, DeliversOnThePostingThread) {
  std::thread::id deliveredOn;
  auto token = center.addObserver("n", [&](const Notification&) { deliveredOn = std::this_thread::get_id(); });
  std::thread::id postedOn;
  std::thread poster([&] {
    postedOn = std::this_thread::get_id();
    center.post("n");
  });
  poster.join();
  EXPECT_EQ(deliveredOn, postedOn);
}

TEST_F(NotificationCenterTest, RemovalWaitsForACallInProgressOnAnotherThread) {
  std::atomic<bool> entered{false};
  std::atomic<bool> removalStarted{false};
  std::atomic<bool> finished{false};
  auto token = center.addObserver("n", [&](const Notification&) {
    entered = true;
    while (!removalStarted) std::this_thread::yield();
    // Give the remover a chance to reach its wait; correctness of the check
    // below does not depend on it.
    for (int i = 0; i < 1000; ++i) std::this_thread::yield();
    finished = true;
  });

  std::thread poster([&] { center.post("n"); });
  while (!entered) std::this_thread::yield();
  bool finishedWhenRemoved = false;
  std::thread remover([&] {
    removalStarted = true;
    token.remove();
    finishedWhenRemoved = finished;
  });
  remover.join();
  poster.join();
  EXPECT_TRUE(finishedWhenRemoved);
}

// Posting threads against a thread that keeps adding and removing
// observers; run under the sanitizers this catches races in the center.
TEST(NotificationCenterStress, ConcurrentPostsAndRegistrations) {
  NotificationCenter center;
  std::atomic<int> delivered{0};
  auto steady = center.addObserver("n", [&](const Notification&) { ++delivered; });
  std::atomic<bool> stop{false};
  std::thread churn([&] {
    while (!stop) {
      auto t = center.addObserver("n", [](const Notification&) {});
      auto owner = std::make_shared<Listener>();
      center.addObserver(owner, "n", [](Listener&, const Notification&) {});
    }
  });
  std::vector<std::thread> posters;
  for (int t = 0; t < 4; ++t) {
    posters.emplace_back([&] {
      for (int i = 0; i < 2000; ++i) center.post("n");
    });
  }
  for (auto& p : posters) p.join();
  stop = true;
  churn.join();
  EXPECT_EQ(delivered, 4 * 2000);
}

}  // namespace
}  // namespace vx
