#pragma once
// Collection screens filled from models: a screen builds sections of items,
// each naming its cell class (whose name is the reuse identifier), its size
// and what a tap does; the manager answers the collection view's data
// source, delegate and flow-layout questions from them. A cell gets its item
// and then cellWillAppear(), in which it renders the item's raw model.
//
// Ownership runs one way: the screen owns the collection view and the
// manager, the manager its sections, a section its items, an item its raw
// model; an item refers to its last cell weakly, a cell holds its item.
// Main thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vx/runtime/Class.h"
#include "vx/runtime/Object.h"
#include "vx/runtime/Value.h"
#include "vx/ui/CollectionView.h"
#include "vx/ui/CollectionViewCell.h"
#include "vx/ui/Geometry.h"
#include "vx/ui/IndexPath.h"

class VXCollectionViewBaseCell;

// One cell's model. Screens subclass it for state of their own.
class VXCollectionViewItem : public vx::Object {
  VX_DECLARE_CLASS(VXCollectionViewItem, vx::Object)

 public:
  using SelectBlock = std::function<void(const std::shared_ptr<VXCollectionViewItem>& item)>;

  VXCollectionViewItem() = default;

  // Where the item was last handed to a cell (written by the manager).
  const std::optional<vx::IndexPath>& indexPath() const { return indexPath_; }
  void setIndexPath(std::optional<vx::IndexPath> indexPath) { indexPath_ = indexPath; }
  vx::Size cellSize() const { return cellSize_; }
  void setCellSize(vx::Size size) { cellSize_ = size; }
  // A registered cell class; its name is the reuse identifier.
  const vx::ClassInfo* cellClass() const { return cellClass_; }
  void setCellClass(const vx::ClassInfo* cls) { cellClass_ = cls; }
  template <class Cell>
  void setCellClass() { cellClass_ = &Cell::staticClass(); }
  const SelectBlock& selectBlock() const { return selectBlock_; }
  void setSelectBlock(SelectBlock block) { selectBlock_ = std::move(block); }
  const vx::Value& rawModel() const { return rawModel_; }
  void setRawModel(vx::Value model) { rawModel_ = std::move(model); }
  // The cell that last showed the item (written by the manager).
  std::shared_ptr<VXCollectionViewBaseCell> collectionViewCell() const { return cell_.lock(); }
  void setCollectionViewCell(const std::shared_ptr<VXCollectionViewBaseCell>& cell) { cell_ = cell; }

 private:
  std::optional<vx::IndexPath> indexPath_;
  vx::Size cellSize_;
  const vx::ClassInfo* cellClass_ = nullptr;
  SelectBlock selectBlock_;
  vx::Value rawModel_;
  std::weak_ptr<VXCollectionViewBaseCell> cell_;
};

// Base of every cell the manager dequeues.
class VXCollectionViewBaseCell : public vx::CollectionViewCell {
  VX_DECLARE_CLASS(VXCollectionViewBaseCell, vx::CollectionViewCell)

 public:
  VXCollectionViewBaseCell() = default;

  const std::shared_ptr<VXCollectionViewItem>& item() const { return item_; }
  void setItem(std::shared_ptr<VXCollectionViewItem> item) { item_ = std::move(item); }
  // Called each time the cell is handed an item, just before it shows;
  // subclasses render item()->rawModel() here.
  virtual void cellWillAppear() {}

 private:
  std::shared_ptr<VXCollectionViewItem> item_;
};

// Model of a section header or footer.
class VXCollectionReusableViewItem : public vx::Object {
  VX_DECLARE_CLASS(VXCollectionReusableViewItem, vx::Object)

 public:
  using ClickBlock = std::function<void(const std::shared_ptr<VXCollectionReusableViewItem>& item)>;

  VXCollectionReusableViewItem() = default;

