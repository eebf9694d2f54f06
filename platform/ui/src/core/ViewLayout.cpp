// The layout pass, autoresizing, safe areas, margins and traits of views.

#include <algorithm>
#include <cassert>
#include <cmath>

#include "vx/sys/RunLoop.h"
#include "vx/ui/Screen.h"
#include "vx/ui/View.h"
#include "vx/ui/Window.h"

namespace vx {

namespace {

// Views marked since the last pass, and whether a pass is posted.
struct LayoutQueue {
  std::vector<std::weak_ptr<View>> pending;
  // The scheduled pass; a loop reset between tests drops it, which the
  // handle shows.
  TimerHandle scheduled;
  std::size_t laidOut = 0;
  std::optional<TraitCollection> lastGlobalTraits;
};

LayoutQueue& queue() {
  static LayoutQueue q;
  return q;
}

// Layout that keeps asking for more layout (a view that marks itself in
// its own layoutSubviews) is cut off after this many rounds per pass.
constexpr int kMaxLayoutRounds = 8;

// A zero-delay timer runs after the tasks already posted in the same
// pass: the end of the turn.
void schedulePass() {
  auto& q = queue();
  if (q.scheduled.isActive()) return;
  q.scheduled = RunLoop::main().schedule(Clock::Duration::zero(), [] { View::layoutPendingViews(); });
}

// The application changes the current traits; views hear of it at the next
// layout pass.
void refreshTraitsIfChanged() {
  auto& q = queue();
  TraitCollection now = TraitCollection::current();
  if (q.lastGlobalTraits && *q.lastGlobalTraits == now) return;
  bool first = !q.lastGlobalTraits;
  q.lastGlobalTraits = now;
  if (first) return;
  for (auto& window : Window::windows()) window->updateTraitsIfNeeded();
}

EdgeInsets add(const EdgeInsets& a, const EdgeInsets& b) {
  return {a.top + b.top, a.left + b.left, a.bottom + b.bottom, a.right + b.right};
}

}  // namespace

// ---- Marking and running

void View::setNeedsLayout() {
  assert(RunLoop::isMainThread() && "layout is marked on the main thread only");
  needsLayout_ = true;
  markDescendantNeedsLayout();
  if (queuedForLayout_) return;
  if (auto self = weak_from_this().lock()) {
    queuedForLayout_ = true;
    queue().pending.push_back(std::static_pointer_cast<View>(self));
    schedulePass();
  }
}

void View::markDescendantNeedsLayout() {
  for (View* v = superview_; v != nullptr; v = v->superview_) v->descendantNeedsLayout_ = true;
}

void View::layoutIfNeeded() {
  refreshTraitsIfChanged();
  layoutSubtree();
}

std::size_t View::layoutPendingViews() {
  auto& q = queue();
  q.scheduled.cancel();
  refreshTraitsIfChanged();
  std::size_t before = q.laidOut;
  // Marking during the pass queues new entries; they are handled by the
  // rounds below, or by the next pass.
  for (int round = 0; round < kMaxLayoutRounds && !q.pending.empty(); ++round) {
    auto pending = std::move(q.pending);
    q.pending.clear();
    std::vector<std::shared_ptr<View>> roots;
    for (auto& weak : pending) {
      auto view = weak.lock();
      if (!view) continue;
      view->queuedForLayout_ = false;
      View* root = view.get();
      while (root->superview_ != nullptr) root = root->superview_;
      auto rootRef = root->shared();
      if (std::find(roots.begin(), roots.end(), rootRef) == roots.end()) roots.push_back(rootRef);
    }
    for (auto& root : roots) root->layoutSubtree();
  }
  if (!q.pending.empty()) {
    // Still marking after all rounds: drop what is left, as an endless
    // layout would hang the loop. The views keep their flags for the next
    // forced layout.
    for (auto& weak : q.pending) {
      if (auto view = weak.lock()) view->queuedForLayout_ = false;
    }
    q.pending.clear();
  }
  return q.laidOut - before;
}

void View::layoutSubtree() {
  auto keep = weak_from_this().lock();  // a hook may drop the last owner
  for (int round = 0; round < kMaxLayoutRounds && (needsLayout_ || descendantNeedsLayout_); ++round) {
    if (needsLayout_) {
      needsLayout_ = false;
      runLayoutOnce();
    }
    if (descendantNeedsLayout_) {
      descendantNeedsLayout_ = false;
      for (auto& child : std::vector<std::shared_ptr<View>>(subviews_)) {
        if (child->superview_ == this && (child->needsLayout_ || child->descendantNeedsLayout_)) child->layoutSubtree();
      }
    }
  }
}

void View::runLayoutOnce() {
  ++queue().laidOut;
  inLayout_ = true;
  checkSafeAreaChange();
  if (auto* hooks = ownerHooks()) hooks->ownedViewWillLayoutSubviews();
  applyConstraints();
  layoutSubviews();
  if (auto* hooks = ownerHooks()) hooks->ownedViewDidLayoutSubviews();
  inLayout_ = false;
}

void View::checkSafeAreaChange() {
  EdgeInsets now = safeAreaInsets();
  if (now == lastSafeAreaInsets_) return;
  lastSafeAreaInsets_ = now;
  safeAreaInsetsDidChange();
  if (auto* hooks = ownerHooks()) hooks->ownedViewSafeAreaInsetsDidChange();
  // The subviews' share of the safe area may have changed too.
  for (auto& child : subviews_) child->setNeedsLayout();
}

// ---- Autoresizing

namespace {
// Shares `delta` between the flexible parts in proportion to their current
// lengths (equally when they are all zero).
void distribute(double delta, double& a, bool flexA, double& b, bool flexB, double& c, bool flexC) {
  int count = int(flexA) + int(flexB) + int(flexC);
  if (count == 0 || delta == 0) return;
  double sum = (flexA ? a : 0) + (flexB ? b : 0) + (flexC ? c : 0);
  auto share = [&](double value) { return sum > 0 ? delta * value / sum : delta / count; };
  double da = flexA ? share(a) : 0;
  double db = flexB ? share(b) : 0;
  double dc = flexC ? share(c) : 0;
  a += da;
  b += db;
  c += dc;
}
}  // namespace

void View::autoresizeSubviews(Size oldSize) {
  Size newSize = bounds().size;
  for (auto& child : std::vector<std::shared_ptr<View>>(subviews_)) {
    unsigned mask = child->autoresizingMask_;
    if (mask == kAutoresizingNone || !child->translatesAutoresizingMask_) continue;
    Rect f = child->frame();
    double left = f.minX(), width = f.width(), right = oldSize.width - f.maxX();
    distribute(newSize.width - oldSize.width, left, mask & kAutoresizingFlexibleLeftMargin, width,
               mask & kAutoresizingFlexibleWidth, right, mask & kAutoresizingFlexibleRightMargin);
    double top = f.minY(), height = f.height(), bottom = oldSize.height - f.maxY();
    distribute(newSize.height - oldSize.height, top, mask & kAutoresizingFlexibleTopMargin, height,
               mask & kAutoresizingFlexibleHeight, bottom, mask & kAutoresizingFlexibleBottomMargin);
    child->setFrame({left, top, std::max(0.0, width), std::max(0.0, height)});
  }
}

// ---- Sizes

Size View::sizeThatFits(Size /*size*/) const { return bounds().size; }

void View::sizeToFit() {
  Rect f = frame();
  Size fitted = sizeThatFits(f.size);
  setFrame({f.origin, fitted});
}

void View::invalidateIntrinsicContentSize() {
  if (superview_ != nullptr) superview_->setNeedsLayout();
  setNeedsLayout();
}

// ---- Safe area and margins

Rect View::safeRectInRoot(const View** rootOut) const {
  const View* root = nullptr;
  Rect mine = transformToRoot(&root).apply(bounds());
  if (rootOut != nullptr) *rootOut = root;
  EdgeInsets insets;
  if (superview_ == nullptr) {
    if (auto* window = dynamic_cast<const Window*>(this)) insets = window->windowSafeAreaInsets();
  } else {
    Rect parentSafe = superview_->safeRectInRoot(nullptr);
    if (!parentSafe.isNull()) {
      insets = {std::max(0.0, parentSafe.minY() - mine.minY()), std::max(0.0, parentSafe.minX() - mine.minX()),
                std::max(0.0, mine.maxY() - parentSafe.maxY()), std::max(0.0, mine.maxX() - parentSafe.maxX())};
    }
  }
  insets = add(insets, additionalSafeAreaInsets_);
  // Insets never cross: a view entirely outside the safe area gets a safe
  // rectangle of zero size at the nearer edge.
  double x = mine.minX() + insets.left;
  double y = mine.minY() + insets.top;
  double w = std::max(0.0, mine.width() - insets.left - insets.right);
  double h = std::max(0.0, mine.height() - insets.top - insets.bottom);
  return {x, y, w, h};
}

EdgeInsets View::safeAreaInsets() const {
  const View* root = nullptr;
  Rect safe = safeRectInRoot(&root);
  Rect mine = transformToRoot(nullptr).apply(bounds());
  return {std::max(0.0, safe.minY() - mine.minY()), std::max(0.0, safe.minX() - mine.minX()),
          std::max(0.0, mine.maxY() - safe.maxY()), std::max(0.0, mine.maxX() - safe.maxX())};
}

void View::setAdditionalSafeAreaInsets(const EdgeInsets& insets) {
  if (insets == additionalSafeAreaInsets_) return;
  additionalSafeAreaInsets_ = insets;
  setNeedsLayout();
  for (auto& child : subviews_) child->setNeedsLayout();
}

void View::setLayoutMargins(const EdgeInsets& margins) {
  if (margins == layoutMargins_) return;
  layoutMargins_ = margins;
  layoutMarginsDidChange();
  setNeedsLayout();
}

// ---- Traits

TraitCollection View::traitsGiven(const TraitCollection& parentTraits) const {
  TraitCollection traits = parentTraits;
  if (overrideStyle_ != UserInterfaceStyle::unspecified) traits.userInterfaceStyle = overrideStyle_;
  return traits;
}

TraitCollection View::traitCollection() const {
  std::vector<const View*> chain;
  for (const View* v = this; v != nullptr; v = v->superview_) chain.push_back(v);
  TraitCollection traits = TraitCollection::current();
  if (dynamic_cast<const Window*>(chain.back()) != nullptr) traits.displayScale = Screen::main()->scale();
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) traits = (*it)->traitsGiven(traits);
  return traits;
}

