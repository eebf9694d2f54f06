#include "VXUIKit/VXSegmentCell.h"

#include <algorithm>
#include <cmath>

#include "VXUIKit/VXDisplayLinkAnimator.h"
#include "VXUIKit/VXViewGeometry.h"
#include "vx/sys/Bundle.h"
#include "vx/ui/Canvas.h"
#include "vx/ui/Image.h"
#include "vx/ui/ImageView.h"
#include "vx/ui/Layer.h"

// ---- Title label

void VXSegmentTitleLabel::setStrokeWidth(double width) {
  if (width == strokeWidth_) return;
  strokeWidth_ = width;
  invalidateIntrinsicContentSize();
  setNeedsDisplay();
}

double VXSegmentTitleLabel::strokeOutset() const {
  if (strokeWidth_ == 0 || !std::isfinite(strokeWidth_)) return 0;
  return std::fabs(strokeWidth_) / 100 * font().pointSize() / 2;
}

vx::Size VXSegmentTitleLabel::sizeThatFits(vx::Size size) const {
  vx::Size fit = vx::Label::sizeThatFits(size);
  if (text().empty()) return fit;
  fit.width = vx::ceilToPixel(fit.width + 2 * strokeOutset());
  return fit;
}

void VXSegmentTitleLabel::drawTextInRect(vx::Canvas& canvas, const vx::Rect& rect) const {
  double outset = strokeOutset();
  if (outset <= 0 || strokeWidth_ > 0) {
    // A positive width strokes without filling: drawn as plain text here.
    vx::Label::drawTextInRect(canvas, rect);
    return;
  }
  // The outline is drawn as the filled text moved by the outline's extent
  // in each direction, under the text itself.
  const double offsets[][2] = {{-outset, 0}, {outset, 0}, {0, -outset}, {0, outset}, {0, 0}};
  for (const auto& o : offsets) {
    canvas.save();
    canvas.translate(o[0], o[1]);
    vx::Label::drawTextInRect(canvas, rect);
    canvas.restore();
  }
}

// ---- Cell

VXSegmentCell::VXSegmentCell() { setUp(); }

VXSegmentCell::VXSegmentCell(const vx::Rect& frame) : vx::CollectionViewCell(frame) { setUp(); }

VXSegmentCell::~VXSegmentCell() { stopAnimator(); }

void VXSegmentCell::setUp() {
  titleLabel_ = std::make_shared<VXSegmentTitleLabel>();
  titleLabel_->setClipsToBounds(true);
  titleLabel_->setTextAlignment(vx::TextAlignment::center);
  contentView()->addSubview(titleLabel_);

  imageView_ = std::make_shared<vx::ImageView>();
  imageView_->setContentMode(vx::ContentMode::ScaleAspectFit);
  contentView()->addSubview(imageView_);

  redPoint_ = std::make_shared<vx::View>(vx::Rect{0, 0, 6, 6});
  redPoint_->layer().setCornerRadius(3);
  redPoint_->setClipsToBounds(true);
  redPoint_->setBackgroundColor(vx::Color::red());
  redPoint_->setHidden(true);
  contentView()->addSubview(redPoint_);

  maskTitleLabel_ = std::make_shared<VXSegmentTitleLabel>();
  maskTitleLabel_->setTextAlignment(vx::TextAlignment::center);
  maskTitleLabel_->setHidden(true);
  contentView()->addSubview(maskTitleLabel_);

  // Only their coverage matters.
  titleMaskLayer_ = std::make_shared<vx::Layer>();
  titleMaskLayer_->setBackgroundColor(vx::Color::red());
  maskTitleMaskLayer_ = std::make_shared<vx::Layer>();
  maskTitleMaskLayer_->setBackgroundColor(vx::Color::red());
  maskTitleLabel_->layer().setMask(maskTitleMaskLayer_);

  setIsAccessibilityElement(true);
  setAccessibilityIdentifier(kAccessibilityIdentifier);
}

std::weak_ptr<VXSegmentCell> VXSegmentCell::weakSelf() {
  return std::static_pointer_cast<VXSegmentCell>(weak_from_this().lock());
}

