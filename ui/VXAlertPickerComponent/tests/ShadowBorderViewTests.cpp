#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "VXAlertPickerComponent/VXShadowBorderView.h"
#include "vx/ui/Image.h"
#include "vx/ui/Renderer.h"
#include "vx/ui/Window.h"

namespace shadow_border_test {

struct Look {
  std::optional<vx::Color> stroke;
  double strokeWidth = 0;
  std::optional<vx::Color> shadow;
  double blur = 0;
  vx::Point offset;
};

vx::ImageRef render(const Look& look, const vx::Color* under = nullptr) {
  auto holder = std::make_shared<vx::View>(vx::Rect{0, 0, 300, 200});
  if (under) holder->setBackgroundColor(*under);
  auto view = std::make_shared<VXShadowBorderView>(vx::Rect{0, 0, 300, 200});
  view->setCornerRadius(14);
  view->setStrokeColor(look.stroke);
  view->setStrokeWidth(look.strokeWidth);
  view->setShadowColor(look.shadow);
  view->setShadowBlur(look.blur);
  view->setShadowOffset(look.offset);
  holder->addSubview(view);
  vx::RenderOptions options;
  options.scale = 1;
  return vx::renderView(*holder, options);
}

bool fullyClear(const vx::Image& image) {
  for (int y = 0; y < image.pixelHeight(); ++y) {
    for (int x = 0; x < image.pixelWidth(); ++x) {
      if (image.pixelAt(x, y).a != 0) return false;
    }
  }
  return true;
}

TEST(ShadowBorderViewTest, StartsClearAndIgnoresTouches) {
  VXShadowBorderView view;
  EXPECT_EQ(view.backgroundColor(), vx::Color::clear());
  EXPECT_FALSE(view.isUserInteractionEnabled());
  EXPECT_EQ(view.strokeColor(), std::nullopt);
  EXPECT_EQ(view.shadowColor(), std::nullopt);
  EXPECT_DOUBLE_EQ(view.shadowBlur(), 0);
  view.setShadowOffset({3, 4});
  EXPECT_EQ(view.shadowOffset(), (vx::Point{3, 4}));
}

TEST(ShadowBorderViewTest, LooksThatCastNoShadowDrawNothing) {
  const vx::Color grey = vx::Color::gray();
  const std::vector<std::pair<const char*, Look>> cases = {
      {"nothing set", {}},
      {"stroke without blur", {grey, 1, std::nullopt, 0, {}}},
      {"blur without shadow colour", {grey, 0, std::nullopt, 10, {}}},
      {"shadow colour without blur or width", {std::nullopt, 0, grey, 0, {}}},
  };
  for (const auto& [name, look] : cases) {
    SCOPED_TRACE(name);
    auto image = render(look);
    ASSERT_TRUE(image);
    EXPECT_TRUE(fullyClear(*image));
  }
}

TEST(ShadowBorderViewTest, ShadowSurroundsAClearRoundedRectangle) {
  for (vx::Point offset : {vx::Point{0, 0}, vx::Point{0, 8}}) {
    SCOPED_TRACE(offset.y);
    auto image = render({std::nullopt, 0, vx::Color::black().withAlphaComponent(0.5), 10, offset});
    ASSERT_TRUE(image);
    // Inside the rectangle (10, 10, 280, 180): clear, up to its edges.
    for (vx::Point p : {vx::Point{150, 100}, vx::Point{11, 100}, vx::Point{150, 11}, vx::Point{280, 180}}) {
      EXPECT_EQ(image->pixelAt(static_cast<int>(p.x), static_cast<int>(p.y)).a, 0) << p.x << "," << p.y;
    }
    // Just outside every edge: shadow, the same above and below whatever
    // the offset.
    const auto left = image->pixelAt(7, 100).a, right = image->pixelAt(292, 100).a;
    const auto top = image->pixelAt(150, 7).a, bottom = image->pixelAt(150, 192).a;
    EXPECT_GT(left, 0);
    EXPECT_GT(top, 0);
    EXPECT_NEAR(left, right, 2);
    EXPECT_NEAR(top, bottom, 2);
    // Fading towards the view's edge.
    EXPECT_LT(image->pixelAt(1, 100).a, left);
    // The rounded corner leaves the rectangle's corner point outside.
    EXPECT_GT(image->pixelAt(11, 11).a, 0);
  }
}

TEST(ShadowBorderViewTest, ClearingLeavesWhatLiesUnderTheViewAlone) {
  const vx::Color white = vx::Color::white();
  auto image = render({std::nullopt, 0, vx::Color::black(), 10, {}}, &white);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->pixelAt(150, 100), (vx::PixelColor{255, 255, 255, 255}));
  EXPECT_LT(image->pixelAt(7, 100).r, 255);
}

}  // namespace shadow_border_test
