#include <gtest/gtest.h>

#include "VXFoundationKit_iOS/VXLocalizedCollation.h"
#include "VXFoundationKit_iOS/VXStringHelpers.h"
#include "vx/sys/Locale.h"

TEST(VXLocalizedCollation, GroupsAndSortsBySection) {
  vx::Locale::setCurrent(vx::Locale("en_US"));
  VXLocalizedCollation collation(vx::Array{"Bob", "alice", "Ann"});
  ASSERT_TRUE(collation.collationTitles());
  EXPECT_EQ(*collation.collationTitles(), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(collation.collationResult()->at("A"), (vx::Array{"alice", "Ann"}));
  EXPECT_EQ(vx_collationIndex("bob"), "B");

  // Values that give no text stop the grouping.
  VXLocalizedCollation stopped(vx::Array{"a", 5});
  EXPECT_FALSE(stopped.collationTitles());
  EXPECT_FALSE(stopped.collationResult());

  VXLocalizedCollation byName(vx::Array{vx::Value::dict({{"name", "Zed"}})}, [](const vx::Value& v) {
    return std::optional<std::string>(v["name"].asString());
  });
  EXPECT_EQ(*byName.collationTitles(), (std::vector<std::string>{"Z"}));
  vx::Locale::setCurrent(std::nullopt);
}
