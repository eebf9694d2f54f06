#include "vx/ui/TableView.h"

#include <algorithm>
#include <cmath>

#include "vx/runtime/Class.h"
#include "vx/ui/Screen.h"
#include "ListUpdates.h"

namespace vx {

// ---- Header / footer view

TableViewHeaderFooterView::TableViewHeaderFooterView() : TableViewHeaderFooterView(std::string()) {}

TableViewHeaderFooterView::TableViewHeaderFooterView(std::string reuseIdentifier)
    : reuseIdentifier_(std::move(reuseIdentifier)),
      contentView_(std::make_shared<View>()),
      textLabel_(std::make_shared<Label>()) {
  addSubview(contentView_);
  contentView_->addSubview(textLabel_);
  textLabel_->setFont(Font::systemFont(13));
  textLabel_->setTextColor(Color::gray());
}

void TableViewHeaderFooterView::layoutSubviews() {
  Rect b = bounds();
  contentView_->setFrame(b);
  textLabel_->setFrame({15, 0, std::max(0.0, b.width() - 30), b.height()});
}

Color ContextualAction::backgroundColor() const {
  if (backgroundColor_) return *backgroundColor_;
  return style_ == ContextualActionStyle::destructive ? Color::red() : Color::gray();
}

// ---- Updates

using lists::ListUpdate;
using lists::UpdateKind;

struct TableView::PendingBatch {
  std::vector<ListUpdate> updates;
  std::vector<std::function<void(bool)>> completions;
};

// ---- Construction

TableView::TableView() : TableView(Rect{}, TableViewStyle::plain) {}

TableView::TableView(TableViewStyle style) : TableView(Rect{}, style) {}

TableView::TableView(const Rect& frame, TableViewStyle style) : ScrollView(frame), style_(style) {
  setAlwaysBounceVertical(true);
  setBackgroundColor(style == TableViewStyle::plain ? Color::white() : Color::fromRGB255(242, 242, 247));
}

TableView::~TableView() = default;

void TableView::setDataSource(std::weak_ptr<TableViewDataSource> dataSource) {
  dataSource_ = std::move(dataSource);
  loaded_ = false;
  setNeedsLayout();
}

void TableView::setDelegate(std::weak_ptr<TableViewDelegate> delegate) {
  tableDelegate_ = delegate;
  ScrollView::setDelegate(std::weak_ptr<ScrollViewDelegate>(delegate.lock()));
  loaded_ = false;
  setNeedsLayout();
}

// ---- Metrics

void TableView::setRowHeight(double height) {
  rowHeight_ = height;
  loaded_ = false;
  setNeedsLayout();
}

void TableView::setSectionHeaderHeight(double height) {
  sectionHeaderHeight_ = height;
  loaded_ = false;
  setNeedsLayout();
}

void TableView::setSectionFooterHeight(double height) {
  sectionFooterHeight_ = height;
  loaded_ = false;
  setNeedsLayout();
}

void TableView::setTableHeaderView(std::shared_ptr<View> view) {
  if (tableHeaderView_) tableHeaderView_->removeFromSuperview();
  tableHeaderView_ = std::move(view);
  if (tableHeaderView_) addSubview(tableHeaderView_);
  if (loaded_) restack(0);
  setNeedsLayout();
}

void TableView::setTableFooterView(std::shared_ptr<View> view) {
  if (tableFooterView_) tableFooterView_->removeFromSuperview();
  tableFooterView_ = std::move(view);
  if (tableFooterView_) addSubview(tableFooterView_);
  if (loaded_) restack(0);
  setNeedsLayout();
}

void TableView::setBackgroundView(std::shared_ptr<View> view) {
  if (backgroundView_) backgroundView_->removeFromSuperview();
  backgroundView_ = std::move(view);
  if (backgroundView_) insertSubview(backgroundView_, 0);
  setNeedsLayout();
}

void TableView::setSeparatorStyle(TableViewCellSeparatorStyle style) {
  separatorStyle_ = style;
  for (auto& [ip, cell] : visibleCells_) cell->setSeparator(style != TableViewCellSeparatorStyle::none, separatorColor_);
}

void TableView::setSeparatorColor(const Color& color) {
  separatorColor_ = color;
  setSeparatorStyle(separatorStyle_);
}

void TableView::setSeparatorInset(const EdgeInsets& insets) {
  separatorInset_ = insets;
  for (auto& [ip, cell] : visibleCells_) cell->setSeparatorInset(insets);
}

// ---- Reuse

void TableView::registerCell(CellFactory factory, const std::string& reuseIdentifier) {
  cellFactories_[reuseIdentifier] = std::move(factory);
}

bool TableView::registerCellClass(const std::string& className, const std::string& reuseIdentifier) {
  const ClassInfo* cls = ClassRegistry::shared().classNamed(className);
  if (cls == nullptr || !cls->isSubclassOf(TableViewCell::staticClass()) || !cls->canCreateInstance()) return false;
  registerCell(
      [cls](const std::string& id) {
        auto cell = std::dynamic_pointer_cast<TableViewCell>(cls->createInstance());
        if (cell) cell->reuseIdentifier_ = id;
        return cell;
      },
      reuseIdentifier);
  return true;
}

std::shared_ptr<TableViewCell> TableView::dequeueReusableCell(const std::string& reuseIdentifier) {
  auto& pool = cellPool_[reuseIdentifier];
  if (!pool.empty()) {
    auto cell = pool.back();
    pool.pop_back();
    cell->prepareForReuse();
    return cell;
  }
  auto it = cellFactories_.find(reuseIdentifier);
  if (it == cellFactories_.end()) return nullptr;
  auto cell = it->second(reuseIdentifier);
  if (cell && cell->reuseIdentifier_.empty()) cell->reuseIdentifier_ = reuseIdentifier;
  return cell;
}

std::shared_ptr<TableViewCell> TableView::dequeueReusableCell(const std::string& reuseIdentifier,
                                                              const IndexPath& indexPath) {
  (void)indexPath;
  auto cell = dequeueReusableCell(reuseIdentifier);
  if (!cell) cell = std::make_shared<TableViewCell>(TableViewCellStyle::defaultStyle, reuseIdentifier);
  return cell;
}

void TableView::registerHeaderFooter(HeaderFooterFactory factory, const std::string& reuseIdentifier) {
  headerFactories_[reuseIdentifier] = std::move(factory);
}

std::shared_ptr<TableViewHeaderFooterView> TableView::dequeueReusableHeaderFooterView(
    const std::string& reuseIdentifier) {
  auto& pool = headerPool_[reuseIdentifier];
  if (!pool.empty()) {
    auto view = pool.back();
    pool.pop_back();
    view->prepareForReuse();
    return view;
  }
  auto it = headerFactories_.find(reuseIdentifier);
  std::shared_ptr<TableViewHeaderFooterView> view =
      it != headerFactories_.end() ? it->second(reuseIdentifier)
                                   : std::make_shared<TableViewHeaderFooterView>(reuseIdentifier);
  if (view && view->reuseIdentifier_.empty()) view->reuseIdentifier_ = reuseIdentifier;
  return view;
}

std::size_t TableView::reusePoolSize() const {
  std::size_t n = 0;
  for (const auto& [id, pool] : cellPool_) n += pool.size();
  return n;
}

// ---- Geometry

int TableView::numberOfSections() const { return static_cast<int>(sections_.size()); }

int TableView::numberOfRowsInSection(int section) const {
  if (section < 0 || section >= numberOfSections()) return 0;
  return static_cast<int>(sections_[section].rowHeights.size());
}

bool TableView::validIndexPath(const IndexPath& ip) const {
  return ip.section >= 0 && ip.section < numberOfSections() && ip.row >= 0 && ip.row < numberOfRowsInSection(ip.section);
}

double TableView::headerHeightFor(int section, bool footer) {
  auto d = tableDelegate();
  auto ds = dataSource();
  std::optional<double> asked;
  if (d) asked = footer ? d->heightForFooterInSection(*this, section) : d->heightForHeaderInSection(*this, section);
  if (asked) return std::max(0.0, *asked);
  double fixed = footer ? sectionFooterHeight_ : sectionHeaderHeight_;
  if (fixed >= 0) return fixed;
  std::optional<std::string> title;
  if (ds) title = footer ? ds->titleForFooterInSection(*this, section) : ds->titleForHeaderInSection(*this, section);
  std::shared_ptr<View> view;
  if (d) view = footer ? d->viewForFooterInSection(*this, section) : d->viewForHeaderInSection(*this, section);
  if (view) {
    double h = view->frame().height();
    return h > 0 ? h : kDefaultHeaderHeight;
  }
  if (title && !title->empty()) return kDefaultHeaderHeight;
  return style_ == TableViewStyle::plain ? 0 : kGroupedPadding;
}

double TableView::heightForRow(const IndexPath& ip, bool& measured) {
  measured = true;
  if (auto d = tableDelegate()) {
    if (auto h = d->heightForRowAtIndexPath(*this, ip)) {
      if (*h != kAutomaticDimension) return std::max(0.0, *h);
    }
  }
  if (rowHeight_ != kAutomaticDimension) return rowHeight_;
  // Measured when the cell is first shown.
  measured = false;
  if (auto d = tableDelegate()) {
    if (auto e = d->estimatedHeightForRowAtIndexPath(*this, ip); e && *e > 0) return *e;
  }
  return estimatedRowHeight_ > 0 ? estimatedRowHeight_ : kDefaultRowHeight;
}

void TableView::rebuildGeometry() {
  auto ds = dataSource();
  loaded_ = true;
  sections_.clear();
  if (!ds) {
    restack(0);
    return;
  }
  int count = std::max(0, ds->numberOfSections(*this));
  sections_.resize(count);
  for (int s = 0; s < count; ++s) {
    SectionGeometry& g = sections_[s];
    int rows = std::max(0, ds->numberOfRowsInSection(*this, s));
    g.headerHeight = headerHeightFor(s, false);
    g.footerHeight = headerHeightFor(s, true);
    g.rowHeights.resize(rows);
    g.rowMeasured.resize(rows);
    g.rowTops.resize(rows);
    for (int r = 0; r < rows; ++r) {
      bool measured = true;
      g.rowHeights[r] = heightForRow({s, r}, measured);
      g.rowMeasured[r] = measured;
    }
  }
  restack(0);
}

void TableView::restack(std::size_t fromSection) {
  double y = tableHeaderView_ ? tableHeaderView_->frame().height() : 0;
  if (fromSection > 0 && fromSection <= sections_.size()) y = sections_[fromSection - 1].bottom;
  else fromSection = 0;
  for (std::size_t s = fromSection; s < sections_.size(); ++s) {
    SectionGeometry& g = sections_[s];
    g.top = y;
    y += g.headerHeight;
    for (std::size_t r = 0; r < g.rowHeights.size(); ++r) {
      g.rowTops[r] = y;
      y += g.rowHeights[r];
    }
    y += g.footerHeight;
    g.bottom = y;
  }
  double width = bounds().width();
  if (tableHeaderView_) {
    Rect f = tableHeaderView_->frame();
    tableHeaderView_->setFrame({0, 0, width, f.height()});
  }
  if (tableFooterView_) {
    Rect f = tableFooterView_->frame();
    tableFooterView_->setFrame({0, y, width, f.height()});
    y += f.height();
  }
  setContentSize({width, y});
}

Rect TableView::rectForSection(int section) const {
  if (section < 0 || section >= numberOfSections()) return Rect::zero();
  const SectionGeometry& g = sections_[section];
  return {0, g.top, bounds().width(), g.bottom - g.top};
}

Rect TableView::rectForRowAtIndexPath(const IndexPath& ip) const {
  if (!validIndexPath(ip)) return Rect::zero();
  const SectionGeometry& g = sections_[ip.section];
  return {0, g.rowTops[ip.row], bounds().width(), g.rowHeights[ip.row]};
}

Rect TableView::rectForHeaderInSection(int section) const {
  if (section < 0 || section >= numberOfSections()) return Rect::zero();
  const SectionGeometry& g = sections_[section];
  return {0, g.top, bounds().width(), g.headerHeight};
}

Rect TableView::rectForFooterInSection(int section) const {
  if (section < 0 || section >= numberOfSections()) return Rect::zero();
  const SectionGeometry& g = sections_[section];
  return {0, g.bottom - g.footerHeight, bounds().width(), g.footerHeight};
}

std::optional<IndexPath> TableView::indexPathForRowAtPoint(Point p) const {
  if (p.x < 0 || p.x >= bounds().width()) return std::nullopt;
  for (int s = 0; s < numberOfSections(); ++s) {
    const SectionGeometry& g = sections_[s];
    if (p.y < g.top || p.y >= g.bottom) continue;
    auto it = std::upper_bound(g.rowTops.begin(), g.rowTops.end(), p.y);
    if (it == g.rowTops.begin()) return std::nullopt;
    int r = static_cast<int>(it - g.rowTops.begin()) - 1;
    if (p.y < g.rowTops[r] + g.rowHeights[r]) return IndexPath{s, r};
    return std::nullopt;
  }
  return std::nullopt;
}

std::vector<IndexPath> TableView::indexPathsForRowsInRect(const Rect& rect) const {
  std::vector<IndexPath> result;
  for (int s = 0; s < numberOfSections(); ++s) {
    const SectionGeometry& g = sections_[s];
    if (g.bottom <= rect.minY() || g.top >= rect.maxY()) continue;
    for (int r = 0; r < static_cast<int>(g.rowTops.size()); ++r) {
      double top = g.rowTops[r];
      double bottom = top + g.rowHeights[r];
      if (bottom > rect.minY() && top < rect.maxY() && g.rowHeights[r] > 0) result.push_back({s, r});
    }
  }
  return result;
}

// ---- Tiling

Rect TableView::visibleRect() const { return bounds(); }

void TableView::layoutSubviews() {
  ScrollView::layoutSubviews();
  if (!loaded_) {
    // A first load (or a change of metrics): every cell is asked again.
    for (auto& [ip, cell] : std::map<IndexPath, std::shared_ptr<TableViewCell>>(visibleCells_)) {
      recycleCell(ip, cell, true);
    }
    visibleCells_.clear();
    rebuildGeometry();
  } else if (std::fabs(contentSize().width - bounds().width()) > 1e-9) {
    restack(0);
  }
  if (backgroundView_) backgroundView_->setFrame(bounds());
  tile();
}

void TableView::contentOffsetDidChange() {
  // Cells are there as soon as the rows scroll into view, so that the
  // delegate's didScroll sees them.
  if (loaded_) tile();
}

void TableView::tile() {
  if (tiling_) return;
  tiling_ = true;
  Rect visible = visibleRect();
  auto wanted = indexPathsForRowsInRect(visible);
  std::set<IndexPath> wantedSet(wanted.begin(), wanted.end());
  for (auto it = visibleCells_.begin(); it != visibleCells_.end();) {
    if (wantedSet.count(it->first) == 0) {
      auto ip = it->first;
      auto cell = it->second;
      it = visibleCells_.erase(it);
      recycleCell(ip, cell, true);
    } else {
      ++it;
    }
  }
  // Self-sizing rows may change the geometry while they are shown: go on
  // until the rows in view stay the same.
  for (const IndexPath& ip : wanted) {
    if (!validIndexPath(ip)) continue;
    showCell(ip, rectForRowAtIndexPath(ip));
  }
  tileSupplementary(false, visible);
  tileSupplementary(true, visible);
  tiling_ = false;
}

void TableView::showCell(const IndexPath& ip, const Rect& frame) {
  auto it = visibleCells_.find(ip);
  if (it != visibleCells_.end()) {
    it->second->setFrame(frame);
    return;
  }
  auto ds = dataSource();
  if (!ds) return;
  auto cell = ds->cellForRowAtIndexPath(*this, ip);
  if (!cell) cell = std::make_shared<TableViewCell>();
  visibleCells_[ip] = cell;
  configureCell(*cell, ip);
  Rect f = frame;
  SectionGeometry& g = sections_[ip.section];
  if (!g.rowMeasured[ip.row]) {
    g.rowMeasured[ip.row] = true;
    cell->setFrame({0, 0, bounds().width(), cell->frame().height()});
    double h = std::ceil(cell->systemLayoutSizeFitting({bounds().width(), 0}).height);
    if (h > 0 && h != g.rowHeights[ip.row]) {
      g.rowHeights[ip.row] = h;
      restack(static_cast<std::size_t>(ip.section));
      f = rectForRowAtIndexPath(ip);
    }
  }
  if (cell->superview() != this) insertSubview(cell, backgroundView_ ? 1 : 0);
  cell->setFrame(f);
  if (auto d = tableDelegate()) d->willDisplayCell(*this, *cell, ip);
}

void TableView::configureCell(TableViewCell& cell, const IndexPath& ip) {
  cell.setHidden(false);
  cell.setSelected(selected_.count(ip) != 0, false);
  cell.setSeparator(separatorStyle_ != TableViewCellSeparatorStyle::none, separatorColor_);
  if (separatorInset_) cell.setSeparatorInset(*separatorInset_);
  cell.setTableEditingStyle(editing_ ? editingStyleForRow(ip) : TableViewCellEditingStyle::none);
  auto ds = dataSource();
  cell.setShowsReorderControl(editing_ && ds && ds->canMoveRowAtIndexPath(*this, ip));
  cell.setEditing(editing_, false);
}

void TableView::recycleCell(const IndexPath& ip, std::shared_ptr<TableViewCell> cell, bool notify) {
  if (!cell) return;
  if (notify) {
    if (auto d = tableDelegate()) d->didEndDisplayingCell(*this, *cell, ip);
  }
  cell->removeFromSuperview();
  cellPool_[cell->reuseIdentifier()].push_back(std::move(cell));
}

void TableView::tileSupplementary(bool footer, const Rect& visible) {
  auto& shown = footer ? visibleFooters_ : visibleHeaders_;
  std::map<int, std::shared_ptr<View>> next;
  auto d = tableDelegate();
  auto ds = dataSource();
  for (int s = 0; s < numberOfSections(); ++s) {
    Rect r = footer ? rectForFooterInSection(s) : rectForHeaderInSection(s);
    if (!footer && style_ == TableViewStyle::plain && r.height() > 0) {
      // Plain headers float: they stay at the top of the visible area while
      // their section passes under it, and are pushed away by the next one.
      Rect section = rectForSection(s);
      if (section.maxY() <= visible.minY() || section.minY() >= visible.maxY()) continue;
      double top = visible.minY() + adjustedContentInset().top;
      double limit = section.maxY() - sections_[s].footerHeight - r.height();
      r.origin.y = std::max(r.minY(), std::min(top, limit));
    }
    if (r.height() <= 0 || r.maxY() <= visible.minY() || r.minY() >= visible.maxY()) continue;
    auto it = shown.find(s);
    std::shared_ptr<View> view;
    if (it != shown.end()) {
      view = it->second;
      shown.erase(it);
    } else {
      if (d) view = footer ? d->viewForFooterInSection(*this, s) : d->viewForHeaderInSection(*this, s);
      if (!view) {
        std::optional<std::string> title;
        if (ds) title = footer ? ds->titleForFooterInSection(*this, s) : ds->titleForHeaderInSection(*this, s);
        if (!title) continue;
        auto standard = dequeueReusableHeaderFooterView(footer ? "__footer" : "__header");
        standard->textLabel()->setText(*title);
        view = standard;
      }
      addSubview(view);
      if (d) {
        if (footer) d->willDisplayFooterView(*this, *view, s);
        else d->willDisplayHeaderView(*this, *view, s);
      }
    }
    view->setFrame(r);
    next[s] = view;
  }
  for (auto& [s, view] : shown) {
    view->removeFromSuperview();
    if (auto standard = std::dynamic_pointer_cast<TableViewHeaderFooterView>(view)) {
      headerPool_[standard->reuseIdentifier()].push_back(standard);
    }
  }
  shown = std::move(next);
}

void TableView::reloadData() {
  loaded_ = false;
  selected_.clear();
  setNeedsLayout();
  layoutIfNeeded();
}

// ---- Visible cells

std::shared_ptr<TableViewCell> TableView::cellForRowAtIndexPath(const IndexPath& ip) {
  layoutIfNeeded();
  auto it = visibleCells_.find(ip);
  return it == visibleCells_.end() ? nullptr : it->second;
}

std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell& cell) const {
  for (const auto& [ip, c] : visibleCells_) {
    if (c.get() == &cell) return ip;
  }
  return std::nullopt;
}

