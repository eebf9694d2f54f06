#pragma once
// A horizontal row of full-size pages, one child view controller per page,
// swiped through with paging. Pages are made lazily by the data source when
// they come into view, are children of the container controller while any
// part of them is on screen, and wait in a memory cache once they scroll out
// of sight, so coming back to a page reuses its controller without asking
// the data source again. Main thread only.

#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "vx/runtime/Class.h"
#include "vx/ui/GestureRecognizer.h"
#include "vx/ui/ScrollView.h"
#include "vx/ui/StackView.h"
#include "vx/ui/View.h"
#include "vx/ui/ViewController.h"

class VXPageView;
class VXPagingPanDriver;

// Optional methods: a method left as the default counts as not answered.
class VXPageViewDataSource {
 public:
  virtual ~VXPageViewDataSource() = default;
  virtual std::size_t numberOfViewControllersInPageView(VXPageView& pageView) {
    (void)pageView;
    return 0;
  }
  virtual std::shared_ptr<vx::ViewController> viewControllerForItemAtIndex(VXPageView& pageView, std::size_t index) {
    (void)pageView, (void)index;
    return nullptr;
  }
  // False keeps every attached controller attached when its page leaves the
  // screen (nothing is detached or cached); no answer means true.
  virtual std::optional<bool> removeViewControllerWhenNotDisplayInPageView(VXPageView& pageView) {
    (void)pageView;
    return std::nullopt;
  }
};

class VXPageViewDelegate {
 public:
  virtual ~VXPageViewDelegate() = default;
  // Every scroll step of the content scroll view.
  virtual void contentScrollViewDidScroll(VXPageView& pageView, vx::ScrollView& scrollView) {
    (void)pageView, (void)scrollView;
  }
  // Before a controller is attached to its slot.
  virtual void willDisplayViewController(VXPageView& pageView, vx::ViewController& controller, std::size_t index) {
    (void)pageView, (void)controller, (void)index;
  }
  // Before a detached controller first goes into the cache.
  virtual void willCacheViewController(VXPageView& pageView, vx::ViewController& controller, std::size_t index) {
    (void)pageView, (void)controller, (void)index;
  }
  // After a page became the displayed one; the first form is called first.
  virtual void didDisplayViewControllerAnimation(VXPageView& pageView, vx::ViewController& controller,
                                                 std::size_t index, bool animation) {
    (void)pageView, (void)controller, (void)index, (void)animation;
  }
  virtual void didDisplayViewController(VXPageView& pageView, vx::ViewController& controller, std::size_t index) {
    (void)pageView, (void)controller, (void)index;
  }
  // After each ended scroll, following the display callbacks.
  virtual void contentScrollViewDidEndScroll(VXPageView& pageView, vx::ScrollView& scrollView) {
    (void)pageView, (void)scrollView;
  }
};

// One page slot: the size of the content scroll view; holds the page
// controller's view pinned to its edges.
class VXPageContainView : public vx::View {
  VX_DECLARE_CLASS(VXPageContainView, vx::View)

 public:
  VXPageContainView() = default;

  // The controller last attached to this slot (held weakly).
  std::shared_ptr<vx::ViewController> viewController() const { return viewController_.lock(); }
  void setViewController(const std::shared_ptr<vx::ViewController>& controller) { viewController_ = controller; }
  // While its view is in the slot the slot also owns the controller, so a
  // page view without a container controller does not lose it.
  void holdAttachedController(std::shared_ptr<vx::ViewController> controller) { attached_ = std::move(controller); }
  bool isEmpty() const { return subviews().empty(); }
  // Whether this slot, its frame taken from `containView`'s coordinates into
  // `view`'s, overlaps `view`'s frame. Slots that only touch an edge do not.
  bool displayingInView(const vx::View& view, const vx::View& containView) const;

  void layoutSubviews() override;

 private:
  std::weak_ptr<vx::ViewController> viewController_;
  std::shared_ptr<vx::ViewController> attached_;
};

// Page controllers by page index, at most `countLimit` of them (0: no
// limit); the oldest entry leaves first. Like the platform's memory cache it
// may lose entries at any time (removeAllObjects stands for a memory
// warning), so holders ask the data source again for what is gone.
class VXPageViewMemoryCache {
 public:
  std::shared_ptr<vx::ViewController> objectForKey(std::size_t key) const;
  void setObject(std::shared_ptr<vx::ViewController> controller, std::size_t key);
  void removeAllObjects();
  std::size_t countLimit() const { return countLimit_; }
  void setCountLimit(std::size_t limit);
  std::size_t count() const { return objects_.size(); }