void VXSegmentCell::stopAnimator() {
  if (animator_) animator_->stop();
}

void VXSegmentCell::prepareForReuse() {
  vx::CollectionViewCell::prepareForReuse();
  stopAnimator();
}

bool VXSegmentCell::checkCanStartSelectedAnimation(const VXSegmentCellModel& model) {
  return model.selectedType == VXSegmentSelectedTypeCode || model.selectedType == VXSegmentSelectedTypeClick;
}

bool VXSegmentCell::isAnimated(const VXSegmentCellModel& model) const {
  return model.selectedAnimationEnabled && checkCanStartSelectedAnimation(model);
}

void VXSegmentCell::addSelectedAnimationBlock(AnimationStep step) { steps_.push_back(std::move(step)); }

void VXSegmentCell::applyScale(double scale) {
  // A zero or broken scale (a zoom of 0) draws the title at zero size
  // rather than passing a non-number to the transform.
  if (!std::isfinite(scale)) scale = 0;
  auto t = vx::AffineTransform::makeScale(scale, scale);
  titleLabel_->setTransform(t);
  maskTitleLabel_->setTransform(t);
}

void VXSegmentCell::setTitleText(const vx::AttributedString& text, double strokeWidth) {
  titleLabel_->setAttributedText(text);
  titleLabel_->setStrokeWidth(strokeWidth);
  maskTitleLabel_->setAttributedText(text);
  maskTitleLabel_->setStrokeWidth(strokeWidth);
}

namespace {

// sizeToFit through the bounds: the labels are usually scaled by the zoom,
// and a frame set on a transformed view does not resize it.
void fitToText(vx::Label& label) {
  vx::Rect b = label.bounds();
  label.setBounds({b.origin, label.sizeThatFits({0, 0})});
}

// The large font of the zoom: the title font's face at the selected size.
std::optional<vx::Font> zoomFont(const VXSegmentCellModel& model) {
  vx::Font base = model.titleFont.value_or(vx::Font::systemFont(17));
  return base.withSize(base.pointSize() * model.titleLabelSelectedZoomScale);
}

double zoomBaseScale(const VXSegmentCellModel& model, const vx::Font& large) {
  vx::Font base = model.titleFont.value_or(vx::Font::systemFont(17));
  double largeHeight = large.pointSize() > 0 ? large.lineHeight() : 0;
  return largeHeight > 0 ? base.lineHeight() / largeHeight : 0;
}

}  // namespace

VXSegmentCell::AnimationStep VXSegmentCell::preferredTitleZoomAnimationBlock(const VXSegmentCellModelRef& model,
                                                                           double baseScale) {
  std::weak_ptr<VXSegmentCell> weak = weakSelf();
  return [weak, model, baseScale](double p) {
    auto self = weak.lock();
    if (!self) return;
    model->titleLabelCurrentZoomScale =
        model->selected
            ? VXDisplayLinkAnimator::interpolationFrom(model->titleLabelNormalZoomScale,
                                                       model->titleLabelSelectedZoomScale, p)
            : VXDisplayLinkAnimator::interpolationFrom(model->titleLabelSelectedZoomScale,
                                                       model->titleLabelNormalZoomScale, p);
    self->applyScale(baseScale * model->titleLabelCurrentZoomScale);
  };
}

VXSegmentCell::AnimationStep VXSegmentCell::preferredTitleStrokeWidthAnimationBlock(
    const VXSegmentCellModelRef& model, const vx::AttributedString& attributedString) {
  std::weak_ptr<VXSegmentCell> weak = weakSelf();
  return [weak, model, attributedString](double p) {
    auto self = weak.lock();
    if (!self) return;
    model->titleLabelCurrentStrokeWidth =
        model->selected
            ? VXDisplayLinkAnimator::interpolationFrom(model->titleLabelNormalStrokeWidth,
                                                       model->titleLabelSelectedStrokeWidth, p)
            : VXDisplayLinkAnimator::interpolationFrom(model->titleLabelSelectedStrokeWidth,
                                                       model->titleLabelNormalStrokeWidth, p);
    self->setTitleText(attributedString, model->titleLabelCurrentStrokeWidth);
  };
}

