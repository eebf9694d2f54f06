#pragma once
// Collection views: items in sections placed by a layout object (usually a
// CollectionViewFlowLayout), driven by a data source and a delegate (both
// held weakly). Only the items and supplementary views in view have views;
// those that scroll out go to reuse pools by identifier, from which the
// dequeue calls hand them out again. Changes of the data (insert, delete,
// move, reload of items and sections) keep the cells of surviving items.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "vx/ui/CollectionViewCell.h"
#include "vx/ui/CollectionViewFlowLayout.h"
#include "vx/ui/CollectionViewLayout.h"
#include "vx/ui/IndexPath.h"
#include "vx/ui/ScrollView.h"

namespace vx {

class CollectionView;
namespace lists {
struct ListUpdate;
}

class CollectionViewDataSource {
 public:
  virtual ~CollectionViewDataSource() = default;

  virtual int numberOfSections(CollectionView& collectionView) { (void)collectionView; return 1; }
  virtual int numberOfItemsInSection(CollectionView& collectionView, int section) = 0;
  virtual std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(CollectionView& collectionView,
                                                                     const IndexPath& indexPath) = 0;
  // Asked for the supplementary views the layout places (null: none).
  virtual std::shared_ptr<CollectionReusableView> viewForSupplementaryElement(CollectionView& collectionView,
                                                                              const std::string& kind,
                                                                              const IndexPath& indexPath) {
    (void)collectionView, (void)kind, (void)indexPath;
    return nullptr;
  }
  virtual bool canMoveItemAtIndexPath(CollectionView& collectionView, const IndexPath& indexPath) {
    (void)collectionView, (void)indexPath;
    return false;
  }
  virtual void moveItemAtIndexPath(CollectionView& collectionView, const IndexPath& from, const IndexPath& to) {
    (void)collectionView, (void)from, (void)to;
  }
};

class CollectionViewDelegate : public ScrollViewDelegate {
 public:
  virtual bool shouldHighlightItemAtIndexPath(CollectionView& collectionView, const IndexPath& indexPath) {
    (void)collectionView, (void)indexPath;
    return true;
  }
  virtual void didHighlightItemAtIndexPath(CollectionView& collectionView, const IndexPath& indexPath) {
    (void)collectionView, (void)indexPath;
  }
  virtual void didUnhighlightItemAtIndexPath(CollectionView& collectionView, const IndexPath& indexPath) {
    (void)collectionView, (void)indexPath;
  }
  virtual bool shouldSelectItemAtIndexPath(CollectionView& collectionView, const IndexPath& indexPath) {
    (void)collectionView, (void)indexPath;
    return true;
  }
  virtual bool shouldDeselectItemAtIndexPath(CollectionView& collectionView, const IndexPath& indexPath) {
    (void)collectionView, (void)indexPath;
    return true;
  }
  virtual void didSelectItemAtIndexPath(CollectionView& collectionView, const IndexPath& indexPath) {
    (void)collectionView, (void)indexPath;
  }
  virtual void didDeselectItemAtIndexPath(CollectionView& collectionView, const IndexPath& indexPath) {
    (void)collectionView, (void)indexPath;
  }
  virtual void willDisplayCell(CollectionView& collectionView, CollectionViewCell& cell, const IndexPath& indexPath) {
    (void)collectionView, (void)cell, (void)indexPath;
  }
  virtual void didEndDisplayingCell(CollectionView& collectionView, CollectionViewCell& cell,
                                    const IndexPath& indexPath) {
    (void)collectionView, (void)cell, (void)indexPath;
  }
  virtual void willDisplaySupplementaryView(CollectionView& collectionView, CollectionReusableView& view,
                                            const std::string& kind, const IndexPath& indexPath) {
    (void)collectionView, (void)view, (void)kind, (void)indexPath;
  }
  virtual void didEndDisplayingSupplementaryView(CollectionView& collectionView, CollectionReusableView& view,
                                                 const std::string& kind, const IndexPath& indexPath) {
    (void)collectionView, (void)view, (void)kind, (void)indexPath;
  }
};

// What the flow layout asks the delegate; empty optionals mean "use the
// layout's property".
class CollectionViewDelegateFlowLayout : public CollectionViewDelegate {
 public:
  virtual std::optional<Size> sizeForItemAtIndexPath(CollectionView& collectionView,
                                                     CollectionViewFlowLayout& layout, const IndexPath& indexPath) {
    (void)collectionView, (void)layout, (void)indexPath;
    return std::nullopt;
  }
  virtual std::optional<EdgeInsets> insetForSectionAtIndex(CollectionView& collectionView,
                                                           CollectionViewFlowLayout& layout, int section) {
    (void)collectionView, (void)layout, (void)section;
    return std::nullopt;
  }
  virtual std::optional<double> minimumLineSpacingForSectionAtIndex(CollectionView& collectionView,
                                                                    CollectionViewFlowLayout& layout, int section) {
    (void)collectionView, (void)layout, (void)section;
    return std::nullopt;
  }
  virtual std::optional<double> minimumInteritemSpacingForSectionAtIndex(CollectionView& collectionView,
                                                                         CollectionViewFlowLayout& layout,
                                                                         int section) {
    (void)collectionView, (void)layout, (void)section;
    return std::nullopt;
  }
  virtual std::optional<Size> referenceSizeForHeaderInSection(CollectionView& collectionView,
                                                              CollectionViewFlowLayout& layout, int section) {
    (void)collectionView, (void)layout, (void)section;
    return std::nullopt;
  }
  virtual std::optional<Size> referenceSizeForFooterInSection(CollectionView& collectionView,
                                                              CollectionViewFlowLayout& layout, int section) {
    (void)collectionView, (void)layout, (void)section;
    return std::nullopt;
  }
};

enum class CollectionViewScrollPosition {
  none, top, centeredVertically, bottom, left, centeredHorizontally, right
};

class CollectionView : public ScrollView {
  VX_DECLARE_CLASS(CollectionView, ScrollView)

