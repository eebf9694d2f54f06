#pragma once
// A horizontally paged container of page items (usually child controllers,
// each with its own vertical list) under one shared header and one hover
// bar. The header and the hover bar sit inside the current page's scrolling
// content, so they scroll vertically with it; while the user pages sideways
// they are lifted into the container at the same place on screen and stay
// still, and when paging stops they go into the new current page. A newly
// shown page takes the vertical offset of the page that was current, so the
// header and the hover bar look continuous. Page items come from a data
// source and are recycled by reuse identifier, like list cells.
//
// Main thread only.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "VXTabPagingView/VXHoverPageItemScrollView.h"
#include "VXTabPagingView/VXPagingPanDriver.h"
#include "vx/runtime/Class.h"
#include "vx/runtime/Object.h"
#include "vx/ui/ScrollView.h"
#include "vx/ui/View.h"
#include "vx/ui/ViewController.h"

class VXHoverPageContainerView;

// A page item is any object: one adopting VXPagingContainerItem, a view
// (a scroll view is its own scroll view) or a view controller (its view).
using VXPagingItem = vx::ObjectRef;

class VXPagingContainerDataSource {
 public:
  virtual ~VXPagingContainerDataSource() = default;
  virtual std::uint64_t numOfitemForPagingContainer(VXHoverPageContainerView& container) = 0;
  // Usually from dequeueReusableItemWithReuseIdentifier.
  virtual VXPagingItem itemForPagingContainer(VXHoverPageContainerView& container, std::uint64_t index) = 0;
};

// Optional methods; the defaults do nothing.
class VXPagingContainerDelegate {
 public:
  virtual ~VXPagingContainerDelegate() = default;
  // A page is about to be shown (the moment to refresh a recycled item).
  virtual void willDisplayItem(VXHoverPageContainerView& container, const VXPagingItem& item, std::uint64_t index) {
    (void)container, (void)item, (void)index;
  }
  // The page at rest changed; the item may be null (no page there).
  virtual void currentItemDidChange(VXHoverPageContainerView& container, const VXPagingItem& item,
                                    std::uint64_t index) {
    (void)container, (void)item, (void)index;
  }
};

// What a page item tells the container about itself.
class VXPagingContainerItem {
 public:
  virtual ~VXPagingContainerItem() = default;
  // The view placed as the page.
  virtual std::shared_ptr<vx::View> itemMainView() = 0;
  // The page's vertical scroll view.
  virtual std::shared_ptr<vx::ScrollView> itemScrollView() = 0;
  // Where the header holder and the hover holder go inside the page's
  // content.
  virtual std::shared_ptr<vx::View> itemHeaderContainer() = 0;
  virtual std::shared_ptr<vx::View> itemHoverContainer() = 0;
  // The shared header or hover view was set or changed (either may be
  // null); the item resizes its header or hover area.
  virtual void updateItemHeaderView(const std::shared_ptr<vx::View>& headerView) = 0;
  virtual void updateItemHoverView(const std::shared_ptr<vx::View>& hoverView) = 0;
};

class VXHoverPageContainerView : public vx::View {
  VX_DECLARE_CLASS(VXHoverPageContainerView, vx::View)

 public:
  using ItemFactory = std::function<VXPagingItem()>;
  static constexpr double kBounceBackDuration = 0.5;

  VXHoverPageContainerView();
  VXHoverPageContainerView(const vx::Rect& frame, const std::shared_ptr<vx::ViewController>& superVC);
  static std::shared_ptr<VXHoverPageContainerView> initWithFrame(const vx::Rect& frame,
                                                                 const std::shared_ptr<vx::ViewController>& superVC);
  ~VXHoverPageContainerView() override;

  // The horizontal paging scroll view; callers may change its bouncing and
  // scroll enabling.
  const std::shared_ptr<vx::ScrollView>& scrollView() const { return scrollView_; }
  // The pan a person pages with; it waits for the owner's navigation edge
  // swipe to fail.
  const std::shared_ptr<vx::PanGestureRecognizer>& panGestureRecognizer() const {
    return panDriver_->panGestureRecognizer();
  }

