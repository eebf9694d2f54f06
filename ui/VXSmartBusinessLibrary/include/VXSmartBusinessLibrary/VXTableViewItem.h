#pragma once
// Rows and sections of a maker table: the screen describes its list as
// data, and the manager (VXTableViewManager.h) answers the table from it.
// A row names the cell class that shows it; everything the cell needs is on
// the row. Main thread only.

#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vx/runtime/Class.h"
#include "vx/runtime/Object.h"
#include "vx/runtime/Value.h"
#include "vx/ui/Color.h"
#include "vx/ui/IndexPath.h"
#include "vx/ui/TableViewCell.h"

class VXTableViewItem;
class VXMakerTableViewCell;
class VXMakerTableView;

using VXTableViewItemBlock = std::function<void(const std::shared_ptr<VXTableViewItem>& item)>;

// The smallest positive normal double: a height the table treats as
// "nothing shown" without the zero that would make it use its own default.
inline constexpr double kVXMakerTinyHeight = std::numeric_limits<double>::min();

class VXTableViewItem : public vx::Object {
  VX_DECLARE_CLASS(VXTableViewItem, vx::Object)

 public:
  // Reads the localized titles and the theme's cell colour once, here.
  VXTableViewItem();

  // Written by the manager before every callback that hands the row out.
  const std::optional<vx::IndexPath>& indexPath() const { return indexPath_; }
  void setIndexPath(std::optional<vx::IndexPath> indexPath) { indexPath_ = indexPath; }
  double height() const { return height_; }
  void setHeight(double height) { height_ = height; }
  // Must be VXMakerTableViewCell or a subclass; its name is the reuse id.
  const vx::ClassInfo* cellClass() const { return cellClass_; }
  void setCellClass(const vx::ClassInfo* cls) { cellClass_ = cls; }
  const vx::Value& rawModel() const { return rawModel_; }
  void setRawModel(vx::Value model) { rawModel_ = std::move(model); }
  const vx::Dictionary& customData() const { return customData_; }
  vx::Dictionary& mutableCustomData() { return customData_; }
  void setCustomData(vx::Dictionary data) { customData_ = std::move(data); }

  bool isEditable() const { return isEditable_; }
  void setIsEditable(bool value) { isEditable_ = value; }
  bool isMoveable() const { return isMoveable_; }
  void setIsMoveable(bool value) { isMoveable_ = value; }
  bool isMoved() const { return isMoved_; }
  void setIsMoved(bool value) { isMoved_ = value; }
  // YES: the edit style also applies outside editing mode (swipe to delete).
  bool canDeteleNotEdit() const { return canDeteleNotEdit_; }
  void setCanDeteleNotEdit(bool value) { canDeteleNotEdit_ = value; }
  bool multiSwipeAction() const { return multiSwipeAction_; }
  void setMultiSwipeAction(bool value) { multiSwipeAction_ = value; }
  bool moreForTableOrder() const { return moreForTableOrder_; }
  void setMoreForTableOrder(bool value) { moreForTableOrder_ = value; }
  vx::TableViewCellEditingStyle editStyle() const { return editStyle_; }
  void setEditStyle(vx::TableViewCellEditingStyle style) { editStyle_ = style; }

  const VXTableViewItemBlock& selectBlock() const { return selectBlock_; }
  void setSelectBlock(VXTableViewItemBlock block) { selectBlock_ = std::move(block); }
  const VXTableViewItemBlock& deleteBlock() const { return deleteBlock_; }
  void setDeleteBlock(VXTableViewItemBlock block) { deleteBlock_ = std::move(block); }
  const VXTableViewItemBlock& insertBlock() const { return insertBlock_; }
  void setInsertBlock(VXTableViewItemBlock block) { insertBlock_ = std::move(block); }
  const VXTableViewItemBlock& moreActionBlock() const { return moreActionBlock_; }
  void setMoreActionBlock(VXTableViewItemBlock block) { moreActionBlock_ = std::move(block); }

  const std::string& deleteTitle() const { return deleteTitle_; }
  void setDeleteTitle(std::string title) { deleteTitle_ = std::move(title); }
  const std::string& moreTitle() const { return moreTitle_; }
  void setMoreTitle(std::string title) { moreTitle_ = std::move(title); }

  // The cell that last showed the row.
  std::shared_ptr<VXMakerTableViewCell> tableViewCell() const { return tableViewCell_.lock(); }
  void setTableViewCell(const std::shared_ptr<VXMakerTableViewCell>& cell) { tableViewCell_ = cell; }
  const vx::Color& backgroundColor() const { return backgroundColor_; }
  void setBackgroundColor(const vx::Color& color) { backgroundColor_ = color; }
  const std::string& accessibilityIdentifier() const { return accessibilityIdentifier_; }
  void setAccessibilityIdentifier(std::string id) { accessibilityIdentifier_ = std::move(id); }

  // This row as a shared pointer (what the blocks receive).
  std::shared_ptr<VXTableViewItem> sharedItem() {
    return std::static_pointer_cast<VXTableViewItem>(shared_from_this());
  }

