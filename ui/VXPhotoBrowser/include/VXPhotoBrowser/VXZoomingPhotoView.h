#pragma once
// One page of the photo browser: a picture loaded by address only when the
// page is shown, a spinner with a "Loading" caption meanwhile, the picture
// fitted into the page, pinch-zoom and pan, a double tap on the picture
// zooming in or out, and a single tap reported to the delegate.
//
// The address is a URL, or a text: a URL, or for a picture stored
// encrypted in the cloud its path and decryption key joined by "@".
//
// Main thread only; the loader reports back on the main thread.

#include <memory>
#include <optional>
#include <string>

#include "vx/ui/ActivityIndicatorView.h"
#include "vx/ui/Image.h"
#include "vx/ui/ImageView.h"
#include "vx/ui/Label.h"
#include "vx/ui/ScrollView.h"
#include "vx/ui/TapGestureRecognizer.h"
#include "vx/ui/View.h"

class VXZoomingPhotoView;

class VXZoomingPhotoViewDelegate {
 public:
  virtual ~VXZoomingPhotoViewDelegate() = default;
  virtual void photoDidTapped(VXZoomingPhotoView& photoView) { (void)photoView; }
};

class VXZoomingPhotoView : public vx::View, public vx::ScrollViewDelegate {
  VX_DECLARE_CLASS(VXZoomingPhotoView, vx::View)

 public:
  // Adds the zoom scroll view and, inside it, the image view.
  static std::shared_ptr<VXZoomingPhotoView> initWithFrame(const vx::Rect& frame);

  std::shared_ptr<VXZoomingPhotoViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<VXZoomingPhotoViewDelegate> delegate) { delegate_ = std::move(delegate); }
  // Used when set.
  const std::optional<std::string>& url() const { return url_; }
  void setUrl(std::optional<std::string> url) { url_ = std::move(url); }
  // Used when url is not set.
  const std::optional<std::string>& strUrl() const { return strUrl_; }
  void setStrUrl(std::optional<std::string> strUrl) { strUrl_ = std::move(strUrl); }
  bool bounces() const { return bounces_; }
  void setBounces(bool bounces);

  const std::shared_ptr<vx::ScrollView>& zoomScrollView();
  const std::shared_ptr<vx::ImageView>& imageView();
  const std::shared_ptr<vx::ActivityIndicatorView>& indicatorView();
  const std::shared_ptr<vx::Label>& indicatorLabel();
  double minScale() const { return minScale_; }
  double maxScale() const { return maxScale_; }
  // Set once a picture has been shown; it is never loaded again.
  bool imageDownloaded() const { return imageDownloaded_; }
  const std::shared_ptr<vx::TapGestureRecognizer>& singleTap() const { return singleTap_; }
  const std::shared_ptr<vx::TapGestureRecognizer>& doubleTap() const { return doubleTap_; }

  // Starts loading the picture, unless it was shown already.
  void loadPhotoToShow();
  // Back to the fit scale.
  void resizeWithAnimated(bool animated);

  // ---- Zoom scroll view delegate
  std::shared_ptr<vx::View> viewForZoomingInScrollView(vx::ScrollView& scrollView) override;
  void scrollViewDidZoom(vx::ScrollView& scrollView) override;

  explicit VXZoomingPhotoView(const vx::Rect& frame);

 private:
  void setUp();
  void showLoadingState();
  void pictureDidLoad(const vx::ImageRef& picture);
  void checkImageLayout();
  void doubleTapAction(vx::GestureRecognizer& recognizer);
  void singleTapAction();
  void zoomToRect(const vx::Rect& rect);

  std::weak_ptr<VXZoomingPhotoViewDelegate> delegate_;
  std::optional<std::string> url_;
  std::optional<std::string> strUrl_;
  bool bounces_ = true;
  std::shared_ptr<vx::ScrollView> zoomScrollView_;
  std::shared_ptr<vx::ImageView> imageView_;
  std::shared_ptr<vx::ActivityIndicatorView> indicatorView_;
  std::shared_ptr<vx::Label> indicatorLabel_;
  double minScale_ = 1;
  double maxScale_ = 1;
  bool imageDownloaded_ = false;
  bool loading_ = false;
  std::shared_ptr<vx::TapGestureRecognizer> singleTap_;
  std::shared_ptr<vx::TapGestureRecognizer> doubleTap_;
};
