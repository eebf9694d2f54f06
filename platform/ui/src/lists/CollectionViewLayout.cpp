#include "vx/ui/CollectionViewLayout.h"

#include <algorithm>

#include "vx/ui/CollectionView.h"
#include "vx/ui/CollectionViewFlowLayout.h"

namespace vx {

bool CollectionViewLayout::shouldInvalidateLayoutForBoundsChange(const Rect& newBounds) const {
  return newBounds.size != lastBounds_.size;
}

void CollectionViewLayout::invalidateLayout() {
  invalidated_ = true;
  if (collectionView_ != nullptr) collectionView_->setNeedsLayout();
}

// ---- Flow layout

void CollectionViewFlowLayout::prepare() {
  sections_.clear();
  contentSize_ = {};
  CollectionView* cv = collectionView();
  if (cv == nullptr) return;
  auto delegate = std::dynamic_pointer_cast<CollectionViewDelegateFlowLayout>(cv->collectionDelegate());
  const bool vertical = direction_ == CollectionViewScrollDirection::vertical;
  const Rect b = cv->bounds();
  const double cross = vertical ? b.width() : b.height();
  // Position along the scrolling axis.
  double pos = 0;
  // A rectangle from (along, across) coordinates.
  auto rect = [vertical](double along, double across, double alongSize, double acrossSize) {
    return vertical ? Rect{across, along, acrossSize, alongSize} : Rect{along, across, alongSize, acrossSize};
  };

  for (int s = 0; s < cv->numberOfSections(); ++s) {
    Section section;
    auto supplementary = [&](bool footer) {
      Size size = footer ? footerSize_ : headerSize_;
      if (delegate) {
        auto asked = footer ? delegate->referenceSizeForFooterInSection(*cv, *this, s)
                            : delegate->referenceSizeForHeaderInSection(*cv, *this, s);
        if (asked) size = *asked;
      }
      double extent = vertical ? size.height : size.width;
      if (extent <= 0) return;
      auto attrs = CollectionViewLayoutAttributes::forSupplementaryView(
          footer ? kCollectionElementKindSectionFooter : kCollectionElementKindSectionHeader, IndexPath{s, 0},
          rect(pos, 0, extent, cross));
      attrs.zIndex = 10;
      (footer ? section.footer : section.header) = attrs;
      pos += extent;
    };
    supplementary(false);

    EdgeInsets inset = sectionInset_;
    double lineSpacing = lineSpacing_;
    double interSpacing = interitemSpacing_;
    if (delegate) {
      if (auto v = delegate->insetForSectionAtIndex(*cv, *this, s)) inset = *v;
      if (auto v = delegate->minimumLineSpacingForSectionAtIndex(*cv, *this, s)) lineSpacing = *v;
      if (auto v = delegate->minimumInteritemSpacingForSectionAtIndex(*cv, *this, s)) interSpacing = *v;
    }
    const double crossStart = vertical ? inset.left : inset.top;
    const double crossAvailable = cross - crossStart - (vertical ? inset.right : inset.bottom);
    pos += vertical ? inset.top : inset.left;

    int count = cv->numberOfItemsInSection(s);
    std::vector<Size> sizes;
    for (int i = 0; i < count; ++i) {
      Size size = estimatedItemSize_.width > 0 && estimatedItemSize_.height > 0 ? estimatedItemSize_ : itemSize_;
      if (delegate) {
        if (auto asked = delegate->sizeForItemAtIndexPath(*cv, *this, {s, i})) size = *asked;
      }
      sizes.push_back(size);
    }
    auto alongOf = [vertical](Size size) { return vertical ? size.height : size.width; };
    auto acrossOf = [vertical](Size size) { return vertical ? size.width : size.height; };

    int first = 0;
    while (first < count) {
      // Fill the line greedily; every line takes at least one item.
      int end = first + 1;
      double used = acrossOf(sizes[first]);
      while (end < count && used + interSpacing + acrossOf(sizes[end]) <= crossAvailable + 1e-9) {
        used += interSpacing + acrossOf(sizes[end]);
        ++end;
      }
      int n = end - first;
      bool lastLine = end == count;
      double lineExtent = 0;
      double itemsAcross = 0;
      for (int i = first; i < end; ++i) {
        lineExtent = std::max(lineExtent, alongOf(sizes[i]));
        itemsAcross += acrossOf(sizes[i]);
      }
      double across = crossStart;
      double spacing = interSpacing;
      if (n == 1) {
        across = crossStart + std::max(0.0, (crossAvailable - itemsAcross) / 2);
      } else if (!lastLine) {
        spacing = (crossAvailable - itemsAcross) / (n - 1);
      }
      for (int i = first; i < end; ++i) {
        double along = pos + (lineExtent - alongOf(sizes[i])) / 2;
        section.items.push_back(CollectionViewLayoutAttributes::forCell(
            {s, i}, rect(along, across, alongOf(sizes[i]), acrossOf(sizes[i]))));
        across += acrossOf(sizes[i]) + spacing;
      }
      pos += lineExtent;
      if (!lastLine) pos += lineSpacing;
      first = end;
    }
    pos += vertical ? inset.bottom : inset.right;
    supplementary(true);
    sections_.push_back(std::move(section));
  }
  contentSize_ = vertical ? Size{b.width(), pos} : Size{pos, b.height()};
}

std::vector<CollectionViewLayoutAttributes> CollectionViewFlowLayout::layoutAttributesForElementsInRect(
    const Rect& rect) const {
  std::vector<CollectionViewLayoutAttributes> result;
  auto add = [&](const CollectionViewLayoutAttributes& attrs) {
    if (attrs.frame.width() > 0 && attrs.frame.height() > 0 && attrs.frame.intersects(rect) &&
        !attrs.frame.intersection(rect).isEmpty()) {
      result.push_back(attrs);
    }
  };
  for (const Section& section : sections_) {
    if (section.header) add(*section.header);
    for (const auto& item : section.items) add(item);
    if (section.footer) add(*section.footer);
  }
  return result;
}

std::optional<CollectionViewLayoutAttributes> CollectionViewFlowLayout::layoutAttributesForItemAtIndexPath(
    const IndexPath& ip) const {
  if (ip.section < 0 || ip.section >= static_cast<int>(sections_.size())) return std::nullopt;
  const auto& items = sections_[ip.section].items;
  if (ip.item() < 0 || ip.item() >= static_cast<int>(items.size())) return std::nullopt;
  return items[ip.item()];
}

std::optional<CollectionViewLayoutAttributes> CollectionViewFlowLayout::layoutAttributesForSupplementaryView(
    const std::string& kind, const IndexPath& ip) const {
  if (ip.section < 0 || ip.section >= static_cast<int>(sections_.size())) return std::nullopt;
  const Section& section = sections_[ip.section];
  if (kind == kCollectionElementKindSectionHeader) return section.header;
  if (kind == kCollectionElementKindSectionFooter) return section.footer;
  return std::nullopt;
}

}  // namespace vx
