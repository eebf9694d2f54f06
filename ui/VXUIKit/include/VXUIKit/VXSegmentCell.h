#pragma once
// One segment of the segment control: a collection-view cell drawn from a
// VXSegmentCellModel. It shows a title, an image, or an image above a
// title, and a small red dot. A selection change made by a tap or by code
// animates from the old look to the new one on a display-link animator; the
// values a drag blends are shown at once.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "VXUIKit/VXSegmentCellModel.h"
#include "vx/ui/AttributedString.h"
#include "vx/ui/CollectionViewCell.h"
#include "vx/ui/Label.h"

namespace vx {
class ImageView;
class Layer;
}  // namespace vx

class VXDisplayLinkAnimator;

// A title label that carries the stroke-width text attribute: a negative
// width strokes the glyphs' outline as well as filling them (a bolder
// title), 0 draws plain text. The outline also widens the measured text.
class VXSegmentTitleLabel : public vx::Label {
  VX_DECLARE_CLASS(VXSegmentTitleLabel, vx::Label)

 public:
  VXSegmentTitleLabel() = default;

  // Percent of the font size.
  double strokeWidth() const { return strokeWidth_; }
  void setStrokeWidth(double width);
  // The outline's extent beyond the glyphs on each side, in points.
  double strokeOutset() const;

  vx::Size sizeThatFits(vx::Size size) const override;
  void drawTextInRect(vx::Canvas& canvas, const vx::Rect& rect) const override;

 private:
  double strokeWidth_ = 0;
};

class VXSegmentCell : public vx::CollectionViewCell {
  VX_DECLARE_CLASS(VXSegmentCell, vx::CollectionViewCell)

 public:
  using AnimationStep = std::function<void(double progress)>;
  static constexpr const char* kAccessibilityIdentifier = "vx_segment";

  VXSegmentCell();
  explicit VXSegmentCell(const vx::Rect& frame);
  ~VXSegmentCell() override;

  // Renders the model; the control calls it whenever a model changed.
  void reloadData(const VXSegmentCellModelRef& model);

  // The three animation steps; each holds the model strongly and the cell
  // weakly.
  AnimationStep preferredTitleZoomAnimationBlock(const VXSegmentCellModelRef& model, double baseScale);
  AnimationStep preferredTitleStrokeWidthAnimationBlock(const VXSegmentCellModelRef& model,
                                                        const vx::AttributedString& attributedString);
  AnimationStep preferredTitleColorAnimationBlock(const VXSegmentCellModelRef& model);
  // True for selections by code (0) and by tap (3).
  static bool checkCanStartSelectedAnimation(const VXSegmentCellModel& model);
  void addSelectedAnimationBlock(AnimationStep step);
  void startSelectedAnimationIfNeeded(const VXSegmentCellModelRef& model);

  // ---- Pieces, for the control and for tests
  const std::shared_ptr<VXSegmentTitleLabel>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<vx::ImageView>& imageView() const { return imageView_; }
  const std::shared_ptr<vx::View>& redPointView() const { return redPoint_; }
  const std::shared_ptr<VXSegmentTitleLabel>& maskTitleLabel() const { return maskTitleLabel_; }
  const std::shared_ptr<vx::Layer>& titleMaskLayer() const { return titleMaskLayer_; }
  const std::shared_ptr<vx::Layer>& maskTitleMaskLayer() const { return maskTitleMaskLayer_; }
  const VXSegmentCellModelRef& cellModel() const { return model_; }
  const std::shared_ptr<VXDisplayLinkAnimator>& animator() const { return animator_; }
  std::size_t animationStepCount() const { return steps_.size(); }

  void prepareForReuse() override;
  void layoutSubviews() override;
  // "selected" for the segment the control has selected (the strip's own
  // item selection only follows taps).
  vx::DumpDescription debugDescriptionForDump() const override;

 private:
  void setUp();
  void stopAnimator();
  void applyScale(double scale);
  void setTitleText(const vx::AttributedString& text, double strokeWidth);
  void placeMasks(const VXSegmentCellModel& model);
  bool isAnimated(const VXSegmentCellModel& model) const;
  std::weak_ptr<VXSegmentCell> weakSelf();

  std::shared_ptr<VXSegmentTitleLabel> titleLabel_;
  std::shared_ptr<vx::ImageView> imageView_;
  std::shared_ptr<vx::View> redPoint_;
  std::shared_ptr<VXSegmentTitleLabel> maskTitleLabel_;
  std::shared_ptr<vx::Layer> titleMaskLayer_;
  std::shared_ptr<vx::Layer> maskTitleMaskLayer_;
  VXSegmentCellModelRef model_;
  std::optional<std::string> currentImageName_;
  std::shared_ptr<VXDisplayLinkAnimator> animator_;
  std::vector<AnimationStep> steps_;
};
