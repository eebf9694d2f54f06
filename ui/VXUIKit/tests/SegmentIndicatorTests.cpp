#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "SegmentTestSupport.h"
#include "VXUIKit/VXSegmentIndicatorView.h"
#include "vx/ui/Animation.h"
#include "vx/ui/Layer.h"

namespace segment_indicator_test {

class SegmentIndicatorTest : public segment_support::SegmentUITest {};

// Segments of a 44-point control: A at 0 (60 wide), B at 80 (40 wide).
const vx::Rect kLeft{0, 0, 60, 44};
const vx::Rect kRight{80, 0, 40, 44};

TEST_F(SegmentIndicatorTest, RefreshPlacesTheLineUnderTheSegmentWithItsColourAndCorner) {
  VXSegmentIndicatorView line;
  VXSegmentSelectionState state;
  state.selectedCellFrame = kRight;
  line.refreshState(state);
  EXPECT_EQ(line.frame(), (vx::Rect{80, 41, 40, 3}));
  EXPECT_EQ(line.backgroundColor(), vx::Color::red());
  EXPECT_EQ(line.layer().cornerRadius(), 1.5);

  line.setIndicatorLineWidth(10);
  line.setVeticalOffset(-5);
  line.setIndicatorLineViewCornerRadius(0);
  line.setIndicatorLineViewColor(std::nullopt);
  line.refreshState(state);
  EXPECT_EQ(line.frame(), (vx::Rect{95, 36, 10, 3}));
  EXPECT_EQ(line.backgroundColor(), vx::Color::clear()) << "no colour set: placed but not coloured";
  EXPECT_EQ(line.layer().cornerRadius(), 0);
}

struct TravelCase {
  const char* name;
  std::uint64_t animation;
  double lineWidth;
  bool scrollEnabled;
  double percent;
  vx::Rect expected;
};

TEST_F(SegmentIndicatorTest, DragProgressMovesTheLineBetweenTwoSegments) {
  // Start frame: under the right segment, so a line left alone shows.
  const vx::Rect start{80, 41, 40, 3};
  const TravelCase cases[] = {
      {"linear auto width half way", 0, -1, true, 0.5, {40, 41, 50, 3}},
      {"linear fixed width moves x only", 0, 10, true, 0.5, {60, 41, 10, 3}},
      {"linear at the start", 0, -1, true, 0, {0, 41, 60, 3}},
      // Stretch with width 10: xL 25, xR 95; span = 10 + 70 - 20 = 60.
      {"stretch first half", 1, 10, true, 0.25, {30, 41, 35, 3}},
      {"stretch half way reaches the right line's start", 1, 10, true, 0.5, {35, 41, 60, 3}},
      {"stretch second half", 1, 10, true, 0.75, {65, 41, 35, 3}},
      {"no travel stays at the left segment's own x", 7, 10, true, 0.6, {0, 41, 10, 3}},
      {"scroll off: zero progress still places it", 0, -1, false, 0, {0, 41, 60, 3}},
      {"scroll off: other progress leaves it", 0, -1, false, 0.4, start},
  };
  for (const auto& c : cases) {
    VXSegmentIndicatorView line(start);
    line.setAnimation(c.animation);
    line.setIndicatorLineWidth(c.lineWidth);
    line.setScrollEnabled(c.scrollEnabled);
    VXSegmentSelectionState state;
    state.leftCellFrame = kLeft;
    state.rightCellFrame = kRight;
    state.percent = c.percent;
    line.contentScrollViewDidScroll(state);
    EXPECT_TRUE(vx::approxEqual(line.frame(), c.expected)) << c.name << ": " << vx::toString(line.frame());
  }
}

TEST_F(SegmentIndicatorTest, StretchBetweenCloseSegmentsNeverTurnsTheLineInsideOut) {
  VXSegmentIndicatorView line(vx::Rect{0, 41, 4, 3});
  line.setIndicatorLineWidth(4);
  VXSegmentSelectionState state;
  state.leftCellFrame = {0, 0, 4, 44};
  state.rightCellFrame = {4, 0, 4, 44};
  state.percent = 0.5;
  line.contentScrollViewDidScroll(state);
  EXPECT_GE(line.frame().size.width, 0);
}

TEST_F(SegmentIndicatorTest, SelectionSlidesFromWhereTheLineIsKeepingItsHeight) {
  vx::Animation::setImmediate(false);
  VXSegmentIndicatorView line(vx::Rect{30, 36, 20, 3});
  VXSegmentSelectionState state;
  state.selectedCellFrame = kRight;
  line.selectedCell(state);
  EXPECT_EQ(line.frame(), (vx::Rect{80, 36, 40, 3}));
  ASSERT_EQ(vx::Animation::runningCount(), 1u);
  auto info = vx::Animation::running().front();
  EXPECT_EQ(info.duration, 0.25);
  EXPECT_TRUE(vx::hasOption(info.options, vx::AnimationOptions::curveEaseOut));
  vx::Animation::finishAll();

  line.setScrollEnabled(false);
  state.selectedCellFrame = kLeft;
  line.selectedCell(state);
  EXPECT_EQ(line.frame(), (vx::Rect{0, 36, 60, 3}));
  EXPECT_EQ(vx::Animation::runningCount(), 0u);
}

}  // namespace segment_indicator_test
