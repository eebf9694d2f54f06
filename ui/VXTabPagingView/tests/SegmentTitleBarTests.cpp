#include <gtest/gtest.h>

#include "VXTabPagingView/VXSegmentTitleBar.h"
#include "vx/sys/Clock.h"
#include "vx/sys/RunLoop.h"
#include "vx/ui/Animation.h"
#include "vx/ui/Font.h"
#include "vx/ui/Screen.h"
#include "vx/ui/TestDriver.h"
#include "vx/ui/ViewController.h"
#include "vx/ui/Window.h"

namespace segment_bar_test {

vx::Color hex(std::uint32_t value) {
  return vx::Color::fromRGB255(static_cast<int>((value >> 16) & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                               static_cast<int>(value & 0xFF));
}

class SegmentTitleBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vx::Clock::setShared(std::make_shared<vx::ManualClock>());
    vx::Window::resetForTesting();
    vx::Animation::resetForTesting();
    vx::RunLoop::main().resetForTesting();
    vx::Screen::main()->resetToDefaults();
  }
  void TearDown() override {
    vx::RunLoop::main().runUntilIdle();
    vx::Window::resetForTesting();
    vx::Animation::resetForTesting();
    vx::RunLoop::main().resetForTesting();
    vx::Clock::setShared(nullptr);
  }
  // The bar on a shown screen, 100 points from the top.
  void show(const std::shared_ptr<VXSegmentTitleBar>& bar) {
    screen = std::make_shared<vx::ViewController>();
    window = std::make_shared<vx::Window>();
    window->setRootViewController(screen);
    window->makeKeyAndVisible();
    vx::Rect frame = bar->frame();
    frame.origin.y = 100;
    bar->setFrame(frame);
    screen->view()->addSubview(bar);
    driver.runUntilIdle();
  }
  // A person's tap on the segment.
  vx::Status tapSegment(VXSegmentTitleBar& bar, std::size_t index) {
    auto& control = *bar.segmentControl();
    const vx::Rect segment = control.segmentFrames().at(index);
    const vx::Point centre = control.convertPointTo({segment.midX(), segment.midY()}, nullptr);
    return driver.tapAt(centre);
  }

  std::shared_ptr<vx::ViewController> screen;
  std::shared_ptr<vx::Window> window;
  vx::TestDriver driver;
};

TEST_F(SegmentTitleBarTest, BarFillsTheScreenWidthAndSetsTheControlUp) {
  const double width = vx::Screen::main()->bounds().width();
  auto bar = VXSegmentTitleBar::initWithTitles({"All", "Living room", "Kitchen"}, nullptr);
  EXPECT_EQ(bar->frame(), (vx::Rect{0, 0, width, 52}));
  auto& control = *bar->segmentControl();
  EXPECT_EQ(control.frame(), (vx::Rect{0, 0, width, 52}));
  EXPECT_EQ(control.titles(), (std::vector<std::string>{"All", "Living room", "Kitchen"}));
  EXPECT_EQ(control.selectionStyle(), vx::SegmentSelectionStyle::stripe);
  EXPECT_TRUE(control.apportionsSegmentWidthsByContent());
  EXPECT_EQ(control.selectionIndicatorWidth(), 26);
  EXPECT_EQ(control.selectionIndicatorCornerRadius(), 1.5);
  EXPECT_EQ(control.selectionIndicatorHeight(), 3);
  EXPECT_EQ(control.selectionIndicatorLocation(), vx::SegmentIndicatorLocation::bottom);
  EXPECT_EQ(control.segmentEdgeInset(), (vx::EdgeInsets{0, 18, 0, 18}));
  EXPECT_EQ(control.selectionIndicatorEdgeInsets(), vx::EdgeInsets{});
  EXPECT_EQ(control.selectionIndicatorColor(), hex(0xFF4800));
  EXPECT_EQ(control.selectionScrollAdjustment(), 0);
  EXPECT_EQ(bar->lineView(), nullptr);
  // Titles styled by selection.
  control.setSelectedSegmentIndex(1);
  const auto selected = control.displayedTitle(1).attributesAt(0);
  const auto plain = control.displayedTitle(0).attributesAt(0);
  EXPECT_EQ(selected.foregroundColor, hex(0x22242C));
  EXPECT_EQ(plain.foregroundColor, hex(0x444444));
  ASSERT_TRUE(selected.font && plain.font);
  EXPECT_EQ(selected.font->pointSize(), 16);
  EXPECT_EQ(plain.font->pointSize(), 13);
  ASSERT_TRUE(selected.paragraphStyle);
  EXPECT_EQ(selected.paragraphStyle->lineSpacing, 2);
}

