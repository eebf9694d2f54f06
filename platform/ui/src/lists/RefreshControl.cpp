#include "vx/ui/RefreshControl.h"

#include <algorithm>

namespace vx {

const char* toString(RefreshState state) {
  switch (state) {
    case RefreshState::idle: return "idle";
    case RefreshState::pulling: return "pulling";
    case RefreshState::refreshing: return "refreshing";
    case RefreshState::willRefresh: return "will refresh";
    case RefreshState::noMoreData: return "no more data";
  }
  return "";
}

RefreshControl::RefreshControl() : RefreshControl(RefreshControlKind::header) {}

RefreshControl::RefreshControl(RefreshControlKind kind)
    : kind_(kind), height_(kind == RefreshControlKind::header ? kDefaultHeaderHeight : kDefaultFooterHeight) {
  setAutoresizingMask(kAutoresizingFlexibleWidth);
}

RefreshControl::~RefreshControl() = default;

ScrollView* RefreshControl::scrollView() const { return dynamic_cast<ScrollView*>(superview()); }

void RefreshControl::setHeight(double height) {
  if (height == height_) return;
  double old = height_;
  height_ = height;
  // Keep the inset the control holds in step with its height.
  if (addedInset_ == old && addedInset_ != 0) {
    applyInset(false);
    applyInset(true);
  }
  if (auto* sv = scrollView()) sv->setNeedsLayout();
}

void RefreshControl::setTitle(const std::string& title, RefreshState state) {
  titles_[state] = title;
  setNeedsDisplay();
}

std::string RefreshControl::titleForState(RefreshState state) const {
  auto it = titles_.find(state);
  return it == titles_.end() ? std::string() : it->second;
}

// ---- Attaching

void RefreshControl::willMoveToSuperview(View* newSuperview) {
  Control::willMoveToSuperview(newSuperview);
  if (auto* sv = scrollView(); sv != nullptr && sv != newSuperview) {
    if (isRefreshing()) state_ = RefreshState::idle;
    applyInset(false);
    sv->removeScrollListener(this);
  }
}

void RefreshControl::didMoveToSuperview() {
  Control::didMoveToSuperview();
  ScrollView* sv = scrollView();
  if (sv == nullptr) return;
  auto self = std::static_pointer_cast<RefreshControl>(shared_from_this());
  sv->removeScrollListener(this);
  sv->addScrollListener(std::weak_ptr<ScrollViewDelegate>(std::static_pointer_cast<ScrollViewDelegate>(self)));
  // A load-more footer always keeps room for itself below the content.
  if (kind_ == RefreshControlKind::footer) applyInset(true);
}

void RefreshControl::applyInset(bool add) {
  ScrollView* sv = scrollView();
  if (sv == nullptr) return;
  EdgeInsets inset = sv->contentInset();
  double& edge = kind_ == RefreshControlKind::header ? inset.top : inset.bottom;
  if (add) {
    if (addedInset_ != 0) return;
    addedInset_ = height_;
    edge += height_;
  } else {
    if (addedInset_ == 0) return;
    edge -= addedInset_;
    addedInset_ = 0;
  }
  sv->setContentInset(inset);
}

double RefreshControl::restingInsetTop(const ScrollView& sv) const {
  double top = sv.adjustedContentInset().top;
  return kind_ == RefreshControlKind::header ? top - addedInset_ : top;
}

// ---- States

void RefreshControl::setState(RefreshState state) {
  if (state == state_) return;
  RefreshState old = state_;
  state_ = state;
  setNeedsDisplay();
  if (kind_ != RefreshControlKind::header) return;
  ScrollView* sv = scrollView();
  if (state == RefreshState::refreshing) {
    applyInset(true);
    // Show the header unless a person is moving the list (the end of the
    // drag settles on the new top edge by itself).
    if (sv != nullptr && !sv->isDragging() && !sv->isDecelerating()) {
      sv->setContentOffset({sv->contentOffset().x, sv->minimumContentOffset().y}, true);
    }
  } else if (old == RefreshState::refreshing) {
    applyInset(false);
    if (sv != nullptr && !sv->isDragging() && sv->contentOffset().y < sv->minimumContentOffset().y) {
      sv->setContentOffset({sv->contentOffset().x, sv->minimumContentOffset().y}, true);
    }
  }
}

void RefreshControl::beginRefreshing() {
  if (isRefreshing() || state_ == RefreshState::noMoreData) return;
  startRefreshing();
}

void RefreshControl::startRefreshing() {
  setState(RefreshState::refreshing);
  ++refreshCount_;
  runActions();
}

void RefreshControl::runActions() {
  // Keep this control alive while actions run (one may remove it).
  auto self = weak_from_this().lock();
  sendActions(ControlEvent::valueChanged);
  if (refreshingAction_) {
    auto action = refreshingAction_;
    action();
  }
}

void RefreshControl::endRefreshing() {
  if (!isRefreshing() && state_ != RefreshState::pulling) return;
  setState(RefreshState::idle);
}

void RefreshControl::endRefreshingWithNoMoreData() { setState(RefreshState::noMoreData); }

void RefreshControl::resetNoMoreData() {
  if (state_ == RefreshState::noMoreData) setState(RefreshState::idle);
}

// ---- Following the scroll view

void RefreshControl::scrollViewDidScroll(ScrollView& sv) {
  Point offset = sv.contentOffset();
  if (kind_ == RefreshControlKind::header) {
    if (state_ != RefreshState::refreshing) {
      double happen = -restingInsetTop(sv);
      pullingPercent_ = std::max(0.0, (happen - offset.y) / height_);
      if (sv.isDragging()) {
        double threshold = happen - height_;
        if (state_ == RefreshState::idle && offset.y < threshold) {
          setState(RefreshState::pulling);
        } else if (state_ == RefreshState::pulling && offset.y >= threshold) {
          setState(RefreshState::idle);
        }
      }
    }
  } else {
    footerCheck(sv);
  }
  scrollViewContentOffsetDidChange(sv, offset);
}

void RefreshControl::footerCheck(ScrollView& sv) {
  if (state_ != RefreshState::idle || isHidden()) return;
  if (!sv.isDragging() && !sv.isDecelerating()) return;
  EdgeInsets inset = sv.adjustedContentInset();
  double viewport = sv.bounds().height() - inset.top - (inset.bottom - addedInset_);
  Size content = sv.contentSize();
  if (content.height <= 0 || content.height < viewport) return;
  // The footer has come fully into view.
  if (sv.contentOffset().y >= sv.maximumContentOffset().y - 0.5) startRefreshing();
}

void RefreshControl::scrollViewWillBeginDragging(ScrollView& sv) { scrollViewPanStateDidChange(sv, true); }

void RefreshControl::scrollViewDidEndDragging(ScrollView& sv, bool willDecelerate) {
  (void)willDecelerate;
  if (kind_ == RefreshControlKind::header) {
    if (state_ == RefreshState::pulling) startRefreshing();
  } else if (state_ == RefreshState::idle && !isHidden()) {
    // A list too short to fill the view loads more when pulled up.
    EdgeInsets inset = sv.adjustedContentInset();
    double viewport = sv.bounds().height() - inset.top - (inset.bottom - addedInset_);
    if (sv.contentSize().height < viewport && sv.contentOffset().y > sv.minimumContentOffset().y) {
      startRefreshing();
    }
  }
  scrollViewPanStateDidChange(sv, false);
}

// ---- Dump

std::string RefreshControl::visibleText() const { return titleForState(state_); }

DumpDescription RefreshControl::debugDescriptionForDump() const {
  DumpDescription d = Control::debugDescriptionForDump();
  d.kind = "RefreshControl";
  d.state = toString(state_);
  return d;
}

}  // namespace vx
