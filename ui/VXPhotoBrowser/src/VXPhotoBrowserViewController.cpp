#include "VXPhotoBrowser/VXPhotoBrowserViewController.h"

#include <cmath>
#include <cstdio>

#include "VXUIKit/VXScreenMetrics.h"
#include "VXUIKit/VXViewGeometry.h"

namespace {

constexpr double kBadgeWidth = 50;
constexpr double kBadgeHeight = 20;
constexpr double kBadgeCornerRadius = 10;
constexpr double kBadgeMargin = 20;
constexpr double kBadgeFontSize = 14;

}  // namespace

// ---- Badge

VXPhotoIndexIndicatorView::VXPhotoIndexIndicatorView(const vx::Rect& frame) : vx::View(frame) {
  // The frosted plate: a light, nearly opaque fill in place of a live blur.
  blurView_ = std::make_shared<vx::View>(bounds());
  blurView_->setBackgroundColor(vx::Color::fromWhite(0.97, 0.9));
  addSubview(blurView_);
  label_ = std::make_shared<vx::Label>();
  label_->setFrame(bounds());
  label_->setFont(vx::Font::systemFont(kBadgeFontSize));
  label_->setTextColor(vx::Color::black());
  label_->setTextAlignment(vx::TextAlignment::center);
  addSubview(label_);
}

void VXPhotoIndexIndicatorView::layoutSubviews() {
  vx::View::layoutSubviews();
  blurView_->setFrame(bounds());
  label_->setFrame(bounds());
}

// ---- Browser

VXPhotoBrowserViewController::VXPhotoBrowserViewController(std::optional<std::vector<std::string>> urls,
                                                           std::optional<std::vector<std::string>> strUrls,
                                                           std::int64_t index)
    : urlArray_(std::move(urls)), strUrlArray_(std::move(strUrls)) {
  const std::size_t count = photoCount();
  // Read as unsigned, so negative indices land outside too.
  displayPhotoIndex_ = static_cast<std::uint64_t>(index) > count - 1 ? 0 : index;
  lastPhotoIndex_ = -1;
  photoBounces_ = false;
  setModalPresentationStyle(vx::ModalPresentationStyle::custom);
  setModalTransitionStyle(vx::ModalTransitionStyle::crossDissolve);
  setModalPresentationCapturesStatusBarAppearance(true);
}

std::shared_ptr<VXPhotoBrowserViewController> VXPhotoBrowserViewController::initWithURLs(
    std::vector<std::string> urls, std::int64_t dispalyIndex) {
  if (urls.empty()) return nullptr;
  return std::make_shared<VXPhotoBrowserViewController>(std::move(urls), std::nullopt, dispalyIndex);
}

std::shared_ptr<VXPhotoBrowserViewController> VXPhotoBrowserViewController::initWithstrURLs(
    std::vector<std::string> strUrls, std::int64_t dispalyIndex) {
  if (strUrls.empty()) return nullptr;
  return std::make_shared<VXPhotoBrowserViewController>(std::nullopt, std::move(strUrls), dispalyIndex);
}

std::size_t VXPhotoBrowserViewController::photoCount() const {
  if (urlArray_) return urlArray_->size();
  return strUrlArray_ ? strUrlArray_->size() : 0;
}

const std::shared_ptr<vx::ScrollView>& VXPhotoBrowserViewController::pageScrollView() {
  if (!pageScrollView_) {
    pageScrollView_ = std::make_shared<vx::ScrollView>(view()->bounds());
    pageScrollView_->setPagingEnabled(true);
    pageScrollView_->setBounces(photoBounces_);
    pageScrollView_->setShowsHorizontalScrollIndicator(false);
    pageScrollView_->setShowsVerticalScrollIndicator(false);
    pageScrollView_->setContentInsetAdjustmentBehavior(vx::ContentInsetAdjustmentBehavior::never);
    pageScrollView_->setDelegate(std::static_pointer_cast<VXPhotoBrowserViewController>(shared_from_this()));
  }
  return pageScrollView_;
}