  // The section the view was last dequeued for (written by the manager).
  std::int64_t sectionIndex() const { return sectionIndex_; }
  void setSectionIndex(std::int64_t index) { sectionIndex_ = index; }
  double height() const { return height_; }
  void setHeight(double height) { height_ = height; }
  const vx::ClassInfo* reusableViewClass() const { return viewClass_; }
  void setReusableViewClass(const vx::ClassInfo* cls) { viewClass_ = cls; }
  template <class View>
  void setReusableViewClass() { viewClass_ = &View::staticClass(); }
  // Kept for the view subclasses; the manager never runs it.
  const ClickBlock& clickBlock() const { return clickBlock_; }
  void setClickBlock(ClickBlock block) { clickBlock_ = std::move(block); }
  const vx::Value& rawModel() const { return rawModel_; }
  void setRawModel(vx::Value model) { rawModel_ = std::move(model); }

 private:
  std::int64_t sectionIndex_ = 0;
  double height_ = 0;
  const vx::ClassInfo* viewClass_ = nullptr;
  ClickBlock clickBlock_;
  vx::Value rawModel_;
};

// Base of every header or footer view the manager dequeues. The manager
// calls the three hooks, in order, every time it hands the view out.
class VXCollectionBaseReusableView : public vx::CollectionReusableView {
  VX_DECLARE_CLASS(VXCollectionBaseReusableView, vx::CollectionReusableView)

 public:
  VXCollectionBaseReusableView() = default;

  const std::shared_ptr<VXCollectionReusableViewItem>& item() const { return item_; }
  void setItem(std::shared_ptr<VXCollectionReusableViewItem> item) { item_ = std::move(item); }
  virtual void reusableViewDidLoad() {}
  virtual void reusableViewWillAppear() {}
  virtual void reusableViewWillEndDisplay() {}

 private:
  std::shared_ptr<VXCollectionReusableViewItem> item_;
};

class VXCollectionViewSection : public vx::Object {
  VX_DECLARE_CLASS(VXCollectionViewSection, vx::Object)

 public:
  VXCollectionViewSection() = default;

  const std::vector<std::shared_ptr<VXCollectionViewItem>>& items() const { return items_; }
  std::vector<std::shared_ptr<VXCollectionViewItem>>& mutableItems() { return items_; }
  // Appends the object only when it is an item (or a subclass of one).
  void addItem(const std::shared_ptr<vx::Object>& object);
  // Appends the items in order, leaving out the empty entries.
  void addItems(const std::vector<std::shared_ptr<VXCollectionViewItem>>& items);
  void removeAllItems() { items_.clear(); }

  // A label for the owner; nothing depends on it.
  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  // Minimum line spacing and minimum inter-item spacing.
  double rowSpace() const { return rowSpace_; }
  void setRowSpace(double space) { rowSpace_ = space; }
  double columnSpace() const { return columnSpace_; }
  void setColumnSpace(double space) { columnSpace_ = space; }
  vx::EdgeInsets sectionInsets() const { return sectionInsets_; }
  void setSectionInsets(const vx::EdgeInsets& insets) { sectionInsets_ = insets; }
  const std::shared_ptr<VXCollectionReusableViewItem>& sectionFootViewItem() const { return footer_; }
  void setSectionFootViewItem(std::shared_ptr<VXCollectionReusableViewItem> item) { footer_ = std::move(item); }
  const std::shared_ptr<VXCollectionReusableViewItem>& sectionHeaderViewItem() const { return header_; }
  void setSectionHeaderViewItem(std::shared_ptr<VXCollectionReusableViewItem> item) { header_ = std::move(item); }
  // A folded section shows no items and no insets; its header and footer stay.
  bool isFolding() const { return folding_; }
  void setIsFolding(bool folding) { folding_ = folding; }
  // For the owner; the manager does not read it.
  std::int64_t column() const { return column_; }
  void setColumn(std::int64_t column) { column_ = column; }

 private:
  std::vector<std::shared_ptr<VXCollectionViewItem>> items_;
  std::string name_;
  double rowSpace_ = 0;
  double columnSpace_ = 0;
  vx::EdgeInsets sectionInsets_;
  std::shared_ptr<VXCollectionReusableViewItem> footer_;
  std::shared_ptr<VXCollectionReusableViewItem> header_;
  bool folding_ = false;
  std::int64_t column_ = 1;
};

