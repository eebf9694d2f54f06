#include "VXSmartBusinessLibrary/VXTableViewManager.h"

#include <algorithm>
#include <set>

#include "VXOEMConfig_iOS/VXTheme.h"
#include "VXSmartBusinessLibrary/VXMakerTableView.h"
#include "VXSmartBusinessLibrary/VXMakerTableViewCell.h"
#include "vx/runtime/Class.h"
#include "vx/sys/NotificationCenter.h"
#include "vx/ui/Screen.h"

std::shared_ptr<VXTableViewManager> VXTableViewManager::initWithTableView(
    const std::shared_ptr<VXMakerTableView>& tableView) {
  VXMakerTableRegisterClasses();
  auto manager = std::make_shared<VXTableViewManager>();
  manager->tableView_ = tableView;
  if (!tableView) return manager;
  tableView->setDelegate(manager);
  tableView->setDataSource(manager);
  tableView->setSeparatorStyle(vx::TableViewCellSeparatorStyle::none);
  tableView->setShowsVerticalScrollIndicator(false);
  // Every height comes from the model.
  tableView->setEstimatedRowHeight(0);
  tableView->setBackgroundColor(VXTheme::theme()->app_bg_color());
  // An empty footer keeps the table from drawing separators under the rows.
  tableView->setTableFooterView(std::make_shared<vx::View>());
  return manager;
}

// ---- Model

std::shared_ptr<VXTableViewSection> VXTableViewManager::sectionAtIndex(int index) const {
  if (index < 0 || index >= static_cast<int>(sections_.size())) return nullptr;
  return sections_[static_cast<std::size_t>(index)];
}

std::shared_ptr<VXTableViewSection> VXTableViewManager::sectionWithName(const std::string& name) const {
  for (const auto& section : sections_) {
    if (section->name() == name) return section;
  }
  return nullptr;
}

void VXTableViewManager::addSection(const std::shared_ptr<VXTableViewSection>& section) {
  if (!section) return;
  section->setTableView(tableView_);
  if (!section->name().empty()) {
    for (auto& existing : sections_) {
      if (existing->name() == section->name()) {
        existing = section;
        return;
      }
    }
  }
  sections_.push_back(section);
}

void VXTableViewManager::addSections(const std::vector<std::shared_ptr<VXTableViewSection>>& sections) {
  for (const auto& section : sections) addSection(section);
}

void VXTableViewManager::addItem(const std::shared_ptr<VXTableViewItem>& item, const std::string& sectionName) {
  auto section = sectionWithName(sectionName);
  if (!section) {
    section = VXTableViewSection::sectionWithName(sectionName);
    addSection(section);
  }
  section->addItem(item);
}

std::shared_ptr<VXTableViewItem> VXTableViewManager::itemAt(const vx::IndexPath& indexPath) const {
  auto section = sectionAtIndex(indexPath.section);
  if (!section || indexPath.row < 0 || indexPath.row >= static_cast<int>(section->items().size())) return nullptr;
  return section->items()[static_cast<std::size_t>(indexPath.row)];
}

void VXTableViewManager::deleteItemAtIndexpath(const vx::IndexPath& indexPath) {
  if (!itemAt(indexPath)) return;
  auto& items = sections_[static_cast<std::size_t>(indexPath.section)]->items();
  items.erase(items.begin() + indexPath.row);
}

void VXTableViewManager::replaceItemAtIndexPath(const vx::IndexPath& from, const vx::IndexPath& to) {
  auto item = itemAt(from);
  auto destination = sectionAtIndex(to.section);
  if (!item || !destination || to.row < 0) return;
  auto& source = sections_[static_cast<std::size_t>(from.section)]->items();
  // Checked before anything moves, so a bad destination loses no row.
  int limit = static_cast<int>(destination->items().size()) - (from.section == to.section ? 1 : 0);
  if (to.row > limit) return;
  item->setIndexPath(to);
  source.erase(source.begin() + from.row);
  auto& target = destination->items();
  target.insert(target.begin() + to.row, item);
}

