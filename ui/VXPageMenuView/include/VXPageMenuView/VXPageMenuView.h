#pragma once
// The horizontal title bar of a paged screen: a row of item views that a
// data source supplies, a progress indicator that marks the selected item
// and glides between items while the pages are swiped, an optional hairline
// along the bottom edge, and a row that scrolls sideways so that the
// selected item stays in view.
//
// The menu owns no pages. The screen that owns both the menu and a paging
// container connects them: a tap on an item goes to the menu's delegate
// (which asks the pages to scroll there); every scroll step of the paging
// scroll view goes to updateLayout(); when a page change has ended the
// screen calls checkStateWithAnimation().
//
// Main thread only.

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "VXPageMenuView/VXPageMenuItem.h"
#include "VXPageMenuView/VXPageMenuStyle.h"
#include "vx/runtime/Value.h"
#include "vx/ui/Font.h"
#include "vx/ui/LayoutConstraint.h"
#include "vx/ui/ScrollView.h"
#include "vx/ui/StackView.h"
#include "vx/ui/View.h"

class VXPageMenuView;

// What an optional size answer of the delegate says when it has no value
// for an index: the menu then acts as if the delegate had not answered.
inline constexpr double kVXPageMenuNoValue = std::numeric_limits<float>::max();

class VXPageMenuViewDataSource {
 public:
  virtual ~VXPageMenuViewDataSource() = default;
  virtual std::int64_t numberOfItemsInMenuView(VXPageMenuView& menuView) = 0;
  // The menu keeps the view.
  virtual std::shared_ptr<vx::View> itemAtIndex(VXPageMenuView& menuView, std::int64_t index) = 0;
};

class VXPageMenuViewDelegate {
 public:
  virtual ~VXPageMenuViewDelegate() = default;
  // A tap on the item at that index.
  virtual void didSelectedItemAtIndex(VXPageMenuView& menuView, std::int64_t index) = 0;
  // Fixed sizes; kVXPageMenuNoValue (the default) gives none.
  virtual double heightForItemAtIndex(VXPageMenuView& menuView, std::int64_t index) {
    (void)menuView, (void)index;
    return kVXPageMenuNoValue;
  }
  virtual double widthForItemAtIndex(VXPageMenuView& menuView, std::int64_t index) {
    (void)menuView, (void)index;
    return kVXPageMenuNoValue;
  }
  // The base indicator width while that item is selected.
  virtual double widthForProgressViewAtIndex(VXPageMenuView& menuView, std::int64_t index) {
    (void)menuView, (void)index;
    return kVXPageMenuNoValue;
  }
};

// The row of items: as wide as its items and as high as its scroller,
// whose content it is. It sizes itself whenever it is laid out, so an item
// whose size changed widens or narrows the content at once.
class VXPageMenuRowView : public vx::StackView {
  VX_DECLARE_CLASS(VXPageMenuRowView, vx::StackView)

 public:
  VXPageMenuRowView() = default;
  void fitToScroller();
  void layoutSubviews() override;
};

// The row's scroller; it places the row and the indicator in its content.
class VXPageMenuRowScrollView : public vx::ScrollView {
  VX_DECLARE_CLASS(VXPageMenuRowScrollView, vx::ScrollView)

 public:
  VXPageMenuRowScrollView() = default;
  void setRow(const std::shared_ptr<VXPageMenuRowView>& row) { row_ = row; }
  void layoutSubviews() override;

  // Keeps an item in view: its centre at the scroller's centre, but never
  // beyond either end of the content (insets included); nothing when the
  // whole row fits.
  void vx_scrollToSuitablePositionWithTargetView(const vx::View* targetView, bool animation);

 private:
  std::weak_ptr<VXPageMenuRowView> row_;
};

class VXPageMenuView : public vx::View {
  VX_DECLARE_CLASS(VXPageMenuView, vx::View)

