#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "VXBlockKit/VXArrayBlocks.h"
#include "VXBlockKit/VXAssociatedValues.h"
#include "VXBlockKit/VXControlBlocks.h"

namespace {

using vx::Array;
using vx::Value;

TEST(ArrayBlocks, EachVisitsInOrderAndSelectKeepsOrder) {
  const Array items{1, "two", 3.5, Value()};
  std::vector<Value> seen;
  bk_each(items, [&](const Value& v) { seen.push_back(v); });
  EXPECT_EQ(seen, items);

  EXPECT_EQ(bk_select(Array{1, 2, 3, 4, 5}, [](const Value& v) { return v.asInt() % 2 == 1; }), (Array{1, 3, 5}));
  EXPECT_TRUE(bk_select(items, [](const Value&) { return false; }).empty());
  // Empty blocks do nothing and select nothing.
  bk_each(items, nullptr);
  EXPECT_TRUE(bk_select(items, nullptr).empty());
}

TEST(ArrayBlocks, MapKeepsOneResultPerElementWithNullForNothing) {
  Array mapped = bk_map(Array{"a", "b", "c"}, [](const Value& v) {
    return v.asString() == "b" ? Value() : Value(v.asString() + "!");
  });
  ASSERT_EQ(mapped.size(), 3u);
  EXPECT_EQ(mapped[0], Value("a!"));
  EXPECT_TRUE(mapped[1].isNull());
  EXPECT_EQ(mapped[2], Value("c!"));
  EXPECT_EQ(bk_map(Array{1, 2}, nullptr), (Array{Value(), Value()}));
}

const char kKeyA = 0;
const char kKeyB = 0;

TEST(AssociatedValues, ObjectAndClassHoldersKeepValuesPerKey) {
  auto holder = std::make_shared<vx::Object>();
  const auto& cls = VXControlEventHandler::staticClass();
  struct Holder {
    const char* name;
    std::function<void(Value, const void*)> set;
    std::function<Value(const void*)> get;
  };
  const std::vector<Holder> holders{
      {"object", [&](Value v, const void* k) { bk_associateValue(*holder, std::move(v), k); },
       [&](const void* k) { return bk_associatedValueForKey(*holder, k); }},
      {"class", [&](Value v, const void* k) { bk_associateValue(cls, std::move(v), k); },
       [&](const void* k) { return bk_associatedValueForKey(cls, k); }},
  };
  for (const auto& h : holders) {
    SCOPED_TRACE(h.name);
    EXPECT_TRUE(h.get(&kKeyA).isNull());
    h.set("first", &kKeyA);
    h.set(7, &kKeyB);
    EXPECT_EQ(h.get(&kKeyA), Value("first"));
    EXPECT_EQ(h.get(&kKeyB), Value(7));
    h.set("second", &kKeyA);  // replaces
    EXPECT_EQ(h.get(&kKeyA), Value("second"));
    h.set(Value(), &kKeyA);  // null removes
    EXPECT_TRUE(h.get(&kKeyA).isNull());
    h.set(Value(), &kKeyB);
  }
  // The class form belongs to that class alone.
  bk_associateValue(cls, "mine", &kKeyA);
  EXPECT_TRUE(bk_associatedValueForKey(vx::Object::staticClass(), &kKeyA).isNull());
  bk_associateValue(cls, Value(), &kKeyA);
}

TEST(AssociatedValues, CopyFormKeepsACopyOfCopyableObjectsAndSharesOthers) {
  auto holder = std::make_shared<vx::Object>();
  int runs = 0;
  auto handler = VXControlEventHandler::initWithHandler([&](vx::Object&) { ++runs; }, vx::ControlEvent::touchDown);
  bk_associateCopyOfValue(*holder, handler, &kKeyA);
  auto copy = bk_associatedValueForKey(*holder, &kKeyA).asObjectOf<VXControlEventHandler>();
  ASSERT_TRUE(copy);
  EXPECT_NE(copy, handler);
  EXPECT_EQ(copy->controlEvents(), vx::ControlEvent::touchDown);
  copy->invoke(*holder);
  EXPECT_EQ(runs, 1);

  auto plain = std::make_shared<vx::Object>();
  bk_associateCopyOfValue(*holder, plain, &kKeyB);
  EXPECT_EQ(bk_associatedValueForKey(*holder, &kKeyB).asObject(), plain);

  // Containers are values: changing the original leaves the kept copy.
  Value list = Value::array({1, 2});
  bk_associateCopyOfValue(VXControlEventHandler::staticClass(), list, &kKeyB);
  list.push_back(3);
  EXPECT_EQ(bk_associatedValueForKey(VXControlEventHandler::staticClass(), &kKeyB).size(), 2u);
  bk_associateValue(VXControlEventHandler::staticClass(), Value(), &kKeyB);
}

}  // namespace
