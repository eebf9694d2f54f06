#include "VXSmartBusinessLibrary/VXTableViewMaker.h"

#include <algorithm>

#include "VXSmartBusinessLibrary/VXDatePickerTableViewCell.h"

namespace {

const vx::ClassInfo* makerClassNamed(const std::string& name) { return vx::ClassRegistry::shared().classNamed(name); }

}  // namespace

// ---- Section maker

VXTableViewSectionMaker::VXTableViewSectionMaker() : section_(std::make_shared<VXTableViewSection>()) {}

VXTableViewSectionMaker::Ref VXTableViewSectionMaker::height(double value) { return headerHeight(value); }

VXTableViewSectionMaker::Ref VXTableViewSectionMaker::headerHeight(double value) {
  section_->setHeaderHeight(value);
  return self();
}

VXTableViewSectionMaker::Ref VXTableViewSectionMaker::footerHeight(double value) {
  section_->setFooterHeight(value);
  return self();
}

VXTableViewSectionMaker::Ref VXTableViewSectionMaker::name(const std::string& value) {
  section_->setName(value);
  return self();
}

VXTableViewSectionMaker::Ref VXTableViewSectionMaker::title(const std::string& value) { return headerTitle(value); }

VXTableViewSectionMaker::Ref VXTableViewSectionMaker::viewName(const std::string& className) {
  return headerClass(makerClassNamed(className));
}

VXTableViewSectionMaker::Ref VXTableViewSectionMaker::headerTitle(const std::string& value) {
  section_->setHeaderTitle(value);
  return self();
}

VXTableViewSectionMaker::Ref VXTableViewSectionMaker::headerClass(const vx::ClassInfo* cls) {
  section_->setHeaderClass(cls);
  return self();
}

VXTableViewSectionMaker::Ref VXTableViewSectionMaker::footerTitle(const std::string& value) {
  section_->setFooterTitle(value);
  return self();
}

VXTableViewSectionMaker::Ref VXTableViewSectionMaker::footerClass(const vx::ClassInfo* cls) {
  section_->setFooterClass(cls);
  return self();
}

VXTableViewSectionMaker::Ref VXTableViewSectionMaker::data(const vx::Dictionary& value) {
  section_->setData(value);
  return self();
}

VXTableViewSectionMaker::Ref VXTableViewSectionMaker::isDisplayWhenEditing(bool value) {
  section_->setIsDisplayWhenEditing(value);
  return self();
}

VXTableViewSectionMaker::Ref VXTableViewSectionMaker::isFold(bool value) {
  section_->setIsFold(value);
  return self();
}

VXTableViewSectionMaker::Ref VXTableViewSectionMaker::backgroundColor(const vx::Color& value) {
  section_->setHeaderBackgroundColor(value);
  section_->setFooterBackgroundColor(value);
  return self();
}

VXTableViewSectionMaker::Ref VXTableViewSectionMaker::headerBackgroundColor(const vx::Color& value) {
  section_->setHeaderBackgroundColor(value);
  return self();
}

VXTableViewSectionMaker::Ref VXTableViewSectionMaker::footerBackgroundColor(const vx::Color& value) {
  section_->setFooterBackgroundColor(value);
  return self();
}

// ---- Item maker

VXTableViewItemMaker::VXTableViewItemMaker() : item_(std::make_shared<VXTableViewItem>()) {}

#define VX_ITEM_MAKER_STEP(body) \
  if (item_) {                   \
    body;                        \
  }                              \
  return self();

VXTableViewItemMaker::Ref VXTableViewItemMaker::cellClass(const vx::ClassInfo* cls) {
  VX_ITEM_MAKER_STEP(item_->setCellClass(cls))
}
VXTableViewItemMaker::Ref VXTableViewItemMaker::height(double value) { VX_ITEM_MAKER_STEP(item_->setHeight(value)) }
VXTableViewItemMaker::Ref VXTableViewItemMaker::accessibilityIdentifier(const std::string& value) {
  VX_ITEM_MAKER_STEP(item_->setAccessibilityIdentifier(value))
}
VXTableViewItemMaker::Ref VXTableViewItemMaker::rawModel(const vx::Value& value) {
  VX_ITEM_MAKER_STEP(item_->setRawModel(value))
}
VXTableViewItemMaker::Ref VXTableViewItemMaker::isEditable(bool value) {
  VX_ITEM_MAKER_STEP(item_->setIsEditable(value))
}
VXTableViewItemMaker::Ref VXTableViewItemMaker::isMoveable(bool value) {
  VX_ITEM_MAKER_STEP(item_->setIsMoveable(value))
}
VXTableViewItemMaker::Ref VXTableViewItemMaker::editStyle(unsigned kind) {
  // The chain speaks of edit kinds; the row stores the table's styles.
  VX_ITEM_MAKER_STEP(if (kind == VXTableViewItemEditInsert) item_->setEditStyle(vx::TableViewCellEditingStyle::insert);
                     else if (kind == VXTableViewItemEditDelete) item_->setEditStyle(vx::TableViewCellEditingStyle::remove))
}
VXTableViewItemMaker::Ref VXTableViewItemMaker::canDeteleNotEdit(bool value) {
  VX_ITEM_MAKER_STEP(item_->setCanDeteleNotEdit(value))
}
VXTableViewItemMaker::Ref VXTableViewItemMaker::selectBlock(VXTableViewItemBlock block) {
  VX_ITEM_MAKER_STEP(item_->setSelectBlock(std::move(block)))
}
VXTableViewItemMaker::Ref VXTableViewItemMaker::deleteBlock(VXTableViewItemBlock block) {
  VX_ITEM_MAKER_STEP(item_->setDeleteBlock(std::move(block)))
}
VXTableViewItemMaker::Ref VXTableViewItemMaker::insertBlock(VXTableViewItemBlock block) {
  VX_ITEM_MAKER_STEP(item_->setInsertBlock(std::move(block)))
}
VXTableViewItemMaker::Ref VXTableViewItemMaker::deleteTitle(const std::string& value) {
  VX_ITEM_MAKER_STEP(item_->setDeleteTitle(value))
}
VXTableViewItemMaker::Ref VXTableViewItemMaker::customData(const vx::Dictionary& value) {
  VX_ITEM_MAKER_STEP(item_->setCustomData(value))
}
VXTableViewItemMaker::Ref VXTableViewItemMaker::backgroundColor(const vx::Color& value) {
  VX_ITEM_MAKER_STEP(item_->setBackgroundColor(value))
}

