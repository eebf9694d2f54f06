#pragma once
// Layouts of collection views: objects that place every item and
// supplementary view (section headers and footers) of a collection view and
// say how large its content is. The collection view asks prepare() before
// each layout pass that follows an invalidation, then the attributes of the
// elements in the visible rectangle.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vx/runtime/Class.h"
#include "vx/runtime/Object.h"
#include "vx/ui/Geometry.h"
#include "vx/ui/IndexPath.h"

namespace vx {

class CollectionView;

// Kinds of the flow layout's supplementary views.
inline constexpr const char* kCollectionElementKindSectionHeader = "CollectionElementKindSectionHeader";
inline constexpr const char* kCollectionElementKindSectionFooter = "CollectionElementKindSectionFooter";

enum class CollectionElementCategory { cell, supplementaryView, decorationView };

// Where one element goes (a value: layouts hand out copies).
struct CollectionViewLayoutAttributes {
  IndexPath indexPath;
  CollectionElementCategory category = CollectionElementCategory::cell;
  std::string elementKind;  // empty for cells
  Rect frame;
  double zIndex = 0;
  double alpha = 1;
  bool hidden = false;

  static CollectionViewLayoutAttributes forCell(const IndexPath& indexPath, const Rect& frame) {
    return {indexPath, CollectionElementCategory::cell, {}, frame, 0, 1, false};
  }
  static CollectionViewLayoutAttributes forSupplementaryView(std::string kind, const IndexPath& indexPath,
                                                             const Rect& frame) {
    return {indexPath, CollectionElementCategory::supplementaryView, std::move(kind), frame, 0, 1, false};
  }
};

class CollectionViewLayout : public Object {
  VX_DECLARE_CLASS(CollectionViewLayout, Object)

 public:
  CollectionViewLayout() = default;
  ~CollectionViewLayout() override = default;

  // The collection view using the layout (set by it).
  CollectionView* collectionView() const { return collectionView_; }

  // Computes what the questions below answer; called after invalidation.
  virtual void prepare() {}
  virtual Size collectionViewContentSize() const { return {}; }
  virtual std::vector<CollectionViewLayoutAttributes> layoutAttributesForElementsInRect(const Rect& rect) const {
    (void)rect;
    return {};
  }
  virtual std::optional<CollectionViewLayoutAttributes> layoutAttributesForItemAtIndexPath(
      const IndexPath& indexPath) const {
    (void)indexPath;
    return std::nullopt;
  }
  virtual std::optional<CollectionViewLayoutAttributes> layoutAttributesForSupplementaryView(
      const std::string& kind, const IndexPath& indexPath) const {
    (void)kind, (void)indexPath;
    return std::nullopt;
  }
  // Whether a change of the collection view's bounds (scrolling, resizing)
  // needs a new prepare(); the base answers true for a change of size.
  virtual bool shouldInvalidateLayoutForBoundsChange(const Rect& newBounds) const;
  // Where a scroll that would stop at `proposed` stops.
  virtual Point targetContentOffsetForProposedContentOffset(Point proposed, Point velocity) const {
    (void)velocity;
    return proposed;
  }

  // Asks for prepare() before the next layout of the collection view.
  void invalidateLayout();
  bool isInvalidated() const { return invalidated_; }

 private:
  friend class CollectionView;
  CollectionView* collectionView_ = nullptr;
  bool invalidated_ = true;
  Rect lastBounds_;
};

}  // namespace vx
