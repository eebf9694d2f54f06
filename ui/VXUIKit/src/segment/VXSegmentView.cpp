#include "VXUIKit/VXSegmentView.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "VXUIKit/VXSegmentCell.h"
#include "vx/ui/CollectionViewFlowLayout.h"
#include "vx/ui/ScrollView.h"
#include "vx/ui/TextLayout.h"

std::shared_ptr<VXSegmentView> VXSegmentView::create(const vx::Rect& frame) {
  auto view = std::make_shared<VXSegmentView>(frame);
  view->hookStrip();
  return view;
}

VXSegmentView::VXSegmentView() { setUp(); }

VXSegmentView::VXSegmentView(const vx::Rect& frame) : vx::View(frame) { setUp(); }

VXSegmentView::~VXSegmentView() { stopFollowingPageView(); }

void VXSegmentView::setUp() {
  auto layout = std::make_shared<vx::CollectionViewFlowLayout>();
  layout->setScrollDirection(vx::CollectionViewScrollDirection::horizontal);
  collectionView_ = std::make_shared<vx::CollectionView>(bounds(), layout);
  collectionView_->setBackgroundColor(vx::Color::clear());
  collectionView_->setShowsHorizontalScrollIndicator(false);
  collectionView_->setShowsVerticalScrollIndicator(false);
  collectionView_->setScrollsToTop(false);
  collectionView_->registerCell<VXSegmentCell>(kCellIdentifier);
  collectionView_->setContentInsetAdjustmentBehavior(vx::ContentInsetAdjustmentBehavior::never);
  addSubview(collectionView_);

  indicatorView_ = std::make_shared<VXSegmentIndicatorView>(vx::Rect::zero());
  indicatorView_->setVeticalOffset(indicatorVerticalOffset_);
  collectionView_->addSubview(indicatorView_);
  setIsAccessibilityElement(false);
}

void VXSegmentView::hookStrip() {
  if (stripHooked_) return;
  auto self = std::static_pointer_cast<VXSegmentView>(weak_from_this().lock());
  // Not owned by a shared pointer yet: the strip is hooked on first use.
  if (!self) return;
  collectionView_->setDataSource(std::shared_ptr<vx::CollectionViewDataSource>(self, self.get()));
  collectionView_->setDelegate(std::shared_ptr<vx::CollectionViewDelegate>(self, self.get()));
  stripHooked_ = true;
}

// ---- Settings with effects

void VXSegmentView::setTitles(std::vector<std::string> titles) {
  if (titles.empty()) return;
  if (superview() && titles_ && !titles_->empty()) {
    auto joined = [](const std::vector<std::string>& list) {
      return std::accumulate(list.begin(), list.end(), std::string());
    };
    if (joined(titles) == joined(*titles_)) return;
  }
  titles_ = std::move(titles);
  reloadData();
}

void VXSegmentView::setImageNames(std::vector<std::string> imageNames) {
  if (imageNames.empty()) return;
  imageNames_ = std::move(imageNames);
  reloadData();
}

void VXSegmentView::setDefaultSelectedIndex(std::int64_t index) {
  defaultSelectedIndex_ = index;
  selectedIndex_ = index;
}

void VXSegmentView::setIndicatorVerticalOffset(double offset) {
  indicatorVerticalOffset_ = offset;
  indicatorView_->setVeticalOffset(offset);
}

// ---- Measuring

bool VXSegmentView::validIndex(std::int64_t index) const {
  return index >= 0 && index < static_cast<std::int64_t>(dataSource_.size());
}

double VXSegmentView::getCellWidthWithIndex(std::int64_t index) const {
  if (itemWidth_ != kAutomatic) return itemWidth_;
  double textWidth = 0;
  if (titles_ && index >= 0 && index < static_cast<std::int64_t>(titles_->size())) {
    const std::string& title = (*titles_)[static_cast<std::size_t>(index)];
    double measured = vx::textBoundingSize(title, titleFont_, {vx::kUnboundedLength, bounds().height()}).width;
    if (titleLabelStrokeWidthEnabled_ && !title.empty()) {
      // The stroked outline reaches beyond the glyphs on both sides.
      measured += std::fabs(titleLabelSelectedStrokeWidth_) / 100 * titleFont_.pointSize();
    }
    textWidth = std::ceil(static_cast<float>(measured));
  }
  if (segmentType_ == VXSegmentTypeTitle) return textWidth;
  if (segmentType_ == VXSegmentTypeImage) return imageSize_.width;
  return std::max(textWidth, imageSize_.width);
}