bool VXTableViewManager::registerCellClass(const std::string& className) {
  auto table = tableView();
  const vx::ClassInfo* cls = vx::ClassRegistry::shared().classNamed(className);
  if (!table || !cls || !cls->isSubclassOf(VXMakerTableViewCell::staticClass())) return false;
  return table->registerCellClass(className, className);
}

void VXTableViewManager::registerCells(const std::vector<std::string>& classNames) {
  for (const auto& name : classNames) registerCellClass(name);
}

// ---- Modes

void VXTableViewManager::enterEditStatus() {
  sourceSectionsDict_.clear();
  editSourceOrder_ = sections_;
  shownWhileEditing_.clear();
  for (const auto& section : sections_) sourceSectionsDict_[section->name()] = section;
  std::vector<std::shared_ptr<VXTableViewSection>> shown;
  for (const auto& section : sections_) {
    if (!section->isDisplayWhenEditing()) continue;
    shown.push_back(section);
    shownWhileEditing_.insert(section.get());
  }
  sections_ = std::move(shown);
  if (auto table = tableView()) {
    table->reloadData();
    table->setEditing(true, true);
  }
}

void VXTableViewManager::finishEdit() {
  // The sections from before edit status, in their order, with the ones
  // shown now put in place of those of the same name. A section that was
  // shown during edit status and is gone now (its last row deleted) stays
  // gone; the hidden ones come back.
  std::set<const VXTableViewSection*> current;
  for (const auto& section : sections_) current.insert(section.get());
  std::vector<std::shared_ptr<VXTableViewSection>> merged;
  for (const auto& section : editSourceOrder_) {
    if (shownWhileEditing_.count(section.get()) != 0 && current.count(section.get()) == 0) {
      bool replaced = !section->name().empty() &&
                      std::any_of(sections_.begin(), sections_.end(),
                                  [&](const auto& s) { return s->name() == section->name(); });
      if (!replaced) continue;
    }
    merged.push_back(section);
  }
  for (const auto& section : sections_) {
    auto same = std::find_if(merged.begin(), merged.end(), [&](const auto& s) {
      return s == section || (!section->name().empty() && s->name() == section->name());
    });
    if (same == merged.end()) {
      merged.push_back(section);
    } else {
      *same = section;
    }
  }
  // Ordered by the positions the table last counted them at; ties keep the
  // order from before edit status.
  std::stable_sort(merged.begin(), merged.end(), [](const auto& a, const auto& b) { return a->index() < b->index(); });
  sourceSectionsDict_.clear();
  for (const auto& section : merged) sourceSectionsDict_[section->name()] = section;
  sections_ = std::move(merged);
  editSourceOrder_.clear();
  shownWhileEditing_.clear();
  if (auto table = tableView()) {
    table->setEditing(false, true);
    table->reloadData();
  }
}

void VXTableViewManager::beginReordering() {
  isReordering_ = true;
  vx::NotificationCenter::defaultCenter().post(kVXTableViewBeginReorderNotification);
  if (auto table = tableView()) {
    table->reloadData();
    table->setEditing(true, true);
  }
}

void VXTableViewManager::finishReordering() {
  isReordering_ = false;
  vx::NotificationCenter::defaultCenter().post(kVXTableViewFinishReorderNotification);
  if (auto table = tableView()) {
    table->setEditing(false, false);
    table->reloadData();
  }
}

void VXTableViewManager::invokeActionWithName(const std::string& name, const vx::Value& param) {
  if (auto delegate = delegate_.lock()) delegate->tableView(tableView(), name, param);
}

// ---- Data source

int VXTableViewManager::numberOfSections(vx::TableView&) { return static_cast<int>(sections_.size()); }

int VXTableViewManager::numberOfRowsInSection(vx::TableView&, int section) {
  auto model = sectionAtIndex(section);
  if (!model) return 0;
  model->setIndex(section);
  return model->isFold() ? 0 : static_cast<int>(model->items().size());
}

