#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>
#include <unistd.h>

#include "SegmentTestSupport.h"
#include "VXUIKit/VXSegmentCell.h"
#include "VXUIKit/VXSegmentView.h"
#include "vx/sys/Bundle.h"
#include "vx/ui/Animation.h"
#include "vx/ui/ImageView.h"
#include "vx/ui/Renderer.h"
#include "vx/ui/ScrollView.h"
#include "vx/ui/TestDriver.h"
#include "vx/ui/TextLayout.h"

namespace segment_view_test {

struct TapRecorder : VXSegmentViewDelegate {
  std::vector<std::int64_t> taps;
  void segmentedControl(VXSegmentView&, std::int64_t index) override { taps.push_back(index); }
};

double titleWidth(const std::string& title, double size = 15) {
  double w = vx::textBoundingSize(title, vx::Font::systemFont(size), {vx::kUnboundedLength, 44}).width;
  return std::ceil(static_cast<float>(w));
}

class SegmentViewTest : public segment_support::SegmentUITest {
 protected:
  // A control of 320 x 44 on screen, with a selected font so the zoom has a
  // size to go to.
  std::shared_ptr<VXSegmentView> makeOnScreen(double width = 320) {
    window_ = makeWindow();
    auto control = VXSegmentView::create({0, 100, width, 44});
    control->setTitleSelectedFont(vx::Font::systemFont(15));
    window_->addSubview(control);
    control->layoutIfNeeded();
    return control;
  }
  static std::vector<double> widths(const VXSegmentView& control) {
    std::vector<double> out;
    for (const auto& m : control.dataSource()) out.push_back(m->cellWidth);
    return out;
  }

