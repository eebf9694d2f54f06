// Key-value coding through property tables and key-value observing with old
// and new values.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vx/runtime/Class.h"

namespace {

class KvOperation : public vx::Object {
  VX_DECLARE_CLASS(KvOperation, vx::Object)
 public:
  static void defineClass(vx::ClassBuilder<KvOperation>& c) {
    c.property("isFinished", &KvOperation::isFinished)
        .property("isExecuting", &KvOperation::isExecuting)
        .property("title", &KvOperation::title, &KvOperation::setTitle)
        .property("detail", &KvOperation::detail_)
        .property("child", &KvOperation::child_)
        .property("info", &KvOperation::info_);
  }

  bool isFinished() const { return finished_; }
  bool isExecuting() const { return executing_; }
  std::string title() const { return title_; }
  // A typed setter announces its own change.
  void setTitle(std::string title) { setObserved("title", title_, std::move(title)); }

  // Two flags changed as one step, as an operation finishing does.
  void finish() {
    changeValues({"isExecuting", "isFinished"}, [this] {
      executing_ = false;
      finished_ = true;
    });
  }
  void start() { setObserved("isExecuting", executing_, true); }

  vx::Value detail_;
  std::shared_ptr<KvOperation> child_;
  vx::Value info_;

 private:
  bool finished_ = false;
  bool executing_ = false;
  std::string title_;
};

// A bag that accepts any key, as option objects do.
class KvBag : public vx::Object {
  VX_DECLARE_CLASS(KvBag, vx::Object)
 protected:
  vx::Value valueForUndefinedKey(std::string_view key) const override { return values_[key]; }
  bool setValueForUndefinedKey(std::string_view key, const vx::Value& value) override {
    values_.set(std::string(key), value);
    return true;
  }

 private:
  vx::Value values_;
};

struct Change {
  std::string key;
  vx::Value oldValue;
  vx::Value newValue;
  bool operator==(const Change&) const = default;
};

class KeyValueTest : public ::testing::Test {
 protected:
  vx::KeyValueObserver recorder(std::string key) {
    return [this, key](vx::Object&, const vx::Value& o, const vx::Value& n) { changes.push_back({key, o, n}); };
  }
  std::vector<Change> changes;
};

TEST_F(KeyValueTest, ReadsAndWritesThroughTheTable) {
  KvOperation op;
  EXPECT_EQ(op.valueForKey("isFinished"), vx::Value(false));
  EXPECT_TRUE(op.setValueForKey("title", vx::Value("t")));
  EXPECT_EQ(op.title(), "t");
  EXPECT_TRUE(op.setValueForKey("detail", vx::Value(3)));
  EXPECT_EQ(op.detail_, vx::Value(3));

  // Read-only and unknown keys are refused; unknown keys read as null.
  EXPECT_FALSE(op.setValueForKey("isFinished", vx::Value(true)));
  EXPECT_FALSE(op.setValueForKey("nothing", vx::Value(1)));
  EXPECT_TRUE(op.valueForKey("nothing").isNull());
}

TEST_F(KeyValueTest, KeyPathsGoThroughObjectsAndDictionaries) {
  KvOperation op;
  op.child_ = std::make_shared<KvOperation>();
  op.child_->setTitle("child title");
  op.info_ = vx::Value::dict({{"geo", vx::Value::dict({{"lat", 1.5}})}});

  EXPECT_EQ(op.valueForKeyPath("child.title"), vx::Value("child title"));
  EXPECT_EQ(op.valueForKeyPath("info.geo.lat"), vx::Value(1.5));
  EXPECT_TRUE(op.valueForKeyPath("info.geo.missing").isNull());
  EXPECT_TRUE(op.valueForKeyPath("title.length").isNull());  // text has no keys

  EXPECT_TRUE(op.setValueForKeyPath("child.title", vx::Value("renamed")));
  EXPECT_EQ(op.child_->title(), "renamed");
  EXPECT_FALSE(op.setValueForKeyPath("info.geo", vx::Value(1)));  // dictionaries are values
}

TEST_F(KeyValueTest, UndefinedKeysCanBeServedByTheClass) {
  KvBag bag;
  EXPECT_TRUE(bag.setValueForKey("anything", vx::Value(5)));
  EXPECT_EQ(bag.valueForKey("anything"), vx::Value(5));
}

TEST_F(KeyValueTest, ObserversGetOldAndNewValues) {
  KvOperation op;
  op.observe("title", recorder("title"));
  op.setTitle("a");
  op.setTitle("b");
  op.setTitle("b");  // every assignment is announced, equal or not
  EXPECT_EQ(changes, (std::vector<Change>{{"title", "", "a"}, {"title", "a", "b"}, {"title", "b", "b"}}));
}

TEST_F(KeyValueTest, NullIsPassedAsNull) {
  KvOperation op;
  op.detail_ = vx::Value("x");
  op.observe("detail", recorder("detail"));
  op.setValueForKey("detail", vx::Value());
  op.setValueForKey("detail", vx::Value(1));
  EXPECT_EQ(changes, (std::vector<Change>{{"detail", "x", vx::Value()}, {"detail", vx::Value(), 1}}));
}

TEST_F(KeyValueTest, GroupedChangesAnnounceWillInOrderAndDidInReverse) {
  KvOperation op;
  op.start();
  op.observe("isExecuting", recorder("isExecuting"));
  op.observe("isFinished", recorder("isFinished"));
  op.finish();
  EXPECT_EQ(changes, (std::vector<Change>{{"isFinished", false, true}, {"isExecuting", true, false}}));
}

TEST_F(KeyValueTest, RemovingTwiceAndAfterTheObjectIsGoneIsSafe) {
  vx::ObservationToken token;
  {
    KvOperation op;
    token = op.observe("title", recorder("title"));
    EXPECT_TRUE(token.isActive());
    token.remove();
    token.remove();
    EXPECT_FALSE(token.isActive());
    op.setTitle("unseen");
    op.removeObservers("title");
    op.removeObservers("title");
    token = op.observe("title", recorder("title"));
  }
  EXPECT_FALSE(token.isActive());
  token.remove();  // the object has gone
  EXPECT_TRUE(changes.empty());
}

TEST_F(KeyValueTest, RemoveObserversByKeyPathKeepsOthers) {
  KvOperation op;
  op.observe("title", recorder("first"));
  op.observe("title", recorder("second"));
  op.observe("detail", recorder("detail"));
  op.removeObservers("title");
  op.setTitle("x");
  op.setValueForKey("detail", vx::Value(1));
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].key, "detail");
}