 public:
  // Builds the row, the indicator, the hairline and their styles.
  VXPageMenuView();
  explicit VXPageMenuView(const vx::Rect& frame);
  static std::shared_ptr<VXPageMenuView> initWithFrame(const vx::Rect& frame) {
    return std::make_shared<VXPageMenuView>(frame);
  }

  // ---- Configuration
  std::shared_ptr<VXPageMenuViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<VXPageMenuViewDelegate> delegate) { delegate_ = std::move(delegate); }
  std::shared_ptr<VXPageMenuViewDataSource> dataSource() const { return dataSource_.lock(); }
  void setDataSource(std::weak_ptr<VXPageMenuViewDataSource> dataSource) { dataSource_ = std::move(dataSource); }
  // Non-zero: takes the place of the progress style's animation style.
  unsigned style() const { return style_; }
  void setStyle(unsigned style) { style_ = style; }
  // A reload keeps the selected index (clamped) instead of going back to 0.
  bool keepState() const { return keepState_; }
  void setKeepState(bool keep) { keepState_ = keep; }
  double itemSpacing() const { return itemSpacing_; }
  void setItemSpacing(double spacing);
  vx::EdgeInsets contentInset() const { return contentInset_; }
  void setContentInset(const vx::EdgeInsets& inset);
  // Distance of the row's scroller from the menu's edges; the later of the
  // two settings is in force.
  vx::EdgeInsets marginInset() const { return marginInset_; }
  void setMarginInset(const vx::EdgeInsets& inset);
  vx::EdgeInsets paddingInset() const { return paddingInset_; }
  void setPaddingInset(const vx::EdgeInsets& inset);
  // A fixed width per item index.
  const std::vector<double>& itemWidths() const { return itemWidths_; }
  void setItemWidths(std::vector<double> widths);
  const std::shared_ptr<VXPageMenuProgressStyle>& progressStyle() const { return progressStyle_; }
  const std::shared_ptr<VXPageMenuBottomLineStyle>& bottomLineStyle() const { return bottomLineStyle_; }

  // Appearance values kept for data sources; the menu applies none of them.
  const vx::Font& textFont() const { return textFont_; }
  void setTextFont(const vx::Font& font) { textFont_ = font; }
  const std::optional<vx::Font>& normalTextFont() const { return normalTextFont_; }
  void setNormalTextFont(std::optional<vx::Font> font) { normalTextFont_ = std::move(font); }
  const std::optional<vx::Font>& selectTextFont() const { return selectTextFont_; }
  void setSelectTextFont(std::optional<vx::Font> font) { selectTextFont_ = std::move(font); }
  vx::Color normalTextColor() const { return normalTextColor_; }
  void setNormalTextColor(const vx::Color& color) { normalTextColor_ = color; }
  vx::Color selectedTextColor() const { return selectedTextColor_; }
  void setSelectedTextColor(const vx::Color& color) { selectedTextColor_ = color; }
  const vx::Value& titles() const { return titles_; }
  void setTitles(vx::Value titles) { titles_ = std::move(titles); }

  // ---- State
  std::int64_t itemsCount() const { return itemsCount_; }
  const std::vector<std::shared_ptr<vx::View>>& menuItemViews() const { return menuItemViews_; }
  std::vector<std::shared_ptr<vx::View>> allItems() const { return menuItemViews_; }
  std::int64_t currentIndex() const { return currentIndex_; }
  std::int64_t nextIndex() const { return nextIndex_; }
  double scrollRate() const { return scrollRate_; }
  std::shared_ptr<vx::View> currentItem() const { return itemOrNull(currentIndex_); }
  std::shared_ptr<vx::View> nextItem() const { return itemOrNull(nextIndex_); }
  const std::shared_ptr<VXPageMenuRowScrollView>& scrollView() const { return scrollView_; }
  const std::shared_ptr<VXPageMenuRowView>& stackView() const { return stackView_; }
  const std::shared_ptr<VXPageMenuProgressView>& progressView() const { return progressView_; }
  const std::shared_ptr<vx::View>& bottomLineView() const { return bottomLineView_; }

  // ---- Operations
  // Rebuilds every item from the data source; nothing without a data source.
  void reloadData();
  // Replaces one item view by a fresh one from the data source; an index
  // not below the number of item views is ignored.
  void reloadItemAtIndex(std::size_t index);
  // Null for an index not below itemsCount.
  std::shared_ptr<vx::View> itemAtIndex(std::size_t index) const;
  // Selects an item (clamped to the items) and moves the indicator. The
  // completion runs once: when the animated move ends, at once when not
  // animated, and with finished = false while there are no items (nothing
  // moves then), so a caller waiting on it is never left hanging.
  void selectIndex(std::int64_t index, bool animation, std::function<void(bool finished)> completion = nullptr);
  // Settles every item, the indicator and the row on currentIndex.
  void checkStateWithAnimation(bool animated);
  // Follows one scroll step of the paging scroll view.
  void updateLayout(const vx::ScrollView& pagingScrollView);
  void layoutProgress();
  // Places and sizes the indicator under the current item; the completion
  // as for selectIndex.
  void layoutProgressViewWithAnimation(bool animated, std::function<void(bool finished)> completion);

  // ---- Geometry of the indicator (each 0 while the current or the next
  // item is missing)
  double progressViewWidth() const;
  double widthDifference() const;
  double centerXDifference() const;
  double itemSpace() const;

  // Every layout pass settles the menu without animation.
  void layoutSubviews() override;

 private:
  void initialize();
  void setCurrentIndex(std::int64_t index);
  void setNextIndex(std::int64_t index);
  void setScrollRate(double rate);
  void updateItemsWithSelectIndex(std::int64_t index, bool animated);
  void titleTapAction(vx::View* tapped);
  void clear();
  void prepareItem(const std::shared_ptr<vx::View>& item, std::int64_t index);
  void applyScrollViewEdges(const vx::EdgeInsets& insets);
  std::shared_ptr<vx::View> itemOrNull(std::int64_t index) const;
  std::shared_ptr<vx::View> arrangedViewAt(std::int64_t index) const;
  static void forTargetViews(const std::shared_ptr<vx::View>& item,
                             const std::function<void(vx::View& target)>& action);

  std::weak_ptr<VXPageMenuViewDelegate> delegate_;
  std::weak_ptr<VXPageMenuViewDataSource> dataSource_;
  unsigned style_ = 0;
  bool keepState_ = false;
  double itemSpacing_ = 0;
  vx::EdgeInsets contentInset_;
  vx::EdgeInsets marginInset_;
  vx::EdgeInsets paddingInset_;
  std::vector<double> itemWidths_;
  std::shared_ptr<VXPageMenuProgressStyle> progressStyle_;
  std::shared_ptr<VXPageMenuBottomLineStyle> bottomLineStyle_;
  vx::Font textFont_ = vx::Font::systemFont(15);
  std::optional<vx::Font> normalTextFont_;
  std::optional<vx::Font> selectTextFont_;
  vx::Color normalTextColor_ = vx::Color::darkGray();
  vx::Color selectedTextColor_ = vx::Color::red();
  vx::Value titles_;

  std::int64_t itemsCount_ = 0;
  std::vector<std::shared_ptr<vx::View>> menuItemViews_;
  std::int64_t currentIndex_ = 0;
  std::int64_t nextIndex_ = 0;
  double scrollRate_ = 0;
  std::shared_ptr<VXPageMenuRowScrollView> scrollView_;
  std::shared_ptr<VXPageMenuRowView> stackView_;
  std::shared_ptr<VXPageMenuProgressView> progressView_;
  std::shared_ptr<vx::View> bottomLineView_;
  // The row scroller's four edge constraints (top, leading, bottom, trailing).
  std::vector<vx::LayoutConstraintRef> scrollViewEdges_;
  // Set while the menu's own layout runs, so settling does not ask for it
  // again.
  bool inOwnLayout_ = false;
};