 public:
  using CellFactory = std::function<std::shared_ptr<CollectionViewCell>(const std::string& reuseIdentifier)>;
  using ViewFactory = std::function<std::shared_ptr<CollectionReusableView>(const std::string& reuseIdentifier)>;
  static constexpr double kUpdateAnimationDuration = 0.3;

  // With a flow layout.
  CollectionView();
  CollectionView(const Rect& frame, std::shared_ptr<CollectionViewLayout> layout);
  ~CollectionView() override;

  const std::shared_ptr<CollectionViewLayout>& collectionViewLayout() const { return layout_; }
  void setCollectionViewLayout(std::shared_ptr<CollectionViewLayout> layout, bool animated = false);

  std::shared_ptr<CollectionViewDataSource> dataSource() const { return dataSource_.lock(); }
  void setDataSource(std::weak_ptr<CollectionViewDataSource> dataSource);
  std::shared_ptr<CollectionViewDelegate> collectionDelegate() const { return collectionDelegate_.lock(); }
  // Also the scroll view's delegate.
  void setDelegate(std::weak_ptr<CollectionViewDelegate> delegate);

  // ---- Reuse
  void registerCell(CellFactory factory, const std::string& reuseIdentifier);
  // A cell class of the class registry, created by name.
  bool registerCellClass(const std::string& className, const std::string& reuseIdentifier);
  template <class Cell>
  void registerCell(const std::string& reuseIdentifier) {
    registerCell([](const std::string&) { return std::make_shared<Cell>(); }, reuseIdentifier);
  }
  void registerSupplementaryView(ViewFactory factory, const std::string& kind, const std::string& reuseIdentifier);
  bool registerSupplementaryViewClass(const std::string& className, const std::string& kind,
                                      const std::string& reuseIdentifier);
  // Never null: an unregistered identifier gives a plain cell / view.
  std::shared_ptr<CollectionViewCell> dequeueReusableCell(const std::string& reuseIdentifier,
                                                          const IndexPath& indexPath);
  std::shared_ptr<CollectionReusableView> dequeueReusableSupplementaryView(const std::string& kind,
                                                                           const std::string& reuseIdentifier,
                                                                           const IndexPath& indexPath);
  std::size_t reusePoolSize() const;

