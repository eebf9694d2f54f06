#pragma once
// Pairs the views of two screens by transition key over one overlay view.
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vx {
class View;
}

class VXTransitionViewMatcher {
 public:
  using ViewList = std::vector<std::shared_ptr<vx::View>>;
  using ViewsByKey = std::map<std::string, std::shared_ptr<vx::View>>;

  // initWithContiner: the overlay the transition draws in.
  explicit VXTransitionViewMatcher(std::shared_ptr<vx::View> container);

  // Records both lists and indexes their keyed views; a later view with a
  // key already seen replaces the earlier one.
  void configureFromViews(ViewList fromViews, ViewList toViews);
  void hideView(vx::View& view) const;
  void unhideView(vx::View& view) const;

  const ViewsByKey& toViewsHeroId() const { return toViewsHeroId_; }
  const ViewsByKey& fromViewsHeroId() const { return fromViewsHeroId_; }
  const ViewsByKey& snapShotViews() const { return snapShotViews_; }
  const ViewList& fromViews() const { return fromViews_; }
  const ViewList& toViews() const { return toViews_; }
  const std::shared_ptr<vx::View>& container() const { return container_; }

 private:
  ViewsByKey toViewsHeroId_;
  ViewsByKey fromViewsHeroId_;
  ViewsByKey snapShotViews_;
  ViewList fromViews_;
  ViewList toViews_;
  std::shared_ptr<vx::View> container_;
};
