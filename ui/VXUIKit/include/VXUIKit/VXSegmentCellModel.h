#pragma once
// What one segment of the segment control draws: a plain record the control
// rebuilds from its settings on every reload and then updates as the
// selection changes or a drag blends two neighbours. The cell owns no
// settings of its own.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "vx/ui/Color.h"
#include "vx/ui/Font.h"
#include "vx/ui/Geometry.h"

namespace vx {
class Bundle;
}

// Cause of the last refresh of a model (and of a selection change).
enum VXSegmentSelectedType : std::uint64_t {
  VXSegmentSelectedTypeCode = 0,      // selected by code: animated
  VXSegmentSelectedTypeBlend = 1,     // drag blend or cell coming on screen: at once
  VXSegmentSelectedTypeScroll = 2,    // the selection follows the page view: at once
  VXSegmentSelectedTypeClick = 3,     // the user tapped: animated
};

struct VXSegmentCellModel {
  bool showRedPoint = false;
  std::optional<std::string> imageName;
  // Absent: the application's main bundle.
  std::shared_ptr<vx::Bundle> imageBundle;
  // Copied from the control; images are always drawn as templates.
  std::int64_t imageRenderMode = 0;
  // Only whether it is present matters (the segment lays out as an image).
  std::optional<std::string> imageUrl;
  vx::Size imageSize;
  double titleImageSpacing = 0;
  std::uint64_t index = 0;
  bool selected = false;
  double cellWidth = 0;
  double cellSpacing = 0;
  double cellWidthNormalZoomScale = 0;
  double cellWidthCurrentZoomScale = 0;
  double cellWidthSelectedZoomScale = 0;
  bool selectedAnimationEnabled = false;
  double selectedAnimationDuration = 0;
  std::uint64_t selectedType = VXSegmentSelectedTypeCode;
  // A selection animation of this segment is running.
  bool transitionAnimating = false;
  std::optional<std::string> title;
  std::optional<vx::Color> titleNormalColor;
  std::optional<vx::Color> titleCurrentColor;
  std::optional<vx::Color> titleSelectedColor;
  std::optional<vx::Font> titleFont;
  // Used when the zoom is off.
  std::optional<vx::Font> titleSelectedFont;
  bool titleLabelMaskEnabled = false;
  bool titleLabelZoomEnabled = false;
  double titleLabelNormalZoomScale = 0;
  double titleLabelCurrentZoomScale = 0;
  double titleLabelSelectedZoomScale = 0;
  bool titleLabelStrokeWidthEnabled = false;
  // Stroke widths are percentages of the font size; negative strokes and
  // fills the glyphs (a bolder title), 0 draws plain text.
  double titleLabelNormalStrokeWidth = 0;
  double titleLabelCurrentStrokeWidth = 0;
  double titleLabelSelectedStrokeWidth = 0;
  // The separator fields are kept for callers; nothing draws a separator.
  bool sepratorLineShowEnabled = false;
  std::optional<vx::Color> separatorLineColor;
  vx::Size separatorLineSize;
  // Cell coordinates: where the selected-colour title shows in mask mode.
  vx::Rect backgroundViewMaskFrame;
  bool cellBackgroundColorGradientEnabled = false;
  std::optional<vx::Color> cellBackgroundUnselectedColor;
  std::optional<vx::Color> cellBackgroundSelectedColor;
  // Applied only when greater than 0.
  double cellLayerRadius = 0;

  bool isTransitionAnimating() const { return transitionAnimating; }
};

using VXSegmentCellModelRef = std::shared_ptr<VXSegmentCellModel>;
