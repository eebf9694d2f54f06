// Values associated with an object (strong, weak, keyed by address) and the
// hooks that run when it is destroyed.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "vx/runtime/Object.h"
#include "vx/runtime/Proxy.h"

namespace {

const char kFirstKey = 0;
const char kSecondKey = 0;

// Tells when it is destroyed.
class Watched : public vx::Object {
 public:
  explicit Watched(std::vector<std::string>* log, std::string name) : log_(log), name_(std::move(name)) {}
  ~Watched() override { log_->push_back("released " + name_); }

 private:
  std::vector<std::string>* log_;
  std::string name_;
};

TEST(AssociationTest, StrongValuesAreKeptPerKeyAddress) {
  vx::Object owner;
  owner.setAssociated(&kFirstKey, vx::Value("one"));
  owner.setAssociated(&kSecondKey, vx::Value(2));
  EXPECT_EQ(owner.associated(&kFirstKey), vx::Value("one"));
  EXPECT_EQ(owner.associated(&kSecondKey), vx::Value(2));

  // Equal text at another address is another key.
  static const char textA[] = "key";
  static const char textB[] = "key";
  owner.setAssociated(textA, vx::Value(true));
  EXPECT_EQ(owner.associated(textA), vx::Value(true));
  EXPECT_TRUE(owner.associated(textB).isNull());

  // Null value removes; null key is ignored.
  owner.setAssociated(&kFirstKey, vx::Value());
  EXPECT_TRUE(owner.associated(&kFirstKey).isNull());
  owner.setAssociated(nullptr, vx::Value(1));
  EXPECT_TRUE(owner.associated(nullptr).isNull());
}

TEST(AssociationTest, StrongValueKeepsAnObjectAliveUntilReplaced) {
  std::vector<std::string> log;
  vx::Object owner;
  auto value = std::make_shared<Watched>(&log, "a");
  std::weak_ptr<Watched> weak = value;
  owner.setAssociated(&kFirstKey, vx::Value(value));
  value.reset();
  EXPECT_FALSE(weak.expired());
  EXPECT_EQ(owner.associatedObject<Watched>(&kFirstKey), weak.lock());
  owner.setAssociated(&kFirstKey, vx::Value("replacement"));
  EXPECT_TRUE(weak.expired());
  EXPECT_EQ(log, std::vector<std::string>{"released a"});
}

TEST(AssociationTest, WeakValueAnswersAProxyWhoseTargetGoesAway) {
  vx::Object owner;
  std::vector<std::string> log;
  auto value = std::make_shared<Watched>(&log, "w");
  owner.setWeakAssociated(&kFirstKey, value);

  auto proxy = owner.associatedObject<vx::WeakProxy>(&kFirstKey);
  ASSERT_TRUE(proxy);
  EXPECT_EQ(proxy->target(), value);
  value.reset();  // the association did not keep it
  EXPECT_EQ(log, std::vector<std::string>{"released w"});
  EXPECT_EQ(owner.associatedObject<vx::WeakProxy>(&kFirstKey)->target(), nullptr);
}

TEST(AssociationTest, RemoveAllClearsEveryKey) {
  std::vector<std::string> log;
  vx::Object owner;
  owner.setAssociated(&kFirstKey, vx::Value(std::make_shared<Watched>(&log, "a")));
  owner.setAssociated(&kSecondKey, vx::Value("b"));
  owner.removeAllAssociated();
  EXPECT_TRUE(owner.associated(&kFirstKey).isNull());
  EXPECT_TRUE(owner.associated(&kSecondKey).isNull());
  EXPECT_EQ(log, std::vector<std::string>{"released a"});
}

TEST(AssociationTest, CopiesDoNotShareAssociations) {
  vx::Object original;
  original.setAssociated(&kFirstKey, vx::Value(1));
  vx::Object copy(original);
  EXPECT_TRUE(copy.associated(&kFirstKey).isNull());
  copy.setAssociated(&kFirstKey, vx::Value(2));
  EXPECT_EQ(original.associated(&kFirstKey), vx::Value(1));
}

TEST(DestroyHookTest, HooksRunInOrderBeforeAssociationsAreReleased) {
  std::vector<std::string> log;
  {
    auto owner = std::make_shared<vx::Object>();
    owner->setAssociated(&kFirstKey, vx::Value(std::make_shared<Watched>(&log, "value")));
    owner->addDestroyHook([&] { log.push_back("hook 1"); });
    vx::DestroyHookId removed = owner->addDestroyHook([&] { log.push_back("removed hook"); });
    owner->addDestroyHook([&] { log.push_back("hook 2"); });
    owner->removeDestroyHook(removed);
    owner->removeDestroyHook(removed);  // twice is harmless
    EXPECT_TRUE(log.empty());
  }
  EXPECT_EQ(log, (std::vector<std::string>{"hook 1", "hook 2", "released value"}));
}

// A watcher held as an associated value: its destructor is the classic way to
// learn that the owner went away, and it may still read the owner's table.
class OwnerReader : public vx::Object {
 public:
  OwnerReader(vx::Object* owner, std::vector<std::string>* log) : owner_(owner), log_(log) {}
  ~OwnerReader() override {
    log_->push_back(owner_->associated(&kSecondKey).isNull() ? "owner table empty" : "owner table present");
  }

 private:
  vx::Object* owner_;
  std::vector<std::string>* log_;
};

TEST(DestroyHookTest, HookAddedByAHookAndReleasedValuesMayTouchTheOwner) {
  std::vector<std::string> log;
  {
    auto owner = std::make_shared<vx::Object>();
    vx::Object* raw = owner.get();
    owner->addDestroyHook([&log, raw] {
      log.push_back("first");
      raw->addDestroyHook([&log] { log.push_back("added late"); });
    });
    owner->setAssociated(&kFirstKey, vx::Value(std::make_shared<OwnerReader>(raw, &log)));
  }
  EXPECT_EQ(log, (std::vector<std::string>{"first", "added late", "owner table empty"}));
}

TEST(AssociationTest, ConcurrentWritersOnOneObject) {
  vx::Object owner;
  static const char keys[4] = {};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&owner, t] {
      for (int i = 0; i < 1000; ++i) {
        owner.setAssociated(&keys[t], vx::Value(i));
        (void)owner.associated(&keys[(t + 1) % 4]);
      }
    });
  }
  for (auto& thread : threads) thread.join();
  for (int t = 0; t < 4; ++t) EXPECT_EQ(owner.associated(&keys[t]), vx::Value(999));
}

}  // namespace