std::vector<std::shared_ptr<TableViewCell>> TableView::visibleCells() {
  layoutIfNeeded();
  std::vector<std::shared_ptr<TableViewCell>> cells;
  for (auto& [ip, cell] : visibleCells_) cells.push_back(cell);
  return cells;
}

std::vector<IndexPath> TableView::indexPathsForVisibleRows() {
  layoutIfNeeded();
  std::vector<IndexPath> result;
  for (auto& [ip, cell] : visibleCells_) result.push_back(ip);
  return result;
}

std::shared_ptr<View> TableView::headerViewForSection(int section) {
  layoutIfNeeded();
  auto it = visibleHeaders_.find(section);
  return it == visibleHeaders_.end() ? nullptr : it->second;
}

std::shared_ptr<View> TableView::footerViewForSection(int section) {
  layoutIfNeeded();
  auto it = visibleFooters_.find(section);
  return it == visibleFooters_.end() ? nullptr : it->second;
}

void TableView::scrollToRow(const IndexPath& ip, TableViewScrollPosition position, bool animated) {
  layoutIfNeeded();
  if (!validIndexPath(ip)) return;
  Rect row = rectForRowAtIndexPath(ip);
  if (position == TableViewScrollPosition::none) {
    scrollRectToVisible(row, animated);
    return;
  }
  EdgeInsets inset = adjustedContentInset();
  double viewport = bounds().height() - inset.top - inset.bottom;
  double y = row.minY() - inset.top;
  if (position == TableViewScrollPosition::middle) y = row.midY() - inset.top - viewport / 2;
  if (position == TableViewScrollPosition::bottom) y = row.maxY() - inset.top - viewport;
  y = std::clamp(y, minimumContentOffset().y, maximumContentOffset().y);
  setContentOffset({contentOffset().x, y}, animated);
}

