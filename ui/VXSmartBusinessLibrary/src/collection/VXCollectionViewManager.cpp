#include "VXSmartBusinessLibrary/VXCollectionViewManager.h"

#include "VXUIKit/VXScreenMetrics.h"
#include "vx/ui/CollectionViewLayout.h"

void VXCollectionViewSection::addItem(const std::shared_ptr<vx::Object>& object) {
  if (auto item = std::dynamic_pointer_cast<VXCollectionViewItem>(object)) items_.push_back(std::move(item));
}

void VXCollectionViewSection::addItems(const std::vector<std::shared_ptr<VXCollectionViewItem>>& items) {
  for (const auto& item : items) {
    if (item) items_.push_back(item);
  }
}

std::shared_ptr<VXCollectionViewManager> VXCollectionViewManager::initWithCollectionView(
    const std::shared_ptr<vx::CollectionView>& collectionView) {
  auto manager = std::make_shared<VXCollectionViewManager>();
  manager->collectionView_ = collectionView;
  if (collectionView) {
    collectionView->setDelegate(std::weak_ptr<vx::CollectionViewDelegate>(manager));
    collectionView->setDataSource(std::weak_ptr<vx::CollectionViewDataSource>(manager));
  }
  return manager;
}

void VXCollectionViewManager::addSection(std::shared_ptr<VXCollectionViewSection> section) {
  if (section) sections_.push_back(std::move(section));
}

std::shared_ptr<VXCollectionViewSection> VXCollectionViewManager::sectionAtIndex(std::int64_t index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= sections_.size()) return nullptr;
  return sections_[static_cast<std::size_t>(index)];
}

bool VXCollectionViewManager::registerCellClass(const std::string& className) {
  auto view = collectionView();
  return view && view->registerCellClass(className, className);
}

bool VXCollectionViewManager::registeredSectonHeaderClass(const std::string& className) {
  auto view = collectionView();
  return view && view->registerSupplementaryViewClass(className, vx::kCollectionElementKindSectionHeader, className);
}

bool VXCollectionViewManager::registeredSectonFooterClass(const std::string& className) {
  auto view = collectionView();
  return view && view->registerSupplementaryViewClass(className, vx::kCollectionElementKindSectionFooter, className);
}

std::shared_ptr<VXCollectionViewItem> VXCollectionViewManager::itemAt(const vx::IndexPath& indexPath) const {
  auto section = sectionAtIndex(indexPath.section);
  if (!section || indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= section->items().size()) {
    return nullptr;
  }
  return section->items()[static_cast<std::size_t>(indexPath.row)];
}

int VXCollectionViewManager::numberOfSections(vx::CollectionView&) { return static_cast<int>(sections_.size()); }

int VXCollectionViewManager::numberOfItemsInSection(vx::CollectionView&, int section) {
  auto model = sectionAtIndex(section);
  if (!model || model->isFolding()) return 0;
  return static_cast<int>(model->items().size());
}

std::shared_ptr<vx::CollectionViewCell> VXCollectionViewManager::cellForItemAtIndexPath(
    vx::CollectionView& collectionView, const vx::IndexPath& indexPath) {
  auto item = itemAt(indexPath);
  // A position outside the model (the owner changed the sections without
  // reloading) still gets a valid cell of the view, never a crash.
  if (!item || !item->cellClass()) return collectionView.dequeueReusableCell(kDefaultCellIdentifier, indexPath);
  item->setIndexPath(indexPath);
  auto dequeued = collectionView.dequeueReusableCell(item->cellClass()->name(), indexPath);
  auto cell = std::dynamic_pointer_cast<VXCollectionViewBaseCell>(dequeued);
  if (!cell) return dequeued;  // a class outside the family: shown as it is
  cell->setItem(item);
  item->setCollectionViewCell(cell);
  cell->cellWillAppear();
  return cell;
}

