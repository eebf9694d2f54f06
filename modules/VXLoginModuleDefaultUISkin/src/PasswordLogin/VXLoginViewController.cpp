#include "VXLoginModuleDefaultUISkin/PasswordLogin/VXLoginViewController.h"

#include <algorithm>

#include "VXFoundationKit_iOS/VXLocalizedBundleManager.h"
#include "VXFoundationKit_iOS/VXSafeCollections.h"
#include "VXLoginModuleBizKit/VXLoginConfig.h"
#include "VXLoginModuleBizKit/VXLoginModuleBiz.h"
#include "VXLoginModuleBizKit/VXLoginModuleRequestBiz.h"
#include "VXLoginModuleDefaultUISkin/AuthCode/VXAuthCodeRequestViewController.h"
#include "VXLoginModuleDefaultUISkin/Base/VXLoadingButton.h"
#include "VXLoginModuleDefaultUISkin/Base/VXLoginTextFieldView.h"
#include "VXLoginModuleDefaultUISkin/Region/VXCountryCodeSelectView.h"
#include "VXModuleManager/VXModuleCenter.h"
#include "VXModuleManager/VXRouteService.h"
#include "VXModuleServices/VXPrivacyAndServiceModuleProtocol.h"
#include "VXNavigationController/VXNaviBarItem.h"
#include "VXNavigationController/VXNaviRender.h"
#include "VXOEMConfig_iOS/VXCustomConfig.h"
#include "VXOEMConfig_iOS/VXTheme.h"
#include "VXSmartBusinessLibrary/ZDProgressUtils.h"
#include "VXUIKit/VXScreenMetrics.h"
#include "vx/ui/Font.h"
#include "vx/ui/NavigationController.h"
#include "vx/ui/TapGestureRecognizer.h"

namespace {

constexpr double kVXLoginPageSide = 34;
// Codes the page reacts to.
constexpr std::int64_t kVXLoginAccountWrongCode = 1515;
constexpr std::int64_t kVXLoginAccountWrongCode2 = 1518;
constexpr std::int64_t kVXLoginRequestFailedCode = 1500;
// The e-mail binding purpose of the code request page.
constexpr int kVXLoginBindEmailType = 2;

std::string vxLoginTrimmed(const std::string& text) {
  const auto isSpace = [](unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && isSpace(static_cast<unsigned char>(text[begin]))) ++begin;
  while (end > begin && isSpace(static_cast<unsigned char>(text[end - 1]))) --end;
  return text.substr(begin, end - begin);
}

}  // namespace

VXLoginViewController::VXLoginViewController() = default;

VXLoginViewController::~VXLoginViewController() = default;

std::weak_ptr<VXLoginViewController> VXLoginViewController::weakSelf() {
  return std::static_pointer_cast<VXLoginViewController>(shared_from_this());
}

// ---- Views

const std::shared_ptr<vx::ScrollView>& VXLoginViewController::scrollView() {
  if (!scrollView_) {
    scrollView_ = std::make_shared<vx::ScrollView>();
    scrollView_->setAlwaysBounceVertical(true);
  }
  return scrollView_;
}

const std::shared_ptr<vx::View>& VXLoginViewController::contentView() {
  if (!contentView_) contentView_ = std::make_shared<vx::View>();
  return contentView_;
}

const std::shared_ptr<VXCountryCodeSelectView>& VXLoginViewController::selectCountryView() {
  if (!selectCountryView_) {
    selectCountryView_ = std::make_shared<VXCountryCodeSelectView>();
    selectCountryView_->setAccessibilityIdentifier("login_country");
  }
  return selectCountryView_;
}

const std::shared_ptr<VXLoginTextFieldView>& VXLoginViewController::accountView() {
  if (!accountView_) {
    accountView_ = std::make_shared<VXLoginTextFieldView>(false, false);
    accountView_->setAttributedPlaceholder(vx_localized("account_not_empty"));
    accountView_->setVx_accessibilityIdentifier("login_account");
  }
  return accountView_;
}

const std::shared_ptr<VXLoginTextFieldView>& VXLoginViewController::passwordView() {
  if (!passwordView_) {
    passwordView_ = std::make_shared<VXLoginTextFieldView>(true, true);
    passwordView_->setAttributedPlaceholder(vx_localized("input_password"));
    passwordView_->setVx_accessibilityIdentifier("login_pw");
  }
  return passwordView_;
}

