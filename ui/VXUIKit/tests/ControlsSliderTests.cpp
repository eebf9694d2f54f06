#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "UIKitFixture.h"
#include "VXUIKit/VXSlider.h"
#include "vx/ui/Image.h"
#include "vx/ui/TestDriver.h"
#include "vx/ui/Window.h"

namespace controls_slider_test {

class SliderRecorder : public VXSliderDelegate {
 public:
  void onSliderValueChanged(VXSlider& slider) override { changes.push_back(slider.value()); }
  void onSlidingComplete(VXSlider& slider) override { completes.push_back(slider.value()); }
  std::vector<double> changes;
  std::vector<double> completes;
};

class SliderTest : public uikit_test::UIKitTest {
 protected:
  void SetUp() override {
    UIKitTest::SetUp();
    window_ = makeWindow();
    slider_ = std::make_shared<VXSlider>(vx::Rect{20, 100, 300, 31});
    slider_->setMaximumValue(100);
    slider_->setDelegate(recorder_);
    window_->addSubview(slider_);
    window_->layoutIfNeeded();
  }
  vx::Point at(double x) const { return {20 + x, 100 + 15.5}; }
  std::shared_ptr<vx::Window> window_;
  std::shared_ptr<VXSlider> slider_;
  std::shared_ptr<SliderRecorder> recorder_ = std::make_shared<SliderRecorder>();
};

TEST_F(SliderTest, TapSetsTheValueFromTheWholeWidth) {
  vx::TestDriver driver(window_);
  ASSERT_TRUE(driver.tapAt(at(75)).ok());
  driver.runUntilIdle();
  EXPECT_DOUBLE_EQ(slider_->value(), 25);
  ASSERT_FALSE(recorder_->completes.empty());
  EXPECT_DOUBLE_EQ(recorder_->completes.back(), 25);
  EXPECT_FALSE(slider_->isSlidingLocked());

  // A touch holds the lock until it ends, and its end is a final event.
  const auto finals = recorder_->completes.size();
  slider_->sendActions(vx::ControlEvent::touchDown);
  EXPECT_TRUE(slider_->isSlidingLocked());
  slider_->sendActions(vx::ControlEvent::touchCancel);
  EXPECT_FALSE(slider_->isSlidingLocked());
  EXPECT_EQ(recorder_->completes.size(), finals + 1);

  slider_->setEnabled(false);
  (void)driver.tapAt(at(270));
  EXPECT_DOUBLE_EQ(slider_->value(), 25) << "a disabled slider ignores taps";
}

TEST_F(SliderTest, EventsSnapToTheStep) {
  struct Case {
    double minimum, maximum;
    float step;
    double value, expected;
  } cases[] = {
      {0, 100, 10, 44, 40},   {0, 100, 10, 45, 50},  {0, 100, 10, 99, 100}, {0, 100, 0, 44, 44},
      {0, 100, 150, 44, 44},  {0, 95, 10, 95, 95},   {0, 95, 10, 94, 90},   {10, 20, 3, 11.4, 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    slider_->setMinimumValue(c.minimum);
    slider_->setMaximumValue(c.maximum);
    slider_->setStep(c.step);
    slider_->setValue(c.value);
    slider_->sendSliderEvent(true);
    EXPECT_NEAR(slider_->value(), c.expected, 1e-4);
    EXPECT_NEAR(recorder_->changes.back(), c.expected, 1e-4);
  }
}

TEST_F(SliderTest, DraggingTheThumbReportsChangesThenTheEnd) {
  slider_->setStep(10);
  slider_->setValue(0);
  const auto thumb = slider_->thumbRect(slider_->bounds(), slider_->trackRect(slider_->bounds()), 0);
  vx::TestDriver driver(window_);
  const vx::Point from{20 + thumb.midX(), 100 + thumb.midY()};
  ASSERT_TRUE(driver.pan(from, {from.x + 130, from.y}).ok());
  driver.runUntilIdle();
  EXPECT_FALSE(recorder_->changes.empty()) << "changes while dragging";
  ASSERT_FALSE(recorder_->completes.empty()) << "the end of the drag";
  const double last = recorder_->completes.back();
  EXPECT_EQ(last, slider_->value());
  EXPECT_GT(last, 0);
  EXPECT_DOUBLE_EQ(std::fmod(last, 10.0), 0) << "snapped to the step";
  EXPECT_FALSE(slider_->isSlidingLocked());
}

TEST_F(SliderTest, TrackImagesRevealTheMinimumSideWithTheValue) {
  const auto defaultMin = slider_->minimumTrackTintColor();
  const auto defaultMax = slider_->maximumTrackTintColor();
  slider_->setMaximumTrackImage(vx::Image::withColor(vx::Color::gray(), {200, 4}));
  slider_->setMinimumTrackImage(vx::Image::withColor(vx::Color::blue(), {200, 4}));
  slider_->setValue(30);
  auto minView = slider_->minimumTrackImageView();
  auto maxView = slider_->maximumTrackImageView();
  ASSERT_TRUE(minView && maxView);
  EXPECT_EQ(minView->frame(), (vx::Rect{50, 13.5, 60, 4})) << "centred, the left 60 points shown";
  EXPECT_TRUE(minView->clipsToBounds());
  EXPECT_EQ(maxView->frame(), (vx::Rect{50, 13.5, 200, 4}));
  ASSERT_GE(slider_->subviews().size(), 2u);
  EXPECT_EQ(slider_->subviews()[0], maxView);
  EXPECT_EQ(slider_->subviews()[1], minView) << "the minimum side lies above the maximum side";
  EXPECT_EQ(slider_->minimumTrackTintColor(), vx::Color::clear());
  EXPECT_EQ(slider_->maximumTrackTintColor(), vx::Color::clear());

  slider_->setMinimumValue(100);
  EXPECT_EQ(minView->frame().size.width, 0) << "an empty range shows nothing";
  slider_->setMinimumValue(0);
  slider_->setValue(30);

  slider_->setFrame({20, 100, 400, 40});
  slider_->resizeTrackImageView();
  EXPECT_EQ(minView->frame(), (vx::Rect{170, 18, 60, 4})) << "re-centred, width kept";

  slider_->removeAllTrackImage();
  EXPECT_FALSE(slider_->minimumTrackImageView());
  EXPECT_FALSE(slider_->maximumTrackImageView());
  EXPECT_FALSE(minView->superview());
  EXPECT_EQ(slider_->minimumTrackTintColor(), defaultMin);
  EXPECT_EQ(slider_->maximumTrackTintColor(), defaultMax);
}

TEST_F(SliderTest, TrackHeightReplacesThePlatformHeight) {
  const auto platform = slider_->trackRect(slider_->bounds());
  EXPECT_EQ(slider_->trackRectForBounds(slider_->bounds()), platform);
  slider_->setTrackHeight(6);
  const auto fixed = slider_->trackRectForBounds(slider_->bounds());
  EXPECT_EQ(fixed.size.height, 6);
  EXPECT_EQ(fixed.origin, platform.origin);
}

}  // namespace controls_slider_test