// ---- Selection

void TableView::setRowSelected(const IndexPath& ip, bool selected) {
  if (selected) selected_.insert(ip);
  else selected_.erase(ip);
  auto it = visibleCells_.find(ip);
  if (it != visibleCells_.end()) it->second->setSelected(selected, false);
}

void TableView::selectRow(const std::optional<IndexPath>& ip, bool animated, TableViewScrollPosition position) {
  layoutIfNeeded();
  bool multiple = editing_ ? allowsMultipleSelectionDuringEditing_ : allowsMultipleSelection_;
  if (!ip || !multiple) {
    for (const IndexPath& old : std::set<IndexPath>(selected_)) {
      if (!ip || old != *ip) setRowSelected(old, false);
    }
  }
  if (!ip || !validIndexPath(*ip)) return;
  setRowSelected(*ip, true);
  if (position != TableViewScrollPosition::none) scrollToRow(*ip, position, animated);
}

void TableView::deselectRow(const IndexPath& ip, bool animated) {
  (void)animated;
  setRowSelected(ip, false);
}

std::optional<IndexPath> TableView::indexPathForSelectedRow() const {
  if (selected_.empty()) return std::nullopt;
  return *selected_.begin();
}

std::vector<IndexPath> TableView::indexPathsForSelectedRows() const { return {selected_.begin(), selected_.end()}; }