const std::shared_ptr<VXLoadingButton>& VXLoginViewController::loginButton() {
  if (!loginButton_) {
    loginButton_ = std::make_shared<VXLoadingButton>();
    loginButton_->layer().setCornerRadius(VXTheme::theme()->C1_1());
    loginButton_->setAccessibilityIdentifier("login_login");
    loginButton_->setTitle(vx_localized("login_login_button"));
    loginButton_->setEnabled(false);
    auto weak = weakSelf();
    loginButton_->addAction(
        [weak](vx::Control&) {
          if (auto page = weak.lock()) page->handleLogin();
        },
        vx::ControlEvent::touchUpInside);
  }
  return loginButton_;
}

const std::shared_ptr<vx::Label>& VXLoginViewController::fgtPswButton() {
  if (!fgtPswButton_) {
    fgtPswButton_ = std::make_shared<vx::Label>();
    fgtPswButton_->setFont(vx::Font::systemFont(13));
    fgtPswButton_->setTextColor(VXTheme::theme()->M4());
    fgtPswButton_->setText(vx_localized("login_forget"));
    fgtPswButton_->setNumberOfLines(0);
    fgtPswButton_->setTextAlignment(vx::TextAlignment::right);
    fgtPswButton_->setAccessibilityIdentifier("login_forget");
    fgtPswButton_->setUserInteractionEnabled(true);
    auto weak = weakSelf();
    fgtPswButton_->addGestureRecognizer(std::make_shared<vx::TapGestureRecognizer>([weak](vx::GestureRecognizer&) {
      if (auto page = weak.lock()) page->handleForgetPassword();
    }));
  }
  return fgtPswButton_;
}

const std::shared_ptr<VXSocialLoginView>& VXLoginViewController::socialContentView() {
  if (!socialContentView_) {
    socialContentView_ = std::make_shared<VXSocialLoginView>();
    socialContentView_->setDelegate(std::static_pointer_cast<VXLoginViewController>(shared_from_this()));
  }
  return socialContentView_;
}

bool VXLoginViewController::socialRowShown() const {
  return socialContentView_ && !socialContentView_->socialDataArray().empty() && socialContentView_->superview();
}

// ---- Values

void VXLoginViewController::setAccount(const std::string& account) {
  accountView()->setText(account);
  passwordView()->becomeFirstResponder();
}

void VXLoginViewController::setCountryAbb(const std::string& countryAbb) { selectCountryView()->setCountryAbb(countryAbb); }

std::string VXLoginViewController::account() { return accountView()->text(); }

std::string VXLoginViewController::countryCode() { return selectCountryView()->countryCode(); }

std::string VXLoginViewController::countryAbb() { return selectCountryView()->countryAbb(); }

// ---- Life cycle

void VXLoginViewController::viewDidLoad() {
  view()->addSubview(scrollView());
  scrollView()->addSubview(contentView());
  VXLoginBaseViewController::viewDidLoad();
  setTitle(vx_localized("login"));

  registerItemShown_ = VXCustomConfig::sharedInstance()->hideLoginGuidePage();
  if (registerItemShown_) {
    auto item = VXNaviBarItem::itemWithTitle(vx_localized("vx_login_register"));
    setVx_topBarRightItem(*this, item);
  }

  const auto& content = contentView();
  content->addSubview(selectCountryView());
  content->addSubview(accountView());
  content->addSubview(passwordView());
  content->addSubview(loginButton());
  content->addSubview(fgtPswButton());
  if (!socialContentView()->socialDataArray().empty()) content->addSubview(socialContentView());

  auto weak = weakSelf();
  accountView()->returnType(true, [weak](const std::string&) {
    if (auto page = weak.lock()) page->passwordView()->becomeFirstResponder();
    return false;
  });
  accountView()->textChanged([weak](const std::string&) {
    if (auto page = weak.lock()) {
      page->checkLoginButtonEnable();
      page->clearErrorMessage();
    }
  });
  // An account that can never sign in says so once the person leaves the
  // field, so a disabled button is not the only hint.
  accountView()->didEndEditing([weak](const std::string& text) {
    auto page = weak.lock();
    if (!page || text.empty() || page->accountKindAllowed()) return;
    page->passwordView()->setErrorMessage(vx_localized(kVXLoginAccountFormatErrorKey));
    page->view()->setNeedsLayout();
  });
  passwordView()->returnType(false, [weak](const std::string&) {
    auto page = weak.lock();
    if (page && page->checkLoginButtonEnable()) page->handleLogin();
    return true;
  });
  passwordView()->textChanged([weak](const std::string&) {
    if (auto page = weak.lock()) {
      page->checkLoginButtonEnable();
      page->clearErrorMessage();
    }
  });
}

