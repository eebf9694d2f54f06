#include "vx/ui/CollectionView.h"

#include <algorithm>

#include "ListUpdates.h"
#include "vx/runtime/Class.h"

namespace vx {

using lists::ListUpdate;
using lists::UpdateKind;

struct CollectionView::PendingBatch {
  std::vector<ListUpdate> updates;
  std::vector<std::function<void(bool)>> completions;
};

CollectionView::CollectionView() : CollectionView(Rect{}, std::make_shared<CollectionViewFlowLayout>()) {}

CollectionView::CollectionView(const Rect& frame, std::shared_ptr<CollectionViewLayout> layout) : ScrollView(frame) {
  setCollectionViewLayout(layout ? std::move(layout) : std::make_shared<CollectionViewFlowLayout>());
}

CollectionView::~CollectionView() {
  if (layout_ && layout_->collectionView_ == this) layout_->collectionView_ = nullptr;
}

void CollectionView::setCollectionViewLayout(std::shared_ptr<CollectionViewLayout> layout, bool animated) {
  (void)animated;
  if (!layout || layout == layout_) return;
  if (layout_ && layout_->collectionView_ == this) layout_->collectionView_ = nullptr;
  layout_ = std::move(layout);
  layout_->collectionView_ = this;
  layout_->invalidateLayout();
}

void CollectionView::setDataSource(std::weak_ptr<CollectionViewDataSource> dataSource) {
  dataSource_ = std::move(dataSource);
  loaded_ = false;
  setNeedsLayout();
}

void CollectionView::setDelegate(std::weak_ptr<CollectionViewDelegate> delegate) {
  collectionDelegate_ = delegate;
  ScrollView::setDelegate(std::weak_ptr<ScrollViewDelegate>(delegate.lock()));
  layout_->invalidateLayout();
}

// ---- Reuse

void CollectionView::registerCell(CellFactory factory, const std::string& reuseIdentifier) {
  cellFactories_[reuseIdentifier] = std::move(factory);
}

bool CollectionView::registerCellClass(const std::string& className, const std::string& reuseIdentifier) {
  const ClassInfo* cls = ClassRegistry::shared().classNamed(className);
  if (cls == nullptr || !cls->isSubclassOf(CollectionViewCell::staticClass()) || !cls->canCreateInstance()) {
    return false;
  }
  registerCell([cls](const std::string&) { return std::dynamic_pointer_cast<CollectionViewCell>(cls->createInstance()); },
               reuseIdentifier);
  return true;
}

void CollectionView::registerSupplementaryView(ViewFactory factory, const std::string& kind,
                                               const std::string& reuseIdentifier) {
  viewFactories_[{kind, reuseIdentifier}] = std::move(factory);
}

bool CollectionView::registerSupplementaryViewClass(const std::string& className, const std::string& kind,
                                                    const std::string& reuseIdentifier) {
  const ClassInfo* cls = ClassRegistry::shared().classNamed(className);
  if (cls == nullptr || !cls->isSubclassOf(CollectionReusableView::staticClass()) || !cls->canCreateInstance()) {
    return false;
  }
  registerSupplementaryView(
      [cls](const std::string&) { return std::dynamic_pointer_cast<CollectionReusableView>(cls->createInstance()); },
      kind, reuseIdentifier);
  return true;
}

std::shared_ptr<CollectionViewCell> CollectionView::dequeueReusableCell(const std::string& reuseIdentifier,
                                                                        const IndexPath& indexPath) {
  (void)indexPath;
  auto& pool = cellPool_[reuseIdentifier];
  if (!pool.empty()) {
    auto cell = pool.back();
    pool.pop_back();
    cell->prepareForReuse();
    return cell;
  }
  auto it = cellFactories_.find(reuseIdentifier);
  std::shared_ptr<CollectionViewCell> cell = it != cellFactories_.end() ? it->second(reuseIdentifier) : nullptr;
  if (!cell) cell = std::make_shared<CollectionViewCell>();
  cell->reuseIdentifier_ = reuseIdentifier;
  return cell;
}

std::shared_ptr<CollectionReusableView> CollectionView::dequeueReusableSupplementaryView(
    const std::string& kind, const std::string& reuseIdentifier, const IndexPath& indexPath) {
  (void)indexPath;
  auto& pool = viewPool_[{kind, reuseIdentifier}];
  if (!pool.empty()) {
    auto view = pool.back();
    pool.pop_back();
    view->prepareForReuse();
    return view;
  }
  auto it = viewFactories_.find({kind, reuseIdentifier});
  std::shared_ptr<CollectionReusableView> view = it != viewFactories_.end() ? it->second(reuseIdentifier) : nullptr;
  if (!view) view = std::make_shared<CollectionReusableView>();
  view->reuseIdentifier_ = reuseIdentifier;
  return view;
}

std::size_t CollectionView::reusePoolSize() const {
  std::size_t n = 0;
  for (const auto& [id, pool] : cellPool_) n += pool.size();
  return n;
}

void CollectionView::recycleCell(std::shared_ptr<CollectionViewCell> cell) {
  cell->removeFromSuperview();
  cellPool_[cell->reuseIdentifier()].push_back(std::move(cell));
}

void CollectionView::recycleSupplementary(const std::string& kind, std::shared_ptr<CollectionReusableView> view) {
  view->removeFromSuperview();
  viewPool_[{kind, view->reuseIdentifier()}].push_back(std::move(view));
}

// ---- Data

void CollectionView::reloadCounts() {
  itemCounts_.clear();
  auto ds = dataSource();
  if (ds) {
    int sections = std::max(0, ds->numberOfSections(*this));
    for (int s = 0; s < sections; ++s) itemCounts_.push_back(std::max(0, ds->numberOfItemsInSection(*this, s)));
  }
  loaded_ = true;
}

int CollectionView::numberOfSections() const { return static_cast<int>(itemCounts_.size()); }

int CollectionView::numberOfItemsInSection(int section) const {
  return section >= 0 && section < numberOfSections() ? itemCounts_[section] : 0;
}

bool CollectionView::validIndexPath(const IndexPath& ip) const {
  return ip.item() >= 0 && ip.item() < numberOfItemsInSection(ip.section);
}

void CollectionView::reloadData() {
  loaded_ = false;
  selected_.clear();
  setNeedsLayout();
  layoutIfNeeded();
}

void CollectionView::prepareLayoutIfNeeded() {
  if (!loaded_) {
    auto d = collectionDelegate();
    for (auto& [ip, cell] : visibleCells_) {
      if (d) d->didEndDisplayingCell(*this, *cell, ip);
      recycleCell(cell);
    }
    visibleCells_.clear();
    for (auto& [key, view] : visibleViews_) recycleSupplementary(key.first, view);
    visibleViews_.clear();
    reloadCounts();
    layout_->invalidated_ = true;
  }
  if (layout_->invalidated_) {
    layout_->invalidated_ = false;
    layout_->lastBounds_ = bounds();
    layout_->prepare();
    setContentSize(layout_->collectionViewContentSize());
  }
}

void CollectionView::layoutSubviews() {
  ScrollView::layoutSubviews();
  prepareLayoutIfNeeded();
  tile();
}

void CollectionView::geometryDidChange(const Rect& oldBounds) {
  if (layout_ && layout_->shouldInvalidateLayoutForBoundsChange(bounds())) layout_->invalidateLayout();
  ScrollView::geometryDidChange(oldBounds);
}

void CollectionView::contentOffsetDidChange() {
  if (loaded_ && !layout_->invalidated_) tile();
}

void CollectionView::tile() {
  if (tiling_ || !loaded_) return;
  tiling_ = true;
  auto ds = dataSource();
  auto d = collectionDelegate();
  auto attributes = layout_->layoutAttributesForElementsInRect(bounds());
  std::map<IndexPath, const CollectionViewLayoutAttributes*> cells;
  std::map<SupplementaryKey, const CollectionViewLayoutAttributes*> views;
  for (const auto& a : attributes) {
    if (a.category == CollectionElementCategory::cell) {
      if (validIndexPath(a.indexPath)) cells[a.indexPath] = &a;
    } else if (a.category == CollectionElementCategory::supplementaryView) {
      views[{a.elementKind, a.indexPath}] = &a;
    }
  }
  for (auto it = visibleCells_.begin(); it != visibleCells_.end();) {
    if (cells.count(it->first) == 0) {
      auto cell = it->second;
      IndexPath ip = it->first;
      it = visibleCells_.erase(it);
      if (d) d->didEndDisplayingCell(*this, *cell, ip);
      recycleCell(cell);
    } else {
      ++it;
    }
  }
  for (auto it = visibleViews_.begin(); it != visibleViews_.end();) {
    if (views.count(it->first) == 0) {
      auto view = it->second;
      auto key = it->first;
      it = visibleViews_.erase(it);
      if (d) d->didEndDisplayingSupplementaryView(*this, *view, key.first, key.second);
      recycleSupplementary(key.first, view);
    } else {
      ++it;
    }
  }
  for (auto& [ip, attrs] : cells) {
    auto it = visibleCells_.find(ip);
    if (it != visibleCells_.end()) {
      it->second->applyLayoutAttributes(*attrs);
      continue;
    }
    if (!ds) break;
    auto cell = ds->cellForItemAtIndexPath(*this, ip);
    if (!cell) cell = std::make_shared<CollectionViewCell>();
    visibleCells_[ip] = cell;
    cell->setSelected(selected_.count(ip) != 0);
    cell->applyLayoutAttributes(*attrs);
    if (cell->superview() != this) addSubview(cell);
    if (d) d->willDisplayCell(*this, *cell, ip);
  }
  for (auto& [key, attrs] : views) {
    auto it = visibleViews_.find(key);
    if (it != visibleViews_.end()) {
      it->second->applyLayoutAttributes(*attrs);
      continue;
    }
    if (!ds) break;
    auto view = ds->viewForSupplementaryElement(*this, key.first, key.second);
    if (!view) continue;
    visibleViews_[key] = view;
    view->applyLayoutAttributes(*attrs);
    if (view->superview() != this) addSubview(view);
    if (d) d->willDisplaySupplementaryView(*this, *view, key.first, key.second);
  }
  tiling_ = false;
}

// ---- Elements

std::optional<IndexPath> CollectionView::indexPathForItemAtPoint(Point point) {
  layoutIfNeeded();
  for (const auto& a : layout_->layoutAttributesForElementsInRect({point.x - 1, point.y - 1, 2, 2})) {
    if (a.category == CollectionElementCategory::cell && a.frame.contains(point)) return a.indexPath;
  }
  return std::nullopt;
}

std::shared_ptr<CollectionViewCell> CollectionView::cellForItemAtIndexPath(const IndexPath& ip) {
  layoutIfNeeded();
  auto it = visibleCells_.find(ip);
  return it == visibleCells_.end() ? nullptr : it->second;
}

std::optional<IndexPath> CollectionView::indexPathForCell(const CollectionViewCell& cell) const {
  for (const auto& [ip, c] : visibleCells_) {
    if (c.get() == &cell) return ip;
  }
  return std::nullopt;
}

std::vector<std::shared_ptr<CollectionViewCell>> CollectionView::visibleCells() {
  layoutIfNeeded();
  std::vector<std::shared_ptr<CollectionViewCell>> result;
  for (auto& [ip, cell] : visibleCells_) result.push_back(cell);
  return result;
}

std::vector<IndexPath> CollectionView::indexPathsForVisibleItems() {
  layoutIfNeeded();
  std::vector<IndexPath> result;
  for (auto& [ip, cell] : visibleCells_) result.push_back(ip);
  return result;
}

std::shared_ptr<CollectionReusableView> CollectionView::supplementaryView(const std::string& kind,
                                                                         const IndexPath& ip) {
  layoutIfNeeded();
  auto it = visibleViews_.find({kind, ip});
  return it == visibleViews_.end() ? nullptr : it->second;
}

std::optional<CollectionViewLayoutAttributes> CollectionView::layoutAttributesForItemAtIndexPath(
    const IndexPath& ip) {
  layoutIfNeeded();
  return layout_->layoutAttributesForItemAtIndexPath(ip);
}

void CollectionView::scrollToItem(const IndexPath& ip, CollectionViewScrollPosition position, bool animated) {
  auto attrs = layoutAttributesForItemAtIndexPath(ip);
  if (!attrs) return;
  Rect f = attrs->frame;
  EdgeInsets inset = adjustedContentInset();
  Rect b = bounds();
  Point offset = contentOffset();
  double width = b.width() - inset.left - inset.right;
  double height = b.height() - inset.top - inset.bottom;
  switch (position) {
    case CollectionViewScrollPosition::none: scrollRectToVisible(f, animated); return;
    case CollectionViewScrollPosition::top: offset.y = f.minY() - inset.top; break;
    case CollectionViewScrollPosition::centeredVertically: offset.y = f.midY() - inset.top - height / 2; break;
    case CollectionViewScrollPosition::bottom: offset.y = f.maxY() - inset.top - height; break;
    case CollectionViewScrollPosition::left: offset.x = f.minX() - inset.left; break;
    case CollectionViewScrollPosition::centeredHorizontally: offset.x = f.midX() - inset.left - width / 2; break;
    case CollectionViewScrollPosition::right: offset.x = f.maxX() - inset.left - width; break;
  }
  Point min = minimumContentOffset();
  Point max = maximumContentOffset();
  offset = {std::clamp(offset.x, min.x, max.x), std::clamp(offset.y, min.y, max.y)};
  setContentOffset(offset, animated);
}

// ---- Selection

void CollectionView::setItemSelected(const IndexPath& ip, bool selected) {
  if (selected) selected_.insert(ip);
  else selected_.erase(ip);
  auto it = visibleCells_.find(ip);
  if (it != visibleCells_.end()) it->second->setSelected(selected);
}

void CollectionView::selectItem(const std::optional<IndexPath>& ip, bool animated,
                                CollectionViewScrollPosition position) {
  layoutIfNeeded();
  if (!ip || !allowsMultipleSelection_) {
    for (const IndexPath& old : std::set<IndexPath>(selected_)) {
      if (!ip || old != *ip) setItemSelected(old, false);
    }
  }
  if (!ip || !validIndexPath(*ip)) return;
  setItemSelected(*ip, true);
  if (position != CollectionViewScrollPosition::none) scrollToItem(*ip, position, animated);
}

void CollectionView::deselectItem(const IndexPath& ip, bool animated) {
  (void)animated;
  setItemSelected(ip, false);
}

bool CollectionView::tapItem(const IndexPath& ip) {
  layoutIfNeeded();
  if (!validIndexPath(ip) || !allowsSelection_) return false;
  auto self = weak_from_this().lock();
  auto d = collectionDelegate();
  if (d && !d->shouldHighlightItemAtIndexPath(*this, ip)) return false;
  if (auto cell = cellForItemAtIndexPath(ip)) cell->setHighlighted(true);
  if (d) d->didHighlightItemAtIndexPath(*this, ip);
  if (auto cell = cellForItemAtIndexPath(ip)) cell->setHighlighted(false);
  if (d) d->didUnhighlightItemAtIndexPath(*this, ip);
  if (selected_.count(ip) != 0 && allowsMultipleSelection_) {
    if (d && !d->shouldDeselectItemAtIndexPath(*this, ip)) return true;
    setItemSelected(ip, false);
    if (d) d->didDeselectItemAtIndexPath(*this, ip);
    return true;
  }
  if (d && !d->shouldSelectItemAtIndexPath(*this, ip)) return true;
  if (!allowsMultipleSelection_) {
    for (const IndexPath& old : std::set<IndexPath>(selected_)) {
      if (old == ip) continue;
      setItemSelected(old, false);
      if (d) d->didDeselectItemAtIndexPath(*this, old);
    }
  }
  setItemSelected(ip, true);
  if (d) d->didSelectItemAtIndexPath(*this, ip);
  return true;
}

void CollectionView::touchesEnded(const TouchList& touches, const Event* event) {
  (void)event;
  if (touches.size() != 1 || isDragging()) return;
  if (auto ip = indexPathForItemAtPoint(touches.front()->locationInView(this))) tapItem(*ip);
}

// ---- Changes

void CollectionView::record(ListUpdate update) {
  if (!loaded_) {
    setNeedsLayout();
    return;
  }
  if (batch_) {
    batch_->updates.push_back(std::move(update));
    return;
  }
  PendingBatch single;
  single.updates.push_back(std::move(update));
  applyBatch(std::move(single));
}

void CollectionView::reloadItems(const std::vector<IndexPath>& ips) {
  record({UpdateKind::reloadRows, ips, {}, {}, {}, 0, 0, true});
}
void CollectionView::insertItems(const std::vector<IndexPath>& ips) {
  record({UpdateKind::insertRows, ips, {}, {}, {}, 0, 0, true});
}
void CollectionView::deleteItems(const std::vector<IndexPath>& ips) {
  record({UpdateKind::deleteRows, ips, {}, {}, {}, 0, 0, true});
}
void CollectionView::moveItem(const IndexPath& from, const IndexPath& to) {
  record({UpdateKind::moveRow, {}, {}, from, to, 0, 0, true});
}
void CollectionView::reloadSections(const std::vector<int>& sections) {
  record({UpdateKind::reloadSections, {}, sections, {}, {}, 0, 0, true});
}
void CollectionView::insertSections(const std::vector<int>& sections) {
  record({UpdateKind::insertSections, {}, sections, {}, {}, 0, 0, true});
}
void CollectionView::deleteSections(const std::vector<int>& sections) {
  record({UpdateKind::deleteSections, {}, sections, {}, {}, 0, 0, true});
}

void CollectionView::performBatchUpdates(const std::function<void()>& updates, std::function<void(bool)> completion) {
  bool outer = !batch_;
  if (outer) batch_ = std::make_unique<PendingBatch>();
  if (updates) updates();
  batch_->completions.push_back(std::move(completion));
  if (!outer) return;
  PendingBatch batch = std::move(*batch_);
  batch_.reset();
  if (!loaded_) {
    layoutIfNeeded();
    batch.updates.clear();
    View::animate(0, [] {}, [completions = std::move(batch.completions)](bool finished) {
      for (const auto& c : completions) {
        if (c) c(finished);
      }
    });
    return;
  }
  applyBatch(std::move(batch));
}

void CollectionView::applyBatch(PendingBatch batch) {
  auto mapping = lists::mapSurvivingRows(itemCounts_, batch.updates);
  std::map<IndexPath, std::shared_ptr<CollectionViewCell>> kept;
  std::vector<std::pair<IndexPath, std::shared_ptr<CollectionViewCell>>> leaving;
  for (auto& [ip, cell] : visibleCells_) {
    auto it = mapping.find(ip);
    if (it != mapping.end()) kept[it->second] = cell;
    else leaving.emplace_back(ip, cell);
  }
  visibleCells_ = std::move(kept);
  std::set<IndexPath> selected;
  for (const IndexPath& ip : selected_) {
    auto it = mapping.find(ip);
    if (it != mapping.end()) selected.insert(it->second);
  }
  selected_ = std::move(selected);
  auto d = collectionDelegate();
  for (auto& [key, view] : visibleViews_) {
    if (d) d->didEndDisplayingSupplementaryView(*this, *view, key.first, key.second);
    recycleSupplementary(key.first, view);
  }
  visibleViews_.clear();
  for (auto& [ip, cell] : leaving) {
    if (d) d->didEndDisplayingCell(*this, *cell, ip);
    recycleCell(cell);
  }

  reloadCounts();
  layout_->invalidated_ = true;
  prepareLayoutIfNeeded();
  Point min = minimumContentOffset();
  Point max = maximumContentOffset();
  setContentOffset({std::clamp(contentOffset().x, min.x, max.x), std::clamp(contentOffset().y, min.y, max.y)});
  auto completions = std::move(batch.completions);
  View::animate(
      kUpdateAnimationDuration,
      [this] {
        for (auto& [ip, cell] : visibleCells_) {
          if (auto attrs = layout_->layoutAttributesForItemAtIndexPath(ip)) cell->applyLayoutAttributes(*attrs);
          cell->setSelected(selected_.count(ip) != 0);
        }
      },
      [completions](bool finished) {
        for (const auto& c : completions) {
          if (c) c(finished);
        }
      });
  tile();
}

DumpDescription CollectionView::debugDescriptionForDump() const {
  DumpDescription d = ScrollView::debugDescriptionForDump();
  int items = 0;
  for (int n : itemCounts_) items += n;
  d.state = std::to_string(numberOfSections()) + " sections, " + std::to_string(items) + " items, " + d.state;
  return d;
}

}  // namespace vx
