#pragma once
// The flow layout: items in lines (rows when scrolling vertically, columns
// when scrolling horizontally), wrapping when a line is full. Items are
// placed from the section insets with at least the minimum inter-item
// spacing; a full line spreads its items to both edges, a line of one item
// centres it, the last line keeps the minimum spacing. Items are centred
// across their line. A section's header comes before its inset content and
// its footer after, as wide as the collection view (vertical) or as tall
// (horizontal). Sizes and spacings come from the collection view's delegate
// when it is a CollectionViewDelegateFlowLayout that answers, else from the
// layout's properties.

#include <optional>
#include <vector>

#include "vx/ui/CollectionViewLayout.h"

namespace vx {

enum class CollectionViewScrollDirection { vertical, horizontal };

class CollectionViewFlowLayout : public CollectionViewLayout {
  VX_DECLARE_CLASS(CollectionViewFlowLayout, CollectionViewLayout)

 public:
  CollectionViewFlowLayout() = default;

  Size itemSize() const { return itemSize_; }
  void setItemSize(Size size) { itemSize_ = size; invalidateLayout(); }
  // Non-zero: items are measured from their cells (not modelled: used as
  // the size).
  Size estimatedItemSize() const { return estimatedItemSize_; }
  void setEstimatedItemSize(Size size) { estimatedItemSize_ = size; invalidateLayout(); }
  double minimumLineSpacing() const { return lineSpacing_; }
  void setMinimumLineSpacing(double spacing) { lineSpacing_ = spacing; invalidateLayout(); }
  double minimumInteritemSpacing() const { return interitemSpacing_; }
  void setMinimumInteritemSpacing(double spacing) { interitemSpacing_ = spacing; invalidateLayout(); }
  EdgeInsets sectionInset() const { return sectionInset_; }
  void setSectionInset(const EdgeInsets& insets) { sectionInset_ = insets; invalidateLayout(); }
  // Only the height counts when scrolling vertically, the width when
  // scrolling horizontally; zero means no view.
  Size headerReferenceSize() const { return headerSize_; }
  void setHeaderReferenceSize(Size size) { headerSize_ = size; invalidateLayout(); }
  Size footerReferenceSize() const { return footerSize_; }
  void setFooterReferenceSize(Size size) { footerSize_ = size; invalidateLayout(); }
  CollectionViewScrollDirection scrollDirection() const { return direction_; }
  void setScrollDirection(CollectionViewScrollDirection direction) { direction_ = direction; invalidateLayout(); }

  void prepare() override;
  Size collectionViewContentSize() const override { return contentSize_; }
  std::vector<CollectionViewLayoutAttributes> layoutAttributesForElementsInRect(const Rect& rect) const override;
  std::optional<CollectionViewLayoutAttributes> layoutAttributesForItemAtIndexPath(
      const IndexPath& indexPath) const override;
  std::optional<CollectionViewLayoutAttributes> layoutAttributesForSupplementaryView(
      const std::string& kind, const IndexPath& indexPath) const override;

 private:
  struct Section {
    std::optional<CollectionViewLayoutAttributes> header;
    std::optional<CollectionViewLayoutAttributes> footer;
    std::vector<CollectionViewLayoutAttributes> items;
  };

  Size itemSize_{50, 50};
  Size estimatedItemSize_;
  double lineSpacing_ = 10;
  double interitemSpacing_ = 10;
  EdgeInsets sectionInset_;
  Size headerSize_;
  Size footerSize_;
  CollectionViewScrollDirection direction_ = CollectionViewScrollDirection::vertical;

  std::vector<Section> sections_;
  Size contentSize_;
};

}  // namespace vx