  // ---- Data
  void reloadData();
  int numberOfSections() const;
  int numberOfItemsInSection(int section) const;
  void reloadItems(const std::vector<IndexPath>& indexPaths);
  void insertItems(const std::vector<IndexPath>& indexPaths);
  void deleteItems(const std::vector<IndexPath>& indexPaths);
  void moveItem(const IndexPath& from, const IndexPath& to);
  void reloadSections(const std::vector<int>& sections);
  void insertSections(const std::vector<int>& sections);
  void deleteSections(const std::vector<int>& sections);
  // Changes in `updates` apply together; `completion` runs when the
  // animation ends.
  void performBatchUpdates(const std::function<void()>& updates, std::function<void(bool)> completion = nullptr);

  // ---- Elements
  std::optional<IndexPath> indexPathForItemAtPoint(Point point);
  std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(const IndexPath& indexPath);
  std::optional<IndexPath> indexPathForCell(const CollectionViewCell& cell) const;
  std::vector<std::shared_ptr<CollectionViewCell>> visibleCells();
  std::vector<IndexPath> indexPathsForVisibleItems();
  std::shared_ptr<CollectionReusableView> supplementaryView(const std::string& kind, const IndexPath& indexPath);
  std::optional<CollectionViewLayoutAttributes> layoutAttributesForItemAtIndexPath(const IndexPath& indexPath);
  void scrollToItem(const IndexPath& indexPath, CollectionViewScrollPosition position, bool animated);

  // ---- Selection (programmatic calls do not ask the delegate)
  bool allowsSelection() const { return allowsSelection_; }
  void setAllowsSelection(bool value) { allowsSelection_ = value; }
  bool allowsMultipleSelection() const { return allowsMultipleSelection_; }
  void setAllowsMultipleSelection(bool value) { allowsMultipleSelection_ = value; }
  void selectItem(const std::optional<IndexPath>& indexPath, bool animated, CollectionViewScrollPosition position);
  void deselectItem(const IndexPath& indexPath, bool animated);
  std::vector<IndexPath> indexPathsForSelectedItems() const { return {selected_.begin(), selected_.end()}; }

  // A tap on the item as a person makes it: highlight, should-select,
  // select (or deselect with multiple selection) and the did-calls.
  bool tapItem(const IndexPath& indexPath);

  // ---- View
  void layoutSubviews() override;
  void touchesEnded(const TouchList& touches, const Event* event) override;
  DumpDescription debugDescriptionForDump() const override;

 protected:
  void contentOffsetDidChange() override;
  void geometryDidChange(const Rect& oldBounds) override;

 private:
  struct PendingBatch;
  using SupplementaryKey = std::pair<std::string, IndexPath>;

  void reloadCounts();
  void prepareLayoutIfNeeded();
  void tile();
  void recycleCell(std::shared_ptr<CollectionViewCell> cell);
  void recycleSupplementary(const std::string& kind, std::shared_ptr<CollectionReusableView> view);
  bool validIndexPath(const IndexPath& indexPath) const;
  void setItemSelected(const IndexPath& indexPath, bool selected);
  void record(lists::ListUpdate update);
  void applyBatch(PendingBatch batch);

  std::shared_ptr<CollectionViewLayout> layout_;
  std::weak_ptr<CollectionViewDataSource> dataSource_;
  std::weak_ptr<CollectionViewDelegate> collectionDelegate_;
  std::map<std::string, CellFactory> cellFactories_;
  std::map<std::pair<std::string, std::string>, ViewFactory> viewFactories_;  // (kind, id)
  std::map<std::string, std::vector<std::shared_ptr<CollectionViewCell>>> cellPool_;
  std::map<std::pair<std::string, std::string>, std::vector<std::shared_ptr<CollectionReusableView>>> viewPool_;

  bool loaded_ = false;
  std::vector<int> itemCounts_;
  std::map<IndexPath, std::shared_ptr<CollectionViewCell>> visibleCells_;
  std::map<SupplementaryKey, std::shared_ptr<CollectionReusableView>> visibleViews_;
  std::set<IndexPath> selected_;
  bool allowsSelection_ = true;
  bool allowsMultipleSelection_ = false;
  bool tiling_ = false;
  std::unique_ptr<PendingBatch> batch_;
};

using CollectionViewRef = std::shared_ptr<CollectionView>;

}  // namespace vx