void VXLoginViewController::initTitleLabel() { contentView()->addSubview(titleLabel()); }

void VXLoginViewController::viewDidLayoutSubviews() {
  VXLoginBaseViewController::viewDidLayoutSubviews();
  const vx::Rect bounds = view()->bounds();
  const double top = vxStatusAndNaviBarHeight();
  const double width = bounds.size.width;
  const double scrollHeight = std::max(0.0, bounds.size.height - top);
  scrollView()->setFrame({{0, top}, {width, scrollHeight}});

  const double inner = std::max(0.0, width - 2 * kVXLoginPageSide);
  auto place = [&](const std::shared_ptr<vx::View>& v, double y, double height) {
    v->setFrame({{kVXLoginPageSide, y}, {inner, height}});
    return y + height;
  };
  const auto& title = titleLabel();
  const vx::Size titleSize = title->sizeThatFits({inner, 1000});
  double y = place(title, 24, titleSize.height);
  y = place(selectCountryView(), y + 24, VXCountryCodeSelectView::kRowHeight);
  y = place(accountView(), y + 14, accountView()->intrinsicContentSize().height);
  y = place(passwordView(), y + 14, passwordView()->intrinsicContentSize().height);
  y = place(loginButton(), y + 12, 48);

  const double linkWidth = std::max(0.0, (vxScreenWidth() - 68 - 30) * 0.5);
  const vx::Size linkSize = fgtPswButton()->sizeThatFits({linkWidth, 1000});
  const double linkW = std::min(linkWidth, linkSize.width);
  fgtPswButton()->setFrame({{width - kVXLoginPageSide - linkW, y + 20}, {linkW, linkSize.height}});
  y += 20 + linkSize.height;

  double contentHeight = std::max(scrollHeight, y);
  if (socialRowShown()) {
    const double bottomGap = vxIsNotchScreen() ? 64 : 30;
    double rowTop = contentHeight - bottomGap - 45;
    if (vxScreenHeight() <= 568) {
      // Small screens: the row keeps its distance to the link and the
      // content grows instead.
      rowTop = y + 40;
      contentHeight = std::max(contentHeight, rowTop + 45 + bottomGap);
    }
    const vx::Size rowSize = socialContentView()->sizeThatFits({width, 45});
    const double rowWidth = rowSize.width > 0 ? std::min(rowSize.width, width) : width;
    socialContentView()->setFrame({{(width - rowWidth) / 2, rowTop}, {rowWidth, 45}});
  }
  contentView()->setFrame({{0, 0}, {width, contentHeight}});
  scrollView()->setContentSize({width, contentHeight});
}

// ---- Actions

bool VXLoginViewController::accountKindAllowed() {
  const int kind = accountView()->verifyContent();
  if (VXLoginConfig::onlySupportPhone()) return kind == VXLoginContentPhone;
  if (VXLoginConfig::onlySupportEmail()) return kind == VXLoginContentEmail;
  if (VXLoginConfig::supportAllLoginType()) return kind != VXLoginContentNone;
  return true;
}

bool VXLoginViewController::checkLoginButtonEnable() {
  const bool enabled = accountKindAllowed() && !passwordView()->text().empty();
  loginButton()->setEnabled(enabled);
  return enabled;
}

void VXLoginViewController::clearErrorMessage() {
  if (!passwordView()->errorMessage().empty()) passwordView()->setErrorMessage("");
}

void VXLoginViewController::handleLogin() {
  view()->endEditing(true);
  const std::string code = countryCode();
  if (code.empty() || code == "0") {
    ZDProgressUtils::showError(vx_localized("vx_login_register_nostate"));
    return;
  }
  const std::string accountText = vxLoginTrimmed(accountView()->text());
  const std::string password = passwordView()->text();
  startLoadingWithButton(loginButton());
  auto weak = weakSelf();
  auto failure = [weak](const vx::Error& error) {
    if (auto page = weak.lock()) page->loginFailure(error);
  };
  if (accountText.find('@') != std::string::npos) {
    service()->loginByEmail(
        code, accountText, password,
        [weak] {
          if (auto page = weak.lock()) page->loginSuccess();
        },
        failure);
  } else {
    service()->loginByPhone(
        code, accountText, password,
        [weak] {
          if (auto page = weak.lock()) page->loginFromPhoneSuccess();
        },
        failure);
  }
}