class VXCollectionViewManager : public vx::Object,
                                public vx::CollectionViewDataSource,
                                public vx::CollectionViewDelegateFlowLayout {
  VX_DECLARE_CLASS(VXCollectionViewManager, vx::Object)

 public:
  // What a cell for a position outside the model is dequeued under; the
  // owner registers a cell class under it when such a position can arise.
  static constexpr const char* kDefaultCellIdentifier = "defaultCell";

  VXCollectionViewManager() = default;
  // Becomes the view's data source and delegate; keeps the view weakly.
  static std::shared_ptr<VXCollectionViewManager> initWithCollectionView(
      const std::shared_ptr<vx::CollectionView>& collectionView);

  std::shared_ptr<vx::CollectionView> collectionView() const { return collectionView_.lock(); }
  const std::vector<std::shared_ptr<VXCollectionViewSection>>& sections() const { return sections_; }
  // Neither reloads the view: the owner calls reloadData.
  void addSection(std::shared_ptr<VXCollectionViewSection> section);
  void removeAllSections() { sections_.clear(); }
  // Null when the index is out of range.
  std::shared_ptr<VXCollectionViewSection> sectionAtIndex(std::int64_t index) const;

  // Register a class of the class registry by name under its name; false
  // when there is no view or the name is unknown.
  bool registerCellClass(const std::string& className);
  bool registeredSectonHeaderClass(const std::string& className);
  bool registeredSectonFooterClass(const std::string& className);

  // ---- Data source
  int numberOfSections(vx::CollectionView& collectionView) override;
  int numberOfItemsInSection(vx::CollectionView& collectionView, int section) override;
  std::shared_ptr<vx::CollectionViewCell> cellForItemAtIndexPath(vx::CollectionView& collectionView,
                                                                 const vx::IndexPath& indexPath) override;
  std::shared_ptr<vx::CollectionReusableView> viewForSupplementaryElement(vx::CollectionView& collectionView,
                                                                          const std::string& kind,
                                                                          const vx::IndexPath& indexPath) override;

  // ---- Delegate
  void didSelectItemAtIndexPath(vx::CollectionView& collectionView, const vx::IndexPath& indexPath) override;
  void willDisplaySupplementaryView(vx::CollectionView& collectionView, vx::CollectionReusableView& view,
                                    const std::string& kind, const vx::IndexPath& indexPath) override;

  // ---- Flow layout
  std::optional<vx::Size> sizeForItemAtIndexPath(vx::CollectionView& collectionView,
                                                 vx::CollectionViewFlowLayout& layout,
                                                 const vx::IndexPath& indexPath) override;
  std::optional<vx::EdgeInsets> insetForSectionAtIndex(vx::CollectionView& collectionView,
                                                       vx::CollectionViewFlowLayout& layout, int section) override;
  std::optional<double> minimumLineSpacingForSectionAtIndex(vx::CollectionView& collectionView,
                                                            vx::CollectionViewFlowLayout& layout,
                                                            int section) override;
  std::optional<double> minimumInteritemSpacingForSectionAtIndex(vx::CollectionView& collectionView,
                                                                 vx::CollectionViewFlowLayout& layout,
                                                                 int section) override;
  std::optional<vx::Size> referenceSizeForHeaderInSection(vx::CollectionView& collectionView,
                                                          vx::CollectionViewFlowLayout& layout, int section) override;
  std::optional<vx::Size> referenceSizeForFooterInSection(vx::CollectionView& collectionView,
                                                          vx::CollectionViewFlowLayout& layout, int section) override;

 private:
  std::shared_ptr<VXCollectionViewItem> itemAt(const vx::IndexPath& indexPath) const;
  std::weak_ptr<vx::CollectionView> collectionView_;
  std::vector<std::shared_ptr<VXCollectionViewSection>> sections_;
};
