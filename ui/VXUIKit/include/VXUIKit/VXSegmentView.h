#pragma once
// The tab strip above paged content: a horizontally scrolling collection
// view with one VXSegmentCell per segment and a moving underline
// (VXSegmentIndicatorView). A segment shows a title, an image, or an image
// above a title. The caller sets the settings, hands over titles or image
// names, may hand over the page view (a paging scroll view whose page i
// shows segment i) so that the strip follows the user's drags of it, and
// hears taps through its delegate.
//
// Every reload and every layout pass rebuilds one VXSegmentCellModel per
// segment from the settings; selections and drags then update the models
// and re-render the affected cells. Lengths of -1 mean automatic. Apart
// from the setters noted below, setting a value only stores it: it takes
// effect at the next reload, which every layout pass performs.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "VXUIKit/VXSegmentCellModel.h"
#include "VXUIKit/VXSegmentIndicatorView.h"
#include "vx/ui/CollectionView.h"
#include "vx/ui/Color.h"
#include "vx/ui/Font.h"
#include "vx/ui/View.h"

namespace vx {
class Bundle;
class ImageView;
class ScrollView;
}  // namespace vx

class VXSegmentView;
class VXSegmentCell;

class VXSegmentViewDelegate {
 public:
  virtual ~VXSegmentViewDelegate() = default;
  // The user tapped segment `index` (also when it was selected already).
  virtual void segmentedControl(VXSegmentView& segmentView, std::int64_t index) {
    (void)segmentView, (void)index;
  }
};

// What a segment shows.
enum VXSegmentType : std::uint64_t {
  VXSegmentTypeTitle = 0,
  VXSegmentTypeImage = 1,
  VXSegmentTypeImageAboveTitle = 2,  // any other value counts the same
};

