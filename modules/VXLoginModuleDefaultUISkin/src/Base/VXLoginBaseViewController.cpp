#include "VXLoginModuleDefaultUISkin/Base/VXLoginBaseViewController.h"

#include "VXFoundationKit_iOS/VXLocalizedBundleManager.h"
#include "VXLoginModuleBizKit/VXLoginConfig.h"
#include "VXLoginModuleBizKit/VXLoginModuleRequestBiz.h"
#include "VXLoginModuleDefaultUISkin/AuthCode/VXAuthCodeVerifyViewController.h"
#include "VXLoginModuleDefaultUISkin/Base/VXLoadingButton.h"
#include "VXLoginModuleDefaultUISkin/Base/VXLoginTextFieldView.h"
#include "VXLoginModuleDefaultUISkin/Region/VXCountryCodeSelectView.h"
#include "VXNavigationController/VXNaviBarItem.h"
#include "VXNavigationController/VXNaviRender.h"
#include "VXOEMConfig_iOS/VXTheme.h"
#include "VXOEMConfig_iOS/VXThemeHelpers.h"
#include "VXSmartBusinessLibrary/ZDProgressUtils.h"
#include "VXUIKit/VXScreenMetrics.h"
#include "vx/ui/Font.h"
#include "vx/ui/NavigationController.h"
#include "vx/ui/Window.h"

namespace {

constexpr double kLoginFormSideMargin = 34;
constexpr double kLoginFormCountryTop = 24;
constexpr double kLoginFormAccountTop = 14;
constexpr double kLoginFormAccountHeight = 69;  // field, underline and error line
constexpr double kLoginFormButtonTop = 20;
constexpr double kLoginFormButtonHeight = 48;

}  // namespace

VXLoginBaseViewController::VXLoginBaseViewController() = default;

VXLoginBaseViewController::VXLoginBaseViewController(const vx::Dictionary& query) : ZDBaseViewController(query) {}

VXLoginBaseViewController::~VXLoginBaseViewController() {
  // A page that goes away while loading must not leave the screen blocked.
  if (disabelView_) disabelView_->removeFromSuperview();
}

void VXLoginBaseViewController::viewDidLoad() {
  ZDBaseViewController::viewDidLoad();
  view()->setBackgroundColor(VXTheme::theme()->B2());
  layoutTopBarView();
  initTitleLabel();
  makeTitleLabelConstraint();
}

const std::shared_ptr<vx::Label>& VXLoginBaseViewController::titleLabel() {
  if (!titleLabel_) {
    titleLabel_ = std::make_shared<vx::Label>();
    titleLabel_->setNumberOfLines(1);
    titleLabel_->setTextColor(N1(VXTheme::theme()->B2()));
    titleLabel_->setAccessibilityIdentifier(titleDesc());
    if (vxSystemVersion() >= 13) {
      titleLabel_->setFont(vx::Font::boldSystemFont(26));
    } else {
      titleLabel_->setFont(vx::Font::boldSystemFont(41));
      titleLabel_->setAdjustsFontSizeToFitWidth(true);
      titleLabel_->setMinimumScaleFactor(0.5);
    }
    titleLabel_->setTranslatesAutoresizingMaskIntoConstraints(false);
  }
  return titleLabel_;
}

std::string VXLoginBaseViewController::title() { return titleLabel()->text(); }

void VXLoginBaseViewController::setTitle(const std::string& title) { titleLabel()->setText(title); }

vx::LayoutYAxisAnchor VXLoginBaseViewController::titleBottomConstraint() { return titleLabel()->bottomAnchor(); }

const std::shared_ptr<VXLoginModuleRequestBiz>& VXLoginBaseViewController::service() {
  if (!service_) service_ = std::make_shared<VXLoginModuleRequestBiz>();
  return service_;
}

const std::shared_ptr<vx::View>& VXLoginBaseViewController::disabelView() {
  if (!disabelView_) {
    disabelView_ = std::make_shared<vx::View>();
    disabelView_->setFrame({{0, 0}, {vxScreenWidth(), vxScreenHeight()}});
    disabelView_->setBackgroundColor(vx::Color::clear());
    disabelView_->setAccessibilityIdentifier("login_disable_view");
  }
  return disabelView_;
}

void VXLoginBaseViewController::layoutTopBarView() {
  setVx_topBarCenterItem(*this, VXNaviBarItem::centerItem(std::string()));
  setVx_topBarSeperatorAlpha(*this, 0);
  setVx_topBarBlurAlpha(*this, 0);
  setVx_topBarBackgroundAlpha(*this, 0);
}

void VXLoginBaseViewController::initTitleLabel() { view()->addSubview(titleLabel()); }