void VXLoginViewController::loginSuccess() {
  auto weak = weakSelf();
  VXLoginModuleBiz::loginCompleted([weak](bool) {
    if (auto page = weak.lock()) page->stopLoadingWithButton(page->loginButton());
  });
}

void VXLoginViewController::loginFromPhoneSuccess() {
  const vx::Value extras = VXLoginModuleBiz::cacheInfoExtra();
  const vx::Value& checkItems = vx_safeObjectForKey(extras, "checkItems");
  if (checkItems.isDictionary() && vx_boolForKey(checkItems, "need_email_bind")) {
    stopLoadingWithButton(loginButton());
    auto bindPage = std::make_shared<VXAuthCodeRequestViewController>();
    bindPage->setType(kVXLoginBindEmailType);
    bindPage->setBindEmailSuccessBlock([] {
      // The sign-in is complete only once the address is bound; a pending
      // result that cannot become the session completes nothing.
      if (VXLoginModuleBiz::setUserInfoToLoginInfo()) return;
      VXLoginModuleBiz::loginCompleted();
    });
    if (auto navigation = navigationController()) navigation->pushViewController(bindPage, true);
    return;
  }
  if (auto error = VXLoginModuleBiz::setUserInfoToLoginInfo()) {
    // Only a complete, verified sign-in answer becomes the session; an
    // incomplete one is a failed sign-in, not a success.
    stopLoadingWithButton(loginButton());
    ZDProgressUtils::showError(*error);
    return;
  }
  auto weak = weakSelf();
  VXLoginModuleBiz::loginCompleted([weak](bool) {
    if (auto page = weak.lock()) page->stopLoadingWithButton(page->loginButton());
  });
}

void VXLoginViewController::loginFailure(const vx::Error& error) {
  const std::int64_t code = error.code();
  if (code == kVXLoginAccountWrongCode || code == kVXLoginAccountWrongCode2) {
    accountView()->shakeTextField();
    passwordView()->setErrorMessage(error.localizedDescription());
  } else if (code == kVXLoginRequestFailedCode) {
    ZDProgressUtils::showError(error);
  } else if (code == kVXLoginHandledErrorCode) {
    // The second-factor page has taken over.
  } else {
    passwordView()->shakeTextField();
    passwordView()->setErrorMessage(error.localizedDescription());
  }
  stopLoadingWithButton(loginButton());
  view()->setNeedsLayout();
}

void VXLoginViewController::handleForgetPassword() {
  // The values travel as route parameters, not inside the route text, so
  // an account holding "&" or "=" cannot add or replace parameters.
  vx::Dictionary params{{"countryAbb", vx::Value(countryAbb())}};
  const std::string accountText = accountView()->text();
  if (!accountText.empty()) params["account"] = vx::Value(accountText);
  if (auto routes = std::dynamic_pointer_cast<VXRouteServiceProtocol>(VXModuleCenter::routeService())) {
    routes->openRoute("vx_forget_password", params);
  }
}

void VXLoginViewController::handleSocialLogin(int socialType) {
  auto weak = weakSelf();
  service()->loginWithSocialType(
      socialType,
      [weak] {
        if (auto page = weak.lock()) page->startLoadingWithButton(page->loginButton());
      },
      [weak] {
        if (auto page = weak.lock()) page->loginSuccess();
      },
      [weak](const vx::Error& error) {
        auto page = weak.lock();
        if (!page) return;
        page->stopLoadingWithButton(page->loginButton());
        ZDProgressUtils::showError(error.localizedDescription());
      });
}

bool VXLoginViewController::vx_naviRespondsTo(VXNaviScreenHook hook) const {
  return (registerItemShown_ && hook == VXNaviScreenHook::rightItemAction) ||
         VXLoginBaseViewController::vx_naviRespondsTo(hook);
}

void VXLoginViewController::vx_naviRightItemAction(const std::shared_ptr<VXNaviBarItem>& item) {
  (void)item;
  auto privacy = VXModuleCenter::typedServiceOf<VXPrivacyAndServiceModuleProtocol>();
  if (!privacy) return;
  privacy->presentPrivacyAgreementVC([] {
    if (auto routes = std::dynamic_pointer_cast<VXRouteServiceProtocol>(VXModuleCenter::routeService())) {
      routes->openRoute("registernew", {});
    }
  });
}