  std::shared_ptr<vx::Window> window_;
};

TEST_F(SegmentViewTest, TwoTitlesWithTheDefaults) {
  auto control = makeOnScreen();
  control->setTitles({"Living", "Bedroom"});
  control->layoutIfNeeded();
  ASSERT_EQ(control->dataSource().size(), 2u);
  EXPECT_THAT(widths(*control), ::testing::ElementsAre(titleWidth("Living") + 10, titleWidth("Bedroom") + 10));
  EXPECT_EQ(control->innerCellSpacing(), 20);
  EXPECT_EQ(control->getTargetCellFrame(1).origin.x, titleWidth("Living") + 10 + 20);
  EXPECT_EQ(control->selectedIndex(), 0);
  EXPECT_TRUE(control->dataSource()[0]->selected);
  EXPECT_EQ(control->dataSource()[0]->titleCurrentColor, vx::Color::red());
  EXPECT_EQ(control->dataSource()[1]->titleCurrentColor, vx::Color::black());
  auto line = control->indicatorView();
  EXPECT_FALSE(line->isHidden());
  EXPECT_EQ(line->backgroundColor(), vx::Color::clear()) << "no colour until indicatorColor is set";
  EXPECT_EQ(line->frame(), (vx::Rect{0, 41, titleWidth("Living") + 10, 3}));
  EXPECT_EQ(control->totalWidth(), titleWidth("Living") + titleWidth("Bedroom") + 20 + 20);

  vx::TestDriver driver(window_);
  EXPECT_TRUE(driver.isShowing("Living"));
  EXPECT_TRUE(driver.isShowing("Bedroom"));
  EXPECT_FALSE(control->isAccessibilityElement());
}

TEST_F(SegmentViewTest, WithoutSegmentsNothingIsSelectedAndTitlesLaterSelectTheFirst) {
  auto control = makeOnScreen();
  auto page = std::make_shared<vx::ScrollView>(vx::Rect{0, 0, 320, 200});
  page->setContentSize({960, 200});
  page->setContentOffset({320, 0});
  window_->addSubview(page);
  control->setContentScrollView(page);
  control->reloadData();
  EXPECT_EQ(control->selectedIndex(), -1);
  EXPECT_TRUE(control->indicatorView()->isHidden());
  EXPECT_EQ(page->contentOffset().x, 320) << "no segments: the page view stays";

  control->setTitles({"a", "b", "c"});
  EXPECT_EQ(control->selectedIndex(), 0);
  EXPECT_EQ(page->contentOffset().x, 0);
}

TEST_F(SegmentViewTest, TheRebuildSettlesTheSelectedIndex) {
  struct Case {
    const char* name;
    int oldCount;        // segments before
    std::int64_t index;  // set before the titles
    bool asDefault;
    std::int64_t expected;
  };
  const Case cases[] = {
      {"default before the titles is lost", 0, 2, true, 0},
      {"five of six old, three new: the last", 6, 5, false, 2},
      {"five of three old: back to the first", 3, 5, false, 0},
      {"negative: the first", 3, -4, false, 0},
  };
  for (const auto& c : cases) {
    auto control = VXSegmentView::create({0, 0, 320, 44});
    if (c.oldCount > 0) {
      std::vector<std::string> old;
      for (int i = 0; i < c.oldCount; ++i) old.push_back("old" + std::to_string(i));
      control->setTitles(old);
    }
    if (c.asDefault) control->setDefaultSelectedIndex(c.index);
    else control->setSelectedIndex(c.index);
    control->setTitles({"x", "y", "z"});
    EXPECT_EQ(control->selectedIndex(), c.expected) << c.name;
  }
  auto control = VXSegmentView::create({0, 0, 320, 44});
  control->setTitles({"x", "y", "z"});
  control->setDefaultSelectedIndex(2);
  control->reloadData();
  EXPECT_EQ(control->selectedIndex(), 2) << "default after the titles";
  EXPECT_TRUE(control->dataSource()[2]->selected);
}

TEST_F(SegmentViewTest, WidthsFollowTheTypeAndTheFixedWidth) {
  auto control = VXSegmentView::create({0, 0, 320, 44});
  control->setSegmentType(VXSegmentTypeImageAboveTitle);
  control->setItemWidth(100);
  control->setImageNames({"i0", "i1"});
  control->setTitles({"a very long title indeed", "b"});
  EXPECT_THAT(widths(*control), ::testing::ElementsAre(110, 110));

  auto images = VXSegmentView::create({0, 0, 320, 44});
  images->setSegmentType(VXSegmentTypeImage);
  images->setImageNames({"i0", "i1", "i2", "i3"});
  EXPECT_THAT(widths(*images), ::testing::ElementsAre(30, 30, 30, 30));
  EXPECT_TRUE(images->indicatorView()->isHidden()) << "image-only controls show no underline";
  EXPECT_FALSE(images->dataSource()[0]->title.has_value());
  EXPECT_EQ(images->dataSource()[2]->imageName, "i2");

  auto both = VXSegmentView::create({0, 0, 320, 44});
  both->setSegmentType(VXSegmentTypeImageAboveTitle);
  both->setImageSize({50, 20});
  both->setImageNames({"i0", "i1"});
  both->setTitles({"x", "a title wider than fifty"});
  EXPECT_THAT(widths(*both), ::testing::ElementsAre(60, titleWidth("a title wider than fifty") + 10));

  auto stroked = VXSegmentView::create({0, 0, 320, 44});
  stroked->setTitleLabelStrokeWidthEnabled(true);
  stroked->setTitles({"Living"});
  EXPECT_GT(stroked->dataSource()[0]->cellWidth, titleWidth("Living") + 10) << "the outline widens the title";
}

TEST_F(SegmentViewTest, EvenSpacingSpreadsNarrowSegments) {
  struct Case {
    const char* name;
    int count;
    double left, right;
    double gap, firstX;
  };
  // Segments 60 wide in a 320-point control.
  const Case cases[] = {
      {"insets 0 and 0", 3, 0, 0, 70, 0},
      {"both insets -1 count as gaps", 3, -1, -1, 35, 35},
      {"insets 10 and 20", 3, 10, 20, 55, 10},
      {"one segment with insets has no gap", 1, 0, 0, 0, 0},
      {"segments filling the control keep the spacing", 6, 0, 0, 20, 0},
  };
  for (const auto& c : cases) {
    auto control = VXSegmentView::create({0, 0, 320, 44});
    control->setItemWidthIncrement(0);
    control->setItemWidth(60);
    control->setAverageCellSpacingEnabled(true);
    control->setContentEdgeInsetLeft(c.left);
    control->setContentEdgeInsetRight(c.right);
    std::vector<std::string> titles;
    for (int i = 0; i < c.count; ++i) titles.push_back("t" + std::to_string(i));
    control->setTitles(titles);
    EXPECT_DOUBLE_EQ(control->innerCellSpacing(), c.gap) << c.name;
    EXPECT_DOUBLE_EQ(control->getTargetCellFrame(0).origin.x, c.firstX) << c.name;
    for (const auto& m : control->dataSource()) EXPECT_DOUBLE_EQ(m->cellSpacing, c.gap) << c.name;
  }
}

TEST_F(SegmentViewTest, StripAlignmentWhenSegmentsAreNarrowerThanTheControl) {
  struct Case {
    std::uint64_t alignment;
    double x;
  };
  for (const Case& c : {Case{0, 0}, Case{1, 0}, Case{2, 0}}) {
    auto control = VXSegmentView::create({0, 0, 321, 44});
    control->setItemWidth(50);
    control->setItemWidthIncrement(0);
    control->setItemSpacing(10);
    control->setContentAlignment(c.alignment);
    control->setTitles({"a", "b", "c"});  // total 170
    control->layoutIfNeeded();
    auto strip = control->collectionView()->frame();
    switch (c.alignment) {
      case 0: EXPECT_EQ(strip, (vx::Rect{0, 0, 321, 44})); break;
      case 1: EXPECT_EQ(strip, (vx::Rect{75, 0, 170, 44})); break;
      default: EXPECT_EQ(strip, (vx::Rect{151, 0, 170, 44})); break;
    }
  }
}

TEST_F(SegmentViewTest, ManySegmentsCentreTheSelectedOneWhereTheContentAllows) {
  struct Case {
    std::int64_t selected;
    double offset;
  };
  // Ten segments 60 wide with gaps 20 (insets 0): total 780 in a 320 view.
  const Case cases[] = {{0, 0}, {7, 7 * 80 + 30 - 160}, {9, 780 - 320}, {2, 2 * 80 + 30 - 160}};
  for (const auto& c : cases) {
    auto control = VXSegmentView::create({0, 0, 320, 44});
    control->setItemWidth(50);
    std::vector<std::string> titles;
    for (int i = 0; i < 10; ++i) titles.push_back("t" + std::to_string(i));
    control->setTitles(titles);
    control->setDefaultSelectedIndex(c.selected);
    control->reloadData();
    EXPECT_EQ(control->totalWidth(), 780);
    EXPECT_EQ(control->collectionView()->contentOffset().x, std::max(0.0, c.offset)) << c.selected;
  }
}

TEST_F(SegmentViewTest, EqualTitlesReloadOnlyWhenOffScreen) {
  auto control = VXSegmentView::create({0, 0, 320, 44});
  control->setTitles({"a", "bc"});
  auto first = control->dataSource()[0];
  control->setTitles({"ab", "c"});
  EXPECT_NE(control->dataSource()[0], first) << "off screen every change reloads";
  EXPECT_EQ(control->titles(), (std::vector<std::string>{"ab", "c"}));

  auto onScreen = makeOnScreen();
  onScreen->setTitles({"a", "bc"});
  first = onScreen->dataSource()[0];
  onScreen->setTitles({"ab", "c"});
  EXPECT_EQ(onScreen->dataSource()[0], first) << "joined titles are equal: no reload";
  EXPECT_EQ(onScreen->titles(), (std::vector<std::string>{"a", "bc"}));
  onScreen->setTitles({});
  EXPECT_EQ(onScreen->titles(), (std::vector<std::string>{"a", "bc"}));
}

TEST_F(SegmentViewTest, TappingASegmentSelectsItAndTellsTheDelegate) {
  auto control = makeOnScreen();
  auto recorder = std::make_shared<TapRecorder>();
  control->setDelegate(recorder);
  control->setIndicatorColor(vx::Color::blue());
  control->setTitles({"Living", "Bedroom", "Kitchen"});
  control->layoutIfNeeded();
  vx::TestDriver driver(window_);

  // Cells are rebuilt at every layout pass of the control: a person taps
  // what shows.
  auto tapped = driver.tap("Kitchen");
  ASSERT_TRUE(tapped.ok()) << tapped.error().localizedDescription();
  EXPECT_EQ(control->selectedIndex(), 2);
  EXPECT_THAT(recorder->taps, ::testing::ElementsAre(2));
  EXPECT_TRUE(control->dataSource()[2]->selected);
  EXPECT_FALSE(control->dataSource()[0]->selected);
  EXPECT_EQ(control->indicatorView()->frame().origin.x, control->getTargetCellFrame(2).origin.x);
  EXPECT_EQ(control->indicatorView()->backgroundColor(), vx::Color::blue());

  driver.wait(0.5);  // the selection animation ends
  EXPECT_EQ(control->cellAtIndex(2)->titleLabel()->textColor(), vx::Color::red());
  EXPECT_EQ(control->cellAtIndex(0)->titleLabel()->textColor(), vx::Color::black());

  vx::Rect third = control->getTargetCellFrame(2);
  std::string thirdInDump = "(" + std::to_string(static_cast<int>(third.origin.x)) + ", 100, " +
                            std::to_string(static_cast<int>(third.size.width)) + ", 44) selected";
  EXPECT_THAT(driver.dump(), ::testing::HasSubstr("VXSegmentCell [vx_segment] " + thirdInDump));
  control->selectAtIndex(1);
  EXPECT_THAT(driver.dump(), ::testing::Not(::testing::HasSubstr(thirdInDump)));
  control->selectAtIndex(2);
  driver.wait(0.5);  // taps wait for the selection animation

  // Again on the selected one: the delegate hears it, nothing else moves.
  ASSERT_TRUE(driver.tap("Kitchen").ok());
  EXPECT_THAT(recorder->taps, ::testing::ElementsAre(2, 2));
  EXPECT_EQ(control->selectedIndex(), 2);
}

TEST_F(SegmentViewTest, ATapWhileASelectionAnimatesIsIgnoredCodeIsNot) {
  auto control = makeOnScreen();
  auto recorder = std::make_shared<TapRecorder>();
  control->setDelegate(recorder);
  control->setTitles({"Living", "Bedroom", "Kitchen"});
  control->layoutIfNeeded();
  vx::TestDriver driver(window_);
  control->clickSelectItemAtIndex(1);
  ASSERT_TRUE(control->dataSource()[1]->isTransitionAnimating());
  control->collectionView()->tapItem(vx::IndexPath::forItem(2, 0));
  EXPECT_EQ(control->selectedIndex(), 1);
  EXPECT_THAT(recorder->taps, ::testing::ElementsAre(1));
  control->selectAtIndex(2);
  EXPECT_EQ(control->selectedIndex(), 2);
  EXPECT_THAT(recorder->taps, ::testing::ElementsAre(1)) << "selection by code is not told";
}

TEST_F(SegmentViewTest, SelectionsByCodeAndByThePageViewMoveTheUnderlineSilently) {
  auto control = makeOnScreen();
  auto recorder = std::make_shared<TapRecorder>();
  control->setDelegate(recorder);
  control->setTitles({"Living", "Bedroom", "Kitchen"});
  control->layoutIfNeeded();
  control->selectAtIndex(1);
  EXPECT_EQ(control->selectedIndex(), 1);
  EXPECT_EQ(control->indicatorView()->frame().origin.x, control->getTargetCellFrame(1).origin.x);
  control->selectCellAtIndex(2, VXSegmentSelectedTypeScroll);
  EXPECT_EQ(control->selectedIndex(), 2);
  EXPECT_EQ(control->indicatorView()->frame().origin.x, control->getTargetCellFrame(2).origin.x);
  for (std::int64_t bad : {-1, 3, 100}) control->selectAtIndex(bad);
  EXPECT_EQ(control->selectedIndex(), 2);
  EXPECT_TRUE(recorder->taps.empty());
}

TEST_F(SegmentViewTest, RedPointsShowOnTheirSegments) {
  auto control = makeOnScreen();
  control->setTitles({"a", "b", "c"});
  control->layoutIfNeeded();
  control->showRedPointAtIndex(1);
  control->showRedPointAtIndex(1);
  EXPECT_THAT(control->redPoints(), ::testing::ElementsAre(1));
  control->layoutIfNeeded();
  EXPECT_FALSE(control->cellAtIndex(1)->redPointView()->isHidden());
  EXPECT_TRUE(control->cellAtIndex(0)->redPointView()->isHidden());
  control->showRedPointAtIndexs({0, 1, 2});
  EXPECT_THAT(control->redPoints(), ::testing::ElementsAre(1, 0, 2));
  control->hideRedPointAtIndex(1);
  control->hideRedPointAtIndex(7);
  EXPECT_THAT(control->redPoints(), ::testing::ElementsAre(0, 2));
  control->layoutIfNeeded();
  EXPECT_TRUE(control->cellAtIndex(1)->redPointView()->isHidden());
  EXPECT_FALSE(control->cellAtIndex(2)->redPointView()->isHidden());
}

TEST_F(SegmentViewTest, ImageSegmentsLoadTemplatesFromTheirBundleTintedByTheSelection) {
  // A bundle folder holding one picture.
  auto dir = std::filesystem::temp_directory_path() /
             ("segment-images-" + std::to_string(::getpid()) + "-" +
              std::to_string(reinterpret_cast<std::uintptr_t>(this)));
  std::filesystem::create_directories(dir);
  vx::View swatch(vx::Rect{0, 0, 20, 20});
  swatch.setBackgroundColor(vx::Color::green());
  ASSERT_TRUE(vx::renderToPng(swatch, (dir / "icon.png").string(), {.scale = 1, .backgroundColor = std::nullopt}).ok());

  auto control = makeOnScreen();
  control->setSegmentType(VXSegmentTypeImage);
  control->setImageBundle(vx::Bundle::bundleWithPath(dir.string()));
  control->setTitleColor(vx::Color::gray());
  control->setImageNames({"icon", "missing"});
  control->layoutIfNeeded();

  auto first = control->cellAtIndex(0);
  auto second = control->cellAtIndex(1);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  ASSERT_NE(first->imageView()->image(), nullptr);
  EXPECT_EQ(first->imageView()->image()->renderingMode(), vx::ImageRenderingMode::AlwaysTemplate);
  EXPECT_EQ(second->imageView()->image(), nullptr) << "an unknown name leaves the image empty";
  EXPECT_EQ(first->imageView()->tintColor(), vx::Color::red());
  EXPECT_EQ(second->imageView()->tintColor(), vx::Color::gray());
  EXPECT_EQ(first->imageView()->frame().size, (vx::Size{20, 20}));

  control->selectAtIndex(1);
  EXPECT_EQ(control->cellAtIndex(0)->imageView()->tintColor(), vx::Color::gray());
  EXPECT_EQ(control->cellAtIndex(1)->imageView()->tintColor(), vx::Color::red());
  std::filesystem::remove_all(dir);
}

TEST_F(SegmentViewTest, APageViewNotYetLaidOutIsLaidOutBeforeItIsMoved) {
  // A container that sizes its page view only when it lays out.
  struct Container : vx::View {
    using vx::View::View;
    std::shared_ptr<vx::ScrollView> page = std::make_shared<vx::ScrollView>();
    void layoutSubviews() override { page->setFrame(bounds()); }
  };
  auto window = makeWindow();
  auto container = std::make_shared<Container>(vx::Rect{0, 200, 300, 400});
  container->addSubview(container->page);
  container->page->setContentSize({900, 400});
  window->addSubview(container);
  auto control = VXSegmentView::create({0, 100, 300, 44});
  control->setContentScrollView(container->page);
  control->setTitles({"a", "b", "c"});
  control->setDefaultSelectedIndex(2);
  control->reloadData();
  EXPECT_EQ(container->page->frame().size.width, 300);
  EXPECT_EQ(container->page->contentOffset().x, 600);
}

TEST_F(SegmentViewTest, AbsentSelectedFontMeansNoZoom) {
  auto control = VXSegmentView::create({0, 0, 320, 44});
  control->setTitles({"a", "b"});
  EXPECT_EQ(control->titleLabelZoomScale(), 1);
  control->setTitleSelectedFont(vx::Font::systemFont(18));
  control->reloadData();
  EXPECT_DOUBLE_EQ(control->titleLabelZoomScale(), 18.0 / 15);
  control->setTitleLabelZoomEnabled(false);
  control->reloadData();
  EXPECT_EQ(control->titleLabelZoomScale(), 0);
}

TEST_F(SegmentViewTest, IndicatorVerticalOffsetReachesTheLineAtOnce) {
  auto control = VXSegmentView::create({0, 0, 320, 44});
  control->setIndicatorVerticalOffset(-5);
  EXPECT_EQ(control->indicatorView()->veticalOffset(), -5);
  control->setIndicatorWidth(10);
  control->setTitles({"Living"});
  EXPECT_EQ(control->indicatorView()->frame(),
            (vx::Rect{(titleWidth("Living") + 10 - 10) / 2, 36, 10, 3}));
}

}  // namespace segment_view_test
