#include <gtest/gtest.h>

#include "VXFoundationKit_iOS/VXObjectRuntime.h"
#include "VXFoundationKit_iOS/VXWeakProxy.h"
#include "vx/runtime/Message.h"
#include "vx/sys/Clock.h"
#include "vx/sys/RunLoop.h"

namespace {

class Counter : public vx::Object {
  VX_DECLARE_CLASS(Counter, vx::Object)
 public:
  static void defineClass(vx::ClassBuilder<Counter>& c) {
    c.method("run", [](Counter& self, const vx::Array& args) -> vx::Value {
      self.runs.push_back(self.clockNow());
      self.args.push_back(args.empty() ? vx::Value() : args[0]);
      return vx::Value();
    });
    c.method("join:with:and:", [](Counter&, const vx::Array& args) -> vx::Value {
      std::string out;
      for (const auto& a : args) out += a.asString();
      return out;
    });
    c.method("answer", [](Counter&, const vx::Array&) -> vx::Value { return 42; });
    c.method("greet", [](Counter&, const vx::Array&) -> vx::Value { return "base"; });
    c.method("other", [](Counter&, const vx::Array&) -> vx::Value { return "other"; });
    c.property("level", &Counter::level);
  }
  double clockNow() const { return vx::toSeconds(vx::Clock::shared()->now().time_since_epoch()); }
  std::vector<double> runs;
  vx::Array args;
  vx::Value level;
};

class SubCounter : public Counter {
  VX_DECLARE_CLASS(SubCounter, Counter)
 public:
  static void defineClass(vx::ClassBuilder<SubCounter>&) {}
};

class ThrottleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    clock = std::make_shared<vx::ManualClock>();
    vx::Clock::setShared(clock);
  }
  void TearDown() override { vx::Clock::setShared(nullptr); }
  double now() const { return vx::toSeconds(clock->now().time_since_epoch()); }
  void advance(double seconds) { vx::RunLoop::main().advance(vx::durationFromSeconds(seconds)); }
  std::shared_ptr<vx::ManualClock> clock;
};


TEST(VXObjectRuntime, AssociationsKeyedByIdentity) {
  auto object = std::make_shared<Counter>();
  static const std::string kKey = "key";
  const std::string sameText = "key";
  vx_setAssociate(*object, vx::Value(7), kKey);
  EXPECT_EQ(vx_getAssociateWithStringKey(*object, kKey).asInt(), 7);
  EXPECT_TRUE(vx_getAssociateWithStringKey(*object, sameText).isNull());
  vx_setAssociate(*object, vx::Value(1), static_cast<const void*>(nullptr));  // ignored
  EXPECT_TRUE(vx_getAssociateWithKey(*object, nullptr).isNull());
  vx_setAssociate(*object, vx::Value(), kKey);
  EXPECT_TRUE(vx_getAssociateWithStringKey(*object, kKey).isNull());

  static const char kWeak = 0;
  auto value = std::make_shared<Counter>();
  vx_setWeakAssociate(*object, value, &kWeak);
  auto proxy = vx_getAssociateWithKey(*object, &kWeak).asObjectOf<VXWeakProxy>();
  ASSERT_TRUE(proxy);
  EXPECT_EQ(proxy->target(), value);
  value.reset();
  proxy = vx_getAssociateWithKey(*object, &kWeak).asObjectOf<VXWeakProxy>();
  ASSERT_TRUE(proxy);
  EXPECT_EQ(proxy->target(), nullptr);
  vx_removeAllAssociate(*object);
  EXPECT_TRUE(vx_getAssociateWithKey(*object, &kWeak).isNull());
  EXPECT_EQ(vx_className(*object), "Counter");
  EXPECT_EQ(vx_superClass(SubCounter::staticClass()), &Counter::staticClass());
}

TEST(VXObjectRuntime, DeepCopy) {
  vx::Value original = vx::Value::dict({{"a", "x"}, {"n", 2}, {"list", vx::Value::array({1, 2.5})}});
  auto copy = vx_deepCopy(original);
  ASSERT_TRUE(copy);
  EXPECT_EQ(*copy, original);
  EXPECT_FALSE(vx_deepCopy(vx::Value(std::make_shared<Counter>())));
}

