#include "VXLoginModuleDefaultUISkin/Base/VXLoginBaseViewController.h"

#include "VXLoginModuleBizKit/VXLoginModuleRequestBiz.h"
#include "VXLoginModuleDefaultUISkin/Base/VXLoadingButton.h"
#include "VXNavigationController/VXNaviBarItem.h"
#include "VXNavigationController/VXNaviRender.h"
#include "VXOEMConfig_iOS/VXTheme.h"
#include "VXOEMConfig_iOS/VXThemeHelpers.h"
#include "VXUIKit/VXScreenMetrics.h"
#include "vx/ui/Font.h"
#include "vx/ui/NavigationController.h"
#include "vx/ui/Window.h"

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