void VXLoginBaseViewController::makeTitleLabelConstraint() {
  const auto& label = titleLabel();
  const auto& root = view();
  vx::LayoutConstraint::activate({
      label->topAnchor().constraintEqualTo(root->topAnchor(), vxStatusAndNaviBarHeight() + 24),
      label->leftAnchor().constraintEqualTo(root->leftAnchor(), 34),
      label->rightAnchor().constraintLessThanOrEqualTo(root->rightAnchor(), -34),
  });
}

void VXLoginBaseViewController::startLoadingWithButton(const std::shared_ptr<VXLoadingButton>& button) {
  if (button) button->startLoading();
  if (auto window = vx::Window::keyWindow()) window->addSubview(disabelView());
}

void VXLoginBaseViewController::stopLoadingWithButton(const std::shared_ptr<VXLoadingButton>& button) {
  if (button) button->stopLoading();
  if (disabelView_) disabelView_->removeFromSuperview();
}

bool VXLoginBaseViewController::isLoadingState() const { return disabelView_ && disabelView_->superview() != nullptr; }

void VXLoginBaseViewController::resetCurrentVC(const std::shared_ptr<vx::ViewController>& vc) {
  auto navigation = navigationController();
  if (!navigation || !vc) return;
  auto stack = navigation->viewControllers();
  if (!stack.empty()) stack.pop_back();
  stack.push_back(vc);
  navigation->setViewControllers(stack, false);
}

std::shared_ptr<VXLoadingButton> VXLoginBaseViewController::makeGetAuthCodeButton(
    const std::string& accessibilityIdentifier) {
  auto button = std::make_shared<VXLoadingButton>();
  button->layer().setCornerRadius(VXTheme::theme()->C1_1());
  button->setTitle(vx_localized("login_getcode_button"));
  button->setAccessibilityIdentifier(accessibilityIdentifier);
  button->setEnabled(false);
  return button;
}

std::vector<vx::LayoutConstraintRef> VXLoginBaseViewController::accountFormConstraints(
    const std::shared_ptr<vx::View>& country, const std::shared_ptr<vx::View>& field,
    const std::shared_ptr<vx::View>& button) {
  const auto& root = view();
  for (const auto& part : {country, field, button}) {
    part->setTranslatesAutoresizingMaskIntoConstraints(false);
    root->addSubview(part);
  }
  return {
      country->leftAnchor().constraintEqualTo(root->leftAnchor(), kLoginFormSideMargin),
      country->rightAnchor().constraintEqualTo(root->rightAnchor(), -kLoginFormSideMargin),
      country->topAnchor().constraintEqualTo(titleBottomConstraint(), kLoginFormCountryTop),
      country->heightAnchor().constraintEqualToConstant(VXCountryCodeSelectView::kRowHeight),
      field->leftAnchor().constraintEqualTo(root->leftAnchor(), kLoginFormSideMargin),
      field->rightAnchor().constraintEqualTo(root->rightAnchor(), -kLoginFormSideMargin),
      field->topAnchor().constraintEqualTo(country->bottomAnchor(), kLoginFormAccountTop),
      field->heightAnchor().constraintGreaterThanOrEqualToConstant(kLoginFormAccountHeight),
      button->leftAnchor().constraintEqualTo(root->leftAnchor(), kLoginFormSideMargin),
      button->rightAnchor().constraintEqualTo(root->rightAnchor(), -kLoginFormSideMargin),
      button->topAnchor().constraintEqualTo(field->bottomAnchor(), kLoginFormButtonTop),
      button->heightAnchor().constraintEqualToConstant(kLoginFormButtonHeight),
  };
}

bool VXLoginBaseViewController::accountFitsConfiguredLoginType(int contentKind) {
  const bool phone = contentKind == VXLoginContentPhone;
  const bool email = contentKind == VXLoginContentEmail;
  if (VXLoginConfig::onlySupportPhone() && !phone) return false;
  if (VXLoginConfig::onlySupportEmail() && !email) return false;
  if (VXLoginConfig::supportAllLoginType() && !phone && !email) return false;
  return true;
}

std::string VXLoginBaseViewController::configuredAccountPlaceholderKey() {
  if (VXLoginConfig::onlySupportPhone()) return "login_phone";
  if (VXLoginConfig::onlySupportEmail()) return "login_email";
  return "vx_phone_email";
}

void VXLoginBaseViewController::showAccountRefusal(const std::shared_ptr<VXLoginTextFieldView>& field,
                                                   const vx::Error& error) {
  if (error.code() == kVXLoginErrorNetwork) {
    ZDProgressUtils::showError(error);
    return;
  }
  field->setErrorMessage(error.localizedDescription());
  field->shakeTextField();
}
