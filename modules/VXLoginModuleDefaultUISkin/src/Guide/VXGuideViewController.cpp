#include "VXLoginModuleDefaultUISkin/Guide/VXGuideViewController.h"

#include <algorithm>

#include "Social/VXLoginEntryImages.h"
#include "VXFoundationKit_iOS/VXDispatchHelpers.h"
#include "VXFoundationKit_iOS/VXLocalizedBundleManager.h"
#include "VXLogMacro/VXLogMacro.h"
#include "VXLoginModuleDefaultUISkin/Anonymous/VXAnonymousLoginPopupView.h"
#include "VXLoginModuleDefaultUISkin/Guide/VXLoginEntryRoutes.h"
#include "VXModuleManager/VXModuleCenter.h"
#include "VXModuleServices/VXPrivacyAndServiceModuleProtocol.h"
#include "VXNavigationController/VXNaviRender.h"
#include "VXOEMConfig_iOS/VXCustomConfig.h"
#include "VXOEMConfig_iOS/VXTheme.h"
#include "VXSmartBusinessLibrary/ZDCountryService.h"
#include "VXUIKit/VXScreenMetrics.h"
#include "vx/ui/Font.h"

namespace {

constexpr double kVXGuideLogoMaxSide = 114;
constexpr double kVXGuideInitialBottom = 95;

bool vxGuideSecondPalette() {
  auto config = VXCustomConfig::sharedInstance();
  return config && config->loginStyle() == "2";
}

vx::Color vxGuideHex(std::uint32_t rgb, double alpha = 1) {
  return vx::Color::fromRGB255(static_cast<int>((rgb >> 16) & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
                               static_cast<int>(rgb & 0xFF), alpha);
}

}  // namespace

VXGuideViewController::VXGuideViewController() = default;
VXGuideViewController::~VXGuideViewController() = default;

void VXGuideViewController::viewDidLoad() {
  ZDBaseViewController::viewDidLoad();
  initView();
  makeConstraint();
}

double VXGuideViewController::loginButtonBottomPadding() const { return vxSafeAreaBottom() + 142; }

double VXGuideViewController::loginButtonBottomOffset() const {
  return loginBottom_ ? -loginBottom_->constant() : 0;
}

void VXGuideViewController::initView() {
  setVx_topBarHidden(*this, true);
  view()->addSubview(bgImage());
  view()->addSubview(logoImage());
  view()->addSubview(regBtn());
  view()->addSubview(loginBtn());
  view()->addSubview(anonymousBtn());
  auto config = VXCustomConfig::sharedInstance();
  if (!config || !config->supportAnonymous()) anonymousBtn()->setHidden(true);
}

const std::shared_ptr<vx::ImageView>& VXGuideViewController::bgImage() {
  if (!bgImage_) {
    bgImage_ = std::make_shared<vx::ImageView>(vxLoginEntryImageNamed("vx_login_background_image"));
    bgImage_->setContentMode(vx::ContentMode::ScaleAspectFill);
    bgImage_->setClipsToBounds(true);
    bgImage_->setFrame(vx::Rect{0, 0, vxScreenWidth(), vxScreenHeight()});
    bgImage_->setAlpha(0);
  }
  return bgImage_;
}

const std::shared_ptr<vx::ImageView>& VXGuideViewController::logoImage() {
  if (!logoImage_) {
    logoImage_ = std::make_shared<vx::ImageView>();
    logoImage_->setAccessibilityIdentifier("login_guide_logo");
    setLogo(logoImage_);
  }
  return logoImage_;
}

void VXGuideViewController::setLogo(const std::shared_ptr<vx::ImageView>& imageView) {
  // A 1 x 1 picture stands for "no logo of our own".
  vx::ImageRef local = vxLoginEntryImageNamed("login_icon");
  const bool isUseLocalImage = local && !(local->pixelWidth() == 1 && local->pixelHeight() == 1);
  auto config = VXCustomConfig::sharedInstance();
  if (isUseLocalImage) {
    imageView->setImage(local);
    const vx::Size size = local->size();
    if (size.width > kVXGuideLogoMaxSide || size.height > kVXGuideLogoMaxSide) {
      imageView->setContentMode(vx::ContentMode::ScaleAspectFit);
      imageView->setFrame(vx::Rect{0, 0, kVXGuideLogoMaxSide, kVXGuideLogoMaxSide});
    } else {
      imageView->setContentMode(vx::ContentMode::Center);
      imageView->setFrame(vx::Rect{0, 0, size.width, size.height});
    }
    imageView->layer().setCornerRadius(18);
    imageView->layer().setMasksToBounds(true);
  } else if (config && config->isKavoApp()) {
    imageView->setImage(vxLoginEntryImageNamed("VXLoginModule.bundle/images/vx_logo"));
    imageView->setFrame(vx::Rect{0, 0, 260, 207});
    imageView->setContentMode(vx::ContentMode::ScaleAspectFit);
  } else {
    imageView->setImage(vxLoginEntryImageNamed("AppIcon60x60"));
    imageView->setFrame(vx::Rect{0, 0, 90, 90});
    imageView->layer().setCornerRadius(18);
    imageView->layer().setMasksToBounds(true);
    imageView->setContentMode(vx::ContentMode::ScaleAspectFit);
  }
}

void VXGuideViewController::placeLogo() {
  if (!logoImage_) return;
  // Placed by frame: centred across, at 0.4 of the height above the buttons.
  const double buttonHeight = loginBtn_ ? std::max(48.0, loginBtn_->frame().size.height) : 48.0;
  vx::Point center{view()->bounds().size.width / 2,
                   (vxScreenHeight() - loginButtonBottomPadding() - buttonHeight) * 0.4};
  logoImage_->setCenter(center);
}

std::shared_ptr<vx::Button> VXGuideViewController::_createLoginOrRegisterBtn() {
  auto button = std::make_shared<vx::Button>(vx::ButtonType::custom);
  button->setAlpha(0);
  button->titleLabel()->setNumberOfLines(0);
  button->titleLabel()->setTextAlignment(vx::TextAlignment::center);
  button->titleLabel()->setLineBreakMode(vx::LineBreakMode::byWordWrapping);
  button->layer().setMasksToBounds(true);
  button->layer().setCornerRadius(VXTheme::theme()->C1_1());
  return button;
}

const std::shared_ptr<vx::Button>& VXGuideViewController::loginBtn() {
  if (!loginBtn_) {
    loginBtn_ = _createLoginOrRegisterBtn();
    loginBtn_->setAccessibilityIdentifier("start_login");
    loginBtn_->setTitle(vx_localized("vx_use_exists_account"));
    loginBtn_->titleLabel()->setFont(vx::Font::systemFont(16, vx::FontWeight::bold));
    if (vxGuideSecondPalette()) {
      loginBtn_->setTitleColor(vx::Color::white());
      loginBtn_->setBackgroundColor(VXTheme::theme()->primary_button_bg_color());
    } else {
      loginBtn_->setTitleColor(vxGuideHex(0x22242C));
      loginBtn_->setBackgroundColor(vx::Color::white());
    }
    std::weak_ptr<VXGuideViewController> weak = std::static_pointer_cast<VXGuideViewController>(shared_from_this());
    loginBtn_->addAction(
        [weak](vx::Control&) {
          if (auto self = weak.lock()) self->login();
        },
        vx::ControlEvent::touchUpInside);
  }
  return loginBtn_;
}

const std::shared_ptr<vx::Button>& VXGuideViewController::regBtn() {
  if (!regBtn_) {
    regBtn_ = _createLoginOrRegisterBtn();
    regBtn_->setAccessibilityIdentifier("start_register");
    regBtn_->setTitle(vx_localized("vx_create_new_account"));
    regBtn_->titleLabel()->setFont(vx::Font::systemFont(16, vx::FontWeight::regular));
    regBtn_->layer().setBorderWidth(1);
    if (vxGuideSecondPalette()) {
      regBtn_->setTitleColor(vxGuideHex(0x495054));
      regBtn_->setBackgroundColor(vx::Color::clear());
      regBtn_->layer().setBorderColor(vx::Color::rgba(0, 0, 0, 0.1));
    } else {
      regBtn_->setTitleColor(vx::Color::white());
      regBtn_->setBackgroundColor(vx::Color::rgba(1, 1, 1, 0x19 / 255.0));
      regBtn_->layer().setBorderColor(vx::Color::rgba(1, 1, 1, 0xA3 / 255.0));
    }
    std::weak_ptr<VXGuideViewController> weak = std::static_pointer_cast<VXGuideViewController>(shared_from_this());
    regBtn_->addAction(
        [weak](vx::Control&) {
          if (auto self = weak.lock()) self->signIn();
        },
        vx::ControlEvent::touchUpInside);
  }
  return regBtn_;
}

const std::shared_ptr<vx::Button>& VXGuideViewController::anonymousBtn() {
  if (!anonymousBtn_) {
    anonymousBtn_ = std::make_shared<vx::Button>(vx::ButtonType::custom);
    anonymousBtn_->setTitle(vx_localized("login_guide_anonymous"));
    anonymousBtn_->titleLabel()->setFont(vx::Font::systemFont(15));
    anonymousBtn_->setTitleColor(vxGuideSecondPalette() ? vxGuideHex(0x495054) : vx::Color::white());
    std::weak_ptr<VXGuideViewController> weak = std::static_pointer_cast<VXGuideViewController>(shared_from_this());
    anonymousBtn_->addAction(
        [weak](vx::Control&) {
          if (auto self = weak.lock()) self->anonymous();
        },
        vx::ControlEvent::touchUpInside);
  }
  return anonymousBtn_;
}

const std::shared_ptr<ZDCountryService>& VXGuideViewController::countryService() {
  if (!countryService_) countryService_ = std::make_shared<ZDCountryService>();
  return countryService_;
}

void VXGuideViewController::makeConstraint() {
  auto page = view();
  for (const auto& b : {loginBtn(), regBtn(), anonymousBtn()}) b->setTranslatesAutoresizingMaskIntoConstraints(false);
  loginBottom_ = loginBtn_->bottomAnchor().constraintEqualTo(page->bottomAnchor(), -kVXGuideInitialBottom);
  std::vector<vx::LayoutConstraintRef> layout = {
      loginBtn_->centerXAnchor().constraintEqualTo(page->centerXAnchor()),
      loginBtn_->widthAnchor().constraintEqualToConstant(280),
      loginBtn_->heightAnchor().constraintGreaterThanOrEqualToConstant(48),
      loginBottom_,
      regBtn_->centerXAnchor().constraintEqualTo(page->centerXAnchor()),
      regBtn_->widthAnchor().constraintEqualToConstant(280),
      regBtn_->heightAnchor().constraintGreaterThanOrEqualToConstant(48),
      regBtn_->topAnchor().constraintEqualTo(loginBtn_->bottomAnchor(), 13),
      anonymousBtn_->centerXAnchor().constraintEqualTo(page->centerXAnchor()),
      anonymousBtn_->topAnchor().constraintEqualTo(regBtn_->bottomAnchor(), 33),
      anonymousBtn_->heightAnchor().constraintGreaterThanOrEqualToConstant(35),
      anonymousBtn_->widthAnchor().constraintGreaterThanOrEqualToConstant(100),
  };
  vx::LayoutConstraint::activate(layout);
  // Long titles wrap inside the account buttons.
  for (const auto& b : {loginBtn_, regBtn_}) b->setTitleEdgeInsets(vx::EdgeInsets{2, 12, 2, 12});
  placeLogo();
}

void VXGuideViewController::viewDidLayoutSubviews() {
  ZDBaseViewController::viewDidLayoutSubviews();
  VXLogDebug("VXLoginModuleDefaultUISkin", "guide page laid out");
  placeLogo();
  // The entrance runs once: a later pass would only repeat the same end
  // values, and restarting it from the layout that animateButton itself
  // causes would keep a timer (and the page) alive for ever.
  if (entranceStarted_) return;
  entranceStarted_ = true;
  std::weak_ptr<VXGuideViewController> weak = std::static_pointer_cast<VXGuideViewController>(shared_from_this());
  vx::View::animate(0.5, [weak] {
    if (auto self = weak.lock()) self->bgImage()->setAlpha(1);
  });
  // The page stays alive until the buttons have come in.
  auto self = std::static_pointer_cast<VXGuideViewController>(shared_from_this());
  vxDispatchAfterOnMain([self] { self->animateButton(); }, 0.5);
}

void VXGuideViewController::animateButton() {
  VXLogDebug("VXLoginModuleDefaultUISkin", "guide page buttons come in");
  if (loginBottom_) loginBottom_->setConstant(-loginButtonBottomPadding());
  std::weak_ptr<VXGuideViewController> weak = std::static_pointer_cast<VXGuideViewController>(shared_from_this());
  vx::View::animate(0.4, [weak] {
    auto self = weak.lock();
    if (!self) return;
    self->loginBtn()->setAlpha(1);
    self->regBtn()->setAlpha(1);
    self->view()->layoutIfNeeded();
  });
}

void VXGuideViewController::login() {
  auto privacy = VXModuleCenter::typedServiceOf<VXPrivacyAndServiceModuleProtocol>();
  if (!privacy) return;
  privacy->presentPrivacyAgreementVC([] { vxLoginEntryOpenOwnRoute("zd_login"); });
}

void VXGuideViewController::signIn() {
  if (auto privacy = VXModuleCenter::typedServiceOf<VXPrivacyAndServiceModuleProtocol>()) {
    privacy->presentPrivacyAgreementVC([] { vxLoginEntryOpenOwnRoute("registernew"); });
  }
  updateCountryListData();
}

void VXGuideViewController::anonymous() { VXAnonymousLoginPopupView::showInView(view()); }

void VXGuideViewController::updateCountryListData() {
  countryService()->getCountryList([](const std::vector<ZDCountryModel>&) {}, [](const vx::Error&) {});
}