VXSegmentCell::AnimationStep VXSegmentCell::preferredTitleColorAnimationBlock(const VXSegmentCellModelRef& model) {
  std::weak_ptr<VXSegmentCell> weak = weakSelf();
  return [weak, model](double p) {
    auto self = weak.lock();
    if (!self) return;
    model->titleCurrentColor =
        model->selected
            ? VXDisplayLinkAnimator::interpolationColorFrom(model->titleNormalColor, model->titleSelectedColor, p)
            : VXDisplayLinkAnimator::interpolationColorFrom(model->titleSelectedColor, model->titleNormalColor, p);
    self->titleLabel_->setTextColor(*model->titleCurrentColor);
  };
}

void VXSegmentCell::startSelectedAnimationIfNeeded(const VXSegmentCellModelRef& model) {
  if (!model || !isAnimated(*model) || !animator_) return;
  model->transitionAnimating = true;
  std::weak_ptr<VXSegmentCell> weak = weakSelf();
  animator_->setProgressCallback([weak](double p) {
    auto self = weak.lock();
    if (!self) return;
    // A copy: a step may not change the list, but a re-render from a step's
    // side effects could.
    auto steps = self->steps_;
    for (const auto& step : steps) step(p);
  });
  animator_->setCompleteCallback([weak, model] {
    model->transitionAnimating = false;
    if (auto self = weak.lock()) self->steps_.clear();
  });
  animator_->start();
}

void VXSegmentCell::reloadData(const VXSegmentCellModelRef& model) {
  if (!model) return;
  model_ = model;
  const VXSegmentCellModel& m = *model;
  const bool animated = isAnimated(m);

  setBackgroundColor((m.selected ? m.cellBackgroundSelectedColor : m.cellBackgroundUnselectedColor)
                         .value_or(vx::Color::clear()));
  if (m.cellLayerRadius > 0) {
    layer().setCornerRadius(m.cellLayerRadius);
    layer().setMasksToBounds(true);
  } else {
    layer().setCornerRadius(0);
  }

  if (m.selectedAnimationEnabled) {
    if (!steps_.empty()) steps_.pop_back();
    // The running animation (if any) ends first, through its completion,
    // so that it can neither tick on over the new one nor empty the new
    // one's steps when it ends later.
    stopAnimator();
    if (animated) {
      animator_ = std::make_shared<VXDisplayLinkAnimator>();
      animator_->setDuration(m.selectedAnimationDuration);
    }
  }

  redPoint_->setHidden(!m.showRedPoint);

  if (m.titleLabelZoomEnabled) {
    vx::Font large = *zoomFont(m);
    double baseScale = zoomBaseScale(m, large);
    if (animated) {
      addSelectedAnimationBlock(preferredTitleZoomAnimationBlock(model, baseScale));
    } else {
      titleLabel_->setFont(large);
      maskTitleLabel_->setFont(large);
      applyScale(baseScale * m.titleLabelCurrentZoomScale);
    }
  } else {
    const std::optional<vx::Font>& font = m.selected ? m.titleSelectedFont : m.titleFont;
    vx::Font use = font.value_or(vx::Font::systemFont(17));
    titleLabel_->setFont(use);
    maskTitleLabel_->setFont(use);
    applyScale(1);
  }

  vx::AttributedString text(m.title.value_or(std::string()));
  if (m.titleLabelStrokeWidthEnabled) {
    if (animated) addSelectedAnimationBlock(preferredTitleStrokeWidthAnimationBlock(model, text));
    else setTitleText(text, m.titleLabelCurrentStrokeWidth);
  } else {
    setTitleText(text, 0);
  }

  if (m.titleLabelMaskEnabled) {
    maskTitleLabel_->setHidden(false);
    titleLabel_->setTextColor(m.titleNormalColor.value_or(vx::Color::black()));
    maskTitleLabel_->setTextColor(m.titleSelectedColor.value_or(vx::Color::black()));
    fitToText(*maskTitleLabel_);
    placeMasks(m);
  } else {
    maskTitleLabel_->setHidden(true);
    titleLabel_->layer().setMask(nullptr);
    if (animated) addSelectedAnimationBlock(preferredTitleColorAnimationBlock(model));
    else titleLabel_->setTextColor(m.titleCurrentColor.value_or(vx::Color::black()));
  }

  if (m.imageName != currentImageName_) {
    vx::ImageRef image;
    if (m.imageName) {
      auto bundle = m.imageBundle ? m.imageBundle : vx::Bundle::main();
      if (bundle) image = vx::Image::imageNamed(*m.imageName, bundle->resourcePath());
      if (image) image = image->withRenderingMode(vx::ImageRenderingMode::AlwaysTemplate);
    }
    imageView_->setImage(image);
    imageView_->setImageName(m.imageName.value_or(std::string()));
    currentImageName_ = m.imageName;
  }
  // Not blended: the tint switches at once.
  imageView_->setTintColor(m.selected ? m.titleSelectedColor : m.titleNormalColor);

  startSelectedAnimationIfNeeded(model);

  fitToText(*titleLabel_);
  setNeedsLayout();
  layoutIfNeeded();
  setNeedsLayout();
}