TEST_F(KeyValueTest, OwnerRegistersOncePerKeyPath) {
  KvOperation op;
  static const char owner = 0;
  auto first = op.observe("title", recorder("owned"), &owner);
  auto second = op.observe("title", recorder("duplicate"), &owner);
  op.setTitle("x");
  EXPECT_EQ(changes, (std::vector<Change>{{"owned", "", "x"}}));

  second.remove();  // the same registration as the first
  EXPECT_FALSE(first.isActive());
  op.observe("title", recorder("again"), &owner);
  op.removeObserver(&owner, "title");
  op.setTitle("y");
  EXPECT_EQ(changes.size(), 1u);
}

TEST_F(KeyValueTest, DottedPathIsReportedWhenItsFirstKeyChanges) {
  KvOperation op;
  auto first = std::make_shared<KvOperation>();
  first->setTitle("one");
  auto second = std::make_shared<KvOperation>();
  second->setTitle("two");
  op.child_ = first;
  op.observe("child.title", recorder("child.title"));
  op.setValueForKey("child", vx::Value(second));
  EXPECT_EQ(changes, (std::vector<Change>{{"child.title", "one", "two"}}));
}

TEST_F(KeyValueTest, ObserverAddedBetweenWillAndDidWaitsForTheNextChange) {
  KvOperation op;
  op.willChangeValueForKey("title");
  op.observe("title", recorder("late"));
  op.didChangeValueForKey("title");
  EXPECT_TRUE(changes.empty());
  op.setTitle("now");
  EXPECT_EQ(changes.size(), 1u);
}

TEST_F(KeyValueTest, ObserverMayRemoveItselfWhileBeingCalled) {
  KvOperation op;
  vx::ObservationToken token;
  int calls = 0;
  token = op.observe("title", [&](vx::Object&, const vx::Value&, const vx::Value&) {
    ++calls;
    token.remove();
  });
  op.setTitle("a");
  op.setTitle("b");
  EXPECT_EQ(calls, 1);
}

TEST_F(KeyValueTest, EmptyKeyPathOrObserverIsIgnored) {
  KvOperation op;
  EXPECT_FALSE(op.observe("", recorder("x")).isActive());
  EXPECT_FALSE(op.observe("title", nullptr).isActive());
}

}  // namespace