std::shared_ptr<vx::CollectionReusableView> VXCollectionViewManager::viewForSupplementaryElement(
    vx::CollectionView& collectionView, const std::string& kind, const vx::IndexPath& indexPath) {
  auto section = sectionAtIndex(indexPath.section);
  if (!section) return nullptr;
  std::shared_ptr<VXCollectionReusableViewItem> item;
  if (kind == vx::kCollectionElementKindSectionHeader) item = section->sectionHeaderViewItem();
  if (kind == vx::kCollectionElementKindSectionFooter) item = section->sectionFootViewItem();
  if (!item || !item->reusableViewClass()) return nullptr;
  auto dequeued = collectionView.dequeueReusableSupplementaryView(kind, item->reusableViewClass()->name(), indexPath);
  auto view = std::dynamic_pointer_cast<VXCollectionBaseReusableView>(dequeued);
  if (!view) return dequeued;
  // All three hooks run at every hand-out, the last right after the second:
  // subclasses rely on this order, not on the view leaving the screen.
  view->reusableViewDidLoad();
  view->setItem(item);
  item->setSectionIndex(indexPath.section);
  view->reusableViewWillAppear();
  view->reusableViewWillEndDisplay();
  return view;
}

void VXCollectionViewManager::didSelectItemAtIndexPath(vx::CollectionView& collectionView,
                                                       const vx::IndexPath& indexPath) {
  collectionView.deselectItem(indexPath, false);
  auto item = itemAt(indexPath);
  if (item && item->selectBlock()) {
    // A copy: the block may replace itself or the sections it lives in.
    auto block = item->selectBlock();
    block(item);
  }
}

void VXCollectionViewManager::willDisplaySupplementaryView(vx::CollectionView&, vx::CollectionReusableView& view,
                                                           const std::string& kind, const vx::IndexPath&) {
  // Headers stay below the cells that scroll under them.
  if (kind == vx::kCollectionElementKindSectionHeader) view.layer().setZPosition(0);
}

std::optional<vx::Size> VXCollectionViewManager::sizeForItemAtIndexPath(vx::CollectionView&,
                                                                       vx::CollectionViewFlowLayout&,
                                                                       const vx::IndexPath& indexPath) {
  auto item = itemAt(indexPath);
  if (!item) return vx::Size{0, 0.001};
  return item->cellSize();
}

std::optional<vx::EdgeInsets> VXCollectionViewManager::insetForSectionAtIndex(vx::CollectionView&,
                                                                             vx::CollectionViewFlowLayout&,
                                                                             int section) {
  auto model = sectionAtIndex(section);
  if (!model || model->isFolding()) return vx::EdgeInsets{};
  return model->sectionInsets();
}

std::optional<double> VXCollectionViewManager::minimumLineSpacingForSectionAtIndex(vx::CollectionView&,
                                                                                  vx::CollectionViewFlowLayout&,
                                                                                  int section) {
  auto model = sectionAtIndex(section);
  return model ? model->rowSpace() : 0.0;
}

std::optional<double> VXCollectionViewManager::minimumInteritemSpacingForSectionAtIndex(
    vx::CollectionView&, vx::CollectionViewFlowLayout&, int section) {
  auto model = sectionAtIndex(section);
  return model ? model->columnSpace() : 0.0;
}

std::optional<vx::Size> VXCollectionViewManager::referenceSizeForHeaderInSection(vx::CollectionView&,
                                                                                 vx::CollectionViewFlowLayout&,
                                                                                 int section) {
  auto model = sectionAtIndex(section);
  if (!model || !model->sectionHeaderViewItem()) return vx::Size{};
  return vx::Size{vxScreenWidth(), model->sectionHeaderViewItem()->height()};
}

std::optional<vx::Size> VXCollectionViewManager::referenceSizeForFooterInSection(vx::CollectionView&,
                                                                                 vx::CollectionViewFlowLayout&,
                                                                                 int section) {
  auto model = sectionAtIndex(section);
  if (!model || !model->sectionFootViewItem()) return vx::Size{};
  return vx::Size{vxScreenWidth(), model->sectionFootViewItem()->height()};
}
