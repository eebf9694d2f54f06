#include "VXSmartBusinessLibrary/VXMakerTableView.h"

#include <algorithm>
#include <set>

#include "VXSmartBusinessLibrary/VXTableViewMaker.h"
#include "VXSmartBusinessLibrary/VXTableViewManager.h"
#include "VXUIKit/VXHapticFeedback.h"
#include "vx/ui/ImageView.h"
#include "vx/ui/Layer.h"

namespace {

constexpr std::int64_t kDragLightImpact = 0;
constexpr std::int64_t kDragMediumImpact = 1;

}  // namespace

VXMakerTableView::VXMakerTableView() = default;
VXMakerTableView::VXMakerTableView(vx::TableViewStyle style) : vx::TableView(style) {}
VXMakerTableView::VXMakerTableView(const vx::Rect& frame, vx::TableViewStyle style) : vx::TableView(frame, style) {}

VXMakerTableView::~VXMakerTableView() {
  // A link left running would keep calling into a dead table.
  if (edgeScrollTimer_) edgeScrollTimer_->invalidate();
}

std::shared_ptr<VXTableViewManager> VXMakerTableView::manager() {
  if (!manager_) {
    manager_ = VXTableViewManager::initWithTableView(std::dynamic_pointer_cast<VXMakerTableView>(shared()));
  }
  return manager_;
}

std::shared_ptr<VXTableViewMaker> VXMakerTableView::maker() {
  if (!maker_) maker_ = std::make_shared<VXTableViewMaker>();
  return maker_;
}

// ---- Declaring

void VXMakerTableView::vx_config(const std::function<void(VXTableViewMaker& maker)>& block) {
  vx_config(block, "kavo");
}

void VXMakerTableView::vx_config(const std::function<void(VXTableViewMaker& maker)>& block,
                                 const std::string& bundle) {
  auto m = maker();
  if (block) block(*m);
  auto mgr = manager();
  mgr->setBundleName(bundle);
  std::vector<std::string> names;
  for (const auto& [key, className] : m->cellMap()) names.push_back(className);
  mgr->registerCells(names);
}

void VXMakerTableView::vx_setup(const std::function<void(VXTableViewMaker& maker)>& block) {
  auto m = maker();
  m->reset();
  if (block) block(*m);
  auto mgr = manager();
  mgr->removeAllSections();
  mgr->addSections(m->install());
  reloadData();
}

void VXMakerTableView::vx_appendSection(const std::function<void(VXTableViewMaker& maker)>& block) {
  auto m = maker();
  if (block) block(*m);
  manager()->addSections(m->install());
}

void VXMakerTableView::vx_deleteRows(const std::vector<vx::IndexPath>& indexPaths) {
  auto mgr = manager();
  // What the table shows is read before the model changes, so the table is
  // not asked about rows the model no longer has.
  auto visible = indexPathsForVisibleRows();
  std::set<vx::IndexPath> shown(visible.begin(), visible.end());
  std::set<int> touched;
  std::vector<vx::IndexPath> rows;
  for (const auto& indexPath : indexPaths) {
    mgr->deleteItemAtIndexpath(indexPath);
    touched.insert(indexPath.section);
    if (shown.count(indexPath) != 0) rows.push_back(indexPath);
  }
  // Emptied sections are chosen by their numbers before any of them is
  // removed, then removed from the last to the first, so removing one does
  // not shift the next one looked at.
  std::vector<int> emptied;
  for (int section : touched) {
    auto model = mgr->sectionAtIndex(section);
    if (model && model->items().empty()) emptied.push_back(section);
  }
  auto& sections = mgr->sections();
  for (auto it = emptied.rbegin(); it != emptied.rend(); ++it) sections.erase(sections.begin() + *it);
  // Rows of a deleted section go with it.
  std::set<int> gone(emptied.begin(), emptied.end());
  std::erase_if(rows, [&](const vx::IndexPath& ip) { return gone.count(ip.section) != 0; });
  performBatchUpdates([&] {
    if (!emptied.empty()) deleteSections(emptied, vx::TableViewRowAnimation::fade);
    if (!rows.empty()) deleteRows(rows, vx::TableViewRowAnimation::fade);
  });
}