TEST_F(SegmentTitleBarTest, RightViewTakesTheRightEndAndShiftsTheIndicator) {
  const double width = vx::Screen::main()->bounds().width();
  auto more = std::make_shared<vx::View>(vx::Rect{0, 0, 44, 10});
  auto bar = VXSegmentTitleBar::initWithTitles({"A", "B"}, more);
  EXPECT_EQ(bar->segmentControl()->frame().width(), width - 44);
  EXPECT_EQ(bar->segmentControl()->selectionScrollAdjustment(), 22);
  bar->layoutIfNeeded();
  EXPECT_EQ(more->frame(), (vx::Rect{width - 44, 0, 44, 52}));
  bar->setFrame({0, 0, 300, 52});
  bar->layoutIfNeeded();
  EXPECT_EQ(more->frame(), (vx::Rect{256, 0, 44, 52}));
  EXPECT_EQ(bar->segmentControl()->frame(), (vx::Rect{0, 0, 256, 52}));
}

TEST_F(SegmentTitleBarTest, SeparatorLineByStyle) {
  const double pixel = 1.0 / vx::Screen::main()->scale();
  const double width = vx::Screen::main()->bounds().width();
  struct Case {
    std::uint64_t style;
    bool line;
    double lineY;
  };
  for (const auto& c : {Case{0, false, 0}, Case{1, true, 52}, Case{2, true, 0}, Case{7, true, 52}}) {
    SCOPED_TRACE(c.style);
    auto bar = VXSegmentTitleBar::initWithTitles({"A"}, nullptr, c.style);
    ASSERT_EQ(bar->lineView() != nullptr, c.line);
    EXPECT_DOUBLE_EQ(bar->frame().height(), c.line ? 52 + pixel : 52);
    if (!c.line) {
      bar->setHideLine(true);  // nothing to hide, nothing breaks
      continue;
    }
    EXPECT_EQ(bar->lineView()->frame(), (vx::Rect{20, c.lineY, width - 40, pixel}));
    EXPECT_EQ(bar->lineView()->backgroundColor(), hex(0xE5E5E5));
    bar->setHideLine(true);
    EXPECT_TRUE(bar->lineView()->isHidden());
    bar->setHideLine(false);
    EXPECT_FALSE(bar->lineView()->isHidden());
    // The line keeps its place through layout.
    bar->layoutIfNeeded();
    EXPECT_EQ(bar->lineView()->frame().origin.y, c.lineY);
  }
}

TEST_F(SegmentTitleBarTest, NoTitlesShowOneBlankSegment) {
  auto bar = VXSegmentTitleBar::initWithTitles({}, nullptr);
  EXPECT_EQ(bar->titles(), std::vector<std::string>{" "});
  EXPECT_EQ(bar->segmentControl()->numberOfSegments(), 1u);
  bar->updateTitles({"Scenes", "Automations"});
  EXPECT_EQ(bar->segmentControl()->titles(), (std::vector<std::string>{"Scenes", "Automations"}));
  bar->updateTitles({});
  EXPECT_EQ(bar->segmentControl()->titles(), std::vector<std::string>{" "});
}

TEST_F(SegmentTitleBarTest, UserTapsReportTheIndexCodeSelectionDoesNot) {
  auto bar = VXSegmentTitleBar::initWithTitles({"All", "Living room", "Kitchen"}, nullptr);
  std::vector<std::int64_t> reported;
  bar->pageDidChanged = [&](std::int64_t index) { reported.push_back(index); };
  show(bar);
  EXPECT_TRUE(driver.isShowing("Kitchen"));
  ASSERT_TRUE(tapSegment(*bar, 2).ok());
  EXPECT_EQ(reported, std::vector<std::int64_t>{2});
  EXPECT_EQ(bar->segmentControl()->selectedSegmentIndex(), 2);
  for (std::int64_t index : {std::int64_t{-1}, std::int64_t{3}, std::int64_t{1}}) {
    SCOPED_TRACE(index);
    bar->segmentIndex(index);
  }
  EXPECT_EQ(bar->segmentControl()->selectedSegmentIndex(), 1);
  EXPECT_EQ(reported, std::vector<std::int64_t>{2});
  ASSERT_TRUE(tapSegment(*bar, 0).ok());
  EXPECT_EQ(reported, (std::vector<std::int64_t>{2, 0}));
}

TEST_F(SegmentTitleBarTest, IndicatorColourFollowsTheBar) {
  auto bar = VXSegmentTitleBar::initWithTitles({"A"}, nullptr);
  bar->setIndicatorColor(vx::Color::blue());
  EXPECT_EQ(bar->indicatorColor(), vx::Color::blue());
  EXPECT_EQ(bar->segmentControl()->selectionIndicatorColor(), vx::Color::blue());
}

TEST_F(SegmentTitleBarTest, ControlOutlivingTheBarReportsNothing) {
  std::shared_ptr<vx::SegmentedControl> control;
  int reports = 0;
  {
    auto bar = VXSegmentTitleBar::initWithTitles({"A", "B"}, nullptr);
    bar->pageDidChanged = [&](std::int64_t) { ++reports; };
    control = bar->segmentControl();
  }
  control->sendActions(vx::ControlEvent::valueChanged);
  EXPECT_EQ(reports, 0);
}

}  // namespace segment_bar_test