double VXSegmentView::getContentEdgeInsetLeft() const {
  return contentEdgeInsetLeft_ == kAutomatic ? innerCellSpacing_ : contentEdgeInsetLeft_;
}

double VXSegmentView::getContentEdgeInsetRight() const {
  return contentEdgeInsetRight_ == kAutomatic ? innerCellSpacing_ : contentEdgeInsetRight_;
}

vx::Rect VXSegmentView::getTargetCellFrame(std::int64_t index) const {
  double x = getContentEdgeInsetLeft();
  for (std::int64_t j = 0; j < index && j < static_cast<std::int64_t>(dataSource_.size()); ++j) {
    x += dataSource_[static_cast<std::size_t>(j)]->cellWidth + innerCellSpacing_;
  }
  double width = validIndex(index) ? dataSource_[static_cast<std::size_t>(index)]->cellWidth : 0;
  return {x, 0, width, bounds().height()};
}

double VXSegmentView::averageSpacing() const {
  double rest = bounds().width();
  for (const auto& m : dataSource_) rest -= m->cellWidth;
  double n = static_cast<double>(dataSource_.size());
  if (contentEdgeInsetLeft_ != kAutomatic) {
    rest -= contentEdgeInsetLeft_;
    n -= 1;
  }
  if (contentEdgeInsetRight_ == kAutomatic) n += 1;
  else rest -= contentEdgeInsetRight_;
  return n < 1 ? 0 : rest / n;
}

double VXSegmentView::computeTotalWidth() const {
  double total = getContentEdgeInsetLeft();
  for (std::size_t i = 0; i < dataSource_.size(); ++i) {
    total += dataSource_[i]->cellWidth;
    total += i + 1 < dataSource_.size() ? innerCellSpacing_ : getContentEdgeInsetRight();
  }
  return total;
}

// ---- Rebuilding

void VXSegmentView::applyTitlePropertisWithCellModel(VXSegmentCellModel& model) const {
  model.titleFont = titleFont_;
  model.titleSelectedFont = titleSelectedFont_;
  model.titleNormalColor = titleColor_;
  model.titleSelectedColor = titleSelectedColor_;
  model.titleLabelMaskEnabled = titleLabelMaskEnabled_;
  model.titleLabelZoomEnabled = titleLabelZoomEnabled_;
  model.titleLabelStrokeWidthEnabled = titleLabelStrokeWidthEnabled_;
  model.titleLabelNormalZoomScale = 1;
  model.titleLabelSelectedZoomScale = titleLabelZoomScale_;
  model.titleLabelNormalStrokeWidth = 0;
  model.titleLabelSelectedStrokeWidth = titleLabelSelectedStrokeWidth_;
}

