#pragma once
// Pictures given by address, shown full screen on black, one per
// horizontal page, each loaded only when its page is shown. A single tap
// closes the browser; an optional badge in the lower right corner shows the
// page number.
//
// Screens present it modally, or embed its view as a child.
//
// Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "VXPhotoBrowser/VXZoomingPhotoView.h"
#include "vx/ui/Label.h"
#include "vx/ui/ScrollView.h"
#include "vx/ui/View.h"
#include "vx/ui/ViewController.h"

// The page badge: a frosted plate with the page number.
class VXPhotoIndexIndicatorView : public vx::View {
  VX_DECLARE_CLASS(VXPhotoIndexIndicatorView, vx::View)

 public:
  explicit VXPhotoIndexIndicatorView(const vx::Rect& frame = {});
  const std::shared_ptr<vx::View>& blurView() const { return blurView_; }
  const std::shared_ptr<vx::Label>& label() const { return label_; }
  void layoutSubviews() override;

 private:
  std::shared_ptr<vx::View> blurView_;
  std::shared_ptr<vx::Label> label_;
};

class VXPhotoBrowserViewController : public vx::ViewController,
                                     public vx::ScrollViewDelegate,
                                     public VXZoomingPhotoViewDelegate {
  VX_DECLARE_CLASS(VXPhotoBrowserViewController, vx::ViewController)

 public:
  // Null for an empty list. An index outside the pictures starts on the
  // first one.
  static std::shared_ptr<VXPhotoBrowserViewController> initWithURLs(std::vector<std::string> urls,
                                                                    std::int64_t dispalyIndex);
  // The addresses as texts; "path@key" for an encrypted picture.
  static std::shared_ptr<VXPhotoBrowserViewController> initWithstrURLs(std::vector<std::string> strUrls,
                                                                       std::int64_t dispalyIndex);

  const std::optional<std::vector<std::string>>& urlArray() const { return urlArray_; }
  const std::optional<std::vector<std::string>>& strUrlArray() const { return strUrlArray_; }
  const std::vector<std::shared_ptr<VXZoomingPhotoView>>& photoArray() const { return photoArray_; }
  std::int64_t displayPhotoIndex() const { return displayPhotoIndex_; }
  std::int64_t lastPhotoIndex() const { return lastPhotoIndex_; }
  std::size_t photoCount() const;
  // Given to the page scroll view and every page when they are made.
  bool photoBounces() const { return photoBounces_; }
  void setPhotoBounces(bool bounces) { photoBounces_ = bounces; }
  bool showIndexIndicator() const { return showIndexIndicator_; }
  void setShowIndexIndicator(bool show);

  const std::shared_ptr<vx::ScrollView>& pageScrollView();
  const std::shared_ptr<VXPhotoIndexIndicatorView>& idxIndicator();

  // Shows the page at the index and loads its picture.
  void scrollViewPageToIndex(std::int64_t index, bool animated);

  // ---- View controller
  void viewDidLoad() override;
  bool prefersStatusBarHidden() const override { return true; }
  bool shouldAutorotate() const override { return false; }
  unsigned supportedInterfaceOrientations() const override { return vx::kOrientationMaskPortrait; }

  // ---- Page scroll view and pages
  void scrollViewDidEndDecelerating(vx::ScrollView& scrollView) override;
  void photoDidTapped(VXZoomingPhotoView& photoView) override;

  VXPhotoBrowserViewController(std::optional<std::vector<std::string>> urls,
                               std::optional<std::vector<std::string>> strUrls, std::int64_t index);

 private:
  std::int64_t currentPage();
  void updateIndicatorWithDisplayIndex(std::int64_t index);

  std::optional<std::vector<std::string>> urlArray_;
  std::optional<std::vector<std::string>> strUrlArray_;
  std::vector<std::shared_ptr<VXZoomingPhotoView>> photoArray_;
  std::int64_t displayPhotoIndex_ = 0;
  std::int64_t lastPhotoIndex_ = -1;
  bool photoBounces_ = false;
  bool showIndexIndicator_ = false;
  std::shared_ptr<vx::ScrollView> pageScrollView_;
  std::shared_ptr<VXPhotoIndexIndicatorView> idxIndicator_;
};