void View::setOverrideUserInterfaceStyle(UserInterfaceStyle style) {
  if (style == overrideStyle_) return;
  overrideStyle_ = style;
  updateTraitsIfNeeded();
}

void View::updateTraitsIfNeeded() {
  TraitCollection parent = TraitCollection::current();
  if (superview_ != nullptr) {
    parent = superview_->traitCollection();
  } else if (dynamic_cast<const Window*>(this) != nullptr) {
    parent.displayScale = Screen::main()->scale();
  }
  propagateTraits(parent);
}

void View::propagateTraits(const TraitCollection& parentTraits) {
  TraitCollection traits = traitsGiven(parentTraits);
  auto keep = weak_from_this().lock();
  if (lastTraits_ && *lastTraits_ != traits) {
    TraitCollection previous = *lastTraits_;
    lastTraits_ = traits;
    // Colours resolve against the traits at drawing time; content views
    // redraw.
    setNeedsDisplay();
    traitCollectionDidChange(previous);
    if (auto* hooks = ownerHooks()) hooks->ownedViewTraitCollectionDidChange(previous);
  } else {
    lastTraits_ = traits;
  }
  for (auto& child : std::vector<std::shared_ptr<View>>(subviews_)) {
    if (child->superview_ == this) child->propagateTraits(traits);
  }
}

}  // namespace vx