void VXSegmentView::reloadDataSource() {
  const double W = bounds().width();
  const auto oldCount = static_cast<std::int64_t>(dataSource_.size());
  if (selectedIndex_ < 0 || selectedIndex_ >= oldCount) selectedIndex_ = 0;

  auto length = [](const std::optional<std::vector<std::string>>& list) {
    return list ? static_cast<std::int64_t>(list->size()) : std::int64_t{0};
  };
  const std::int64_t n = std::max({length(titles_), length(imageNames_), length(imageUrls_)});
  if (selectedIndex_ >= n) selectedIndex_ = n - 1;

  innerCellSpacing_ = itemSpacing_;
  // Without a selected font there is nothing to zoom to: a zoom of 0 would
  // draw the selected title at zero size.
  titleLabelZoomScale_ = !titleLabelZoomEnabled_ ? 0
                         : titleSelectedFont_ && titleFont_.pointSize() > 0
                             ? titleSelectedFont_->pointSize() / titleFont_.pointSize()
                             : 1;

  auto entry = [](const std::optional<std::vector<std::string>>& list, std::int64_t i) -> std::optional<std::string> {
    if (list && i < static_cast<std::int64_t>(list->size())) return (*list)[static_cast<std::size_t>(i)];
    return std::nullopt;
  };

  dataSource_.clear();
  for (std::int64_t i = 0; i < n; ++i) {
    auto model = std::make_shared<VXSegmentCellModel>();
    VXSegmentCellModel& m = *model;
    m.index = static_cast<std::uint64_t>(i);
    if (segmentType_ == VXSegmentTypeImage) {
      m.imageName = entry(imageNames_, i);
      m.imageUrl = entry(imageUrls_, i);
      m.imageBundle = imageBundle_;
    } else if (segmentType_ == VXSegmentTypeTitle) {
      m.title = entry(titles_, i);
    } else {
      m.title = entry(titles_, i);
      m.imageName = entry(imageNames_, i);
      m.imageUrl = entry(imageUrls_, i);
      m.imageBundle = imageBundle_;
    }
    m.imageRenderMode = imageRenderMode_;
    m.titleImageSpacing = imageTitleSpacing_;
    m.imageSize = imageSize_;
    m.cellWidth = getCellWidthWithIndex(i) + itemWidthIncrement_;
    m.cellWidthNormalZoomScale = 1;
    m.selectedAnimationEnabled = selectedAnimationEnabled_;
    m.selectedAnimationDuration = selectedAnimationDuration_;
    m.cellSpacing = innerCellSpacing_;
    m.showRedPoint = std::find(redPoints_.begin(), redPoints_.end(), i) != redPoints_.end();
    m.sepratorLineShowEnabled = separatorLineShowEnabled_;
    m.separatorLineColor = separatorLineColor_;
    m.separatorLineSize = separatorLineSize_;
    m.cellBackgroundColorGradientEnabled = cellBackgroundColorGradientEnabled_;
    m.cellBackgroundSelectedColor = cellBackgroundSelectedColor_;
    m.cellBackgroundUnselectedColor = cellBackgroundUnselectedColor_;
    m.cellLayerRadius = cellLayerRadius_;
    m.backgroundViewMaskFrame = vx::Rect::zero();
    m.selected = i == selectedIndex_;
    m.cellWidthCurrentZoomScale = m.selected ? m.cellWidthSelectedZoomScale : m.cellWidthNormalZoomScale;
    applyTitlePropertisWithCellModel(m);
    m.titleCurrentColor = m.selected ? m.titleSelectedColor : m.titleNormalColor;
    m.titleLabelCurrentZoomScale = m.selected ? m.titleLabelSelectedZoomScale : m.titleLabelNormalZoomScale;
    m.titleLabelCurrentStrokeWidth = m.selected ? m.titleLabelSelectedStrokeWidth : m.titleLabelNormalStrokeWidth;
    dataSource_.push_back(std::move(model));
  }

  if (averageCellSpacingEnabled_ && computeTotalWidth() < W) {
    innerCellSpacing_ = averageSpacing();
    for (auto& m : dataSource_) m->cellSpacing = innerCellSpacing_;
  }

  if (titles_ && !titles_->empty() && indicatorStyle_ == 0) {
    indicatorView_->setHidden(false);
    indicatorView_->setIndicatorLineWidth(indicatorWidth_);
    indicatorView_->setIndicatorLineViewColor(indicatorColor_);
    VXSegmentSelectionState state;
    state.selectedIndex = selectedIndex_;
    state.selectedCellFrame = getTargetCellFrame(selectedIndex_);
    indicatorView_->refreshState(state);
  } else {
    indicatorView_->setHidden(true);
  }

  const double total = computeTotalWidth();
  double offsetX = 0;
  if (validIndex(selectedIndex_)) {
    vx::Rect f = getTargetCellFrame(selectedIndex_);
    offsetX = std::max(0.0, std::min(total - W, f.origin.x + f.size.width / 2 - W / 2));
  }
  collectionView_->setContentOffset({offsetX, 0});
  totalWidth_ = total;

  if (contentScrollView_) {
    if (contentScrollView_->frame() == vx::Rect::zero()) {
      for (vx::View* v = contentScrollView_->superview(); v; v = v->superview()) {
        if (v->frame() != vx::Rect::zero()) {
          v->layoutIfNeeded();
          break;
        }
      }
    }
    if (n > 0) {
      contentScrollView_->setContentOffset(
          {contentScrollView_->bounds().width() * static_cast<double>(selectedIndex_), 0});
    }
  }
}

