#include "VXSmartBusinessLibrary/VXTableViewItem.h"

#include "VXFoundationKit_iOS/VXLocalizedBundleManager.h"
#include "VXOEMConfig_iOS/VXTheme.h"
#include "VXSmartBusinessLibrary/VXDatePickerTableViewCell.h"
#include "VXSmartBusinessLibrary/VXMakerTableView.h"
#include "VXSmartBusinessLibrary/VXMakerTableViewCell.h"
#include "VXSmartBusinessLibrary/VXSHTitleTableViewCell.h"
#include "VXSmartBusinessLibrary/VXTableViewMaker.h"
#include "VXSmartBusinessLibrary/VXTextFieldTableViewCell.h"

VXTableViewItem::VXTableViewItem()
    : deleteTitle_(vx_localized("vx_delete")),
      moreTitle_(vx_localized("action_more")),
      backgroundColor_(VXTheme::theme()->list_cell_bg_color()) {}

VXTableViewSection::VXTableViewSection()
    : headerBackgroundColor_(VXTheme::theme()->B1()), footerBackgroundColor_(VXTheme::theme()->B1()) {}

std::shared_ptr<VXTableViewSection> VXTableViewSection::sectionWithName(std::string name) {
  auto section = std::make_shared<VXTableViewSection>();
  section->setName(std::move(name));
  return section;
}

std::shared_ptr<VXTableViewSection> VXTableViewSection::sectionWithItems(
    const std::vector<std::shared_ptr<VXTableViewItem>>& items) {
  auto section = std::make_shared<VXTableViewSection>();
  section->addItems(items);
  return section;
}

std::shared_ptr<VXTableViewSection> VXTableViewSection::sectionWithItem(const std::shared_ptr<VXTableViewItem>& item) {
  auto section = std::make_shared<VXTableViewSection>();
  section->addItem(item);
  return section;
}

void VXTableViewSection::addItem(const std::shared_ptr<VXTableViewItem>& item) {
  if (item) items_.push_back(item);
}

void VXTableViewSection::addItem(const vx::Value& object) { addItem(object.asObjectOf<VXTableViewItem>()); }

void VXTableViewSection::addItems(const std::vector<std::shared_ptr<VXTableViewItem>>& items) {
  for (const auto& item : items) addItem(item);
}

void VXTableViewSection::addItems(const vx::Array& objects) {
  for (const auto& object : objects) addItem(object);
}

void VXMakerTableRegisterClasses() {
  auto& registry = vx::ClassRegistry::shared();
  (void)registry.registerClass<VXTableViewItem>();
  (void)registry.registerClass<VXTableViewSection>();
  (void)registry.registerClass<VXMakerTableViewCell>();
  (void)registry.registerClass<VXMakerSectionHeaderView>();
  (void)registry.registerClass<VXMakerTextHeaderView>();
  (void)registry.registerClass<VXMakerTextFooterView>();
  (void)registry.registerClass<VXDatePickerTableViewItem>();
  (void)registry.registerClass<VXDatePickerTableViewCell>();
  (void)registry.registerClass<VXTextFieldTableViewItem>();
  (void)registry.registerClass<VXTextFieldTableViewCell>();
  (void)registry.registerClass<VXSHTitleTableViewItem>();
  (void)registry.registerClass<VXSHTitleTableViewCell>();
  (void)registry.registerClass<VXTableViewMaker>();
  (void)registry.registerClass<VXTableViewSectionMaker>();
  (void)registry.registerClass<VXTableViewItemMaker>();
  (void)registry.registerClass<VXDatePickerItemMaker>();
  (void)registry.registerClass<VXMakerTableView>();
}