class VXSegmentView : public vx::View,
                      public vx::CollectionViewDataSource,
                      public vx::CollectionViewDelegateFlowLayout {
  VX_DECLARE_CLASS(VXSegmentView, vx::View)

 public:
  static constexpr double kAutomatic = -1;
  static constexpr const char* kCellIdentifier = "VXSegmentCellIdentifer";

  // The control, hooked to its strip. Use these (or make_shared): the strip
  // reaches the control through its shared ownership.
  static std::shared_ptr<VXSegmentView> create(const vx::Rect& frame = vx::Rect::zero());
  VXSegmentView();
  explicit VXSegmentView(const vx::Rect& frame);
  ~VXSegmentView() override;

  // ---- Content
  const std::optional<std::vector<std::string>>& titles() const { return titles_; }
  // An empty list does nothing; titles equal to the current ones (joined
  // without separator) do nothing while the control is in a superview;
  // otherwise they are stored and the control reloads.
  void setTitles(std::vector<std::string> titles);
  const std::optional<std::vector<std::string>>& imageNames() const { return imageNames_; }
  // An empty list does nothing; otherwise stored and reloaded.
  void setImageNames(std::vector<std::string> imageNames);
  // Count for the number of segments and mark image segments; nothing loads
  // them.
  const std::optional<std::vector<std::string>>& imageUrls() const { return imageUrls_; }
  void setImageUrls(std::optional<std::vector<std::string>> urls) { imageUrls_ = std::move(urls); }
  std::uint64_t segmentType() const { return segmentType_; }
  void setSegmentType(std::uint64_t type) { segmentType_ = type; }
  // Absent: the application's main bundle.
  const std::shared_ptr<vx::Bundle>& imageBundle() const { return imageBundle_; }
  void setImageBundle(std::shared_ptr<vx::Bundle> bundle) { imageBundle_ = std::move(bundle); }
  vx::Size imageSize() const { return imageSize_; }
  void setImageSize(vx::Size size) { imageSize_ = size; }
  double imageTitleSpacing() const { return imageTitleSpacing_; }
  void setImageTitleSpacing(double spacing) { imageTitleSpacing_ = spacing; }
  std::int64_t imageRenderMode() const { return imageRenderMode_; }
  void setImageRenderMode(std::int64_t mode) { imageRenderMode_ = mode; }
  // Kept for callers that load remote images themselves; the control never
  // calls it.
  using ImageLoadBlock = std::function<void(vx::ImageView& imageView, const std::string& url)>;
  const ImageLoadBlock& imageLoadBlock() const { return imageLoadBlock_; }
  void setImageLoadBlock(ImageLoadBlock block) { imageLoadBlock_ = std::move(block); }

  // ---- Sizes and spacing
  double itemWidth() const { return itemWidth_; }
  void setItemWidth(double width) { itemWidth_ = width; }
  double itemWidthIncrement() const { return itemWidthIncrement_; }
  void setItemWidthIncrement(double increment) { itemWidthIncrement_ = increment; }
  double itemSpacing() const { return itemSpacing_; }
  void setItemSpacing(double spacing) { itemSpacing_ = spacing; }
  bool averageCellSpacingEnabled() const { return averageCellSpacingEnabled_; }
  void setAverageCellSpacingEnabled(bool value) { averageCellSpacingEnabled_ = value; }
  // -1: the same as the gap between segments.
  double contentEdgeInsetLeft() const { return contentEdgeInsetLeft_; }
  void setContentEdgeInsetLeft(double inset) { contentEdgeInsetLeft_ = inset; }
  double contentEdgeInsetRight() const { return contentEdgeInsetRight_; }
  void setContentEdgeInsetRight(double inset) { contentEdgeInsetRight_ = inset; }
  // 0 left, 1 centre, anything else right (when the segments do not fill).
  std::uint64_t contentAlignment() const { return contentAlignment_; }
  void setContentAlignment(std::uint64_t alignment) { contentAlignment_ = alignment; }

  // ---- Selection
  std::int64_t defaultSelectedIndex() const { return defaultSelectedIndex_; }
  // Also sets selectedIndex.
  void setDefaultSelectedIndex(std::int64_t index);
  std::int64_t selectedIndex() const { return selectedIndex_; }
  // Takes effect at the next rebuild.
  void setSelectedIndex(std::int64_t index) { selectedIndex_ = index; }

  // ---- Titles
  const vx::Font& titleFont() const { return titleFont_; }
  void setTitleFont(const vx::Font& font) { titleFont_ = font; }
  const std::optional<vx::Color>& titleColor() const { return titleColor_; }
  void setTitleColor(std::optional<vx::Color> color) { titleColor_ = std::move(color); }
  // With the zoom on its size sets the zoom; absent means no zoom.
  const std::optional<vx::Font>& titleSelectedFont() const { return titleSelectedFont_; }
  void setTitleSelectedFont(std::optional<vx::Font> font) { titleSelectedFont_ = std::move(font); }
  const std::optional<vx::Color>& titleSelectedColor() const { return titleSelectedColor_; }
  void setTitleSelectedColor(std::optional<vx::Color> color) { titleSelectedColor_ = std::move(color); }
  bool titleLabelZoomEnabled() const { return titleLabelZoomEnabled_; }
  void setTitleLabelZoomEnabled(bool value) { titleLabelZoomEnabled_ = value; }
  bool titleLabelZoomScrollGradientEnabled() const { return titleLabelZoomScrollGradientEnabled_; }
  void setTitleLabelZoomScrollGradientEnabled(bool value) { titleLabelZoomScrollGradientEnabled_ = value; }
  bool titleColorGradientEnabled() const { return titleColorGradientEnabled_; }
  void setTitleColorGradientEnabled(bool value) { titleColorGradientEnabled_ = value; }
  bool titleLabelStrokeWidthEnabled() const { return titleLabelStrokeWidthEnabled_; }
  void setTitleLabelStrokeWidthEnabled(bool value) { titleLabelStrokeWidthEnabled_ = value; }
  double titleLabelSelectedStrokeWidth() const { return titleLabelSelectedStrokeWidth_; }
  void setTitleLabelSelectedStrokeWidth(double width) { titleLabelSelectedStrokeWidth_ = width; }
  bool titleLabelMaskEnabled() const { return titleLabelMaskEnabled_; }
  void setTitleLabelMaskEnabled(bool value) { titleLabelMaskEnabled_ = value; }

  // ---- Cells
  bool selectedAnimationEnabled() const { return selectedAnimationEnabled_; }
  void setSelectedAnimationEnabled(bool value) { selectedAnimationEnabled_ = value; }
  double selectedAnimationDuration() const { return selectedAnimationDuration_; }
  void setSelectedAnimationDuration(double seconds) { selectedAnimationDuration_ = seconds; }
  const std::optional<vx::Color>& cellBackgroundSelectedColor() const { return cellBackgroundSelectedColor_; }
  void setCellBackgroundSelectedColor(std::optional<vx::Color> c) { cellBackgroundSelectedColor_ = std::move(c); }
  const std::optional<vx::Color>& cellBackgroundUnselectedColor() const { return cellBackgroundUnselectedColor_; }
  void setCellBackgroundUnselectedColor(std::optional<vx::Color> c) { cellBackgroundUnselectedColor_ = std::move(c); }
  double cellLayerRadius() const { return cellLayerRadius_; }
  void setCellLayerRadius(double radius) { cellLayerRadius_ = radius; }
  bool itemWidthZoomScrollGradientEnabled() const { return itemWidthZoomScrollGradientEnabled_; }
  void setItemWidthZoomScrollGradientEnabled(bool value) { itemWidthZoomScrollGradientEnabled_ = value; }
  bool cellBackgroundColorGradientEnabled() const { return cellBackgroundColorGradientEnabled_; }
  void setCellBackgroundColorGradientEnabled(bool value) { cellBackgroundColorGradientEnabled_ = value; }
  bool separatorLineShowEnabled() const { return separatorLineShowEnabled_; }
  void setSeparatorLineShowEnabled(bool value) { separatorLineShowEnabled_ = value; }
  const std::optional<vx::Color>& separatorLineColor() const { return separatorLineColor_; }
  void setSeparatorLineColor(std::optional<vx::Color> color) { separatorLineColor_ = std::move(color); }
  vx::Size separatorLineSize() const { return separatorLineSize_; }
  void setSeparatorLineSize(vx::Size size) { separatorLineSize_ = size; }

  // ---- Indicator
  // 0 shows the underline, anything else hides it.
  std::uint64_t indicatorStyle() const { return indicatorStyle_; }
  void setIndicatorStyle(std::uint64_t style) { indicatorStyle_ = style; }
  // Absent leaves the underline without colour.
  const std::optional<vx::Color>& indicatorColor() const { return indicatorColor_; }
  void setIndicatorColor(std::optional<vx::Color> color) { indicatorColor_ = std::move(color); }
  double indicatorWidth() const { return indicatorWidth_; }
  void setIndicatorWidth(double width) { indicatorWidth_ = width; }
  double indicatorVerticalOffset() const { return indicatorVerticalOffset_; }
  // Passed on to the indicator at once.
  void setIndicatorVerticalOffset(double offset);
  // Stored for callers; the indicator keeps its own height and position.
  double indicatorLineViewHeight() const { return indicatorLineViewHeight_; }
  void setIndicatorLineViewHeight(double height) { indicatorLineViewHeight_ = height; }
  std::uint64_t indicatorPosition() const { return indicatorPosition_; }
  void setIndicatorPosition(std::uint64_t position) { indicatorPosition_ = position; }

  // ---- Page view and delegate
  const std::shared_ptr<vx::ScrollView>& contentScrollView() const { return contentScrollView_; }
  // Stops following the previous page view, holds the new one, switches
  // off its scroll-to-top and follows its drags.
  void setContentScrollView(std::shared_ptr<vx::ScrollView> scrollView);
  std::shared_ptr<VXSegmentViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<VXSegmentViewDelegate> delegate) { delegate_ = std::move(delegate); }

  // ---- Operations
  void reloadData();
  // By code (type 0), as a tap (3), following the page view (2).
  void selectAtIndex(std::int64_t index);
  void clickSelectItemAtIndex(std::int64_t index);
  void scrollSelectItemAtIndex(std::int64_t index);
  void selectCellAtIndex(std::int64_t index, std::uint64_t selectedType);
  void showRedPointAtIndex(std::int64_t index);
  void hideRedPointAtIndex(std::int64_t index);
  void showRedPointAtIndexs(const std::vector<std::int64_t>& indexes);

  // ---- Page-view linkage
  void contentOffsetOfContentScrollViewDidChanged(vx::Point offset);
  void contentOffsetForIndicatorViewDidChange(vx::Point offset);
  void refreshLeftCellModel(VXSegmentCellModel& left, VXSegmentCellModel& right, double ratio);

  // ---- State
  const std::vector<VXSegmentCellModelRef>& dataSource() const { return dataSource_; }
  double innerCellSpacing() const { return innerCellSpacing_; }
  double titleLabelZoomScale() const { return titleLabelZoomScale_; }
  double totalWidth() const { return totalWidth_; }
  std::int64_t scrollingTargetIndex() const { return scrollingTargetIndex_; }
  vx::Point lastContentViewContentOffset() const { return lastContentViewContentOffset_; }
  const std::vector<std::int64_t>& redPoints() const { return redPoints_; }
  const std::shared_ptr<vx::CollectionView>& collectionView() const { return collectionView_; }
  const std::shared_ptr<VXSegmentIndicatorView>& indicatorView() const { return indicatorView_; }
  // Frame of segment i in the strip's content (Algorithms of the layout).
  vx::Rect getTargetCellFrame(std::int64_t index) const;
  double getCellWidthWithIndex(std::int64_t index) const;
  double getContentEdgeInsetLeft() const;
  double getContentEdgeInsetRight() const;
  // The visible cell of segment i, or null.
  std::shared_ptr<VXSegmentCell> cellAtIndex(std::int64_t index) const;

  // ---- View
  void layoutSubviews() override;

  // ---- The strip's questions
  int numberOfItemsInSection(vx::CollectionView& collectionView, int section) override;
  std::shared_ptr<vx::CollectionViewCell> cellForItemAtIndexPath(vx::CollectionView& collectionView,
                                                                 const vx::IndexPath& indexPath) override;
  void willDisplayCell(vx::CollectionView& collectionView, vx::CollectionViewCell& cell,
                       const vx::IndexPath& indexPath) override;
  void didSelectItemAtIndexPath(vx::CollectionView& collectionView, const vx::IndexPath& indexPath) override;
  std::optional<vx::Size> sizeForItemAtIndexPath(vx::CollectionView& collectionView,
                                                 vx::CollectionViewFlowLayout& layout,
                                                 const vx::IndexPath& indexPath) override;
  std::optional<vx::EdgeInsets> insetForSectionAtIndex(vx::CollectionView& collectionView,
                                                       vx::CollectionViewFlowLayout& layout, int section) override;
  std::optional<double> minimumLineSpacingForSectionAtIndex(vx::CollectionView& collectionView,
                                                            vx::CollectionViewFlowLayout& layout,
                                                            int section) override;
  std::optional<double> minimumInteritemSpacingForSectionAtIndex(vx::CollectionView& collectionView,
                                                                 vx::CollectionViewFlowLayout& layout,
                                                                 int section) override;

 private:
  class PageViewListener;

  void setUp();
  void hookStrip();
  void reloadDataSource();
  void applyTitlePropertisWithCellModel(VXSegmentCellModel& model) const;
  void refreshSelectedCellModel(VXSegmentCellModel& selected, VXSegmentCellModel& unselected) const;
  double averageSpacing() const;
  double computeTotalWidth() const;
  void renderCell(std::int64_t index);
  bool validIndex(std::int64_t index) const;
  void stopFollowingPageView();
  void pageViewDidScroll(vx::ScrollView& scrollView);

  // Settings
  std::optional<std::vector<std::string>> titles_;
  std::optional<std::vector<std::string>> imageNames_;
  std::optional<std::vector<std::string>> imageUrls_;
  std::uint64_t segmentType_ = VXSegmentTypeTitle;
  std::shared_ptr<vx::Bundle> imageBundle_;
  vx::Size imageSize_{20, 20};
  double imageTitleSpacing_ = 0;
  std::int64_t imageRenderMode_ = 2;
  ImageLoadBlock imageLoadBlock_;
  double itemWidth_ = kAutomatic;
  double itemWidthIncrement_ = 10;
  double itemSpacing_ = 20;
  bool averageCellSpacingEnabled_ = false;
  double contentEdgeInsetLeft_ = 0;
  double contentEdgeInsetRight_ = 0;
  std::uint64_t contentAlignment_ = 0;
  std::int64_t defaultSelectedIndex_ = 0;
  std::int64_t selectedIndex_ = 0;
  vx::Font titleFont_ = vx::Font::systemFont(15);
  std::optional<vx::Color> titleColor_ = vx::Color::black();
  std::optional<vx::Font> titleSelectedFont_;
  std::optional<vx::Color> titleSelectedColor_ = vx::Color::red();
  bool titleLabelZoomEnabled_ = true;
  bool titleLabelZoomScrollGradientEnabled_ = true;
  bool titleColorGradientEnabled_ = true;
  bool titleLabelStrokeWidthEnabled_ = false;
  double titleLabelSelectedStrokeWidth_ = -3;
  bool titleLabelMaskEnabled_ = false;
  bool selectedAnimationEnabled_ = true;
  double selectedAnimationDuration_ = 0.25;
  std::optional<vx::Color> cellBackgroundSelectedColor_ = vx::Color::clear();
  std::optional<vx::Color> cellBackgroundUnselectedColor_ = vx::Color::clear();
  double cellLayerRadius_ = 0;
  bool itemWidthZoomScrollGradientEnabled_ = false;
  bool cellBackgroundColorGradientEnabled_ = false;
  bool separatorLineShowEnabled_ = false;
  std::optional<vx::Color> separatorLineColor_;
  vx::Size separatorLineSize_;
  std::uint64_t indicatorStyle_ = 0;
  std::optional<vx::Color> indicatorColor_;
  double indicatorWidth_ = kAutomatic;
  double indicatorVerticalOffset_ = 0;
  double indicatorLineViewHeight_ = 0;
  std::uint64_t indicatorPosition_ = 1;
  std::shared_ptr<vx::ScrollView> contentScrollView_;
  std::weak_ptr<VXSegmentViewDelegate> delegate_;

  // State
  std::vector<VXSegmentCellModelRef> dataSource_;
  double innerCellSpacing_ = 0;
  double titleLabelZoomScale_ = 0;
  double totalWidth_ = 0;
  std::int64_t scrollingTargetIndex_ = -1;
  vx::Point lastContentViewContentOffset_;
  std::vector<std::int64_t> redPoints_;
  std::shared_ptr<vx::CollectionView> collectionView_;
  std::shared_ptr<VXSegmentIndicatorView> indicatorView_;
  std::shared_ptr<PageViewListener> pageViewListener_;
  bool stripHooked_ = false;
};