bool TableView::tapRow(const IndexPath& ip) {
  layoutIfNeeded();
  if (!validIndexPath(ip)) return false;
  bool canSelect = editing_ ? allowsSelectionDuringEditing_ : allowsSelection_;
  if (!canSelect) return false;
  // A delegate may drop the last outside reference to the table.
  auto self = weak_from_this().lock();
  auto d = tableDelegate();
  if (d && !d->shouldHighlightRowAtIndexPath(*this, ip)) return false;
  if (auto it = visibleCells_.find(ip); it != visibleCells_.end()) it->second->setHighlighted(true);
  if (d) d->didHighlightRowAtIndexPath(*this, ip);
  if (auto it = visibleCells_.find(ip); it != visibleCells_.end()) it->second->setHighlighted(false);
  if (d) d->didUnhighlightRowAtIndexPath(*this, ip);

  bool multiple = editing_ ? allowsMultipleSelectionDuringEditing_ : allowsMultipleSelection_;
  if (multiple && selected_.count(ip) != 0) {
    std::optional<IndexPath> target = d ? d->willDeselectRowAtIndexPath(*this, ip) : ip;
    if (!target) return true;
    setRowSelected(*target, false);
    if (d) d->didDeselectRowAtIndexPath(*this, *target);
    return true;
  }
  std::optional<IndexPath> target = d ? d->willSelectRowAtIndexPath(*this, ip) : ip;
  if (!target || !validIndexPath(*target)) return true;
  if (!multiple) {
    for (const IndexPath& old : std::set<IndexPath>(selected_)) {
      if (old == *target) continue;
      std::optional<IndexPath> deselect = d ? d->willDeselectRowAtIndexPath(*this, old) : old;
      if (!deselect) continue;
      setRowSelected(*deselect, false);
      if (d) d->didDeselectRowAtIndexPath(*this, *deselect);
    }
  }
  setRowSelected(*target, true);
  if (d) d->didSelectRowAtIndexPath(*this, *target);
  return true;
}

