#include <gtest/gtest.h>

#include <thread>

#include "vx/ui/Color.h"
#include "vx/ui/TraitCollection.h"

namespace vx {
namespace {

TraitCollection withStyle(UserInterfaceStyle style) {
  TraitCollection t = TraitCollection::phoneDefault();
  t.userInterfaceStyle = style;
  return t;
}

// Black in light appearance, white in dark.
Color lightDark() {
  return Color::dynamic([](const TraitCollection& t) {
    return t.userInterfaceStyle == UserInterfaceStyle::dark ? Color::white() : Color::black();
  });
}

// Tests that change the process-wide traits put the default back.
class ColorTest : public ::testing::Test {
 protected:
  void TearDown() override { TraitCollection::setCurrent(TraitCollection::phoneDefault()); }
};

TEST_F(ColorTest, Construction) {
  struct Case {
    const char* name;
    Color color;
    Color::Components expected;
  };
  const Case cases[] = {
      {"255 ints", Color::fromRGB255(255, 128, 0), {1, 128 / 255.0, 0, 1}},
      {"ints clamp", Color::fromRGB255(300, -5, 51, 0.5), {1, 0, 0.2, 0.5}},
      {"alpha clamps", Color::rgba(0.2, 0.4, 0.6, 1.5), {0.2, 0.4, 0.6, 1}},
      {"alpha below 0", Color::rgba(0.2, 0.4, 0.6, -1), {0.2, 0.4, 0.6, 0}},
      {"white level", Color::fromWhite(0.8, 0.3), {0.8, 0.8, 0.8, 0.3}},
      {"default is clear", Color(), {0, 0, 0, 0}},
      {"clear", Color::clear(), {0, 0, 0, 0}},
      {"orange", Color::orange(), {1, 0.5, 0, 1}},
      {"hsb red", Color::fromHSB(0, 1, 1), {1, 0, 0, 1}},
      {"hsb hue 1 wraps to red", Color::fromHSB(1, 1, 1), {1, 0, 0, 1}},
      {"hsb blue", Color::fromHSB(2.0 / 3, 1, 0.5), {0, 0, 0.5, 1}},
      {"with alpha", Color::red().withAlphaComponent(0.25), {1, 0, 0, 0.25}},
  };
  for (const Case& c : cases) {
    const auto got = c.color.components();
    EXPECT_DOUBLE_EQ(got.red, c.expected.red) << c.name;
    EXPECT_DOUBLE_EQ(got.green, c.expected.green) << c.name;
    EXPECT_DOUBLE_EQ(got.blue, c.expected.blue) << c.name;
    EXPECT_DOUBLE_EQ(got.alpha, c.expected.alpha) << c.name;
  }
}

TEST_F(ColorTest, HueSaturationBrightness) {
  struct Case {
    const char* name;
    Color color;
    double hue, saturation, brightness;
  };
  const Case cases[] = {
      {"white", Color::white(), 0, 0, 1},
      {"light grey", Color::fromWhite(0.8), 0, 0, 0.8},
      {"black", Color::black(), 0, 0, 0},
      {"brand orange FF5A28", Color::fromRGB255(0xFF, 0x5A, 0x28), 14.0 / 360, 1 - 0x28 / 255.0, 1},
      {"blue", Color::blue(), 2.0 / 3, 1, 1},
      {"magenta", Color::magenta(), 5.0 / 6, 1, 1},
  };
  for (const Case& c : cases) {
    const auto hsb = c.color.hsba();
    EXPECT_NEAR(hsb.hue, c.hue, 1e-3) << c.name;
    EXPECT_NEAR(hsb.saturation, c.saturation, 1e-9) << c.name;
    EXPECT_NEAR(hsb.brightness, c.brightness, 1e-9) << c.name;
  }
  // Round trip through the model.
  const auto h = Color::fromRGB255(0x33, 0x99, 0x66).hsba();
  EXPECT_TRUE(Color::fromHSB(h.hue, h.saturation, h.brightness).components().green > 0.59);
}

TEST_F(ColorTest, DynamicColourFollowsTraits) {
  const Color c = lightDark();
  EXPECT_TRUE(c.isDynamic());
  EXPECT_EQ(c.resolvedColor(withStyle(UserInterfaceStyle::dark)), Color::white());
  EXPECT_EQ(c.resolvedColor(withStyle(UserInterfaceStyle::light)), Color::black());
  EXPECT_FALSE(c.resolvedColor(withStyle(UserInterfaceStyle::dark)).isDynamic());

  // A plain colour resolves to itself under any traits.
  EXPECT_EQ(Color::red().resolvedColor(withStyle(UserInterfaceStyle::dark)), Color::red());
}

TEST_F(ColorTest, ResolvingWithoutTraitsUsesTheCurrentOnes) {
  const Color c = lightDark();
  EXPECT_EQ(c.components().red, 0);  // the process starts light
  TraitCollection::setCurrent(withStyle(UserInterfaceStyle::dark));
  EXPECT_EQ(c.components().red, 1);
  EXPECT_EQ(c.resolvedColor(), Color::white());

  // performAsCurrent overrides for its body only, and nests.
  TraitCollection::performAsCurrent(withStyle(UserInterfaceStyle::light), [&] {
    EXPECT_EQ(c.components().red, 0);
    TraitCollection::performAsCurrent(withStyle(UserInterfaceStyle::dark), [&] { EXPECT_EQ(c.components().red, 1); });
    EXPECT_EQ(c.components().red, 0);
  });
  EXPECT_EQ(c.components().red, 1);
}

TEST_F(ColorTest, PerformAsCurrentStaysOnItsThread) {
  const Color c = lightDark();
  double seenElsewhere = -1;
  TraitCollection::performAsCurrent(withStyle(UserInterfaceStyle::dark), [&] {
    std::thread other([&] { seenElsewhere = c.components().red; });
    other.join();
  });
  EXPECT_EQ(seenElsewhere, 0);  // the other thread saw the process-wide light traits
}

TEST_F(ColorTest, NestedAndRunawayProviders) {
  // A provider may answer with another dynamic colour; it is resolved too.
  const Color inner = lightDark();
  const Color outer = Color::dynamic([inner](const TraitCollection&) { return inner; });
  EXPECT_EQ(outer.resolvedColor(withStyle(UserInterfaceStyle::dark)), Color::white());

  // A provider that keeps answering dynamic colours ends in clear.
  std::function<Color(const TraitCollection&)> forever;
  forever = [&forever](const TraitCollection&) { return Color::dynamic(forever); };
  EXPECT_EQ(Color::dynamic(forever).resolvedColor(TraitCollection::phoneDefault()), Color::clear());

  EXPECT_EQ(Color::dynamic(nullptr).resolvedColor(TraitCollection::phoneDefault()), Color::clear());
}

TEST_F(ColorTest, AlphaOfADynamicColourStaysDynamic) {
  const Color faded = lightDark().withAlphaComponent(0.2);
  EXPECT_TRUE(faded.isDynamic());
  EXPECT_EQ(faded.resolvedColor(withStyle(UserInterfaceStyle::dark)), Color::rgba(1, 1, 1, 0.2));
  EXPECT_EQ(faded.resolvedColor(withStyle(UserInterfaceStyle::light)), Color::rgba(0, 0, 0, 0.2));
}

TEST_F(ColorTest, Equality) {
  EXPECT_EQ(Color::fromRGB255(255, 0, 0), Color::red());
  EXPECT_NE(Color::red(), Color::red().withAlphaComponent(0.5));

  // Dynamic colours are equal when they are copies of the same colour.
  const Color a = lightDark();
  const Color copy = a;
  EXPECT_EQ(a, copy);
  EXPECT_NE(a, lightDark());
  EXPECT_NE(a, Color::black());
  EXPECT_NE(Color::black(), a);
}

TEST_F(ColorTest, Description) {
  EXPECT_EQ(Color::rgba(1, 0.5, 0, 1).description(), "rgba(1, 0.5, 0, 1)");
  EXPECT_EQ(lightDark().description(), "dynamic(rgba(0, 0, 0, 1))");
}

}  // namespace
}  // namespace vx
