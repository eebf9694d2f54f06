#include <gtest/gtest.h>

#include "ListsTestSupport.h"
#include "vx/runtime/Class.h"
#include "vx/ui/CollectionView.h"
#include "vx/ui/RefreshControl.h"
#include "vx/ui/TableView.h"

namespace vx {
namespace {

using testing::ListsTest;

class ListClassesTest : public ListsTest {};

TEST_F(ListClassesTest, CellsRegisteredByClassNameAreMadeByTheRegistry) {
  ASSERT_TRUE(registerListClasses().ok());
  ASSERT_TRUE(registerListClasses().ok());  // again: same classes, no conflict
  for (const char* name : {"ScrollView", "TableView", "TableViewCell", "CollectionView", "CollectionViewFlowLayout",
                           "CollectionViewCell", "RefreshControl"}) {
    EXPECT_NE(ClassRegistry::shared().classNamed(name), nullptr) << name;
  }

  TableView table;
  EXPECT_FALSE(table.registerCellClass("NoSuchCell", "x"));
  EXPECT_FALSE(table.registerCellClass("ScrollView", "x"));  // not a cell
  ASSERT_TRUE(table.registerCellClass("TableViewCell", "plain"));
  auto cell = table.dequeueReusableCell("plain");
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->reuseIdentifier(), "plain");
  EXPECT_EQ(table.dequeueReusableCell("unregistered"), nullptr);
  EXPECT_NE(table.dequeueReusableCell("unregistered", {0, 0}), nullptr);

  CollectionView collection;
  ASSERT_TRUE(collection.registerCellClass("CollectionViewCell", "item"));
  EXPECT_EQ(collection.dequeueReusableCell("item", {0, 0})->reuseIdentifier(), "item");
}

}  // namespace
}  // namespace vx