#undef VX_ITEM_MAKER_STEP

VXDatePickerItemMaker::VXDatePickerItemMaker() : VXTableViewItemMaker(std::make_shared<VXDatePickerTableViewItem>()) {}

std::shared_ptr<VXDatePickerTableViewItem> VXDatePickerItemMaker::datePickerItem() const {
  return std::dynamic_pointer_cast<VXDatePickerTableViewItem>(item());
}

std::shared_ptr<VXDatePickerItemMaker> VXDatePickerItemMaker::selectDate(std::function<void(vx::Date date)> block) {
  if (auto row = datePickerItem()) row->setSelectDate(std::move(block));
  return std::static_pointer_cast<VXDatePickerItemMaker>(shared_from_this());
}

// ---- Table maker

VXTableViewMaker::VXTableViewMaker() : defaultCellsMap_{{1u, "VXDatePickerTableViewCell"}} {
  VXMakerTableRegisterClasses();
}

std::shared_ptr<VXTableViewSectionMaker> VXTableViewMaker::currentSectionMaker() {
  if (!currentSectionMaker_) {
    currentSectionMaker_ = std::make_shared<VXTableViewSectionMaker>();
    currentSectionMaker_->section()->setName(kVXTableViewMakerDefaultSectionName);
  }
  return currentSectionMaker_;
}

std::shared_ptr<VXTableViewSectionMaker> VXTableViewMaker::section(const std::string& name) {
  auto maker = std::make_shared<VXTableViewSectionMaker>();
  maker->section()->setName(name);
  auto same = std::find_if(sections_.begin(), sections_.end(),
                           [&](const auto& existing) { return existing->section()->name() == name; });
  if (same != sections_.end()) sections_.erase(same);
  sections_.push_back(maker);
  currentSectionMaker_ = maker;
  return maker;
}

VXTableViewMaker& VXTableViewMaker::cls(const std::string& key, const std::string& cellClassName) {
  cellMap_[key] = cellClassName;
  return *this;
}

VXTableViewMaker& VXTableViewMaker::ils(const std::string& key, const std::string& itemClassName) {
  const vx::ClassInfo* itemClass = makerClassNamed(itemClassName);
  auto sample = itemClass ? std::dynamic_pointer_cast<VXTableViewItem>(itemClass->createInstance()) : nullptr;
  if (!sample) return *this;
  if (sample->cellClass()) cellMap_[key] = sample->cellClass()->name();
  itemMap_[key] = itemClassName;
  return *this;
}

VXTableViewMaker& VXTableViewMaker::dls(const std::string& key, unsigned number) {
  auto it = defaultCellsMap_.find(number);
  if (it != defaultCellsMap_.end()) cellMap_[key] = it->second;
  return *this;
}

void VXTableViewMaker::appendItem(const std::shared_ptr<VXTableViewItem>& item) {
  currentSectionMaker()->section()->addItem(item);
}

std::shared_ptr<VXTableViewItemMaker> VXTableViewMaker::cell(const std::string& key) {
  auto maker = std::make_shared<VXTableViewItemMaker>();
  auto bound = cellMap_.find(key);
  maker->item()->setCellClass(bound == cellMap_.end() ? nullptr : makerClassNamed(bound->second));
  appendItem(maker->item());
  return maker;
}

std::shared_ptr<VXTableViewItemMaker> VXTableViewMaker::item(const std::string& key) {
  auto maker = std::make_shared<VXTableViewItemMaker>(nullptr);
  auto bound = itemMap_.find(key);
  if (bound == itemMap_.end()) return maker;
  const vx::ClassInfo* itemClass = makerClassNamed(bound->second);
  auto row = itemClass ? std::dynamic_pointer_cast<VXTableViewItem>(itemClass->createInstance()) : nullptr;
  maker->setItem(row);
  if (row) appendItem(row);
  return maker;
}

std::shared_ptr<VXDatePickerItemMaker> VXTableViewMaker::datePicker() {
  auto maker = std::make_shared<VXDatePickerItemMaker>();
  maker->item()->setCellClass(makerClassNamed("VXDatePickerTableViewCell"));
  appendItem(maker->item());
  return maker;
}

std::vector<std::shared_ptr<VXTableViewSection>> VXTableViewMaker::install() {
  auto current = currentSectionMaker();
  if (sections_.empty() && current->section()->name() == kVXTableViewMakerDefaultSectionName) {
    sections_.push_back(current);
  }
  std::vector<std::shared_ptr<VXTableViewSection>> result;
  result.reserve(sections_.size());
  for (const auto& maker : sections_) result.push_back(maker->section());
  return result;
}