void TableView::tapAccessoryButton(const IndexPath& ip) {
  if (auto d = tableDelegate(); d && validIndexPath(ip)) d->accessoryButtonTappedForRowWithIndexPath(*this, ip);
}

void TableView::touchesBegan(const TouchList& touches, const Event* event) {
  highlighted_.reset();
  if (touches.size() == 1 && !isDragging()) {
    auto ip = indexPathForRowAtPoint(touches.front()->locationInView(this));
    auto d = tableDelegate();
    if (ip && (!d || d->shouldHighlightRowAtIndexPath(*this, *ip))) {
      highlighted_ = ip;
      if (auto cell = cellForRowAtIndexPath(*ip)) cell->setHighlighted(true);
    }
  }
  (void)event;
}

void TableView::touchesEnded(const TouchList& touches, const Event* event) {
  (void)event;
  if (!highlighted_) return;
  IndexPath ip = *highlighted_;
  highlighted_.reset();
  if (auto cell = cellForRowAtIndexPath(ip)) cell->setHighlighted(false);
  if (touches.size() == 1 && indexPathForRowAtPoint(touches.front()->locationInView(this)) == ip) tapRow(ip);
}

void TableView::touchesCancelled(const TouchList& touches, const Event* event) {
  (void)touches, (void)event;
  if (highlighted_) {
    if (auto cell = cellForRowAtIndexPath(*highlighted_)) cell->setHighlighted(false);
  }
  highlighted_.reset();
}

