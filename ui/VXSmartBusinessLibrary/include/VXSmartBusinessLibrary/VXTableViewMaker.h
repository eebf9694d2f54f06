#pragma once
// The chained notation in which screens declare a maker table:
//
//   table->vx_config([](VXTableViewMaker& m) { m.cls("title", "VXSHTitleTableViewCell"); });
//   table->vx_setup([&](VXTableViewMaker& m) {
//     m.section("general")->title("General")->height(40);
//     m.cell("title")->height(72)->rawModel("Name")->selectBlock(onName);
//     m.datePicker()->selectDate(onDate)->rawModel(vx::Date{...});
//   });
//
// Every chain element applies its argument and answers the object the next
// element is read on. Keys are bound to cell (and item) classes once per
// table; rows declared before the first section go to the current section
// maker (at first the default section "template_default_section").
// Main thread only.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "vx/runtime/Class.h"
#include "vx/runtime/Object.h"
#include "vx/runtime/Value.h"
#include "vx/ui/Color.h"

#include "VXSmartBusinessLibrary/VXTableViewItem.h"

class VXDatePickerTableViewItem;

inline constexpr const char* kVXTableViewMakerDefaultSectionName = "template_default_section";

// Edit kinds of the editStyle chain element (not the table's styles).
enum : unsigned { VXTableViewItemEditInsert = 1, VXTableViewItemEditDelete = 2 };

class VXTableViewSectionMaker : public vx::Object {
  VX_DECLARE_CLASS(VXTableViewSectionMaker, vx::Object)

 public:
  VXTableViewSectionMaker();
  const std::shared_ptr<VXTableViewSection>& section() const { return section_; }

  using Ref = std::shared_ptr<VXTableViewSectionMaker>;
  Ref height(double value);  // the header height
  Ref headerHeight(double value);
  Ref footerHeight(double value);
  Ref name(const std::string& value);
  Ref title(const std::string& value);  // the header title
  // The header view class by registered name (null for an unknown name).
  Ref viewName(const std::string& className);
  Ref headerTitle(const std::string& value);
  Ref headerClass(const vx::ClassInfo* cls);
  Ref footerTitle(const std::string& value);
  Ref footerClass(const vx::ClassInfo* cls);
  // Stored as the section's own copy.
  Ref data(const vx::Dictionary& value);
  Ref isDisplayWhenEditing(bool value);
  Ref isFold(bool value);
  // Header and footer alike.
  Ref backgroundColor(const vx::Color& value);
  Ref headerBackgroundColor(const vx::Color& value);
  Ref footerBackgroundColor(const vx::Color& value);

 private:
  Ref self() { return std::static_pointer_cast<VXTableViewSectionMaker>(shared_from_this()); }
  std::shared_ptr<VXTableViewSection> section_;
};

class VXTableViewItemMaker : public vx::Object {
  VX_DECLARE_CLASS(VXTableViewItemMaker, vx::Object)

 public:
  VXTableViewItemMaker();
  explicit VXTableViewItemMaker(std::shared_ptr<VXTableViewItem> item) : item_(std::move(item)) {}

  // Null when the starter found no item class for its key: every element
  // then changes nothing.
  const std::shared_ptr<VXTableViewItem>& item() const { return item_; }
  void setItem(std::shared_ptr<VXTableViewItem> item) { item_ = std::move(item); }

  using Ref = std::shared_ptr<VXTableViewItemMaker>;
  Ref cellClass(const vx::ClassInfo* cls);
  Ref height(double value);
  Ref accessibilityIdentifier(const std::string& value);
  Ref rawModel(const vx::Value& value);
  Ref isEditable(bool value);
  Ref isMoveable(bool value);
  // VXTableViewItemEditInsert or VXTableViewItemEditDelete; another value
  // leaves the row's style as it is.
  Ref editStyle(unsigned kind);
  Ref canDeteleNotEdit(bool value);
  Ref selectBlock(VXTableViewItemBlock block);
  Ref deleteBlock(VXTableViewItemBlock block);
  Ref insertBlock(VXTableViewItemBlock block);
  Ref deleteTitle(const std::string& value);
  Ref customData(const vx::Dictionary& value);
  Ref backgroundColor(const vx::Color& value);

 protected:
  Ref self() { return std::static_pointer_cast<VXTableViewItemMaker>(shared_from_this()); }

 private:
  std::shared_ptr<VXTableViewItem> item_;
};

class VXDatePickerItemMaker : public VXTableViewItemMaker {
  VX_DECLARE_CLASS(VXDatePickerItemMaker, VXTableViewItemMaker)

 public:
  VXDatePickerItemMaker();
  std::shared_ptr<VXDatePickerTableViewItem> datePickerItem() const;
  std::shared_ptr<VXDatePickerItemMaker> selectDate(std::function<void(vx::Date date)> block);
};

class VXTableViewMaker : public vx::Object {
  VX_DECLARE_CLASS(VXTableViewMaker, vx::Object)

 public:
  VXTableViewMaker();

  const std::vector<std::shared_ptr<VXTableViewSectionMaker>>& sections() const { return sections_; }
  // Row key -> cell class name / item class name.
  const std::map<std::string, std::string>& cellMap() const { return cellMap_; }
  const std::map<std::string, std::string>& itemMap() const { return itemMap_; }
  // Built-in cells by number: 1 is the date picker.
  const std::map<unsigned, std::string>& defaultCellsMap() const { return defaultCellsMap_; }
  // The section rows go to; the default section until the first section().
  std::shared_ptr<VXTableViewSectionMaker> currentSectionMaker();

  // ---- Chain starters
  // A new section maker; one of the same name declared earlier is dropped.
  std::shared_ptr<VXTableViewSectionMaker> section(const std::string& name);
  VXTableViewMaker& cls(const std::string& key, const std::string& cellClassName);
  // Binds the key to the item class and to the cell class its rows name.
  VXTableViewMaker& ils(const std::string& key, const std::string& itemClassName);
  VXTableViewMaker& dls(const std::string& key, unsigned number);
  // A plain row showing the cell bound to the key.
  std::shared_ptr<VXTableViewItemMaker> cell(const std::string& key);
  // A row of the item class bound to the key; none for an unbound key.
  std::shared_ptr<VXTableViewItemMaker> item(const std::string& key);
  std::shared_ptr<VXDatePickerItemMaker> datePicker();

  // ---- Used by the table
  // Starts a declaration over: no section makers, and rows declared before
  // the first section go to a new default section (not to the section of
  // the previous declaration, which would pile old rows up again).
  void reset() {
    sections_.clear();
    currentSectionMaker_.reset();
  }
  // The declared sections, in order (the default section when it is still
  // current and nothing else was declared).
  std::vector<std::shared_ptr<VXTableViewSection>> install();

 private:
  void appendItem(const std::shared_ptr<VXTableViewItem>& item);

  std::vector<std::shared_ptr<VXTableViewSectionMaker>> sections_;
  std::map<std::string, std::string> cellMap_;
  std::map<std::string, std::string> itemMap_;
  std::map<unsigned, std::string> defaultCellsMap_;
  std::shared_ptr<VXTableViewSectionMaker> currentSectionMaker_;
};
