#include "VXSmartBusinessMaskModule/VXSceneGuideViews.h"

#include <algorithm>
#include <cmath>

#include "VXEncryptImage_iOS/VXWebImageViewHelpers.h"
#include "VXKVStorageLibrary/VXKVStorage.h"
#include "VXLogMacro/VXLogMacro.h"
#include "VXOEMConfig_iOS/VXTheme.h"
#include "VXOEMConfig_iOS/VXThemeHelpers.h"
#include "VXSmartBusinessLibrary/VXTextCategories.h"
#include "VXSmartBusinessMaskModule/VXGuideViews.h"
#include "VXSmartBusinessMaskModule/VXMaskImages.h"
#include "VXUIKit/VXScreenMetrics.h"
#include "VXUIKit/VXViewGeometry.h"
#include "vx/sys/Bundle.h"
#include "vx/ui/Button.h"
#include "vx/ui/ImageView.h"
#include "vx/ui/Label.h"
#include "vx/ui/PageControl.h"

namespace {

constexpr const char* kLogModule = "OtherModule";

// Design lengths for a 375-point-wide screen, scaled without rounding.
double scaled(double length) { return length * vxScreenWidth() / 375.0; }

std::optional<std::string> textField(const vx::Value& tip, std::string_view key) {
  const auto& value = tip[key];
  if (value.isString()) return value.asString();
  return std::nullopt;
}

vx::ImageRef closeImage() {
  return vx::Image::imageNamed("Activator.bundle/activator_guide_cancle", vx::Bundle::main()->bundlePath());
}

}  // namespace

vx::Result<VXLeadTipListModel> VXLeadTipListModel::modelWithJSON(const vx::Value& json) {
  if (!json.isDictionary()) {
    return vx::Error("com.kavo.smart.mask", 1, "lead tips: the answer is not a dictionary");
  }
  VXLeadTipListModel model;
  const auto* list = json.find("bannerLeadList");
  if (!list || list->isNull()) return model;
  if (!list->isArray()) return vx::Error("com.kavo.smart.mask", 2, "lead tips: \"bannerLeadList\" is not a list");
  model.hasBannerLeadList = true;
  for (const auto& tip : list->asArray()) {
    if (!tip.isDictionary()) {
      VXLogWarn(kLogModule, "lead tips: an entry that is not a dictionary was left out");
      continue;
    }
    model.bannerLeadList.push_back({textField(tip, "context"), textField(tip, "iconUrl")});
  }
  return model;
}

VXSceneBannerPageView::VXSceneBannerPageView() {
  auto theme = VXTheme::theme();
  imgView_ = std::make_shared<vx::ImageView>();
  imgView_->setBackgroundColor(theme->B4());
  imgView_->setContentMode(vx::ContentMode::ScaleAspectFit);
  addSubview(imgView_);
  desLabel_ = std::make_shared<vx::Label>();
  desLabel_->setFont(vx::Font::systemFont(15, vx::FontWeight::regular));
  desLabel_->setNumberOfLines(4);
  desLabel_->setTextColor(N1(theme->B4()));
  addSubview(desLabel_);
}

void VXSceneBannerPageView::setModel(VXLeadTipModel model) {
  model_ = std::move(model);
  if (model_.iconUrl) {
    vx_setImageWithURL(imgView_, *model_.iconUrl, vx::ImageRef());
  } else {
    imgView_->setImage(nullptr);
  }
  auto text = textWithfont(model_.context.value_or(""), vx::Font::systemFont(15, vx::FontWeight::regular), 1);
  desLabel_->setAttributedText(std::move(text));
  desLabel_->setTextAlignment(vx::TextAlignment::center);
  desLabel_->setLineBreakMode(vx::LineBreakMode::byTruncatingTail);
  setNeedsLayout();
}

void VXSceneBannerPageView::layoutSubviews() {
  const double width = scaled(315);
  imgView_->setFrame({0, 0, width, scaled(258)});
  const double labelWidth = scaled(275);
  const auto size = desLabel_->sizeThatFits({labelWidth, 0});
  desLabel_->setFrame({(bounds().size.width - labelWidth) / 2, vx_bottom(*imgView_) + scaled(9), labelWidth,
                       size.height});
}

void VXSceneBannerGuideView::setBannerData(std::vector<VXLeadTipModel> tips) {
  bannerData_ = std::move(tips);
  setup();
}