void VXMakerTableView::vx_clear() {
  manager()->removeAllSections();
  reloadData();
}

// ---- Drag to reorder

void VXMakerTableView::vx_addLongPress() {
  std::weak_ptr<VXMakerTableView> weakSelf = std::dynamic_pointer_cast<VXMakerTableView>(shared());
  recognizer_ = std::make_shared<vx::LongPressGestureRecognizer>();
  recognizer_->addTarget(weakSelf, [weakSelf](vx::GestureRecognizer& recognizer) {
    if (auto self = weakSelf.lock()) self->vx_longPressRecognizer(recognizer);
  });
  recognizer_->setDelegate(weakSelf);
  addGestureRecognizer(recognizer_);
}

bool VXMakerTableView::gestureRecognizerShouldBegin(vx::GestureRecognizer& recognizer) {
  if (shouldStartBlock_ && &recognizer == recognizer_.get()) return shouldStartBlock_();
  return true;
}

void VXMakerTableView::vx_longPressRecognizer(vx::GestureRecognizer& recognizer) {
  switch (recognizer.state()) {
    case vx::GestureRecognizerState::began:
      vx_gestureBegan(recognizer);
      break;
    case vx::GestureRecognizerState::changed:
      // The display link drives the drag, also while the finger rests.
      break;
    default:
      vx_gestureEnd(recognizer);
      break;
  }
}

std::shared_ptr<vx::View> VXMakerTableView::customViewWithTargetView(vx::View& target) {
  auto snapshot = std::make_shared<vx::ImageView>(target.snapshotImage());
  snapshot->setFrame({0, 0, target.bounds().width(), target.bounds().height()});
  snapshot->setClipsToBounds(false);
  snapshot->layer().setShadowOffset({0, 0});
  snapshot->layer().setShadowRadius(5);
  snapshot->layer().setShadowOpacity(0.3);
  return snapshot;
}

void VXMakerTableView::vx_gestureBegan(vx::GestureRecognizer& recognizer) {
  vx::Point location = recognizer.locationInView(this);
  auto indexPath = indexPathForRowAtPoint(location);
  if (!indexPath) return;
  auto cell = cellForRowAtIndexPath(*indexPath);
  if (!cell) return;

  std::weak_ptr<VXMakerTableView> weakSelf = std::dynamic_pointer_cast<VXMakerTableView>(shared());
  stopEdgeScroll();
  edgeScrollTimer_ = vx::DisplayLink::create([weakSelf](vx::DisplayLink&) {
    if (auto self = weakSelf.lock()) self->vx_processEdgeScroll();
  });
  edgeScrollTimer_->addToMainRunLoop();

  sourceIndex_ = indexPath;
  if (snapView_) snapView_->removeFromSuperview();
  snapView_ = customViewWithTargetView(*cell);
  snapView_->setCenter(cell->center());
  snapView_->setAlpha(0);
  addSubview(snapView_);

  auto snap = snapView_;
  vx::View::animate(0.1, [&] {
    snap->setCenter({cell->center().x, location.y});
    snap->setTransform(vx::AffineTransform::makeScale(1.05, 1.05));
    snap->setAlpha(1);
    cell->setAlpha(0);
  });
  VXHapticFeedback::impactWithStyle(kDragMediumImpact);
}

void VXMakerTableView::vx_gestureChange(vx::GestureRecognizer& recognizer) {
  if (!snapView_ || !sourceIndex_) return;
  vx::Point location = recognizer.locationInView(this);
  auto indexPath = indexPathForRowAtPoint(location);
  snapView_->setCenter({snapView_->center().x, location.y});
  if (auto cell = cellForRowAtIndexPath(*sourceIndex_)) cell->setAlpha(0);
  if (!indexPath || *indexPath == *sourceIndex_) return;
  const vx::IndexPath from = *sourceIndex_;
  manager()->replaceItemAtIndexPath(from, *indexPath);
  // The new place is recorded before the table moves the row: the move may
  // bring a row into view whose cell is made now, and only the dragged
  // row's cell is to stay hidden.
  sourceIndex_ = indexPath;
  moveRow(from, *indexPath);
  VXHapticFeedback::impactWithStyle(kDragLightImpact);
}

