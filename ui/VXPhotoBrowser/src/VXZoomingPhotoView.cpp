#include "VXPhotoBrowser/VXZoomingPhotoView.h"

#include <algorithm>
#include <vector>

#include "VXEncryptImage_iOS/VXWebImageViewHelpers.h"
#include "VXFoundationKit_iOS/VXLocalizedBundleManager.h"
#include "VXUIKit/VXViewGeometry.h"
#include "vx/ui/Screen.h"

namespace {

constexpr double kSpinnerSide = 40;
constexpr double kCaptionBelowSpinner = 40;
constexpr double kCaptionFontSize = 11;
// One picture pixel covers at most this many device pixels per side.
constexpr double kMaxDevicePixelsPerPicturePixel = 4;

// Splits "path@key" into its two parts; none unless there is exactly one "@".
std::optional<std::pair<std::string, std::string>> pathAndKey(const std::string& text) {
  const auto at = text.find('@');
  if (at == std::string::npos || text.find('@', at + 1) != std::string::npos) return std::nullopt;
  return std::make_pair(text.substr(0, at), text.substr(at + 1));
}

}  // namespace

VXZoomingPhotoView::VXZoomingPhotoView(const vx::Rect& frame) : vx::View(frame) {}

std::shared_ptr<VXZoomingPhotoView> VXZoomingPhotoView::initWithFrame(const vx::Rect& frame) {
  auto view = std::make_shared<VXZoomingPhotoView>(frame);
  view->setUp();
  return view;
}

void VXZoomingPhotoView::setUp() {
  addSubview(zoomScrollView());
  zoomScrollView_->addSubview(imageView());
}

const std::shared_ptr<vx::ScrollView>& VXZoomingPhotoView::zoomScrollView() {
  if (!zoomScrollView_) {
    zoomScrollView_ = std::make_shared<vx::ScrollView>(bounds());
    zoomScrollView_->setShowsHorizontalScrollIndicator(false);
    zoomScrollView_->setShowsVerticalScrollIndicator(false);
    zoomScrollView_->setBounces(bounces_);
    zoomScrollView_->setContentInsetAdjustmentBehavior(vx::ContentInsetAdjustmentBehavior::never);
    zoomScrollView_->setDelegate(std::static_pointer_cast<VXZoomingPhotoView>(shared()));
    std::weak_ptr<VXZoomingPhotoView> weakSelf = std::static_pointer_cast<VXZoomingPhotoView>(shared());
    singleTap_ = std::make_shared<vx::TapGestureRecognizer>([weakSelf](vx::GestureRecognizer&) {
      if (auto self = weakSelf.lock()) self->singleTapAction();
    });
    // The image view's double tap must get its chance first.
    (void)imageView();
    singleTap_->requireGestureRecognizerToFail(doubleTap_);
    zoomScrollView_->addGestureRecognizer(singleTap_);
  }
  return zoomScrollView_;
}

const std::shared_ptr<vx::ImageView>& VXZoomingPhotoView::imageView() {
  if (!imageView_) {
    imageView_ = std::make_shared<vx::ImageView>(vx::Rect{});
    imageView_->setUserInteractionEnabled(true);
    std::weak_ptr<VXZoomingPhotoView> weakSelf = std::static_pointer_cast<VXZoomingPhotoView>(shared());
    doubleTap_ = std::make_shared<vx::TapGestureRecognizer>([weakSelf](vx::GestureRecognizer& recognizer) {
      if (auto self = weakSelf.lock()) self->doubleTapAction(recognizer);
    });
    doubleTap_->setNumberOfTapsRequired(2);
    imageView_->addGestureRecognizer(doubleTap_);
  }
  return imageView_;
}

const std::shared_ptr<vx::ActivityIndicatorView>& VXZoomingPhotoView::indicatorView() {
  if (!indicatorView_) {
    indicatorView_ = std::make_shared<vx::ActivityIndicatorView>(vx::ActivityIndicatorStyle::whiteLarge);
    indicatorView_->setHidesWhenStopped(true);
    setVx_size(*indicatorView_, {kSpinnerSide, kSpinnerSide});
    indicatorView_->setCenter({bounds().width() / 2, bounds().height() / 2});
    indicatorView_->startAnimating();
  }
  return indicatorView_;
}

const std::shared_ptr<vx::Label>& VXZoomingPhotoView::indicatorLabel() {
  if (!indicatorLabel_) {
    indicatorLabel_ = std::make_shared<vx::Label>();
    indicatorLabel_->setBackgroundColor(vx::Color::clear());
    indicatorLabel_->setFont(vx::Font::systemFont(kCaptionFontSize));
    indicatorLabel_->setTextColor(vx::Color::white());
    indicatorLabel_->setText(vx_localized("Loading"));
    indicatorLabel_->sizeToFit();
    setVx_centerX(*indicatorLabel_, bounds().width() / 2);
    setVx_centerY(*indicatorLabel_, vx_centerY(*indicatorView()) + kCaptionBelowSpinner);
  }
  return indicatorLabel_;
}

void VXZoomingPhotoView::setBounces(bool bounces) {
  bounces_ = bounces;
  if (zoomScrollView_) zoomScrollView_->setBounces(bounces);
}