vx::DumpDescription VXSegmentCell::debugDescriptionForDump() const {
  vx::DumpDescription d = vx::CollectionReusableView::debugDescriptionForDump();
  if (model_ && model_->selected) d.state = "selected";
  return d;
}

void VXSegmentCell::placeMasks(const VXSegmentCellModel& model) {
  vx::Rect m = model.backgroundViewMaskFrame;
  m.origin.y = 0;
  double labelWidth = vx_width(*maskTitleLabel_);
  double cellWidth = vx_width(*this);
  double topX, bottomWidth, start;
  if (labelWidth >= cellWidth) {
    topX = m.origin.x - (labelWidth - cellWidth) / 2;
    bottomWidth = labelWidth;
    start = -(labelWidth - cellWidth) / 2;
  } else {
    topX = m.origin.x - (cellWidth - labelWidth) / 2;
    bottomWidth = cellWidth;
    start = 0;
  }
  vx::Rect top{topX, 0, m.size.width, m.size.height};
  double bottomX = topX > start ? topX - bottomWidth : topX + m.size.width;
  maskTitleMaskLayer_->setFrame(top);
  if (m.size.width > 0 && top.intersects(maskTitleLabel_->frame())) {
    titleLabel_->layer().setMask(titleMaskLayer_);
    titleMaskLayer_->setFrame({bottomX, 0, bottomWidth, m.size.height});
  } else {
    titleLabel_->layer().setMask(nullptr);
  }
}

void VXSegmentCell::layoutSubviews() {
  vx::CollectionViewCell::layoutSubviews();
  if (!model_) return;
  const VXSegmentCellModel& m = *model_;
  const bool hasImage = m.imageName.has_value() || m.imageUrl.has_value();
  const bool hasTitle = m.title && !m.title->empty();
  const vx::View& content = *contentView();
  const double W = vx_width(content);
  const double H = vx_height(content);
  if (hasImage && hasTitle) {
    setVx_size(*imageView_, m.imageSize);
    setVx_centerX(*imageView_, W / 2);
    setVx_centerX(*titleLabel_, W / 2);
    double imageTop = (H - m.imageSize.height - m.titleImageSpacing - vx_height(*titleLabel_)) / 2;
    setVx_top(*imageView_, imageTop);
    setVx_top(*titleLabel_, imageTop + m.imageSize.height + m.titleImageSpacing);
    // Where the dot goes beside both is not settled: it stays at the
    // corner of the image, as for an image-only segment.
    redPoint_->setCenter({vx_right(*imageView_) + 1.5, vx_top(*imageView_) + 1.5});
  } else if (hasImage) {
    setVx_size(*imageView_, m.imageSize);
    imageView_->setCenter({W / 2, H / 2});
    redPoint_->setCenter({vx_right(*imageView_) + 1.5, vx_top(*imageView_) + 1.5});
  } else if (hasTitle) {
    titleLabel_->setCenter({W / 2, H / 2});
    maskTitleLabel_->setCenter({W / 2, H / 2});
    redPoint_->setCenter({vx_right(*titleLabel_) + 3, vx_top(*titleLabel_)});
  }
}
