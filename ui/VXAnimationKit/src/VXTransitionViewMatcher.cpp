#include "VXAnimationKit/VXTransitionViewMatcher.h"

#include "VXAnimationKit/VXViewTransitionAdditions.h"
#include "vx/ui/View.h"

VXTransitionViewMatcher::VXTransitionViewMatcher(std::shared_ptr<vx::View> container)
    : container_(std::move(container)) {}

void VXTransitionViewMatcher::configureFromViews(ViewList fromViews, ViewList toViews) {
  fromViews_ = std::move(fromViews);
  toViews_ = std::move(toViews);
  for (const auto& view : fromViews_) {
    if (!view) continue;
    if (auto key = vx_transitionId(*view); !key.empty()) fromViewsHeroId_[key] = view;
  }
  for (const auto& view : toViews_) {
    if (!view) continue;
    if (auto key = vx_transitionId(*view); !key.empty()) toViewsHeroId_[key] = view;
  }
}

void VXTransitionViewMatcher::hideView(vx::View& view) const { view.setAlpha(0); }

void VXTransitionViewMatcher::unhideView(vx::View& view) const { view.setAlpha(1); }
