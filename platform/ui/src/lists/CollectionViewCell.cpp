#include "vx/ui/CollectionViewCell.h"

namespace vx {

void CollectionReusableView::applyLayoutAttributes(const CollectionViewLayoutAttributes& attributes) {
  setFrame(attributes.frame);
  setAlpha(attributes.alpha);
  setHidden(attributes.hidden);
  layer().setZPosition(attributes.zIndex);
}

CollectionViewCell::CollectionViewCell() : CollectionViewCell(Rect{}) {}

CollectionViewCell::CollectionViewCell(const Rect& frame)
    : CollectionReusableView(frame), contentView_(std::make_shared<View>(Rect{{0, 0}, frame.size})) {
  addSubview(contentView_);
}

void CollectionViewCell::setBackgroundView(std::shared_ptr<View> view) {
  if (backgroundView_) backgroundView_->removeFromSuperview();
  backgroundView_ = std::move(view);
  if (backgroundView_) insertSubview(backgroundView_, 0);
  setNeedsLayout();
}

void CollectionViewCell::setSelectedBackgroundView(std::shared_ptr<View> view) {
  if (selectedBackgroundView_) selectedBackgroundView_->removeFromSuperview();
  selectedBackgroundView_ = std::move(view);
  updateSelectionLook();
}

void CollectionViewCell::setSelected(bool selected) {
  selected_ = selected;
  updateSelectionLook();
}

void CollectionViewCell::setHighlighted(bool highlighted) {
  highlighted_ = highlighted;
  updateSelectionLook();
}

void CollectionViewCell::updateSelectionLook() {
  if (!selectedBackgroundView_) return;
  bool show = selected_ || highlighted_;
  if (show && selectedBackgroundView_->superview() != this) {
    insertSubviewBelow(selectedBackgroundView_, contentView_.get());
  } else if (!show && selectedBackgroundView_->superview() == this) {
    selectedBackgroundView_->removeFromSuperview();
  }
  selectedBackgroundView_->setFrame(bounds());
}

void CollectionViewCell::prepareForReuse() {
  selected_ = false;
  highlighted_ = false;
  updateSelectionLook();
}

void CollectionViewCell::layoutSubviews() {
  Rect b = bounds();
  contentView_->setFrame(b);
  if (backgroundView_) backgroundView_->setFrame(b);
  if (selectedBackgroundView_) selectedBackgroundView_->setFrame(b);
}

DumpDescription CollectionViewCell::debugDescriptionForDump() const {
  DumpDescription d = CollectionReusableView::debugDescriptionForDump();
  if (selected_) d.state = "selected";
  else if (highlighted_) d.state = "highlighted";
  return d;
}

}  // namespace vx