// ---- Editing

TableViewCellEditingStyle TableView::editingStyleForRow(const IndexPath& ip) {
  auto ds = dataSource();
  if (!ds || !validIndexPath(ip) || !ds->canEditRowAtIndexPath(*this, ip)) return TableViewCellEditingStyle::none;
  if (auto d = tableDelegate()) {
    if (auto style = d->editingStyleForRowAtIndexPath(*this, ip)) return *style;
  }
  return TableViewCellEditingStyle::remove;
}

void TableView::setEditing(bool editing, bool animated) {
  if (editing == editing_) return;
  editing_ = editing;
  auto ds = dataSource();
  for (auto& [ip, cell] : visibleCells_) {
    cell->setTableEditingStyle(editing ? editingStyleForRow(ip) : TableViewCellEditingStyle::none);
    cell->setShowsReorderControl(editing && ds && ds->canMoveRowAtIndexPath(*this, ip));
    cell->setEditing(editing, animated);
  }
  // Selections do not survive a change of mode.
  for (const IndexPath& ip : std::set<IndexPath>(selected_)) setRowSelected(ip, false);
}

std::vector<std::shared_ptr<ContextualAction>> TableView::swipeActionsForRow(const IndexPath& ip, bool trailing) {
  layoutIfNeeded();
  if (!validIndexPath(ip) || editing_) return {};
  auto ds = dataSource();
  if (!ds || !ds->canEditRowAtIndexPath(*this, ip)) return {};
  auto d = tableDelegate();
  std::shared_ptr<SwipeActionsConfiguration> config;
  if (d) {
    config = trailing ? d->trailingSwipeActionsConfigurationForRow(*this, ip)
                      : d->leadingSwipeActionsConfigurationForRow(*this, ip);
  }
  if (config) return config->actions();
  if (!trailing || editingStyleForRow(ip) != TableViewCellEditingStyle::remove) return {};
  std::string title = "Delete";
  if (d) {
    if (auto t = d->titleForDeleteConfirmationButton(*this, ip)) title = *t;
  }
  std::weak_ptr<Object> weakSelf = weak_from_this();
  auto action = std::make_shared<ContextualAction>(
      ContextualActionStyle::destructive, title,
      [weakSelf, ip](ContextualAction&, View&, std::function<void(bool)> completion) {
        auto self = std::dynamic_pointer_cast<TableView>(weakSelf.lock());
        bool done = self && self->commitEditing(ip);
        if (completion) completion(done);
      });
  return {action};
}