void VXSegmentView::reloadData() {
  hookStrip();
  reloadDataSource();
  collectionView_->collectionViewLayout()->invalidateLayout();
  collectionView_->reloadData();
}

void VXSegmentView::layoutSubviews() {
  vx::View::layoutSubviews();
  reloadData();
  const double W = bounds().width();
  const double H = bounds().height();
  if (totalWidth_ < W && contentAlignment_ != 0) {
    double x = contentAlignment_ == 1 ? std::floor((W - totalWidth_) / 2) : std::floor(W - totalWidth_);
    collectionView_->setFrame({x, 0, totalWidth_, H});
  } else {
    collectionView_->setFrame({0, 0, W, std::floor(H)});
  }
}

// ---- The strip's questions

int VXSegmentView::numberOfItemsInSection(vx::CollectionView&, int) { return static_cast<int>(dataSource_.size()); }

std::shared_ptr<vx::CollectionViewCell> VXSegmentView::cellForItemAtIndexPath(vx::CollectionView& collectionView,
                                                                              const vx::IndexPath& indexPath) {
  return collectionView.dequeueReusableCell(kCellIdentifier, indexPath);
}

void VXSegmentView::willDisplayCell(vx::CollectionView&, vx::CollectionViewCell& cell,
                                    const vx::IndexPath& indexPath) {
  if (!validIndex(indexPath.item())) return;
  auto* segmentCell = dynamic_cast<VXSegmentCell*>(&cell);
  if (!segmentCell) return;
  const auto& model = dataSource_[static_cast<std::size_t>(indexPath.item())];
  model->selectedType = VXSegmentSelectedTypeBlend;
  segmentCell->reloadData(model);
}

void VXSegmentView::didSelectItemAtIndexPath(vx::CollectionView&, const vx::IndexPath& indexPath) {
  // A tap while a selection animates would start a second one over it.
  for (const auto& m : dataSource_) {
    if (m->transitionAnimating) return;
  }
  clickSelectItemAtIndex(indexPath.item());
}

std::optional<vx::Size> VXSegmentView::sizeForItemAtIndexPath(vx::CollectionView& collectionView,
                                                              vx::CollectionViewFlowLayout&,
                                                              const vx::IndexPath& indexPath) {
  if (!validIndex(indexPath.item())) return vx::Size{0, collectionView.bounds().height()};
  return vx::Size{dataSource_[static_cast<std::size_t>(indexPath.item())]->cellWidth,
                  collectionView.bounds().height()};
}

std::optional<vx::EdgeInsets> VXSegmentView::insetForSectionAtIndex(vx::CollectionView&,
                                                                    vx::CollectionViewFlowLayout&, int) {
  return vx::EdgeInsets{0, getContentEdgeInsetLeft(), 0, getContentEdgeInsetRight()};
}

std::optional<double> VXSegmentView::minimumLineSpacingForSectionAtIndex(vx::CollectionView&,
                                                                         vx::CollectionViewFlowLayout&, int) {
  return innerCellSpacing_;
}

std::optional<double> VXSegmentView::minimumInteritemSpacingForSectionAtIndex(vx::CollectionView&,
                                                                              vx::CollectionViewFlowLayout&, int) {
  return innerCellSpacing_;
}

// ---- Selection

std::shared_ptr<VXSegmentCell> VXSegmentView::cellAtIndex(std::int64_t index) const {
  if (!validIndex(index)) return nullptr;
  return std::dynamic_pointer_cast<VXSegmentCell>(
      collectionView_->cellForItemAtIndexPath(vx::IndexPath::forItem(static_cast<int>(index), 0)));
}

void VXSegmentView::renderCell(std::int64_t index) {
  if (auto cell = cellAtIndex(index)) cell->reloadData(dataSource_[static_cast<std::size_t>(index)]);
}