 private:
  std::optional<vx::IndexPath> indexPath_;
  double height_ = 56;
  const vx::ClassInfo* cellClass_ = nullptr;
  vx::Value rawModel_;
  vx::Dictionary customData_;
  bool isEditable_ = false;
  bool isMoveable_ = false;
  bool isMoved_ = false;
  bool canDeteleNotEdit_ = true;
  bool multiSwipeAction_ = false;
  bool moreForTableOrder_ = false;
  vx::TableViewCellEditingStyle editStyle_ = vx::TableViewCellEditingStyle::none;
  VXTableViewItemBlock selectBlock_;
  VXTableViewItemBlock deleteBlock_;
  VXTableViewItemBlock insertBlock_;
  VXTableViewItemBlock moreActionBlock_;
  std::string deleteTitle_;
  std::string moreTitle_;
  std::weak_ptr<VXMakerTableViewCell> tableViewCell_;
  vx::Color backgroundColor_;
  std::string accessibilityIdentifier_;
};

class VXTableViewSection : public vx::Object {
  VX_DECLARE_CLASS(VXTableViewSection, vx::Object)

 public:
  VXTableViewSection();

  static std::shared_ptr<VXTableViewSection> sectionWithName(std::string name);
  static std::shared_ptr<VXTableViewSection> sectionWithItems(const std::vector<std::shared_ptr<VXTableViewItem>>& items);
  static std::shared_ptr<VXTableViewSection> sectionWithItem(const std::shared_ptr<VXTableViewItem>& item);

  // Only rows are taken: a null or another kind of object is ignored.
  void addItem(const std::shared_ptr<VXTableViewItem>& item);
  void addItem(const vx::Value& object);
  // Nulls (and, from a value array, anything that is not a row) are dropped.
  void addItems(const std::vector<std::shared_ptr<VXTableViewItem>>& items);
  void addItems(const vx::Array& objects);
  void removeAllItems() { items_.clear(); }

  std::vector<std::shared_ptr<VXTableViewItem>>& items() { return items_; }
  const std::vector<std::shared_ptr<VXTableViewItem>>& items() const { return items_; }
  // Written by the manager each time the table counts this section's rows.
  int index() const { return index_; }
  void setIndex(int index) { index_ = index; }
  // The section's key in a manager; empty means none.
  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  const std::string& headerTitle() const { return headerTitle_; }
  void setHeaderTitle(std::string title) { headerTitle_ = std::move(title); }
  const std::string& footerTitle() const { return footerTitle_; }
  void setFooterTitle(std::string title) { footerTitle_ = std::move(title); }
  double headerHeight() const { return headerHeight_; }
  void setHeaderHeight(double height) { headerHeight_ = height; }
  double footerHeight() const { return footerHeight_; }
  void setFooterHeight(double height) { footerHeight_ = height; }
  const vx::Color& headerBackgroundColor() const { return headerBackgroundColor_; }
  void setHeaderBackgroundColor(const vx::Color& color) { headerBackgroundColor_ = color; }
  const vx::Color& footerBackgroundColor() const { return footerBackgroundColor_; }
  void setFooterBackgroundColor(const vx::Color& color) { footerBackgroundColor_ = color; }
  // VXMakerSectionHeaderView subclasses; the text views when first needed.
  const vx::ClassInfo* headerClass() const { return headerClass_; }
  void setHeaderClass(const vx::ClassInfo* cls) { headerClass_ = cls; }
  const vx::ClassInfo* footerClass() const { return footerClass_; }
  void setFooterClass(const vx::ClassInfo* cls) { footerClass_ = cls; }
  // Free per-section data (null until set).
  const std::optional<vx::Dictionary>& data() const { return data_; }
  void setData(std::optional<vx::Dictionary> data) { data_ = std::move(data); }
  std::shared_ptr<VXMakerTableView> tableView() const { return tableView_.lock(); }
  void setTableView(const std::weak_ptr<VXMakerTableView>& table) { tableView_ = table; }
  bool isFold() const { return isFold_; }
  void setIsFold(bool value) { isFold_ = value; }
  bool isDisplayWhenEditing() const { return isDisplayWhenEditing_; }
  void setIsDisplayWhenEditing(bool value) { isDisplayWhenEditing_ = value; }

 private:
  std::vector<std::shared_ptr<VXTableViewItem>> items_;
  int index_ = 0;
  std::string name_;
  std::string headerTitle_;
  std::string footerTitle_;
  double headerHeight_ = kVXMakerTinyHeight;
  double footerHeight_ = kVXMakerTinyHeight;
  vx::Color headerBackgroundColor_;
  vx::Color footerBackgroundColor_;
  const vx::ClassInfo* headerClass_ = nullptr;
  const vx::ClassInfo* footerClass_ = nullptr;
  std::optional<vx::Dictionary> data_;
  std::weak_ptr<VXMakerTableView> tableView_;
  bool isFold_ = false;
  bool isDisplayWhenEditing_ = true;
};

// Registers the maker table's own classes (cells, items, section views) by
// name, so keys and section chains can name them. Harmless to repeat.
void VXMakerTableRegisterClasses();