bool TableView::performSwipeAction(const IndexPath& ip, std::size_t index, bool trailing) {
  auto actions = swipeActionsForRow(ip, trailing);
  if (index >= actions.size()) return false;
  auto action = actions[index];
  auto cell = cellForRowAtIndexPath(ip);
  View& source = cell ? static_cast<View&>(*cell) : static_cast<View&>(*this);
  if (action->handler()) action->handler()(*action, source, [](bool) {});
  return true;
}

bool TableView::commitEditing(const IndexPath& ip) {
  auto ds = dataSource();
  if (!ds || !validIndexPath(ip)) return false;
  TableViewCellEditingStyle style = editingStyleForRow(ip);
  if (style == TableViewCellEditingStyle::none) return false;
  ds->commitEditingStyle(*this, style, ip);
  return true;
}

std::optional<IndexPath> TableView::dragRowToIndexPath(const IndexPath& from, const IndexPath& proposed) {
  layoutIfNeeded();
  auto ds = dataSource();
  if (!editing_ || !ds || !validIndexPath(from) || !ds->canMoveRowAtIndexPath(*this, from)) return std::nullopt;
  IndexPath target = proposed;
  if (auto d = tableDelegate()) target = d->targetIndexPathForMove(*this, from, proposed);
  if (target.section < 0 || target.section >= numberOfSections()) return std::nullopt;
  int limit = numberOfRowsInSection(target.section) - (target.section == from.section ? 1 : 0);
  target.row = std::clamp(target.row, 0, std::max(0, limit));
  if (target != from) {
    ds->moveRowAtIndexPath(*this, from, target);
    // The data source has moved its row already; the table follows without
    // asking it again for the cell.
    moveRow(from, target);
  }
  return target;
}

// ---- Changes

