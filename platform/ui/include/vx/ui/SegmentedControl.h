#pragma once
// Segmented controls: a row of segments, each with a title or an image, of
// which one (or none) is selected. A tap on an enabled segment selects it
// and sends valueChanged (a momentary control sends it and shows no lasting
// selection); selecting in code sends nothing.
//
// Segments are as wide as each other by default, or as wide as their
// content plus the segment insets when apportionsSegmentWidthsByContent is
// on; a width set for a segment wins. The selection is drawn as a box behind
// the segment, or as a stripe under (or over) its title; titles can be
// styled per state by attributes or by a formatter that sees the title,
// index and selection.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "vx/ui/AttributedString.h"
#include "vx/ui/Control.h"
#include "vx/ui/Image.h"

namespace vx {

enum class SegmentSelectionStyle { box, stripe };
enum class SegmentIndicatorLocation { top, bottom, none };

class SegmentedControl : public Control {
  VX_DECLARE_CLASS(SegmentedControl, Control)

 public:
  static constexpr int kNoSegment = -1;
  static constexpr double kDefaultHeight = 32;

  SegmentedControl();
  explicit SegmentedControl(std::vector<std::string> titles);

  // ---- Segments
  std::size_t numberOfSegments() const { return segments_.size(); }
  // Index clamped to the count.
  void insertSegment(std::string title, std::size_t index, bool animated = false);
  void insertSegment(ImageRef image, std::size_t index, bool animated = false);
  void removeSegment(std::size_t index, bool animated = false);
  void removeAllSegments();
  // Replaces every segment; the selection is kept when still in range.
  void setTitles(std::vector<std::string> titles);
  std::vector<std::string> titles() const;
  void setTitle(std::string title, std::size_t index);
  std::string titleForSegment(std::size_t index) const;
  void setImage(ImageRef image, std::size_t index);
  ImageRef imageForSegment(std::size_t index) const;
  void setEnabled(bool enabled, std::size_t index);
  bool isEnabledForSegment(std::size_t index) const;
  using Control::setEnabled;
  // 0: automatic.
  void setWidth(double width, std::size_t index);
  double widthForSegment(std::size_t index) const;

  // ---- Selection
  int selectedSegmentIndex() const { return selected_; }
  // Out-of-range indices select nothing.
  void setSelectedSegmentIndex(int index, bool animated = false);
  bool isMomentary() const { return momentary_; }
  void setMomentary(bool momentary) { momentary_ = momentary; }

  // ---- Look
  bool apportionsSegmentWidthsByContent() const { return byContent_; }
  void setApportionsSegmentWidthsByContent(bool value);
  // Space added around each segment's content when widths follow content.
  EdgeInsets segmentEdgeInset() const { return segmentInset_; }
  void setSegmentEdgeInset(const EdgeInsets& insets);
  // Title attributes for the normal and the selected state (font, colour).
  void setTitleTextAttributes(TextAttributes attributes, ControlState state);
  TextAttributes titleTextAttributes(ControlState state) const;
  using TitleFormatter = std::function<AttributedString(const std::string& title, std::size_t index, bool selected)>;
  // When set, makes every title as shown (wins over the attributes).
  void setTitleFormatter(TitleFormatter formatter);
  AttributedString displayedTitle(std::size_t index) const;

  SegmentSelectionStyle selectionStyle() const { return selectionStyle_; }
  void setSelectionStyle(SegmentSelectionStyle style);
  SegmentIndicatorLocation selectionIndicatorLocation() const { return indicatorLocation_; }
  void setSelectionIndicatorLocation(SegmentIndicatorLocation location);
  Color selectionIndicatorColor() const { return indicatorColor_; }
  void setSelectionIndicatorColor(const Color& color);
  double selectionIndicatorHeight() const { return indicatorHeight_; }
  void setSelectionIndicatorHeight(double height);
  // 0: as wide as the title (stripe) or the segment (box).
  double selectionIndicatorWidth() const { return indicatorWidth_; }
  void setSelectionIndicatorWidth(double width);
  double selectionIndicatorCornerRadius() const { return indicatorRadius_; }
  void setSelectionIndicatorCornerRadius(double radius);
  EdgeInsets selectionIndicatorEdgeInsets() const { return indicatorInsets_; }
  void setSelectionIndicatorEdgeInsets(const EdgeInsets& insets);
  // The box colour of the selected segment (box style).
  std::optional<Color> selectedSegmentTintColor() const { return selectedTint_; }
  void setSelectedSegmentTintColor(std::optional<Color> color);

  // ---- Scrolling. Segments wider than the control together scroll so
  // that the selected one is centred where the ends allow, shifted by the
  // adjustment (to leave room for a view beside the control).
  double selectionScrollAdjustment() const { return scrollAdjustment_; }
  void setSelectionScrollAdjustment(double shift);
  // How far the segments are scrolled (0 when they fit).
  double contentOffset() const;

  // ---- Geometry (scrolled)
  std::vector<Rect> segmentFrames() const;
  // The segment under a point of the bounds; kNoSegment when none.
  int segmentAt(Point point) const;
  Rect selectionIndicatorRect() const;

  Size intrinsicContentSize() const override;
  Size sizeThatFits(Size size) const override;
  void drawContent(Canvas& canvas, const Rect& rect) const override;
  DumpDescription debugDescriptionForDump() const override;
  bool ownsPlainTaps() const override { return true; }
  // The titles, " | " between them.
  std::string visibleText() const override;

 protected:
  void endTracking(const Touch* touch, const Event* event) override;

 private:
  struct Segment {
    std::string title;
    ImageRef image;
    bool enabled = true;
    double width = 0;
  };
  Size contentSize(std::size_t index) const;
  void changed();

  std::vector<Segment> segments_;
  int selected_ = kNoSegment;
  bool momentary_ = false;
  bool byContent_ = false;
  EdgeInsets segmentInset_{0, 8, 0, 8};
  TextAttributes normalAttributes_;
  TextAttributes selectedAttributes_;
  TitleFormatter formatter_;
  SegmentSelectionStyle selectionStyle_ = SegmentSelectionStyle::box;
  SegmentIndicatorLocation indicatorLocation_ = SegmentIndicatorLocation::bottom;
  Color indicatorColor_;
  double indicatorHeight_ = 3;
  double indicatorWidth_ = 0;
  double indicatorRadius_ = 0;
  EdgeInsets indicatorInsets_;
  std::optional<Color> selectedTint_;
  double scrollAdjustment_ = 0;
};

using SegmentedControlRef = std::shared_ptr<SegmentedControl>;

}  // namespace vx