void VXSceneBannerGuideView::setup() {
  auto theme = VXTheme::theme();
  vx_removeAllSubviews(*this);
  setBackgroundColor(vx::Color::clear());
  const double width = scaled(315);
  const double height = scaled(424);
  const auto b = bounds();

  scrollView_ = std::make_shared<vx::ScrollView>(
      vx::Rect{(b.size.width - width) / 2, (b.size.height - height) / 2, width, height});
  scrollView_->layer().setCornerRadius(theme->C2());
  scrollView_->setBackgroundColor(theme->B4());
  scrollView_->setClipsToBounds(true);
  scrollView_->setPagingEnabled(true);
  scrollView_->setShowsHorizontalScrollIndicator(false);
  scrollView_->setAccessibilityIdentifier("vxmask_banner_scroll");
  if (auto self = std::dynamic_pointer_cast<VXSceneBannerGuideView>(shared())) {
    scrollView_->setDelegate(std::weak_ptr<vx::ScrollViewDelegate>(self));
  }
  addSubview(scrollView_);

  skipBtn_ = std::make_shared<vx::Button>();
  skipBtn_->setImage(vxmask_imageNamed("vx_scene_mask_next"));
  skipBtn_->setAccessibilityIdentifier("vxmask_banner_skip");
  setVx_hitExtend(*skipBtn_, {10, 10, 10, 10});
  const double side = scaled(34);
  skipBtn_->setFrame({(b.size.width - side) / 2, vx_bottom(*scrollView_) + scaled(43), side, side});
  skipBtn_->addAction([this](vx::Control&) { skipBtnClicked(); }, vx::ControlEvent::touchUpInside);
  addSubview(skipBtn_);
  showsClose_ = false;

  control_ = std::make_shared<vx::PageControl>();
  control_->setPageIndicatorTintColor(N6(theme->B4()));
  control_->setCurrentPageIndicatorTintColor(theme->M1());
  control_->setNumberOfPages(static_cast<int>(bannerData_.size()));
  control_->setCurrentPage(0);
  control_->sizeToFit();
  control_->setFrame({(b.size.width - vx_width(*control_)) / 2, vx_bottom(*scrollView_) - vx_height(*control_),
                      vx_width(*control_), vx_height(*control_)});
  addSubview(control_);

  for (std::size_t i = 0; i < bannerData_.size(); ++i) {
    auto page = std::make_shared<VXSceneBannerPageView>();
    page->setModel(bannerData_[i]);
    page->setFrame({width * static_cast<double>(i), 20, width, height});
    scrollView_->addSubview(page);
  }
  scrollView_->setContentSize({width * static_cast<double>(bannerData_.size()), 0});
}

void VXSceneBannerGuideView::skipBtnClicked() {
  if (!control_ || !scrollView_) return;
  const int page = control_->currentPage();
  if (page + 1 < control_->numberOfPages()) {
    scrollView_->setContentOffset({vx_width(*scrollView_) * (page + 1), 0}, true);
  } else if (dismissAction) {
    // Keep the banner alive through the action, which takes it away.
    auto self = shared();
    dismissAction();
  }
}

void VXSceneBannerGuideView::scrollViewDidEndDecelerating(vx::ScrollView& scrollView) {
  scrollViewDidEndScrollingAnimation(scrollView);
}

void VXSceneBannerGuideView::scrollViewDidEndScrollingAnimation(vx::ScrollView& scrollView) {
  const double pageWidth = vx_width(scrollView);
  if (pageWidth <= 0 || !control_) return;
  const int last = std::max(0, control_->numberOfPages() - 1);
  const double raw = std::floor((scrollView.contentOffset().x + pageWidth / 2) / pageWidth);
  const int page = static_cast<int>(std::clamp(raw, 0.0, static_cast<double>(last)));
  control_->setCurrentPage(page);
  showsClose_ = page == last;
  skipBtn_->setImage(showsClose_ ? closeImage() : vxmask_imageNamed("vx_scene_mask_next"));
}

VXSceneMaskView::VXSceneMaskView(const vx::Rect& frame) : vx::View(frame) {
  setBackgroundColor(VXHeaderIconGuideView::dimColor());
  bannerView_ = std::make_shared<VXSceneBannerGuideView>(bounds());
  addView_ = std::make_shared<VXSceneAddGuideView>();
}

void VXSceneMaskView::setBannerData(std::optional<std::vector<VXLeadTipModel>> tips) {
  bannerView_->setBannerData(tips ? std::move(*tips) : std::vector<VXLeadTipModel>{});
  showMaskView();
}

void VXSceneMaskView::showMaskView() {
  if (!VXGuideShownFlag(kVXSmartIsShowSceneBannerNewMASkView) && !bannerView_->bannerData().empty()) {
    addSubview(bannerView_);
    std::weak_ptr<vx::View> weak = shared();
    bannerView_->dismissAction = [weak] {
      auto self = std::dynamic_pointer_cast<VXSceneMaskView>(weak.lock());
      if (!self) return;
      vx::View::animate(0.2, [self] {
        self->bannerView_->removeFromSuperview();
        VXKVStorage::setNumberValue(vx::Value(true), kVXSmartIsShowSceneBannerNewMASkView);
        self->showAddMaskView();
      });
    };
    return;
  }
  showAddMaskView();
}

void VXSceneMaskView::showAddMaskView() {
  if (VXGuideShownFlag(kVXSmartIsShowSceneAddNewMASkView)) {
    selfDismiss();
    return;
  }
  addSubview(addView_);
  std::weak_ptr<vx::View> weak = shared();
  addView_->dismissAction = [weak] {
    auto self = std::dynamic_pointer_cast<VXSceneMaskView>(weak.lock());
    if (!self) return;
    VXKVStorage::setNumberValue(vx::Value(true), kVXSmartIsShowSceneAddNewMASkView);
    self->selfDismiss();
  };
}

void VXSceneMaskView::selfDismiss() {
  auto self = shared();
  if (dismissAction) dismissAction();
  removeFromSuperview();
}

bool VXGuideShownFlag(const char* key) { return VXKVStorage::boolValueForKey(key, vx::Value(false)).asBool(); }
