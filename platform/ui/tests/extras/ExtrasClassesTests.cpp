#include <gtest/gtest.h>

#include "ExtrasTestFixture.h"
#include "vx/runtime/Class.h"
#include "vx/ui/AlertController.h"
#include "vx/ui/GestureRecognizer.h"
#include "vx/ui/TapGestureRecognizer.h"
#include "vx/ui/WebView.h"

namespace vx::testing {
namespace {

using ExtrasClassesTest = ExtrasTest;

TEST_F(ExtrasClassesTest, ClassesAreFoundByNameAndRegisteringTwiceIsHarmless) {
  ASSERT_TRUE(registerExtrasUIClasses().ok());
  ASSERT_TRUE(registerExtrasUIClasses().ok());
  auto& registry = ClassRegistry::shared();
  for (const char* name : {"GestureRecognizer", "TapGestureRecognizer", "LongPressGestureRecognizer",
                           "PanGestureRecognizer", "ScreenEdgePanGestureRecognizer", "SwipeGestureRecognizer",
                           "DisplayLink", "ImpactFeedbackGenerator", "SelectionFeedbackGenerator",
                           "NotificationFeedbackGenerator", "WebView", "UserContentController", "AlertAction",
                           "AlertController"}) {
    EXPECT_NE(registry.classNamed(name), nullptr) << name;
  }
  EXPECT_TRUE(registry.isSubclass("ScreenEdgePanGestureRecognizer", "PanGestureRecognizer"));
  EXPECT_TRUE(registry.isSubclass("AlertController", "ViewController"));
  auto tap = std::dynamic_pointer_cast<TapGestureRecognizer>(registry.createInstance("TapGestureRecognizer"));
  ASSERT_TRUE(tap);
  EXPECT_EQ(tap->numberOfTapsRequired(), 1);
  EXPECT_TRUE(std::dynamic_pointer_cast<WebView>(registry.createInstance("WebView")));
}

TEST_F(ExtrasClassesTest, RecognizerStateAndEnabledAreKeyValueCoded) {
  auto tap = std::make_shared<TapGestureRecognizer>();
  EXPECT_EQ(tap->valueForKey("state").asInt(), static_cast<int>(GestureRecognizerState::possible));
  EXPECT_TRUE(tap->setValueForKey("enabled", Value(false)));
  EXPECT_FALSE(tap->isEnabled());
}

}  // namespace
}  // namespace vx::testing