 private:
  void trim();

  std::map<std::size_t, std::shared_ptr<vx::ViewController>> objects_;
  std::deque<std::size_t> order_;
  std::size_t countLimit_ = 0;
};

class VXPageView : public vx::View {
  VX_DECLARE_CLASS(VXPageView, vx::View)

 public:
  VXPageView();
  explicit VXPageView(const vx::Rect& frame);
  ~VXPageView() override;

  std::shared_ptr<VXPageViewDataSource> dataSource() const { return dataSource_.lock(); }
  // Stored weakly; the second of the two assignments sets the view up. A
  // later assignment only replaces the reference: setting the pages up a
  // second time would stack a second set of slots on the first.
  void setDataSource(const std::shared_ptr<VXPageViewDataSource>& dataSource);
  std::shared_ptr<VXPageViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<VXPageViewDelegate>& delegate);
  std::shared_ptr<vx::ViewController> targetViewController() const { return targetViewController_.lock(); }
  void setTargetViewController(const std::shared_ptr<vx::ViewController>& controller) {
    targetViewController_ = controller;
  }
  // The data source when it is a controller, else the delegate when it is
  // one, else the target view controller.
  std::shared_ptr<vx::ViewController> containViewController() const;

  const std::shared_ptr<vx::View>& containView() const { return containView_; }
  const std::shared_ptr<vx::ScrollView>& contentScrollView() const { return contentScrollView_; }
  const std::shared_ptr<vx::StackView>& contentStackView() const { return contentStackView_; }
  // The pan a person swipes the pages with.
  std::shared_ptr<vx::GestureRecognizer> panGestureRecognizer() const;
  const std::vector<std::shared_ptr<VXPageContainView>>& containViews() const { return containViews_; }
  const std::vector<std::size_t>& countArray() const { return countArray_; }
  std::size_t childControllerCount() const { return childControllerCount_; }
  VXPageViewMemoryCache& memoryCache() { return memoryCache_; }
  std::size_t currentIndex() const { return currentIndex_; }
  std::shared_ptr<vx::ViewController> currentViewController() const { return currentViewController_; }

  // Rebuilds every slot for the data source's count and shows page 0.
  // Nothing before the set-up (which reads the pages itself).
  void reloadData();
  // Scrolls to the page; without animation the page is reported displayed
  // at once, with animation when the scroll animation ends.
  void selectAtIndex(std::size_t index, bool animation);
  void setSelectAtIndex(std::size_t index, bool animation) { selectAtIndex(index, animation); }
  void contentScrollViewDidEndScroll(vx::ScrollView& scrollView) { contentScrollViewDidEndScroll(scrollView, true); }
  void contentScrollViewDidEndScroll(vx::ScrollView& scrollView, bool animated);

  void layoutSubviews() override;

 private:
  class ScrollHandler;

  void initialize();
  void obtainDataSource();
  void originContent();
  void updateDataSource();
  void clear();
  void layoutContent();
  void layoutChildViewControlls();
  void showChildViewContollerAtIndex(std::size_t index);
  void removeChildViewControllerAtIndex(std::size_t index);
  void didDisplayViewControllerAtIndex(std::size_t index, bool animation);
  bool hasSlotFor(std::size_t index) const;

  std::weak_ptr<VXPageViewDataSource> dataSource_;
  std::weak_ptr<VXPageViewDelegate> delegate_;
  std::weak_ptr<vx::ViewController> targetViewController_;
  std::shared_ptr<vx::View> containView_;
  std::shared_ptr<vx::ScrollView> contentScrollView_;
  std::shared_ptr<vx::StackView> contentStackView_;
  std::shared_ptr<ScrollHandler> scrollHandler_;
  std::shared_ptr<VXPagingPanDriver> panDriver_;
  std::vector<std::shared_ptr<VXPageContainView>> containViews_;
  std::vector<std::size_t> countArray_;
  std::size_t childControllerCount_ = 0;
  VXPageViewMemoryCache memoryCache_;
  std::size_t currentIndex_ = 0;
  std::shared_ptr<vx::ViewController> currentViewController_;
  bool isSetUp_ = false;
  // The width the content was last laid out for, so that a resize keeps
  // the displayed page in place.
  double laidOutWidth_ = 0;
};
