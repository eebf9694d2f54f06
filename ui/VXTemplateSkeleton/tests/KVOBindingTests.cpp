// One-way key-value bindings: values flow from an observed key path to a
// target's key or a command, until unbound or until the observed object goes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "VXTemplateSkeleton/VXKVOBinding.h"

namespace kvo_binding_test {

class KvoModel : public vx::Object {
  VX_DECLARE_CLASS(KvoModel, vx::Object)

 public:
  static void defineClass(vx::ClassBuilder<KvoModel>& c) {
    c.property("detail", &KvoModel::detail, &KvoModel::setDetail);
  }
  vx::Value detail() const { return detail_; }
  void setDetail(vx::Value value) { setObserved("detail", detail_, std::move(value)); }

 private:
  vx::Value detail_;
};

// A label-like target that counts the writes it receives.
class KvoLabel : public vx::Object {
  VX_DECLARE_CLASS(KvoLabel, vx::Object)

 public:
  static void defineClass(vx::ClassBuilder<KvoLabel>& c) { c.property("text", &KvoLabel::text, &KvoLabel::setText); }
  vx::Value text() const { return text_; }
  void setText(vx::Value value) {
    ++writes;
    text_ = std::move(value);
  }
  int writes = 0;

 private:
  vx::Value text_;
};

class KVOBinding : public ::testing::Test {
 protected:
  void SetUp() override { center().resetForTesting(); }
  void TearDown() override { center().resetForTesting(); }
  static VXKVOObserverCenter& center() { return VXKVOObserverCenter::shareInstance(); }

