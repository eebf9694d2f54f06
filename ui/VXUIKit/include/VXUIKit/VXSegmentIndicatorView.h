#pragma once
// The underline of the segment control and the record that tells it where
// to go. The indicator lives in the control's scrolling strip, so every
// frame it receives is in the strip's content coordinates: a segment frame
// is (x, 0, segment width, control height).

#include <cstdint>
#include <memory>
#include <optional>

#include "vx/ui/Color.h"
#include "vx/ui/Geometry.h"
#include "vx/ui/View.h"

struct VXSegmentSelectionState {
  std::int64_t selectedIndex = 0;
  vx::Rect selectedCellFrame;
  std::int64_t leftIndex = 0;
  vx::Rect leftCellFrame;
  std::int64_t rightIndex = 0;
  vx::Rect rightCellFrame;
  // Progress of a drag from the left segment (0) towards the right one.
  double percent = 0;
  std::int64_t lastSelectedIndex = 0;
  // The cause, with the values of VXSegmentSelectedType.
  std::uint64_t selectedType = 0;
};

// How the line travels between two segments during a drag.
enum VXSegmentIndicatorAnimation : std::uint64_t {
  VXSegmentIndicatorAnimationLinear = 0,
  VXSegmentIndicatorAnimationStretch = 1,
  // Any other value: the line stays at the left segment.
};

class VXSegmentIndicatorView : public vx::View {
  VX_DECLARE_CLASS(VXSegmentIndicatorView, vx::View)

 public:
  // A line width or corner radius of -1 means automatic.
  static constexpr double kAutomatic = -1;
  // How far inside the two lines' outer ends the stretched line reaches.
  static constexpr double kStretchInset = 10;

  VXSegmentIndicatorView() = default;
  explicit VXSegmentIndicatorView(const vx::Rect& frame) : vx::View(frame) {}

  // The line moves during drags and slides animated on selection.
  bool scrollEnabled() const { return scrollEnabled_; }
  void setScrollEnabled(bool value) { scrollEnabled_ = value; }
  // Added to the line's y; positive moves it down.
  double veticalOffset() const { return veticalOffset_; }
  void setVeticalOffset(double offset) { veticalOffset_ = offset; }
  // Kept for callers; the line always sits under the segments.
  std::uint64_t segmentPosition() const { return segmentPosition_; }
  void setSegmentPosition(std::uint64_t position) { segmentPosition_ = position; }
  std::uint64_t animation() const { return animation_; }
  void setAnimation(std::uint64_t animation) { animation_ = animation; }
  double indicatorLineViewHeight() const { return lineHeight_; }
  void setIndicatorLineViewHeight(double height) { lineHeight_ = height; }
  double scrollAnimationDuration() const { return scrollAnimationDuration_; }
  void setScrollAnimationDuration(double seconds) { scrollAnimationDuration_ = seconds; }
  double indicatorLineWidth() const { return lineWidth_; }
  void setIndicatorLineWidth(double width) { lineWidth_ = width; }
  double indicatorLineViewCornerRadius() const { return cornerRadius_; }
  void setIndicatorLineViewCornerRadius(double radius) { cornerRadius_ = radius; }
  // Absent: the line has no colour.
  const std::optional<vx::Color>& indicatorLineViewColor() const { return color_; }
  void setIndicatorLineViewColor(std::optional<vx::Color> color) { color_ = std::move(color); }

  // Colour, corner and frame under the selected segment, at once.
  void refreshState(const VXSegmentSelectionState& state);
  // Slides to the selected segment (keeps y, height, colour and corner).
  void selectedCell(const VXSegmentSelectionState& state);
  // Places the line between the left and the right segment at the percent.
  void contentScrollViewDidScroll(const VXSegmentSelectionState& state);

  double getIndicatorLineViewWidth(const vx::Rect& cellFrame) const;
  double getIndicatorLineViewCornerRadius() const;

 private:
  // x of a line of its width centred under the frame.
  double centredX(const vx::Rect& cellFrame) const;

  bool scrollEnabled_ = true;
  double veticalOffset_ = 0;
  std::uint64_t segmentPosition_ = 1;
  std::uint64_t animation_ = VXSegmentIndicatorAnimationStretch;
  double lineHeight_ = 3;
  double scrollAnimationDuration_ = 0.25;
  double lineWidth_ = kAutomatic;
  double cornerRadius_ = kAutomatic;
  std::optional<vx::Color> color_ = vx::Color::red();
};