const std::shared_ptr<VXPhotoIndexIndicatorView>& VXPhotoBrowserViewController::idxIndicator() {
  if (!idxIndicator_) {
    idxIndicator_ = std::make_shared<VXPhotoIndexIndicatorView>(vx::Rect{0, 0, kBadgeWidth, kBadgeHeight});
    idxIndicator_->layer().setCornerRadius(kBadgeCornerRadius);
    idxIndicator_->setClipsToBounds(true);
    idxIndicator_->setHidden(true);
  }
  return idxIndicator_;
}

void VXPhotoBrowserViewController::setShowIndexIndicator(bool show) {
  showIndexIndicator_ = show;
  idxIndicator()->setHidden(!show);
}

void VXPhotoBrowserViewController::viewDidLoad() {
  vx::ViewController::viewDidLoad();
  auto& root = *view();
  root.setBackgroundColor(vx::Color::black());
  root.addSubview(pageScrollView());

  const double width = vx_width(root);
  const double height = vx_height(root);
  const std::size_t count = photoCount();
  pageScrollView_->setContentSize({width * static_cast<double>(count), height});
  std::weak_ptr<VXPhotoBrowserViewController> weakSelf =
      std::static_pointer_cast<VXPhotoBrowserViewController>(shared_from_this());
  for (std::size_t i = 0; i < count; ++i) {
    auto photo = VXZoomingPhotoView::initWithFrame({width * static_cast<double>(i), 0, width, height});
    photo->setBounces(photoBounces_);
    photo->setDelegate(weakSelf);
    if (urlArray_) photo->setUrl((*urlArray_)[i]);
    if (strUrlArray_) photo->setStrUrl((*strUrlArray_)[i]);
    pageScrollView_->addSubview(photo);
    photoArray_.push_back(photo);
  }
  scrollViewPageToIndex(displayPhotoIndex_, false);

  root.addSubview(idxIndicator());
  setVx_right(*idxIndicator_, vxScreenWidth() - kBadgeMargin);
  setVx_bottom(*idxIndicator_, vxScreenHeight() - vxSafeAreaBottom() - kBadgeMargin);
  updateIndicatorWithDisplayIndex(displayPhotoIndex_);
}

std::int64_t VXPhotoBrowserViewController::currentPage() {
  const double width = vx_width(*view());
  if (width <= 0) return 0;
  return static_cast<std::int64_t>(std::trunc(pageScrollView()->contentOffset().x / width));
}

void VXPhotoBrowserViewController::scrollViewPageToIndex(std::int64_t index, bool animated) {
  pageScrollView()->setContentOffset({vx_width(*view()) * static_cast<double>(index), 0}, animated);
  lastPhotoIndex_ = displayPhotoIndex_;
  displayPhotoIndex_ = currentPage();
  if (displayPhotoIndex_ >= 0 && static_cast<std::size_t>(displayPhotoIndex_) < photoArray_.size()) {
    photoArray_[static_cast<std::size_t>(displayPhotoIndex_)]->loadPhotoToShow();
  }
}

void VXPhotoBrowserViewController::scrollViewDidEndDecelerating(vx::ScrollView&) {
  const std::int64_t page = currentPage();
  if (page == displayPhotoIndex_) return;
  if (page < 0 || static_cast<std::size_t>(page) >= photoArray_.size()) return;
  updateIndicatorWithDisplayIndex(page);
  lastPhotoIndex_ = displayPhotoIndex_;
  displayPhotoIndex_ = page;
  if (lastPhotoIndex_ >= 0 && static_cast<std::size_t>(lastPhotoIndex_) < photoArray_.size()) {
    photoArray_[static_cast<std::size_t>(lastPhotoIndex_)]->resizeWithAnimated(false);
  }
  photoArray_[static_cast<std::size_t>(page)]->loadPhotoToShow();
}

void VXPhotoBrowserViewController::updateIndicatorWithDisplayIndex(std::int64_t index) {
  char text[48];
  std::snprintf(text, sizeof text, "%lld/%lld", static_cast<long long>(index + 1),
                static_cast<long long>(photoCount()));
  idxIndicator()->label()->setText(text);
}

void VXPhotoBrowserViewController::photoDidTapped(VXZoomingPhotoView&) { dismiss(true); }