  std::shared_ptr<KvoModel> model_ = std::make_shared<KvoModel>();
  std::shared_ptr<KvoLabel> label_ = std::make_shared<KvoLabel>();
};

TEST_F(KVOBinding, TargetKeyFollowsFromTheNextChangeOn) {
  model_->setDetail("before");
  vx_rac_addObserver(model_, "detail", label_, "text");
  EXPECT_TRUE(label_->text().isNull()) << "the current value is not copied";
  model_->setDetail("Online");
  EXPECT_EQ(label_->text(), vx::Value("Online"));
  model_->setDetail(vx::Value());
  EXPECT_TRUE(label_->text().isNull()) << "an emptied value clears the target";
}

TEST_F(KVOBinding, BindingTwiceLeavesOneAndOneUnbindEndsTheObservation) {
  const auto key = vxKVOBindingKey(*model_, "detail");
  vx_rac_addObserver(model_, "detail", label_, "text");
  vx_rac_addObserver(model_, "detail", label_, "text");
  auto command = vxKVOCommand([](const vx::Value&) {});
  vx_rac_addObserver(model_, "detail", command);
  vx_rac_addObserver(model_, "detail", command);
  EXPECT_TRUE(center().isUseForObserverKey(key));

  vx_rac_removeObserve(model_, "detail", label_, "text");
  EXPECT_TRUE(center().isUseForObserverKey(key));
  vx_rac_removeObserve(model_, "detail", command);
  EXPECT_FALSE(center().isAddObserverForKey(key));
  EXPECT_EQ(center().observedKeyCount(), 0u);
  model_->setDetail("ignored");
  EXPECT_TRUE(label_->text().isNull());

  // The watcher stays and serves the next binding.
  auto watcher = vxKVOWatcher(*model_, "detail");
  ASSERT_NE(watcher, nullptr);
  vx_rac_addObserver(model_, "detail", label_, "text");
  EXPECT_EQ(vxKVOWatcher(*model_, "detail"), watcher);
  model_->setDetail("again");
  EXPECT_EQ(label_->text(), vx::Value("again"));
}

TEST_F(KVOBinding, ReleasedTargetIsInertAndNotMatchedByANewOne) {
  const auto key = vxKVOBindingKey(*model_, "detail");
  vx_rac_addObserver(model_, "detail", label_, "text");
  label_.reset();
  model_->setDetail("nobody hears");

  auto fresh = std::make_shared<KvoLabel>();
  vx_rac_removeObserve(model_, "detail", fresh, "text");
  EXPECT_TRUE(center().isUseForObserverKey(key)) << "the stale item stays until the key is dropped";
  EXPECT_EQ(fresh->writes, 0);
}

TEST_F(KVOBinding, ReleasingTheObservedObjectDropsEveryBindingOfItsKeyPath) {
  auto other = std::make_shared<KvoLabel>();
  int calls = 0;
  auto command = vxKVOCommand([&](const vx::Value&) { ++calls; });
  const auto key = vxKVOBindingKey(*model_, "detail");
  vx_rac_addObserver(model_, "detail", label_, "text");
  vx_rac_addObserver(model_, "detail", other, "text");
  vx_rac_addObserver(model_, "detail", command);
  model_.reset();
  EXPECT_FALSE(center().isAddObserverForKey(key));
  EXPECT_EQ(center().observedKeyCount(), 0u);
  EXPECT_EQ(calls, 0);
}

TEST_F(KVOBinding, CommandsHearEveryChangeTargetsOnlyNewValues) {
  std::vector<vx::Value> heard;
  auto command = vxKVOCommand([&](const vx::Value& value) { heard.push_back(value); });
  vx_rac_addObserver(model_, "detail", label_, "text");
  vx_rac_addObserver(model_, "detail", command);
  model_->setDetail("same");
  model_->setDetail("same");
  model_->setDetail(vx::Value());
  EXPECT_EQ(label_->writes, 2) << "an equal value is not written again";
  EXPECT_THAT(heard, ::testing::ElementsAre(vx::Value("same"), vx::Value("same"), vx::Value()));
}

TEST_F(KVOBinding, MirroredBindingsDoNotLoop) {
  auto mirror = std::make_shared<KvoModel>();
  vx_rac_addObserver(model_, "detail", mirror, "detail");
  vx_rac_addObserver(mirror, "detail", model_, "detail");
  model_->setDetail("ping");
  EXPECT_EQ(mirror->detail(), vx::Value("ping"));
  mirror->setDetail("pong");
  EXPECT_EQ(model_->detail(), vx::Value("pong"));
}

TEST_F(KVOBinding, BindingAddedDuringDeliveryCountsFromTheNextChange) {
  std::vector<vx::Value> late;
  auto lateCommand = vxKVOCommand([&](const vx::Value& value) { late.push_back(value); });
  auto adder = vxKVOCommand([&](const vx::Value&) { vx_rac_addObserver(model_, "detail", lateCommand); });
  vx_rac_addObserver(model_, "detail", adder);
  model_->setDetail("first");
  EXPECT_TRUE(late.empty());
  model_->setDetail("second");
  EXPECT_THAT(late, ::testing::ElementsAre(vx::Value("second")));
}

TEST_F(KVOBinding, CallsWithoutObservedObjectOrDestinationDoNothing) {
  vx_rac_addObserver(nullptr, "detail", label_, "text");
  vx_rac_addObserver(model_, "detail", nullptr, "text");
  vx_rac_addObserver(model_, "detail", VXKVOCommand());
  vx_rac_removeObserve(nullptr, "detail", VXKVOCommand());
  EXPECT_EQ(center().observedKeyCount(), 0u);
  EXPECT_EQ(vxKVOWatcher(*model_, "detail"), nullptr);
}

TEST(KVOInvokeItem, MatchingRule) {
  auto a = std::make_shared<KvoLabel>();
  auto b = std::make_shared<KvoLabel>();
  auto command = vxKVOCommand([](const vx::Value&) {});
  auto sameBody = vxKVOCommand([](const vx::Value&) {});
  struct Case {
    const char* name;
    VXKVOInvokeItem left;
    VXKVOInvokeItem right;
    bool matches;
  } cases[] = {
      {"same target and key", {a, "text"}, {a, "text"}, true},
      {"other key", {a, "text"}, {a, "title"}, false},
      {"other target", {a, "text"}, {b, "text"}, false},
      {"same command", VXKVOInvokeItem(command), VXKVOInvokeItem(command), true},
      {"another command", VXKVOInvokeItem(command), VXKVOInvokeItem(sameBody), false},
      {"target against command", {a, "text"}, VXKVOInvokeItem(command), false},
  };
  for (const auto& c : cases) EXPECT_EQ(c.left.matches(c.right), c.matches) << c.name;
}

}  // namespace kvo_binding_test
