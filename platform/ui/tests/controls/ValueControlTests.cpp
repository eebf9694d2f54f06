#include <gtest/gtest.h>

#include "ControlTestSupport.h"
#include "vx/ui/ActivityIndicatorView.h"
#include "vx/ui/ImageView.h"
#include "vx/ui/PageControl.h"
#include "vx/ui/ProgressView.h"
#include "vx/ui/SegmentedControl.h"
#include "vx/ui/Slider.h"
#include "vx/ui/Switch.h"

namespace vx {
namespace {

using testing::ControlsTest;
using testing::Finger;

class ValueControlTest : public ControlsTest {
 protected:
  // Counts valueChanged and remembers the value each time.
  template <class C, class Read>
  void watch(C& control, std::vector<double>& values, Read read) {
    control.addAction([&values, read](Control& c) { values.push_back(read(static_cast<C&>(c))); },
                      ControlEvent::valueChanged);
  }
};

TEST_F(ValueControlTest, SwitchTogglesOnTapButNotInCode) {
  auto toggle = add(std::make_shared<Switch>(), {100, 100, 0, 0});
  EXPECT_EQ(toggle->frame().origin, (Point{100, 100}));
  EXPECT_EQ(toggle->frame().size, Switch::kSize);
  toggle->setTransform(AffineTransform::makeScale(0.8, 0.8));
  toggle->setBounds({0, 0, 10, 10});
  EXPECT_EQ(toggle->bounds().size, Switch::kSize);
  toggle->setTransform(AffineTransform());
  std::vector<double> values;
  watch(*toggle, values, [](Switch& s) { return s.isOn() ? 1.0 : 0.0; });
  tap(*toggle);
  tap(*toggle);
  EXPECT_EQ(values, (std::vector<double>{1, 0}));
  toggle->setOn(true, true);
  EXPECT_TRUE(toggle->isOn());
  EXPECT_EQ(values.size(), 2u);
  EXPECT_EQ(toggle->debugDescriptionForDump().state, "on");
  // A touch that ends far away does not toggle.
  Finger finger(window_, centerOf(*toggle));
  finger.moveTo({300, 600});
  finger.lift();
  EXPECT_TRUE(toggle->isOn());
}

TEST_F(ValueControlTest, SliderThumbFollowsTheFinger) {
  auto slider = add(std::make_shared<Slider>(), {20, 100, 228, 31});
  slider->setMinimumValue(0);
  slider->setMaximumValue(100);
  std::vector<double> values;
  watch(*slider, values, [](Slider& s) { return s.value(); });
  // The thumb's centre runs from 14 to 214 in the slider (200 points).
  Finger finger(window_, {20 + 14, 115});
  finger.moveTo({20 + 114, 115});
  finger.moveTo({20 + 500, 115});  // beyond the end: the maximum
  finger.lift();
  EXPECT_EQ(values, (std::vector<double>{50, 100}));
  EXPECT_DOUBLE_EQ(slider->value(), 100);
}

TEST_F(ValueControlTest, SliderIgnoresTouchesAwayFromTheThumb) {
  auto slider = add(std::make_shared<Slider>(), {20, 100, 228, 31});
  std::vector<double> values;
  watch(*slider, values, [](Slider& s) { return s.value(); });
  Finger finger(window_, {200, 115});  // on the track, far from the thumb at 0
  finger.moveTo({210, 115});
  finger.lift();
  EXPECT_TRUE(values.empty());
  EXPECT_DOUBLE_EQ(slider->value(), 0);
}

TEST_F(ValueControlTest, SliderThatIsNotContinuousReportsOnceAtTheEnd) {
  auto slider = add(std::make_shared<Slider>(), {20, 100, 228, 31});
  slider->setContinuous(false);
  std::vector<double> values;
  watch(*slider, values, [](Slider& s) { return s.value(); });
  Finger finger(window_, {34, 115});
  finger.moveTo({84, 115});
  finger.moveTo({134, 115});
  EXPECT_TRUE(values.empty());
  finger.lift();
  EXPECT_EQ(values, (std::vector<double>{0.5}));
}

TEST_F(ValueControlTest, SliderValueStaysInItsRange) {
  Slider slider;
  slider.setValue(3);
  EXPECT_DOUBLE_EQ(slider.value(), 1);
  slider.setMinimumValue(2);
  EXPECT_DOUBLE_EQ(slider.maximumValue(), 2);
  EXPECT_DOUBLE_EQ(slider.value(), 2);
}

TEST_F(ValueControlTest, SegmentTapSelectsAndReports) {
  auto segments = add(std::make_shared<SegmentedControl>(std::vector<std::string>{"Day", "Week", "Month"}),
                      {0, 100, 300, 32});
  segments->setEnabled(false, 2);
  std::vector<double> values;
  watch(*segments, values, [](SegmentedControl& s) { return s.selectedSegmentIndex(); });
  EXPECT_EQ(segments->selectedSegmentIndex(), SegmentedControl::kNoSegment);
  tapAt({150, 116});  // Week
  tapAt({150, 116});  // again: no change
  tapAt({250, 116});  // disabled
  tapAt({50, 116});   // Day
  EXPECT_EQ(values, (std::vector<double>{1, 0}));
  segments->setSelectedSegmentIndex(2);
  EXPECT_EQ(values.size(), 2u);
  segments->setSelectedSegmentIndex(7);
  EXPECT_EQ(segments->selectedSegmentIndex(), SegmentedControl::kNoSegment);
  EXPECT_EQ(segments->visibleText(), "Day | Week | Month");
}

TEST_F(ValueControlTest, SegmentSelectionFollowsInsertAndRemove) {
  SegmentedControl segments({"a", "b", "c"});
  segments.setSelectedSegmentIndex(1);
  segments.insertSegment("z", 0);
  EXPECT_EQ(segments.selectedSegmentIndex(), 2);
  segments.removeSegment(0);
  EXPECT_EQ(segments.selectedSegmentIndex(), 1);
  segments.removeSegment(1);
  EXPECT_EQ(segments.selectedSegmentIndex(), SegmentedControl::kNoSegment);
  EXPECT_EQ(segments.titles(), (std::vector<std::string>{"a", "c"}));
}

TEST_F(ValueControlTest, SegmentWidthsEqualOrByContent) {
  SegmentedControl segments({"A", "Much longer"});
  segments.setFrame({0, 0, 300, 40});
  auto equal = segments.segmentFrames();
  EXPECT_DOUBLE_EQ(equal[0].width(), 150);
  EXPECT_DOUBLE_EQ(equal[1].minX(), 150);
  segments.setApportionsSegmentWidthsByContent(true);
  segments.setSegmentEdgeInset({0, 18, 0, 18});
  auto byContent = segments.segmentFrames();
  EXPECT_LT(byContent[0].width(), byContent[1].width());
  EXPECT_DOUBLE_EQ(byContent[1].minX(), byContent[0].maxX());
  // A stripe as wide as the selected title, under it.
  segments.setSelectionStyle(SegmentSelectionStyle::stripe);
  segments.setSelectionIndicatorHeight(3);
  segments.setSelectedSegmentIndex(1);
  Rect stripe = segments.selectionIndicatorRect();
  EXPECT_DOUBLE_EQ(stripe.width(), byContent[1].width() - 36);
  EXPECT_DOUBLE_EQ(stripe.maxY(), 40);
  EXPECT_DOUBLE_EQ(stripe.midX(), byContent[1].midX());
  segments.setSelectionIndicatorWidth(26);
  EXPECT_DOUBLE_EQ(segments.selectionIndicatorRect().width(), 26);
}

TEST_F(ValueControlTest, WideSegmentsScrollTheSelectedOneIntoView) {
  auto segments = add(std::make_shared<SegmentedControl>(), {0, 100, 100, 40});
  for (int i = 0; i < 6; ++i) segments->insertSegment("s" + std::to_string(i), static_cast<std::size_t>(i));
  for (int i = 0; i < 6; ++i) segments->setWidth(50, static_cast<std::size_t>(i));
  segments->setSelectedSegmentIndex(0);
  EXPECT_DOUBLE_EQ(segments->contentOffset(), 0);
  segments->setSelectedSegmentIndex(3);  // centre 175: offset 125
  EXPECT_DOUBLE_EQ(segments->contentOffset(), 125);
  segments->setSelectedSegmentIndex(5);  // limited to the end: 300 - 100
  EXPECT_DOUBLE_EQ(segments->contentOffset(), 200);
  segments->setSelectedSegmentIndex(2);
  segments->setSelectionScrollAdjustment(10);
  EXPECT_DOUBLE_EQ(segments->contentOffset(), 85);
  // Taps land on the scrolled segments: x 10 is segment 1 now.
  std::vector<double> values;
  watch(*segments, values, [](SegmentedControl& s) { return s.selectedSegmentIndex(); });
  tapAt({10, 120});
  EXPECT_EQ(values, (std::vector<double>{1}));
}

TEST_F(ValueControlTest, SegmentTitleFormatterSeesSelection) {
  SegmentedControl segments({"One", "Two"});
  segments.setTitleFormatter([](const std::string& title, std::size_t index, bool selected) {
    TextAttributes a;
    a.font = selected ? Font::boldSystemFont(16) : Font::systemFont(13);
    return AttributedString(title + std::to_string(index), a);
  });
  segments.setSelectedSegmentIndex(1);
  EXPECT_EQ(segments.displayedTitle(1).string(), "Two1");
  EXPECT_EQ(segments.displayedTitle(1).attributesAt(0).font, Font::boldSystemFont(16));
  EXPECT_EQ(segments.displayedTitle(0).attributesAt(0).font, Font::systemFont(13));
}

TEST_F(ValueControlTest, PageControlStepsTowardsTheTappedSide) {
  auto pages = add(std::make_shared<PageControl>(), {0, 700, 375, 26});
  pages->setNumberOfPages(3);
  std::vector<double> values;
  watch(*pages, values, [](PageControl& p) { return p.currentPage(); });
  tapAt({300, 713});
  tapAt({300, 713});
  tapAt({300, 713});  // already the last page
  tapAt({20, 713});
  EXPECT_EQ(values, (std::vector<double>{1, 2, 1}));
  pages->setCurrentPage(9);
  EXPECT_EQ(pages->currentPage(), 2);
  pages->setHidesForSinglePage(true);
  pages->setNumberOfPages(1);
  EXPECT_TRUE(pages->isHidden());
  pages->setNumberOfPages(4);
  EXPECT_FALSE(pages->isHidden());
  EXPECT_EQ(pages->debugDescriptionForDump().state, "page 1 of 4");
}

TEST_F(ValueControlTest, ActivityIndicatorHidesWhenStopped) {
  ActivityIndicatorView spinner;
  EXPECT_TRUE(spinner.isHidden());
  spinner.startAnimating();
  EXPECT_TRUE(spinner.isAnimating());
  EXPECT_FALSE(spinner.isHidden());
  spinner.setHidesWhenStopped(false);
  spinner.stopAnimating();
  EXPECT_FALSE(spinner.isHidden());
  EXPECT_EQ(ActivityIndicatorView(ActivityIndicatorStyle::large).intrinsicContentSize(), (Size{37, 37}));
}

TEST_F(ValueControlTest, ProgressIsLimitedToZeroToOne) {
  ProgressView progress;
  progress.setProgress(0.42, true);
  EXPECT_DOUBLE_EQ(progress.progress(), 0.42);
  progress.setProgress(1.5);
  EXPECT_DOUBLE_EQ(progress.progress(), 1);
  progress.setProgress(-1);
  EXPECT_DOUBLE_EQ(progress.progress(), 0);
  EXPECT_EQ(progress.debugDescriptionForDump().state, "progress=0%");
}

TEST_F(ValueControlTest, ImageViewSizesToItsImageAndCyclesFrames) {
  auto red = Image::withColor(Color::red(), {10, 20});
  auto blue = Image::withColor(Color::blue(), {10, 20});
  ImageView view(red);
  EXPECT_EQ(view.frame().size, (Size{10, 20}));
  EXPECT_EQ(view.intrinsicContentSize(), (Size{10, 20}));
  EXPECT_FALSE(view.isUserInteractionEnabled());
  view.setAnimationImages({red, blue});
  view.setAnimationDuration(1);
  view.setAnimationRepeatCount(1);
  view.startAnimating();
  EXPECT_EQ(view.displayedImage(), red);
  clock_->advance(durationFromSeconds(0.6));
  EXPECT_EQ(view.displayedImage(), blue);
  clock_->advance(durationFromSeconds(0.6));
  EXPECT_FALSE(view.isAnimating());  // one round only
  EXPECT_EQ(view.displayedImage(), red);
}

}  // namespace
}  // namespace vx
