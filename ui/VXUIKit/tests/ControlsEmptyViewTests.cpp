#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "UIKitFixture.h"
#include "VXUIKit/VXEmptyView.h"
#include "VXUIKit/VXViewCategories.h"
#include "VXUIKit/VXViewGeometry.h"
#include "vx/ui/Button.h"
#include "vx/ui/Image.h"
#include "vx/ui/ImageView.h"
#include "vx/ui/Label.h"
#include "vx/ui/TestDriver.h"
#include "vx/ui/Window.h"

namespace controls_empty_view_test {

class EmptyViewLayoutTest : public uikit_test::UIKitTest {
 protected:
  void SetUp() override {
    UIKitTest::SetUp();
    window_ = makeWindow();
    host_ = std::make_shared<vx::View>(vx::Rect{0, 0, 375, 600});
    window_->addSubview(host_);
  }
  // Hands the view to the host and shows it as a screen does.
  void show(const std::shared_ptr<VXEmptyView>& empty, bool animated = false) {
    setVx_emptyView(*host_, empty);
    vx_showEmptyView(*host_, animated);
    drain();
  }
  std::shared_ptr<vx::Window> window_;
  std::shared_ptr<vx::View> host_;
};

TEST_F(EmptyViewLayoutTest, TitleOnlyStandsAtFourNinthsOfTheHost) {
  auto empty = std::make_shared<VXEmptyView>();
  empty->setTitle("No devices");
  show(empty);
  vx::TestDriver driver(window_);
  EXPECT_TRUE(driver.isShowing("No devices"));
  ASSERT_TRUE(empty->titleLabel());
  EXPECT_EQ(empty->titleLabel()->frame().origin.y, 14);
  EXPECT_EQ(empty->frame().size.height, 14 + empty->titleLabel()->frame().size.height);
  EXPECT_NEAR(vx_centerY(*empty), 600.0 * 4 / 9, 1e-9);
  EXPECT_EQ(empty->frame().size.width, 375);
  EXPECT_DOUBLE_EQ(vx_centerX(*empty->titleLabel()), 375.0 / 2);
  EXPECT_FALSE(empty->imageView()->superview()) << "no picture, no picture view";
  EXPECT_EQ(empty->titleLabel()->font(), vx::Font::systemFont(13));
  EXPECT_EQ(empty->titleLabel()->textColor(), vx::Color::fromRGB255(163, 163, 170));
}

TEST_F(EmptyViewLayoutTest, PictureTitleAndSubtitleStackWithTheirOffsets) {
  auto empty = std::make_shared<VXEmptyView>();
  empty->setImage(vx::Image::withColor(vx::Color::red(), {120, 100}));
  empty->setImageViewSize({80, 80});
  empty->setImageOffset({10, 5});
  empty->setTitle("Nothing yet");
  empty->setSubtitle("Add a device to start");
  empty->setSubtitleOffset({0, 8});
  show(empty);
  vx::TestDriver driver(window_);
  EXPECT_TRUE(driver.isShowing("Nothing yet"));
  EXPECT_TRUE(driver.isShowing("Add a device to start"));
  EXPECT_EQ(empty->imageView()->frame(), (vx::Rect{375.0 / 2 + 10 - 40, 5, 80, 80}));
  EXPECT_EQ(empty->titleLabel()->frame().origin.y, 85 + 14);
  EXPECT_DOUBLE_EQ(empty->subtitleLabel()->frame().origin.y, vx_bottom(*empty->titleLabel()) + 8);
  EXPECT_DOUBLE_EQ(empty->frame().size.height, vx_bottom(*empty->subtitleLabel()));

  // Colours given after the first layout leave the existing label alone.
  empty->setTitleColor(vx::Color::blue());
  // An empty title drops the title line: the subtitle follows the picture.
  empty->setTitle(std::string());
  empty->vx_emptyViewShouldLayout();
  EXPECT_FALSE(empty->titleLabel()->superview());
  EXPECT_NE(empty->titleLabel()->textColor(), vx::Color::blue());
  EXPECT_EQ(empty->subtitleLabel()->frame().origin.y, 85 + 8);
  EXPECT_FALSE(driver.isShowing("Nothing yet"));

  // Without picture the picture's own size would have been used.
  empty->setImageViewSize({0, 0});
  empty->vx_emptyViewShouldLayout();
  EXPECT_EQ(empty->imageView()->frame().size, (vx::Size{120, 100}));
}

TEST_F(EmptyViewLayoutTest, ActionRowIsBuiltDroppedAndBuiltAgain) {
  auto small = std::make_shared<vx::Button>(vx::Rect{0, 0, 60, 30});
  small->setTitle(std::string("Retry"));
  auto tall = std::make_shared<vx::Button>(vx::Rect{0, 0, 80, 44});
  tall->setTitle(std::string("Add"));
  auto empty = std::make_shared<VXEmptyView>();
  empty->setTitle("Offline");
  empty->setActionArr(std::vector<std::shared_ptr<vx::View>>{small, tall});
  empty->setActionButtonSpace(10);
  show(empty);
  auto row = empty->actionContainer();
  ASSERT_TRUE(row);
  EXPECT_EQ(small->frame(), (vx::Rect{0, 7, 60, 30})) << "shares the middle line of the tallest";
  EXPECT_EQ(tall->frame(), (vx::Rect{70, 0, 80, 44}));
  EXPECT_EQ(row->frame().size, (vx::Size{150, 44}));
  EXPECT_DOUBLE_EQ(vx_centerX(*row), 375.0 / 2);
  EXPECT_DOUBLE_EQ(row->frame().origin.y, vx_bottom(*empty->titleLabel()) + 14);
  EXPECT_DOUBLE_EQ(empty->frame().size.height, vx_bottom(*row));

  vx::TestDriver driver(window_);
  int taps = 0;
  tall->addAction([&](vx::Control&) { ++taps; }, vx::ControlEvent::touchUpInside);
  ASSERT_TRUE(driver.tap("Add").ok());
  EXPECT_EQ(taps, 1);

  empty->setActionArr(std::nullopt);
  empty->vx_emptyViewShouldLayout();
  EXPECT_FALSE(empty->actionContainer());
  EXPECT_FALSE(row->superview());
  EXPECT_FALSE(driver.isShowing("Retry"));
  empty->setActionArr(std::vector<std::shared_ptr<vx::View>>{small});
  empty->vx_emptyViewShouldLayout();
  ASSERT_TRUE(empty->actionContainer());
  EXPECT_NE(empty->actionContainer(), row) << "a new container";
  EXPECT_TRUE(driver.isShowing("Retry"));
}

TEST_F(EmptyViewLayoutTest, FadesOutHiddenAndBackIn) {
  auto empty = std::make_shared<VXEmptyView>();
  empty->setTitle("No scenes");
  show(empty, true);
  EXPECT_TRUE(empty->isShowing());
  EXPECT_EQ(empty->alpha(), 1);
  vx_hideEmptyView(*host_, true);
  drain();
  EXPECT_FALSE(empty->isShowing());
  EXPECT_TRUE(empty->isHidden()) << "hidden as well as transparent";
  EXPECT_EQ(empty->alpha(), 0);
  vx_showEmptyView(*host_, true);
  drain();
  EXPECT_FALSE(empty->isHidden());
  EXPECT_EQ(empty->alpha(), 1);
  vx::TestDriver driver(window_);
  EXPECT_TRUE(driver.isShowing("No scenes"));

  bool finished = false;
  EXPECT_TRUE(empty->vx_emptyViewHideAnimation([&] { finished = true; }));
  drain();
  EXPECT_TRUE(finished);
}

}  // namespace controls_empty_view_test