double VXMakerTableView::snapViewYToFitTargetY(double y) const {
  if (!snapView_) return y;
  double half = snapView_->frame().height() / 2;
  double contentHeight = contentSize().height;
  y = std::max(y, half);
  y = std::min(y, contentHeight - half);
  return y;
}

void VXMakerTableView::setSnapCenterY(double y) {
  snapView_->setCenter({snapView_->center().x, snapViewYToFitTargetY(y)});
}

void VXMakerTableView::vx_processEdgeScroll() {
  if (recognizer_) vx_gestureChange(*recognizer_);
  if (!snapView_ || !sourceIndex_) return;
  const double zone = kEdgeScrollZone;
  const double y = contentOffset().y;
  const double s = snapView_->center().y;
  const double visibleHeight = bounds().height();
  const double contentHeight = contentSize().height;
  // The steps of one frame may add up past an end of the content (a near-
  // end step and an edge step); the offset stays within the content.
  auto scrollBy = [this, visibleHeight, contentHeight](double dy) {
    const vx::EdgeInsets inset = adjustedContentInset();
    const double lowest = -inset.top;
    const double highest = std::max(lowest, contentHeight - visibleHeight + inset.bottom);
    setContentOffset({contentOffset().x, std::clamp(contentOffset().y + dy, lowest, highest)}, false);
  };

  // Near the ends of the content: one point per frame, and never past them.
  if (s < zone) {
    if (contentOffset().y < 1) return;
    scrollBy(-1);
    setSnapCenterY(snapView_->center().y - 1);
  }
  if (s > contentHeight - zone) {
    if (contentOffset().y + 1 > contentHeight - visibleHeight) return;
    scrollBy(1);
    setSnapCenterY(snapView_->center().y + 1);
  }
  // Near the edges of the visible area: faster the closer to the edge.
  if (s < y + zone) {
    double step = (y + zone - s) / zone * kEdgeScrollMaxStep;
    setSnapCenterY(snapView_->center().y - step);
    scrollBy(-step);
    return;
  }
  if (s > y + visibleHeight - zone) {
    double step = (s - (y + visibleHeight - zone)) / zone * kEdgeScrollMaxStep;
    scrollBy(step);
    setSnapCenterY(snapView_->center().y + step);
  }
}

void VXMakerTableView::stopEdgeScroll() {
  if (!edgeScrollTimer_) return;
  edgeScrollTimer_->invalidate();
  edgeScrollTimer_.reset();
}

void VXMakerTableView::vx_gestureEnd(vx::GestureRecognizer& recognizer) {
  (void)recognizer;
  stopEdgeScroll();
  std::shared_ptr<vx::TableViewCell> cell = sourceIndex_ ? cellForRowAtIndexPath(*sourceIndex_) : nullptr;
  auto snap = snapView_;
  std::weak_ptr<VXMakerTableView> weakSelf = std::dynamic_pointer_cast<VXMakerTableView>(shared());
  std::weak_ptr<vx::TableViewCell> weakCell = cell;
  vx::View::animate(
      0.2,
      [&] {
        if (!snap) return;
        if (cell) snap->setCenter(cell->center());
        snap->setTransform(vx::AffineTransform::identity());
        snap->layer().setShadowOpacity(0);
      },
      [weakSelf, weakCell, snap](bool) {
        if (auto settled = weakCell.lock()) settled->setAlpha(1);
        if (snap) snap->removeFromSuperview();
        auto self = weakSelf.lock();
        if (!self) return;
        if (self->snapView_ == snap) self->snapView_.reset();
        if (self->endBlock_) {
          auto block = self->endBlock_;
          block();
        }
      });
  sourceIndex_.reset();
  VXHapticFeedback::impactWithStyle(kDragMediumImpact);
}