void TableView::record(ListUpdate update) {
  if (!loaded_) {
    // Nothing shown yet: the next layout reads the data anyway.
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

void TableView::reloadRows(const std::vector<IndexPath>& rows, TableViewRowAnimation animation) {
  record({UpdateKind::reloadRows, rows, {}, {}, {}, 0, 0, animation != TableViewRowAnimation::none});
}

void TableView::reloadSections(const std::vector<int>& sections, TableViewRowAnimation animation) {
  record({UpdateKind::reloadSections, {}, sections, {}, {}, 0, 0, animation != TableViewRowAnimation::none});
}

void TableView::insertRows(const std::vector<IndexPath>& rows, TableViewRowAnimation animation) {
  record({UpdateKind::insertRows, rows, {}, {}, {}, 0, 0, animation != TableViewRowAnimation::none});
}

void TableView::deleteRows(const std::vector<IndexPath>& rows, TableViewRowAnimation animation) {
  record({UpdateKind::deleteRows, rows, {}, {}, {}, 0, 0, animation != TableViewRowAnimation::none});
}

void TableView::moveRow(const IndexPath& from, const IndexPath& to) {
  record({UpdateKind::moveRow, {}, {}, from, to, 0, 0, true});
}

void TableView::insertSections(const std::vector<int>& sections, TableViewRowAnimation animation) {
  record({UpdateKind::insertSections, {}, sections, {}, {}, 0, 0, animation != TableViewRowAnimation::none});
}

void TableView::deleteSections(const std::vector<int>& sections, TableViewRowAnimation animation) {
  record({UpdateKind::deleteSections, {}, sections, {}, {}, 0, 0, animation != TableViewRowAnimation::none});
}

void TableView::moveSection(int from, int to) { record({UpdateKind::moveSection, {}, {}, {}, {}, from, to, true}); }

void TableView::beginUpdates() {
  if (batchDepth_++ == 0) batch_ = std::make_unique<PendingBatch>();
}

void TableView::endUpdates() {
  if (batchDepth_ == 0) return;
  if (--batchDepth_ > 0) return;
  PendingBatch batch = std::move(*batch_);
  batch_.reset();
  if (!loaded_) {
    layoutIfNeeded();
    for (auto& completion : batch.completions) {
      if (completion) {
        View::animate(0, [] {}, completion);
      }
    }
    return;
  }
  applyBatch(std::move(batch));
}

void TableView::performBatchUpdates(const std::function<void()>& updates, std::function<void(bool)> completion) {
  beginUpdates();
  if (updates) updates();
  batch_->completions.push_back(std::move(completion));
  endUpdates();
}

void TableView::applyBatch(PendingBatch batch) {
  std::vector<int> oldCounts;
  for (int s = 0; s < numberOfSections(); ++s) oldCounts.push_back(numberOfRowsInSection(s));
  std::map<IndexPath, IndexPath> mapping = lists::mapSurvivingRows(oldCounts, batch.updates);
  bool animated = std::any_of(batch.updates.begin(), batch.updates.end(),
                              [](const ListUpdate& u) { return u.animated; });

  // Re-key the cells and the selection; cells of rows that went leave.
  std::map<IndexPath, std::shared_ptr<TableViewCell>> kept;
  std::vector<std::pair<IndexPath, std::shared_ptr<TableViewCell>>> leaving;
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
  // Headers and footers are asked again.
  for (auto* shown : {&visibleHeaders_, &visibleFooters_}) {
    for (auto& [s, view] : *shown) view->removeFromSuperview();
    shown->clear();
  }

  // Keep the measured heights of rows that stay.
  std::map<IndexPath, double> measured;
  for (int s = 0; s < numberOfSections(); ++s) {
    for (int r = 0; r < numberOfRowsInSection(s); ++r) {
      if (sections_[s].rowMeasured[r] && mapping.count({s, r}) != 0) measured[mapping[{s, r}]] = sections_[s].rowHeights[r];
    }
  }
  rebuildGeometry();
  if (rowHeight_ == kAutomaticDimension) {
    for (auto& [ip, h] : measured) {
      if (!validIndexPath(ip) || sections_[ip.section].rowMeasured[ip.row]) continue;
      sections_[ip.section].rowHeights[ip.row] = h;
      sections_[ip.section].rowMeasured[ip.row] = true;
    }
    restack(0);
  }
  setContentOffset({contentOffset().x, std::clamp(contentOffset().y, minimumContentOffset().y,
                                                  maximumContentOffset().y)});

  auto d = tableDelegate();
  for (auto& [ip, cell] : leaving) {
    if (d) d->didEndDisplayingCell(*this, *cell, ip);
  }
  // Surviving cells move to their rows (animated), then the rows that came
  // into view get cells.
  std::vector<std::shared_ptr<TableViewCell>> leavingCells;
  for (auto& [ip, cell] : leaving) leavingCells.push_back(cell);
  auto completions = std::move(batch.completions);
  std::weak_ptr<Object> weakSelf = weak_from_this();
  auto finish = [weakSelf, leavingCells, completions](bool finished) {
    auto self = std::dynamic_pointer_cast<TableView>(weakSelf.lock());
    if (self) {
      for (const auto& cell : leavingCells) {
        if (cell->superview() == self.get()) self->recycleCell({}, cell, false);
        cell->setAlpha(1);
      }
    }
    for (const auto& completion : completions) {
      if (completion) completion(finished);
    }
  };
  auto move = [this, &leavingCells] {
    for (auto& [ip, cell] : visibleCells_) {
      configureCell(*cell, ip);
      cell->setFrame(rectForRowAtIndexPath(ip));
    }
    for (const auto& cell : leavingCells) cell->setAlpha(0);
  };
  if (animated) {
    View::animate(kRowAnimationDuration, move, finish);
  } else {
    View::performWithoutAnimation(move);
    for (const auto& cell : leavingCells) recycleCell({}, cell, false);
    leavingCells.clear();
    if (!completions.empty()) View::animate(0, [] {}, [completions](bool finished) {
      for (const auto& completion : completions) {
        if (completion) completion(finished);
      }
    });
  }
  tile();
}

DumpDescription TableView::debugDescriptionForDump() const {
  DumpDescription d = ScrollView::debugDescriptionForDump();
  int rows = 0;
  for (int s = 0; s < numberOfSections(); ++s) rows += numberOfRowsInSection(s);
  d.state = std::to_string(numberOfSections()) + " sections, " + std::to_string(rows) + " rows" +
            (editing_ ? ", editing" : "") + ", " + d.state;
  return d;
}

}  // namespace vx
