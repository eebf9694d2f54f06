#include "VXLoginModuleDefaultUISkin/Register/VXRegisterTabViewController.h"

#include <cmath>

#include "VXFoundationKit_iOS/VXLocalizedBundleManager.h"
#include "VXLoginModuleBizKit/VXLoginConfig.h"
#include "VXLoginModuleBizKit/VXLoginModuleBiz.h"
#include "VXNavigationController/VXNaviBarItem.h"
#include "VXNavigationController/VXNaviRender.h"
#include "VXOEMConfig_iOS/VXTheme.h"
#include "VXReleaseDebugger/VXReleaseDebugger.h"
#include "VXSmartBusinessLibrary/ZDCountryService.h"
#include "vx/ui/Animation.h"
#include "vx/ui/TapGestureRecognizer.h"

namespace {

constexpr double kRegisterTabTitleHeight = 22;
constexpr double kRegisterTabTitleTop = 7;
constexpr double kRegisterTabGap = 22;
constexpr double kRegisterTabViewHeight = 33;
constexpr double kRegisterTabMarkerWidth = 10;
constexpr double kRegisterTabMarkerHeight = 3;

vx::Color registerTabHex(std::uint32_t rgb) {
  return vx::Color::fromRGB255(static_cast<int>((rgb >> 16) & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
                               static_cast<int>(rgb & 0xFF));
}

void registerTabStyle(vx::Label& label, bool selected) {
  label.setFont(selected ? vx::Font::boldSystemFont(16) : vx::Font::systemFont(15));
  label.setTextColor(selected ? registerTabHex(0x22242C) : registerTabHex(0x444444));
}

// The form of the configured kind for sign-up; none for a configuration
// that names no kind the pages know (the combined form then serves).
int registerConfiguredFormType() {
  if (VXLoginConfig::onlySupportPhone()) return VXRegisterFormTypePhone;
  if (VXLoginConfig::onlySupportEmail()) return VXRegisterFormTypeEmail;
  return VXRegisterFormTypeAll;
}

void registerEmbed(vx::ViewController& parent, const std::shared_ptr<VXRegisterViewController>& child,
                   const std::shared_ptr<vx::View>& container, const vx::Rect& frame) {
  parent.addChild(child);
  child->view()->setFrame(frame);
  child->view()->setAutoresizingMask(vx::kAutoresizingFlexibleWidth | vx::kAutoresizingFlexibleHeight);
  container->addSubview(child->view());
  child->didMoveToParent(&parent);
}

}  // namespace

// ---------------------------------------------------------------------------

VXRegisterTabViewController::VXRegisterTabViewController(int pageType) : pageType_(pageType) {}
VXRegisterTabViewController::~VXRegisterTabViewController() = default;

std::shared_ptr<VXRegisterViewController> VXRegisterTabViewController::makeForm(int formType) {
  auto form = std::make_shared<VXRegisterViewController>(formType);
  if (!countryAbb().empty()) form->setCountryAbb(countryAbb());
  form->setDelegate(std::static_pointer_cast<VXRegisterViewControllerDelegate>(
      std::static_pointer_cast<VXRegisterTabViewController>(shared_from_this())));
  return form;
}

const std::shared_ptr<VXRegisterViewController>& VXRegisterTabViewController::registerVC() {
  if (!registerVC_) {
    registerVC_ = makeForm(pageType_ == VXRegisterPageTypeCompleteInfo ? VXRegisterFormTypeCompleteInfoAll
                                                                      : registerConfiguredFormType());
    if (!account().empty()) registerVC_->setAccount(account());
  }
  return registerVC_;
}

const std::shared_ptr<VXRegisterViewController>& VXRegisterTabViewController::emailVC() {
  if (!emailVC_) {
    emailVC_ = makeForm(pageType_ == VXRegisterPageTypeCompleteInfo ? VXRegisterFormTypeCompleteInfoEmail
                                                                   : VXRegisterFormTypeEmail);
    emailVC_->setShowCountryCode(false);
  }
  return emailVC_;
}

const std::shared_ptr<VXRegisterViewController>& VXRegisterTabViewController::phoneVC() {
  if (!phoneVC_) {
    // The completion page has no phone form of its own: its phone tab is
    // the e-mail completion form as well.
    phoneVC_ = makeForm(pageType_ == VXRegisterPageTypeCompleteInfo ? VXRegisterFormTypeCompleteInfoEmail
                                                                   : VXRegisterFormTypePhone);
  }
  return phoneVC_;
}

const std::shared_ptr<vx::Label>& VXRegisterTabViewController::emailLabel() {
  if (!emailLabel_) {
    emailLabel_ = std::make_shared<vx::Label>();
    emailLabel_->setText(vx_localized("login_email"));
    emailLabel_->setTextAlignment(vx::TextAlignment::center);
    emailLabel_->setAccessibilityIdentifier("register_tab_email");
  }
  return emailLabel_;
}

const std::shared_ptr<vx::Label>& VXRegisterTabViewController::phoneLabel() {
  if (!phoneLabel_) {
    phoneLabel_ = std::make_shared<vx::Label>();
    phoneLabel_->setText(vx_localized("login_phone"));
    phoneLabel_->setTextAlignment(vx::TextAlignment::center);
    phoneLabel_->setAccessibilityIdentifier("register_tab_phone");
  }
  return phoneLabel_;
}

const std::shared_ptr<vx::View>& VXRegisterTabViewController::redLine() {
  if (!redLine_) {
    redLine_ = std::make_shared<vx::View>();
    redLine_->setFrame({0, 0, kRegisterTabMarkerWidth, kRegisterTabMarkerHeight});
    redLine_->layer().setCornerRadius(kRegisterTabMarkerHeight / 2);
    redLine_->setBackgroundColor(VXTheme::theme()->primary_button_bg_color());
  }
  return redLine_;
}

const std::shared_ptr<vx::View>& VXRegisterTabViewController::naviTitleView() {
  if (!naviTitleView_) {
    naviTitleView_ = std::make_shared<vx::View>();
    naviTitleView_->setAccessibilityIdentifier("register_tabs");
    naviTitleView_->addSubview(emailLabel());
    naviTitleView_->addSubview(phoneLabel());
    naviTitleView_->addSubview(redLine());
    auto weak = std::weak_ptr<VXRegisterTabViewController>(
        std::static_pointer_cast<VXRegisterTabViewController>(shared_from_this()));
    int page = 0;
    for (const auto& label : {emailLabel(), phoneLabel()}) {
      label->setUserInteractionEnabled(true);
      label->addGestureRecognizer(std::make_shared<vx::TapGestureRecognizer>([weak, page](vx::GestureRecognizer&) {
        if (auto self = weak.lock()) self->selectTab(page);
      }));
      ++page;
    }
    layoutTabs();
  }
  return naviTitleView_;
}

const std::shared_ptr<vx::ScrollView>& VXRegisterTabViewController::scrollView() {
  if (!scrollView_) {
    scrollView_ = std::make_shared<vx::ScrollView>();
    scrollView_->setPagingEnabled(true);
    scrollView_->setBounces(false);
    scrollView_->setShowsHorizontalScrollIndicator(false);
    // The forms lay themselves out under the bar; the pages need no inset.
    scrollView_->setContentInsetAdjustmentBehavior(vx::ContentInsetAdjustmentBehavior::never);
    scrollView_->setAccessibilityIdentifier("register_pages");
  }
  return scrollView_;
}

void VXRegisterTabViewController::layoutTabs() {
  registerTabStyle(*emailLabel(), selectedTab_ == 0);
  registerTabStyle(*phoneLabel(), selectedTab_ == 1);
  const double emailWidth = emailLabel()->intrinsicContentSize().width + 2;
  const double phoneWidth = phoneLabel()->intrinsicContentSize().width + 2;
  emailLabel()->setFrame({0, kRegisterTabTitleTop, emailWidth, kRegisterTabTitleHeight});
  phoneLabel()->setFrame({emailWidth + kRegisterTabGap, kRegisterTabTitleTop, phoneWidth, kRegisterTabTitleHeight});
  naviTitleView_->setFrame({0, 0, emailWidth + kRegisterTabGap + phoneWidth, kRegisterTabViewHeight});
  moveRedLineUnder(selectedTab_ == 0 ? emailLabel() : phoneLabel());
}

void VXRegisterTabViewController::moveRedLineUnder(const std::shared_ptr<vx::Label>& label) {
  auto line = redLine();
  const auto titleFrame = label->frame();
  const double centerX = titleFrame.origin.x + titleFrame.size.width / 2;
  const double top = emailLabel()->frame().origin.y + emailLabel()->frame().size.height + 3;
  const bool placedBefore = line->frame().origin.x != 0;
  auto move = [line, centerX, top] {
    line->setFrame({centerX - kRegisterTabMarkerWidth / 2, top, kRegisterTabMarkerWidth, kRegisterTabMarkerHeight});
  };
  if (placedBefore) {
    vx::View::animate(0.1, move);
  } else {
    move();
  }
}

void VXRegisterTabViewController::selectTab(int page) {
  selectedTab_ = page == 0 ? 0 : 1;
  if (naviTitleView_) layoutTabs();
  auto scroll = scrollView();
  scroll->setContentOffset({scroll->bounds().size.width * selectedTab_, 0}, false);
}

void VXRegisterTabViewController::viewDidLoad() {
  VXRegionBaseViewController::viewDidLoad();
  const auto& root = view();
  root->setBackgroundColor(VXTheme::theme()->B6());
  setVx_topBarCenterItem(*this, VXNaviBarItem::itemWithCustomView(naviTitleView()));

  const auto bounds = root->bounds();
  registerEmbed(*this, registerVC(), root, bounds);
  auto scroll = scrollView();
  scroll->setFrame(bounds);
  scroll->setAutoresizingMask(vx::kAutoresizingFlexibleWidth | vx::kAutoresizingFlexibleHeight);
  scroll->setContentSize({bounds.size.width * 2, bounds.size.height});
  scroll->setDelegate(std::static_pointer_cast<vx::ScrollViewDelegate>(
      std::static_pointer_cast<VXRegisterTabViewController>(shared_from_this())));
  root->addSubview(scroll);
  registerEmbed(*this, emailVC(), scroll, {0, 0, bounds.size.width, bounds.size.height});
  registerEmbed(*this, phoneVC(), scroll, {bounds.size.width, 0, bounds.size.width, bounds.size.height});

  std::string callingCode;
  if (auto current = ZDCountryService::getCurrentCountryModel()) callingCode = current->countryCode;
  // A page opened for another country decides by that country.
  if (!currentCountryCode().empty()) callingCode = currentCountryCode();
  selectSuitableVCWithCountryCode(callingCode);

  if (!account().empty()) {
    registerVC()->setAccount(account());
    if (VXLoginModuleBiz::isPhoneFormat(account())) {
      phoneVC()->setAccount(account());
      selectTab(1);
    } else {
      emailVC()->setAccount(account());
    }
  }
  registerRegionDidChanged();
}

void VXRegisterTabViewController::viewDidLayoutSubviews() {
  VXRegionBaseViewController::viewDidLayoutSubviews();
  const auto bounds = view()->bounds();
  auto scroll = scrollView();
  scroll->setFrame(bounds);
  scroll->setContentSize({bounds.size.width * 2, bounds.size.height});
  emailVC()->view()->setFrame({0, 0, bounds.size.width, bounds.size.height});
  phoneVC()->view()->setFrame({bounds.size.width, 0, bounds.size.width, bounds.size.height});
  registerVC()->view()->setFrame(bounds);
  const double offset = bounds.size.width * selectedTab_;
  if (scroll->contentOffset().x != offset && !scroll->isDragging() && !scroll->isDecelerating()) {
    scroll->setContentOffset({offset, 0}, false);
  }
}

void VXRegisterTabViewController::selectSuitableVCWithCountryCode(const std::string& countryCode) {
  bool debugForeign = false;
  VXDebugExecutor::debugSettingKey("DEBUG_FOREIGN_MODE", [&debugForeign] { debugForeign = true; });
  const bool sms = VXLoginModuleBiz::isSupportSmsWithCountryCode(countryCode);
  auto scroll = scrollView();
  if (sms && debugForeign) {
    emailVC()->setTitle(vx_localized("login_register_by_email"));
    naviTitleView()->setHidden(false);
    scroll->setHidden(false);
    scroll->setScrollEnabled(true);
    setRegionBtnWidthLimit(true);
  } else if (sms) {
    emailVC()->setTitle(vx_localized("login_register_by_email"));
    naviTitleView()->setHidden(true);
    scroll->setHidden(true);
    scroll->setScrollEnabled(false);
    setRegionBtnWidthLimit(false);
  } else {
    emailVC()->setTitle(vx_localized("login_register"));
    naviTitleView()->setHidden(true);
    scroll->setHidden(false);
    selectTab(0);
    scroll->setScrollEnabled(false);
    setRegionBtnWidthLimit(true);
  }
  // The single form is reachable only while the pages do not cover it.
  registerVC()->view()->setHidden(!scroll->isHidden());
  if (pageType_ == VXRegisterPageTypeCompleteInfo) applyCompletionTitles();
}

void VXRegisterTabViewController::applyCompletionTitles() {
  const std::string title = vx_localized("login_complete_info_title");
  for (const auto& form : {registerVC(), emailVC(), phoneVC()}) form->setTitle(title);
}

void VXRegisterTabViewController::countryAbbDidChanged(const std::string& countryAbb, const std::string& countryCode) {
  for (const auto& form : {emailVC(), phoneVC(), registerVC()}) form->setCountryAbb(countryAbb);
  std::string callingCode = countryCode;
  if (auto model = VXLoginModuleBiz::getCountryModelWithAbb(countryAbb)) callingCode = model->countryCode;
  refreshDefaultRegion(callingCode);
  selectSuitableVCWithCountryCode(callingCode);
}

void VXRegisterTabViewController::registerRegionDidChanged() {
  for (const auto& form : {emailVC(), phoneVC(), registerVC()}) form->setRegisterRegion(registerRegion());
}

bool VXRegisterTabViewController::vx_naviRespondsTo(VXNaviScreenHook hook) const {
  // No right bar item: the region select page is not offered here.
  if (hook == VXNaviScreenHook::rightItemAction) return false;
  return VXRegionBaseViewController::vx_naviRespondsTo(hook);
}

void VXRegisterTabViewController::scrollViewWillBeginDragging(vx::ScrollView& scrollView) {
  (void)scrollView;
  view()->endEditing(true);
}

void VXRegisterTabViewController::scrollViewDidEndDecelerating(vx::ScrollView& scrollView) { pageDidSettle(scrollView); }

void VXRegisterTabViewController::scrollViewDidEndDragging(vx::ScrollView& scrollView, bool willDecelerate) {
  if (!willDecelerate) pageDidSettle(scrollView);
}

void VXRegisterTabViewController::pageDidSettle(vx::ScrollView& scrollView) {
  const double width = scrollView.bounds().size.width;
  if (width <= 0) return;
  const int page = static_cast<int>(std::floor(scrollView.contentOffset().x / width));
  selectedTab_ = page == 0 ? 0 : 1;
  if (naviTitleView_) layoutTabs();
}

// ---------------------------------------------------------------------------

VXRegisterPageViewController::VXRegisterPageViewController() = default;
VXRegisterPageViewController::~VXRegisterPageViewController() = default;

const std::shared_ptr<VXRegisterViewController>& VXRegisterPageViewController::registerVC() {
  if (!registerVC_) {
    registerVC_ = std::make_shared<VXRegisterViewController>(registerConfiguredFormType());
    if (!countryAbb().empty()) registerVC_->setCountryAbb(countryAbb());
    if (!account().empty()) registerVC_->setAccount(account());
    registerVC_->setDelegate(std::static_pointer_cast<VXRegisterViewControllerDelegate>(
        std::static_pointer_cast<VXRegisterPageViewController>(shared_from_this())));
  }
  return registerVC_;
}

void VXRegisterPageViewController::viewDidLoad() {
  VXRegionBaseViewController::viewDidLoad();
  view()->setBackgroundColor(VXTheme::theme()->B6());
  registerEmbed(*this, registerVC(), view(), view()->bounds());
  registerRegionDidChanged();
}

void VXRegisterPageViewController::countryAbbDidChanged(const std::string& countryAbb) {
  if (auto model = VXLoginModuleBiz::getCountryModelWithAbb(countryAbb)) refreshDefaultRegion(model->countryCode);
}

void VXRegisterPageViewController::registerRegionDidChanged() {
  if (registerVC_) registerVC_->setRegisterRegion(registerRegion());
}

bool VXRegisterPageViewController::vx_naviRespondsTo(VXNaviScreenHook hook) const {
  if (hook == VXNaviScreenHook::rightItemAction) return false;
  return VXRegionBaseViewController::vx_naviRespondsTo(hook);
}