void VXZoomingPhotoView::showLoadingState() {
  loading_ = true;
  indicatorView()->startAnimating();
  indicatorLabel()->setHidden(false);
  addSubview(indicatorView_);
  addSubview(indicatorLabel_);
}

void VXZoomingPhotoView::loadPhotoToShow() {
  // A load under way reports back once; asking again would only restart it.
  if (imageDownloaded_ || loading_) return;
  std::weak_ptr<VXZoomingPhotoView> weakSelf = std::static_pointer_cast<VXZoomingPhotoView>(shared());
  VXWebImageCompletionBlock completed = [weakSelf](vx::ImageRef image, const std::string&, VXWebImageFromType,
                                                   VXWebImageStage stage, const std::optional<vx::Error>&) {
    // A superseded load is no answer for this page.
    if (stage == VXWebImageStageCancelled) return;
    if (auto self = weakSelf.lock()) self->pictureDidLoad(image);
  };
  if (url_) {
    showLoadingState();
    vx_setImageWithURL(imageView_, *url_, completed);
  } else if (strUrl_) {
    if (auto parts = pathAndKey(*strUrl_)) {
      showLoadingState();
      vx_setAESImageWithPath(imageView_, parts->first, parts->second, completed);
    } else {
      showLoadingState();
      vx_setImageWithURL(imageView_, *strUrl_, completed);
    }
  }
}

void VXZoomingPhotoView::pictureDidLoad(const vx::ImageRef& picture) {
  loading_ = false;
  indicatorView()->stopAnimating();
  indicatorLabel()->setHidden(true);
  const vx::Size size = picture ? picture->size() : vx::Size{};
  // A failed load (or a picture without area) gives nothing to fit: the
  // page stays empty and the next showing of it tries again.
  if (size.width <= 0 || size.height <= 0) return;
  imageDownloaded_ = true;

  auto& zoom = *zoomScrollView_;
  minScale_ = std::min(vx_width(zoom) / size.width, vx_height(zoom) / size.height);
  maxScale_ = kMaxDevicePixelsPerPicturePixel / vx::Screen::main()->scale();
  zoom.setZoomScale(1);
  imageView_->setTransform(vx::AffineTransform::identity());
  zoom.setContentSize(size);
  imageView_->setFrame({{0, 0}, size});
  imageView_->setImage(picture);
  zoom.setMaximumZoomScale(maxScale_);
  zoom.setMinimumZoomScale(minScale_);
  zoom.setZoomScale(minScale_);
  imageView_->setCenter({vx_width(zoom) / 2, vx_height(zoom) / 2});
}

void VXZoomingPhotoView::resizeWithAnimated(bool animated) {
  if (zoomScrollView_) zoomScrollView_->setZoomScale(minScale_, animated);
}

std::shared_ptr<vx::View> VXZoomingPhotoView::viewForZoomingInScrollView(vx::ScrollView&) { return imageView_; }

void VXZoomingPhotoView::scrollViewDidZoom(vx::ScrollView&) { checkImageLayout(); }

void VXZoomingPhotoView::checkImageLayout() {
  if (!zoomScrollView_ || !imageView_) return;
  auto& zoom = *zoomScrollView_;
  auto& image = *imageView_;
  if (vx_width(image) < vx_width(zoom)) {
    setVx_centerX(image, vx_width(zoom) / 2);
  } else {
    setVx_left(image, 0);
  }
  if (vx_height(image) < vx_height(zoom)) {
    setVx_centerY(image, vx_height(zoom) / 2);
  } else {
    setVx_top(image, 0);
  }
}

void VXZoomingPhotoView::doubleTapAction(vx::GestureRecognizer& recognizer) {
  auto& zoom = *zoomScrollView_;
  if (zoom.zoomScale() != maxScale_) {
    const vx::Point at = recognizer.locationInView(imageView_.get());
    const double width = vx_width(zoom) / maxScale_;
    const double height = vx_height(zoom) / maxScale_;
    zoomToRect({at.x - width / 2, at.y - height / 2, width, height});
  } else {
    zoom.setZoomScale(minScale_, true);
  }
}

void VXZoomingPhotoView::zoomToRect(const vx::Rect& rect) {
  auto& zoom = *zoomScrollView_;
  if (rect.width() <= 0 || rect.height() <= 0) return;
  zoom.setZoomScale(std::min(vx_width(zoom) / rect.width(), vx_height(zoom) / rect.height()), true);
  // Bring the middle of the rectangle (picture coordinates) to the middle
  // of the scroller, within the content.
  const double scale = zoom.zoomScale();
  const vx::Rect frame = imageView_->frame();
  double x = frame.minX() + rect.midX() * scale - vx_width(zoom) / 2;
  double y = frame.minY() + rect.midY() * scale - vx_height(zoom) / 2;
  x = std::clamp(x, 0.0, std::max(0.0, zoom.contentSize().width - vx_width(zoom)));
  y = std::clamp(y, 0.0, std::max(0.0, zoom.contentSize().height - vx_height(zoom)));
  zoom.setContentOffset({x, y}, true);
}

void VXZoomingPhotoView::singleTapAction() {
  if (auto d = delegate()) d->photoDidTapped(*this);
}