void VXSegmentView::refreshSelectedCellModel(VXSegmentCellModel& selected, VXSegmentCellModel& unselected) const {
  selected.selected = true;
  selected.titleCurrentColor = selected.titleSelectedColor;
  selected.titleLabelCurrentZoomScale = selected.titleLabelSelectedZoomScale;
  selected.titleLabelCurrentStrokeWidth = selected.titleLabelSelectedStrokeWidth;
  unselected.selected = false;
  unselected.titleCurrentColor = unselected.titleNormalColor;
  unselected.titleLabelCurrentZoomScale = unselected.titleLabelNormalZoomScale;
  unselected.titleLabelCurrentStrokeWidth = unselected.titleLabelNormalStrokeWidth;
}

void VXSegmentView::selectAtIndex(std::int64_t index) { selectCellAtIndex(index, VXSegmentSelectedTypeCode); }

void VXSegmentView::clickSelectItemAtIndex(std::int64_t index) { selectCellAtIndex(index, VXSegmentSelectedTypeClick); }

void VXSegmentView::scrollSelectItemAtIndex(std::int64_t index) {
  selectCellAtIndex(index, VXSegmentSelectedTypeScroll);
}

void VXSegmentView::selectCellAtIndex(std::int64_t index, std::uint64_t selectedType) {
  if (!validIndex(index)) return;
  // Keep the control alive through the delegate call.
  auto self = weak_from_this().lock();
  if (index == selectedIndex_) {
    if (selectedType == VXSegmentSelectedTypeClick) {
      if (auto d = delegate()) d->segmentedControl(*this, index);
    }
    scrollingTargetIndex_ = -1;
    return;
  }
  VXSegmentCellModel& current = *dataSource_[static_cast<std::size_t>(index)];
  current.selectedType = selectedType;
  if (validIndex(selectedIndex_)) {
    VXSegmentCellModel& old = *dataSource_[static_cast<std::size_t>(selectedIndex_)];
    old.selectedType = selectedType;
    refreshSelectedCellModel(current, old);
    renderCell(selectedIndex_);
  } else {
    VXSegmentCellModel none;
    refreshSelectedCellModel(current, none);
  }
  renderCell(index);

  if (scrollingTargetIndex_ != -1 && scrollingTargetIndex_ != index && validIndex(scrollingTargetIndex_)) {
    VXSegmentCellModel& target = *dataSource_[static_cast<std::size_t>(scrollingTargetIndex_)];
    target.selected = false;
    target.selectedType = selectedType;
    refreshSelectedCellModel(current, target);
    renderCell(scrollingTargetIndex_);
  }

  collectionView_->scrollToItem(vx::IndexPath::forItem(static_cast<int>(index), 0),
                                vx::CollectionViewScrollPosition::centeredHorizontally, true);
  const std::int64_t last = selectedIndex_;
  selectedIndex_ = index;
  if (selectedType == VXSegmentSelectedTypeClick) {
    if (auto d = delegate()) d->segmentedControl(*this, index);
  }
  scrollingTargetIndex_ = -1;

  VXSegmentSelectionState state;
  state.lastSelectedIndex = last;
  state.selectedIndex = index;
  state.selectedCellFrame = getTargetCellFrame(index);
  state.selectedType = selectedType;
  indicatorView_->selectedCell(state);
}

// ---- Red points

void VXSegmentView::showRedPointAtIndex(std::int64_t index) {
  if (std::find(redPoints_.begin(), redPoints_.end(), index) != redPoints_.end()) return;
  redPoints_.push_back(index);
  reloadData();
}

void VXSegmentView::hideRedPointAtIndex(std::int64_t index) {
  auto it = std::find(redPoints_.begin(), redPoints_.end(), index);
  if (it == redPoints_.end()) return;
  redPoints_.erase(it);
  reloadData();
}

void VXSegmentView::showRedPointAtIndexs(const std::vector<std::int64_t>& indexes) {
  for (std::int64_t index : indexes) {
    if (std::find(redPoints_.begin(), redPoints_.end(), index) == redPoints_.end()) redPoints_.push_back(index);
  }
  reloadData();
}
