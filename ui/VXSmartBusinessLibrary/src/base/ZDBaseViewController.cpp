#include "VXSmartBusinessLibrary/ZDBaseViewController.h"

#include <cmath>

#include "VXFoundationKit_iOS/VXLocalizedBundleManager.h"
#include "VXNavigationController/VXAppNavigationController.h"
#include "VXOEMConfig_iOS/VXTheme.h"
#include "VXOEMConfig_iOS/VXThemeHelpers.h"
#include "VXSmartBusinessLibrary/UIView+VXBusinessCategories.h"
#include "VXSmartBusinessLibrary/ZDProgressUtils.h"
#include "VXUIKit/VXEmptyView.h"
#include "VXUIKit/VXSpacingLabel.h"
#include "VXUIKit/VXViewGeometry.h"
#include "vx/sys/Bundle.h"
#include "vx/sys/Clock.h"
#include "vx/sys/NotificationCenter.h"
#include "vx/ui/Application.h"
#include "vx/ui/ImageView.h"
#include "vx/ui/Label.h"
#include "vx/ui/TapGestureRecognizer.h"

// ---- The shared load-failed page

namespace zd_load_failed_page {

constexpr double kFailIconSide = 72;
constexpr double kFailIconAboveCentre = 70;
constexpr double kMessageGap = 20;
constexpr double kSideMargin = 20;
constexpr double kReloadGap = 39;
constexpr double kReloadHeight = 40;

class VXLoadFailedPage : public vx::View {
 public:
  explicit VXLoadFailedPage(const vx::Rect& frame) : vx::View(frame) {}

  void build() {
    const auto background = VXTheme::theme()->app_bg_color();
    setBackgroundColor(background);
    icon_ = std::make_shared<vx::ImageView>(vx_smart_business_imageNamed("vx_fail_view_icon"));
    icon_->setImageName("vx_fail_view_icon");
    addSubview(icon_);

    message_ = std::make_shared<vx::Label>();
    message_->setText(vx_localized("load_failed_check_network"));
    message_->setTextColor(N3(background));
    message_->setTextAlignment(vx::TextAlignment::center);
    message_->setFont(vx::Font::systemFont(14));
    addSubview(message_);

    reload_ = std::make_shared<VXSpacingLabel>();
    reload_->setText(vx_localized("reload"));
    reload_->setVx_edgeInsets({0, 20, 0, 20});
    reload_->setTextColor(N3(background));
    reload_->setNumberOfLines(2);
    reload_->layer().setCornerRadius(VXTheme::theme()->C1_2());
    reload_->layer().setBorderWidth(1);
    std::weak_ptr<vx::View> weakReload = reload_;
    addThemeUIAction(
        *reload_,
        [weakReload] {
          if (auto label = weakReload.lock()) {
            label->layer().setBorderColor(N7(VXTheme::theme()->app_bg_color()).resolvedColor());
          }
        },
        "borderColor");
    reload_->setUserInteractionEnabled(true);
    reload_->setTextAlignment(vx::TextAlignment::center);
    reload_->setFont(vx::Font::systemFont(14));
    reload_->setAccessibilityIdentifier("vx_load_failed_reload");
    // The page moves between controllers: a tap goes to whichever holds it
    // now, found through the root view it sits in (held weakly there).
    std::weak_ptr<vx::View> weakPage = shared();
    reload_->addGestureRecognizer(std::make_shared<vx::TapGestureRecognizer>([weakPage](vx::GestureRecognizer&) {
      auto page = weakPage.lock();
      if (!page || !page->superview()) return;
      auto owner = std::dynamic_pointer_cast<ZDBaseViewController>(page->superview()->owningController());
      if (owner) owner->reloadButtonClicked();
    }));
    addSubview(reload_);
  }

  void layoutSubviews() override {
    const auto size = bounds().size;
    const double centreX = size.width / 2;
    icon_->setFrame({centreX - kFailIconSide / 2, size.height / 2 - kFailIconAboveCentre - kFailIconSide / 2,
                     kFailIconSide, kFailIconSide});
    const double messageWidth = std::max(0.0, size.width - 2 * kSideMargin);
    const double messageHeight = message_->sizeThatFits({messageWidth, 0}).height;
    message_->setFrame({kSideMargin, icon_->frame().origin.y + kFailIconSide + kMessageGap, messageWidth,
                        messageHeight});
    const double reloadWidth =
        std::min(reload_->intrinsicContentSize().width, std::max(0.0, size.width - 2 * kSideMargin));
    reload_->setFrame({centreX - reloadWidth / 2, message_->frame().origin.y + messageHeight + kReloadGap,
                       reloadWidth, kReloadHeight});
  }

  std::shared_ptr<vx::ImageView> icon_;
  std::shared_ptr<vx::Label> message_;
  std::shared_ptr<VXSpacingLabel> reload_;
};

std::shared_ptr<vx::View>& sharedLoadFailedPage() {
  static std::shared_ptr<vx::View> page;
  return page;
}

std::optional<bool>& statusBarFlag() {
  static std::optional<bool> flag;
  return flag;
}

}  // namespace zd_load_failed_page

using zd_load_failed_page::sharedLoadFailedPage;
using zd_load_failed_page::statusBarFlag;
using zd_load_failed_page::VXLoadFailedPage;

std::shared_ptr<vx::View> ZDBaseViewController::loadFailedPage() { return sharedLoadFailedPage(); }

void ZDBaseViewController::resetLoadFailedPageForTesting() {
  if (auto& page = sharedLoadFailedPage()) page->removeFromSuperview();
  sharedLoadFailedPage().reset();
}

