#include <gtest/gtest.h>

#include "VXOEMConfig_iOS/VXThemeColorConfig.h"

namespace {

class ThemeColorConfigTest : public ::testing::Test {
 protected:
  void SetUp() override { VXThemeColorConfig::resetForTesting(); }
  void TearDown() override { VXThemeColorConfig::resetForTesting(); }
};

TEST_F(ThemeColorConfigTest, BuiltInSetsDifferInBackgroundsAndAlphas) {
  auto normal = VXThemeColorConfig::defaultNormal();
  auto black = VXThemeColorConfig::defaultBlack();
  EXPECT_EQ(normal->B(1), "#F8F8F8");
  EXPECT_EQ(black->B(1), "#000000");
  for (int k = 2; k <= 5; ++k) {
    EXPECT_EQ(normal->B(k), "#FFFFFF");
    EXPECT_EQ(black->B(k), "#1A1A1A");
  }
  const char* mains[] = {"#FF5A28", "#FF4444", "#00CC99", "#1989FA", "#FF5A28"};
  for (int k = 1; k <= 5; ++k) {
    EXPECT_EQ(normal->M(k), mains[k - 1]);
    EXPECT_EQ(black->M(k), mains[k - 1]);
  }
  const double normalN[] = {0.9, 0.7, 0.5, 0.3, 0.7, 0.2, 0.1, 0.4};
  const double blackN[] = {1, 0.7, 0.5, 0.3, 0.7, 0.2, 0.1, 0.7};
  for (int k = 1; k <= 8; ++k) {
    EXPECT_DOUBLE_EQ(normal->N(k), normalN[k - 1]) << k;
    EXPECT_DOUBLE_EQ(black->N(k), blackN[k - 1]) << k;
  }
}

TEST_F(ThemeColorConfigTest, OnlyM1GivenKeepsEverythingElseBuiltIn) {
  VXThemeColorConfig::configWithJson(vx::Value::dict({{"colors", vx::Value::dict({{"M1", "#123456"}})}}).asDictionary());
  VXThemeColorSet expected = *VXThemeColorConfig::defaultNormal();
  expected.setM(1, "#123456");
  EXPECT_EQ(*VXThemeColorConfig::configNormal(), expected);
  EXPECT_EQ(VXThemeColorConfig::configNormal()->M(5), "#FF5A28");
  EXPECT_EQ(*VXThemeColorConfig::configBlack(), *VXThemeColorConfig::defaultBlack());
  // A copy, so changing the dark set leaves the built-in one alone.
  EXPECT_NE(VXThemeColorConfig::configBlack(), VXThemeColorConfig::defaultBlack());
}

TEST_F(ThemeColorConfigTest, DarkSetFromItsOwnDataWithBuiltInFallback) {
  VXThemeColorConfig::configWithJson(
      vx::Value::dict({{"black_theme", vx::Value::dict({{"colors", vx::Dictionary{}},
                                                        {"color_alpha", vx::Value::dict({{"N1", 0.55}, {"N8", "0.25"}})}})}})
          .asDictionary());
  auto black = VXThemeColorConfig::configBlack();
  EXPECT_EQ(black->B(1), "#000000");
  EXPECT_EQ(black->M(1), "#FF5A28");
  EXPECT_DOUBLE_EQ(black->N(1), 0.55);
  EXPECT_DOUBLE_EQ(black->N(8), 0.25);  // a number given as text
  EXPECT_DOUBLE_EQ(black->N(2), 0.7);
}

TEST_F(ThemeColorConfigTest, NonObjectSectionsCountAsEmpty) {
  VXThemeColorConfig::configWithJson(
      vx::Value::dict({{"colors", "red"}, {"color_alpha", 3}, {"black_theme", vx::Value::array({1})}}).asDictionary());
  EXPECT_EQ(*VXThemeColorConfig::configNormal(), *VXThemeColorConfig::defaultNormal());
  EXPECT_EQ(*VXThemeColorConfig::configBlack(), *VXThemeColorConfig::defaultBlack());
}

TEST_F(ThemeColorConfigTest, CopiesAreIndependent) {
  auto original = VXThemeColorConfig::defaultNormal()->copy();
  auto copy = original->copy();
  copy->setM(1, "#000000");
  EXPECT_EQ(original->M(1), "#FF5A28");
  EXPECT_EQ(copy->M(1), "#000000");
}

TEST_F(ThemeColorConfigTest, CurrentSetDefaultsToTheProductNormalSet) {
  EXPECT_EQ(VXThemeColorConfig::currentColorTheme(), VXThemeColorConfig::configNormal());
  VXThemeColorConfig::setCurrentColorTheme(VXThemeColorConfig::configBlack());
  EXPECT_EQ(VXThemeColorConfig::currentColorTheme(), VXThemeColorConfig::configBlack());
}

}  // namespace
