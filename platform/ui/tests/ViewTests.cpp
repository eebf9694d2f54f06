#include <gtest/gtest.h>

#include "vx/sys/RunLoop.h"
#include "vx/ui/View.h"
#include "vx/ui/Window.h"

namespace vx {
namespace {

TEST(ViewTree, SubviewsAreOwnedAndBackPointerCleared) {
  auto parent = std::make_shared<View>(Rect{0, 0, 100, 100});
  auto child = std::make_shared<View>(Rect{10, 10, 20, 20});
  parent->addSubview(child);
  EXPECT_EQ(child->superview(), parent.get());
  parent.reset();
  EXPECT_EQ(child->superview(), nullptr);
}

}  // namespace
}  // namespace vx