std::shared_ptr<vx::TableViewCell> VXTableViewManager::cellForRowAtIndexPath(vx::TableView& tableView,
                                                                            const vx::IndexPath& indexPath) {
  auto item = itemAt(indexPath);
  auto plainCell = [] {
    auto cell = std::make_shared<vx::TableViewCell>();
    cell->setFrame({0, 0, vx::Screen::main()->bounds().width(), 0});
    return cell;
  };
  if (!item) return plainCell();
  item->setIndexPath(indexPath);
  // A row without a registered maker cell class gets a plain cell rather
  // than a cell that cannot show it.
  if (!item->cellClass()) return plainCell();
  auto cell = std::dynamic_pointer_cast<VXMakerTableViewCell>(
      tableView.dequeueReusableCell(item->cellClass()->name(), indexPath));
  if (!cell) return plainCell();
  cell->prepareMakerCell();
  // A reused cell may come from the row being dragged, which is hidden
  // under its snapshot; only that row's cell stays hidden.
  if (auto table = this->tableView()) cell->setAlpha(table->sourceIndex() == std::optional(indexPath) ? 0 : 1);
  if (!item->accessibilityIdentifier().empty()) cell->setIsAccessibilityElement(true);
  cell->setAccessibilityIdentifier(item->accessibilityIdentifier());
  cell->setItem(item);
  item->setTableViewCell(cell);
  cell->setManager(std::static_pointer_cast<VXTableViewManager>(shared_from_this()));
  cell->cellWillAppear();
  return cell;
}

bool VXTableViewManager::canEditRowAtIndexPath(vx::TableView&, const vx::IndexPath& indexPath) {
  auto item = itemAt(indexPath);
  return item && item->isEditable();
}

bool VXTableViewManager::canMoveRowAtIndexPath(vx::TableView&, const vx::IndexPath& indexPath) {
  auto item = itemAt(indexPath);
  return item && item->isMoveable();
}

void VXTableViewManager::commitEditingStyle(vx::TableView&, vx::TableViewCellEditingStyle style,
                                            const vx::IndexPath& indexPath) {
  if (style != vx::TableViewCellEditingStyle::remove && style != vx::TableViewCellEditingStyle::insert) return;
  auto item = itemAt(indexPath);
  if (!item) return;
  item->setIndexPath(indexPath);
  const auto& block = style == vx::TableViewCellEditingStyle::insert ? item->insertBlock() : item->deleteBlock();
  if (block) {
    auto keep = block;  // the block may replace itself on the row
    keep(item);
  }
}

void VXTableViewManager::moveRowAtIndexPath(vx::TableView&, const vx::IndexPath& from, const vx::IndexPath& to) {
  auto item = itemAt(from);
  auto destination = sectionAtIndex(to.section);
  if (!item || !destination) return;
  item->setIsMoved(true);
  auto& source = sections_[static_cast<std::size_t>(from.section)]->items();
  source.erase(source.begin() + from.row);
  auto& target = destination->items();
  auto row = std::clamp(to.row, 0, static_cast<int>(target.size()));
  target.insert(target.begin() + row, item);
  if (auto delegate = delegate_.lock()) delegate->VXtableView(tableView(), from, to);
}

// ---- Delegate

std::optional<double> VXTableViewManager::heightForRowAtIndexPath(vx::TableView&, const vx::IndexPath& indexPath) {
  auto item = itemAt(indexPath);
  return item ? item->height() : kVXMakerTinyHeight;
}

std::optional<double> VXTableViewManager::heightForHeaderInSection(vx::TableView&, int section) {
  auto model = sectionAtIndex(section);
  return model ? model->headerHeight() : kVXMakerTinyHeight;
}

std::optional<double> VXTableViewManager::heightForFooterInSection(vx::TableView&, int section) {
  auto model = sectionAtIndex(section);
  return model ? model->footerHeight() : kVXMakerTinyHeight;
}

std::shared_ptr<vx::View> VXTableViewManager::sectionView(int section, bool footer) {
  auto model = sectionAtIndex(section);
  if (!model) return nullptr;
  if (footer && !model->footerClass()) model->setFooterClass(&VXMakerTextFooterView::staticClass());
  if (!footer && !model->headerClass()) model->setHeaderClass(&VXMakerTextHeaderView::staticClass());
  const vx::ClassInfo* cls = footer ? model->footerClass() : model->headerClass();
  auto view = std::dynamic_pointer_cast<VXMakerSectionHeaderView>(cls->createInstance());
  if (!view) return nullptr;
  view->setSectionItem(model);
  view->willAppear();
  return view;
}