TEST(VXObjectRuntime, SwizzleOnSubclassLeavesSuperclass) {
  EXPECT_FALSE(vx_swizzleInstanceMethod(SubCounter::staticClass(), vx::sel("greet"), vx::sel("missing")));
  ASSERT_TRUE(vx_swizzleInstanceMethod(SubCounter::staticClass(), vx::sel("greet"), vx::sel("other")));
  auto sub = std::make_shared<SubCounter>();
  auto base = std::make_shared<Counter>();
  EXPECT_EQ(vx::send(sub, "greet").asString(), "other");
  EXPECT_EQ(vx::send(sub, "other").asString(), "base");
  EXPECT_EQ(vx::send(base, "greet").asString(), "base");
  EXPECT_TRUE(vx_swizzleAddMethod(SubCounter::staticClass(), vx::sel("answer2"), Counter::staticClass(), vx::sel("answer")));
  EXPECT_EQ(vx::send(sub, "answer2").asInt(), 42);
}

TEST(VXObjectRuntime, PerformSelectorOrdersArgumentsByKey) {
  auto object = std::make_shared<Counter>();
  EXPECT_EQ(vx_performSelector(*object, vx::sel("join:with:and:"), {{2, "c"}, {0, "a"}, {1, "b"}}).asString(), "abc");
  EXPECT_EQ(vx_performSelector(*object, vx::sel("join:with:and:"), {{9, "y"}, {5, "x"}}).asString(), "xy");
  EXPECT_EQ(vx_performSelector(*object, vx::sel("answer")).asInt(), 42);
  EXPECT_TRUE(vx_performSelector(*object, vx::sel("run")).isNull());
  try {
    vx_performSelector(*object, vx::sel("nothing"));
    FAIL() << "no exception";
  } catch (const VXSelectorNotFound& e) {
    EXPECT_STREQ(e.name(), "selector not found");
    EXPECT_STREQ(e.what(), "-[Counter nothing]:unrecognized selector sent to instance");
  }
}

TEST(VXObjectRuntime, BlockObservation) {
  auto object = std::make_shared<Counter>();
  std::vector<std::pair<vx::Value, vx::Value>> seen;
  vx_addObserverBlockForKeyPath(*object, "level", {});  // ignored
  vx_addObserverBlockForKeyPath(*object, "level", [&](vx::Object&, const vx::Value& o, const vx::Value& n) {
    seen.emplace_back(o, n);
  });
  object->setValueForKey("level", vx::Value(3));
  object->setValueForKey("level", vx::Value());  // the JSON null arrives as null
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].second.asInt(), 3);
  EXPECT_TRUE(seen[1].second.isNull());
  vx_removeObserverBlockForKeyPath(*object, "level");
  vx_removeObserverBlockForKeyPath(*object, "level");
  object->setValueForKey("level", vx::Value(4));
  EXPECT_EQ(seen.size(), 2u);
}

TEST_F(ThrottleTest, ThrottleRunsAtOnceThenDefers) {
  auto object = std::make_shared<Counter>();
  double start = now();
  vx_throttle(object, vx::sel("run"), std::nullopt, 1.0);
  ASSERT_EQ(object->runs.size(), 1u);
  advance(0.1);
  vx_throttle(object, vx::sel("run"), vx::Value("x"), 1.0);
  EXPECT_EQ(object->runs.size(), 1u);
  advance(0.95);
  EXPECT_EQ(object->runs.size(), 1u);
  advance(0.1);
  ASSERT_EQ(object->runs.size(), 2u);
  EXPECT_NEAR(object->runs[1] - start, 1.1, 1e-6);
  EXPECT_EQ(object->args[1].asString(), "x");
  advance(0.85);  // 2 s after the first call
  vx_throttle(object, vx::sel("run"), std::nullopt, 1.0);
  EXPECT_EQ(object->runs.size(), 3u);
}

TEST_F(ThrottleTest, DebounceRunsOnceAfterTheLastCall) {
  auto object = std::make_shared<Counter>();
  double start = now();
  for (int i = 0; i < 5; ++i) {
    vx_debounce(object, vx::sel("run"), std::nullopt, 0.5);
    advance(0.1);
  }
  advance(1.0);
  ASSERT_EQ(object->runs.size(), 1u);
  EXPECT_NEAR(object->runs[0] - start, 0.4 + 0.5, 1e-6);

  // The receiver is held weakly: nothing runs once it has gone.
  auto gone = std::make_shared<Counter>();
  std::weak_ptr<Counter> watch = gone;
  vx_debounce(gone, vx::sel("run"), std::nullopt, 0.5);
  gone.reset();
  EXPECT_TRUE(watch.expired());
  advance(1.0);
}

}  // namespace