  std::shared_ptr<vx::ViewController> superVC() const { return superVC_.lock(); }
  void setSuperVC(const std::shared_ptr<vx::ViewController>& controller);
  std::shared_ptr<VXPagingContainerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<VXPagingContainerDelegate>& delegate) { delegate_ = delegate; }
  std::shared_ptr<VXPagingContainerDataSource> datasource() const { return datasource_.lock(); }
  void setDatasource(const std::shared_ptr<VXPagingContainerDataSource>& datasource) { datasource_ = datasource; }

  const std::shared_ptr<vx::View>& headerView() const { return headerView_; }
  void setHeaderView(const std::shared_ptr<vx::View>& view);
  const std::shared_ptr<vx::View>& hoverView() const { return hoverView_; }
  void setHoverView(const std::shared_ptr<vx::View>& view);
  // Made on first use, with a zero frame and no owner item.
  const std::shared_ptr<VXHoverPageItemScrollView>& headerViewContainer();
  const std::shared_ptr<VXHoverPageItemScrollView>& hoverViewContainer();

  std::int64_t currentIndex() const { return currentIndex_; }
  const VXPagingItem& currentItem() const { return currentItem_; }
  std::uint64_t numOfItems() const { return numOfItems_; }
  const std::map<std::uint64_t, VXPagingItem>& showingItems() const { return showingItems_; }
  const std::map<std::string, std::deque<VXPagingItem>>& reuseItems() const { return reuseItems_; }
  const std::vector<std::shared_ptr<VXHoverPageItemScrollView>>& noScrollContainers() const {
    return noScrollContainers_;
  }
  double currentItemScrollViewContentOffsetY() const { return currentItemScrollViewContentOffsetY_; }
  // The vertical offset at which a page's header has scrolled away and the
  // hover bar reaches the top; -1 means unset. Every reload resets it, so
  // owners set it again when told an item will be displayed.
  double hoverViewPositionYOnCurrentItemScrollView() const { return hoverViewPositionY_; }
  void setHoverViewPositionYOnCurrentItemScrollView(double y) { hoverViewPositionY_ = y; }

  // ---- Items
  // Recorded only with a class (or factory) and a non-empty identifier.
  void registerClass(const vx::ClassInfo* itemClass, const std::string& identifier);
  void registerClass(ItemFactory factory, const std::string& identifier);
  // A pooled item unchanged, else a new one set up for this container; null
  // for an empty identifier or one nobody registered.
  VXPagingItem dequeueReusableItemWithReuseIdentifier(const std::string& identifier);

  // ---- Loading
  void reloadData();
  // Recounts and shows again, telling the shown pages they will display.
  void refreshData();
  // Reloads and rests on the page (page 0 when out of range).
  void reloadDataWithPageAtIndex(std::uint64_t index);
  // Nothing for the current page or an index out of range (negative too).
  void jumpToItemWithIndex(std::int64_t index, bool animated);
  // The owner calls it once its view is on screen.
  void viewDidAppear();

  // ---- Resolving an item's parts
  VXPagingItem itemAtIndex(std::uint64_t index);
  static std::shared_ptr<vx::View> itemMainView(const VXPagingItem& item);
  static std::shared_ptr<vx::ScrollView> itemScrollView(const VXPagingItem& item);
  static std::shared_ptr<vx::View> itemHeaderContainer(const VXPagingItem& item);
  static std::shared_ptr<vx::View> itemHoverContainer(const VXPagingItem& item);
  static std::string itemIdentifier(const VXPagingItem& item);
  static void setItemIdentifier(const std::string& identifier, const VXPagingItem& item);
  // The container an item was made for (not owned by the item).
  static std::shared_ptr<VXHoverPageContainerView> tabsPagingContainerForItem(const VXPagingItem& item);
  static void setItemTabsPagingContainer(const std::shared_ptr<VXHoverPageContainerView>& container,
                                         const VXPagingItem& item);

  void updateLayout();
  void layoutItems();

 protected:
  void geometryDidChange(const vx::Rect& oldBounds) override;

 private:
  class ScrollHandler;
  friend class ScrollHandler;

  void resetState();
  void resetItemNums();
  void preReloadData();
  void preLayoutItems();
  void scrollViewDidScroll(bool isRefresh);
  void dispalyItemAtIndex(std::uint64_t index, bool isRefresh);
  void recycleIndex(std::uint64_t index);
  void scollViewEndScroll();
  void resetScrollToTop();
  void liftHeaderAndHover();
  void moveHeaderViewToCurrentItem(const VXPagingItem& item);
  void setItemScrollViewContentOffset(const VXPagingItem& item);
  // The page the horizontal offset rests on, when it rests on one.
  bool restingPage(std::uint64_t& page) const;
  double pageWidth() const;

  std::shared_ptr<vx::ScrollView> scrollView_;
  std::shared_ptr<ScrollHandler> scrollHandler_;
  std::shared_ptr<VXPagingPanDriver> panDriver_;
  std::weak_ptr<vx::ViewController> superVC_;
  std::weak_ptr<VXPagingContainerDelegate> delegate_;
  std::weak_ptr<VXPagingContainerDataSource> datasource_;
  std::shared_ptr<vx::View> headerView_;
  std::shared_ptr<vx::View> hoverView_;
  std::shared_ptr<VXHoverPageItemScrollView> headerViewContainer_;
  std::shared_ptr<VXHoverPageItemScrollView> hoverViewContainer_;
  std::int64_t currentIndex_ = -1;
  VXPagingItem currentItem_;
  std::uint64_t numOfItems_ = 0;
  std::map<std::string, ItemFactory> classForIdentifier_;
  std::map<std::string, std::deque<VXPagingItem>> reuseItems_;
  std::map<std::uint64_t, VXPagingItem> showingItems_;
  std::vector<std::shared_ptr<VXHoverPageItemScrollView>> noScrollContainers_;
  double currentItemScrollViewContentOffsetY_ = 0;
  double hoverViewPositionY_ = -1;
};