std::shared_ptr<vx::View> VXTableViewManager::viewForHeaderInSection(vx::TableView&, int section) {
  return sectionView(section, false);
}

std::shared_ptr<vx::View> VXTableViewManager::viewForFooterInSection(vx::TableView&, int section) {
  return sectionView(section, true);
}

std::optional<vx::TableViewCellEditingStyle> VXTableViewManager::editingStyleForRowAtIndexPath(
    vx::TableView& tableView, const vx::IndexPath& indexPath) {
  auto item = itemAt(indexPath);
  if (isReordering_ || !item) return vx::TableViewCellEditingStyle::none;
  if (item->canDeteleNotEdit() || tableView.isEditing()) return item->editStyle();
  return vx::TableViewCellEditingStyle::none;
}

bool VXTableViewManager::shouldIndentWhileEditingRowAtIndexPath(vx::TableView&, const vx::IndexPath&) {
  return false;
}

std::optional<std::string> VXTableViewManager::titleForDeleteConfirmationButton(vx::TableView&,
                                                                                const vx::IndexPath& indexPath) {
  auto item = itemAt(indexPath);
  if (!item) return std::nullopt;
  return item->deleteTitle();
}

std::shared_ptr<vx::SwipeActionsConfiguration> VXTableViewManager::trailingSwipeActionsConfigurationForRow(
    vx::TableView&, const vx::IndexPath& indexPath) {
  auto item = itemAt(indexPath);
  if (!item || !item->multiSwipeAction()) return nullptr;
  std::weak_ptr<VXTableViewItem> weakItem = item;
  std::weak_ptr<VXTableViewManager> weakManager = std::static_pointer_cast<VXTableViewManager>(shared_from_this());
  auto remove = std::make_shared<vx::ContextualAction>(
      vx::ContextualActionStyle::destructive, item->deleteTitle(),
      [weakItem, indexPath](vx::ContextualAction&, vx::View&, std::function<void(bool)> completion) {
        auto row = weakItem.lock();
        if (row) {
          row->setIndexPath(indexPath);
          if (auto block = row->deleteBlock()) block(row);
        }
        if (completion) completion(row != nullptr);
      });
  auto more = std::make_shared<vx::ContextualAction>(
      vx::ContextualActionStyle::normal, item->moreTitle(),
      [weakItem, weakManager, indexPath](vx::ContextualAction&, vx::View&, std::function<void(bool)> completion) {
        auto row = weakItem.lock();
        if (row && row->moreForTableOrder()) {
          if (auto manager = weakManager.lock()) manager->beginReordering();
        } else if (row) {
          row->setIndexPath(indexPath);
          if (auto block = row->moreActionBlock()) block(row);
        }
        if (completion) completion(row != nullptr);
      });
  return std::make_shared<vx::SwipeActionsConfiguration>(std::vector<std::shared_ptr<vx::ContextualAction>>{remove, more});
}

vx::IndexPath VXTableViewManager::targetIndexPathForMove(vx::TableView&, const vx::IndexPath& source,
                                                        const vx::IndexPath& proposed) {
  // Rows never leave their section through the table's own reorder.
  return proposed.section == source.section ? proposed : source;
}

void VXTableViewManager::didSelectRowAtIndexPath(vx::TableView& tableView, const vx::IndexPath& indexPath) {
  tableView.deselectRow(indexPath, true);
  auto item = itemAt(indexPath);
  if (!item) return;
  item->setIndexPath(indexPath);
  if (item->selectBlock()) {
    auto block = item->selectBlock();
    block(item);
    return;
  }
  if (auto cell = std::dynamic_pointer_cast<VXMakerTableViewCell>(tableView.cellForRowAtIndexPath(indexPath))) {
    cell->didSelectRow();
  }
}