void ZDBaseViewController::showLoadFailedPage() {
  auto& page = sharedLoadFailedPage();
  if (!page) {
    auto made = std::make_shared<VXLoadFailedPage>(view()->bounds());
    made->build();
    page = made;
  }
  view()->addSubview(page);
  view()->bringSubviewToFront(page.get());
}

void ZDBaseViewController::hideLoadFailedPage() {
  if (auto& page = sharedLoadFailedPage()) page->removeFromSuperview();
}

// ---- Construction

ZDBaseViewController::ZDBaseViewController() { statusBarHidden_ = false; }

ZDBaseViewController::ZDBaseViewController(const vx::Dictionary& /*query*/) {
  statusBarStyle_ = VXTheme::theme()->preferredStatusBarStyle();
  statusBarHidden_ = false;
}

ZDBaseViewController::~ZDBaseViewController() { vx::NotificationCenter::defaultCenter().removeObserver(this); }

// ---- Life cycle

void ZDBaseViewController::setUpRootView() {
  auto emptyView = std::make_shared<VXEmptyView>();
  emptyView->setTitle(titleForEmptyView());
  if (auto name = imageNameForEmptyView(); name && !name->empty()) {
    if (auto bundle = vx::Bundle::main()) emptyView->setImage(vx::Image::imageNamed(*name, bundle->bundlePath()));
  }
  if (auto image = imageForEmptyView()) emptyView->setImage(image);
  setVx_emptyView(*view(), emptyView);
  view()->setBackgroundColor(VXTheme::theme()->app_bg_color());
  setAutomaticallyAdjustsScrollViewInsets(false);
  setExtendedLayoutIncludesOpaqueBars(true);
}

void ZDBaseViewController::viewDidLoad() {
  setUpRootView();
  vx::ViewController::viewDidLoad();
}

void ZDBaseViewController::viewDidAppear(bool animated) {
  vx::ViewController::viewDidAppear(animated);
  enterTime_ = static_cast<std::int64_t>(std::floor(vx::Clock::shared()->wallTime().secondsSince1970));
  if (!loadAtFirstTime_) {
    loadAtFirstTime_ = true;
    viewDidAppearAtFirstTime(animated);
  } else {
    viewDidAppearNotAtFirstTime(animated);
  }
}

// ---- Status bar

bool ZDBaseViewController::vx_viewControllerBasedStatusBarAppearance() {
  auto& flag = statusBarFlag();
  if (!flag) {
    flag = true;
    if (auto bundle = vx::Bundle::main()) {
      const vx::Value value = bundle->objectForInfoDictionaryKey(kVXViewControllerBasedStatusBarInfoKey);
      if (value.isNumber()) flag = value.asBool();
    }
  }
  return *flag;
}

void ZDBaseViewController::resetStatusBarAppearanceFlagForTesting() { statusBarFlag().reset(); }

void ZDBaseViewController::setStatusBarHidden(bool hidden) {
  statusBarHidden_ = hidden;
  if (vx_viewControllerBasedStatusBarAppearance()) {
    setNeedsStatusBarAppearanceUpdate();
  } else {
    vx::Application::shared()->setStatusBarHidden(hidden);
  }
}

void ZDBaseViewController::setStatusBarStyle(vx::StatusBarStyle style) {
  statusBarStyle_ = style;
  if (vx_viewControllerBasedStatusBarAppearance()) {
    setNeedsStatusBarAppearanceUpdate();
  } else {
    vx::Application::shared()->setStatusBarStyle(style);
  }
}

vx::StatusBarStyle ZDBaseViewController::preferredStatusBarStyle() const {
  if (statusBarStyle_ != vx::StatusBarStyle::defaultStyle) return statusBarStyle_;
  return VXTheme::theme()->preferredStatusBarStyle();
}

// ---- Presentation and bar rendering

vx::ModalPresentationStyle ZDBaseViewController::modalPresentationStyle() const {
  return vx_storedOrDefaultPresentStyle(*this);
}

void ZDBaseViewController::setModalPresentationStyle(vx::ModalPresentationStyle style) {
  setAssociated(&vx_presentStyleKey(), vx::Value(static_cast<std::int64_t>(style)));
}

bool ZDBaseViewController::vx_enableVXNaviRender() { return vx_storedEnableVXNaviRender(*this).value_or(true); }

// ---- Overlays

void ZDBaseViewController::showProgressView() { ZDProgressUtils::showMessag(std::string(), nullptr); }

void ZDBaseViewController::showProgressView(const std::string& text) { ZDProgressUtils::showMessag(text, nullptr); }

void ZDBaseViewController::hideProgressView() { ZDProgressUtils::hideHUDForView(nullptr, false); }

const std::shared_ptr<ZDLoadingView>& ZDBaseViewController::loadingView() {
  if (!loadingView_) loadingView_ = std::make_shared<ZDLoadingView>(vx::Rect::zero());
  return loadingView_;
}

void ZDBaseViewController::showLoadingView() {
  auto& root = view();
  root->addSubview(loadingView());
  // The centre of the root view's own bounds: the row lives in the root
  // view's coordinates, whatever the root view's place in its superview.
  const auto bounds = root->bounds();
  loadingView_->setCenter({bounds.origin.x + bounds.size.width / 2, bounds.origin.y + bounds.size.height / 2});
}

void ZDBaseViewController::hideLoadingView() {
  if (!loadingView_) return;
  loadingView_->removeFromSuperview();
  loadingView_.reset();
}
