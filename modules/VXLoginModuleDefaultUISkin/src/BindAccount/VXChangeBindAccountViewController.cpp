#include "VXLoginModuleDefaultUISkin/BindAccount/VXChangeBindAccountViewController.h"

#include "VXAlertView/VXAlertView.h"
#include "VXFoundationKit_iOS/VXLocalizedBundleManager.h"
#include "VXLoginModuleDefaultUISkin/Base/VXLoginResources.h"
#include "VXNavigationController/VXNaviBarItem.h"
#include "VXNavigationController/VXNaviRender.h"
#include "VXOEMConfig_iOS/VXTheme.h"
#include "VXOEMConfig_iOS/VXThemeHelpers.h"
#include "VXProgressHUD/VXProgressHUD.h"
#include "VXUIKit/VXScreenMetrics.h"
#include "vx/ui/LayoutConstraint.h"

VXChangeBindAccountViewController::VXChangeBindAccountViewController() = default;
VXChangeBindAccountViewController::~VXChangeBindAccountViewController() = default;

void VXChangeBindAccountViewController::viewDidLoad() {
  VXLoginBaseViewController::viewDidLoad();
  auto& page = *view();
  page.addSubview(iconImageView());
  page.addSubview(subTitleLabel());
  page.addSubview(accountLabel());
  page.addSubview(changeButton());
  page.addSubview(contentLabel());
  makeConstraints();
  if (presenter_) presenter_->loadView();
}

void VXChangeBindAccountViewController::makeConstraints() {
  auto& page = *view();
  const double s = vxScreenHeight() / 667;
  for (vx::View* v : {static_cast<vx::View*>(iconImageView_.get()), static_cast<vx::View*>(subTitleLabel_.get()),
                      static_cast<vx::View*>(accountLabel_.get()), static_cast<vx::View*>(changeButton_.get()),
                      static_cast<vx::View*>(contentLabel_.get())}) {
    v->setTranslatesAutoresizingMaskIntoConstraints(false);
  }
  vx::LayoutConstraint::activate({
      iconImageView_->widthAnchor().constraintEqualToConstant(54),
      iconImageView_->heightAnchor().constraintEqualToConstant(54),
      iconImageView_->centerXAnchor().constraintEqualTo(page.centerXAnchor()),
      iconImageView_->topAnchor().constraintEqualTo(page.topAnchor(), vxStatusAndNaviBarHeight() + 86 * s),
      subTitleLabel_->topAnchor().constraintEqualTo(iconImageView_->bottomAnchor(), 20 * s),
      subTitleLabel_->heightAnchor().constraintEqualToConstant(20),
      subTitleLabel_->widthAnchor().constraintEqualToConstant(vxScreenWidth()),
      subTitleLabel_->centerXAnchor().constraintEqualTo(page.centerXAnchor()),
      accountLabel_->topAnchor().constraintEqualTo(subTitleLabel_->bottomAnchor(), 4 * s),
      accountLabel_->heightAnchor().constraintEqualToConstant(40),
      accountLabel_->widthAnchor().constraintEqualToConstant(vxScreenWidth()),
      accountLabel_->centerXAnchor().constraintEqualTo(page.centerXAnchor()),
      changeButton_->topAnchor().constraintEqualTo(accountLabel_->bottomAnchor(), 178 * s),
      changeButton_->widthAnchor().constraintEqualToConstant(244),
      changeButton_->heightAnchor().constraintEqualToConstant(48),
      changeButton_->centerXAnchor().constraintEqualTo(page.centerXAnchor()),
      contentLabel_->topAnchor().constraintEqualTo(changeButton_->bottomAnchor(), 26 * s),
      contentLabel_->leftAnchor().constraintEqualTo(page.leftAnchor(), 20),
      contentLabel_->rightAnchor().constraintEqualTo(page.rightAnchor(), -20),
  });
}

const std::shared_ptr<vx::Label>& VXChangeBindAccountViewController::navTitleLabel() {
  if (!navTitleLabel_) {
    navTitleLabel_ = std::make_shared<vx::Label>();
    navTitleLabel_->setTextColor(N1(VXTheme::theme()->B6()));
    navTitleLabel_->setTextAlignment(vx::TextAlignment::center);
  }
  return navTitleLabel_;
}

const std::shared_ptr<vx::ImageView>& VXChangeBindAccountViewController::iconImageView() {
  if (!iconImageView_) iconImageView_ = std::make_shared<vx::ImageView>();
  return iconImageView_;
}

const std::shared_ptr<vx::Label>& VXChangeBindAccountViewController::subTitleLabel() {
  if (!subTitleLabel_) {
    subTitleLabel_ = std::make_shared<vx::Label>();
    subTitleLabel_->setFont(vx::Font::systemFont(15));
    subTitleLabel_->setTextColor(N2(VXTheme::theme()->B6()));
    subTitleLabel_->setTextAlignment(vx::TextAlignment::center);
  }
  return subTitleLabel_;
}

const std::shared_ptr<vx::Label>& VXChangeBindAccountViewController::accountLabel() {
  if (!accountLabel_) {
    accountLabel_ = std::make_shared<vx::Label>();
    accountLabel_->setFont(vx::Font::boldSystemFont(26));
    accountLabel_->setTextColor(N1(VXTheme::theme()->B6()));
    accountLabel_->setTextAlignment(vx::TextAlignment::center);
    accountLabel_->setAccessibilityIdentifier(kVXChangeBindAccountNameId);
  }
  return accountLabel_;
}

const std::shared_ptr<vx::Button>& VXChangeBindAccountViewController::changeButton() {
  if (!changeButton_) {
    changeButton_ = std::make_shared<vx::Button>();
    const auto background = VXTheme::theme()->B6();
    changeButton_->titleLabel()->setFont(vx::Font::boldSystemFont(16));
    changeButton_->titleLabel()->setNumberOfLines(0);
    changeButton_->titleLabel()->setTextAlignment(vx::TextAlignment::center);
    changeButton_->setTitleColor(N2(background));
    changeButton_->setBackgroundColor(vx::Color::clear());
    changeButton_->layer().setBorderWidth(1);
    changeButton_->layer().setCornerRadius(VXTheme::theme()->C1_1());
    changeButton_->setAccessibilityIdentifier(kVXChangeBindAccountButtonId);
    vx::Button* button = changeButton_.get();
    addThemeUIAction(
        *changeButton_, [button] { button->layer().setBorderColor(N7(VXTheme::theme()->B6())); },
        "changeButtonBorderColor");
    std::weak_ptr<VXChangeBindAccountViewController> weak =
        std::static_pointer_cast<VXChangeBindAccountViewController>(sharedController());
    changeButton_->addAction(
        [weak](vx::Control&) {
          auto self = weak.lock();
          if (self && self->presenter_) self->presenter_->didClickChangedButton();
        },
        vx::ControlEvent::touchUpInside);
  }
  return changeButton_;
}

const std::shared_ptr<vx::Label>& VXChangeBindAccountViewController::contentLabel() {
  if (!contentLabel_) {
    contentLabel_ = std::make_shared<vx::Label>();
    contentLabel_->setFont(vx::Font::systemFont(12));
    contentLabel_->setTextColor(N3(VXTheme::theme()->B6()));
    contentLabel_->setTextAlignment(vx::TextAlignment::center);
    contentLabel_->setNumberOfLines(0);
    contentLabel_->setLineBreakMode(vx::LineBreakMode::byWordWrapping);
  }
  return contentLabel_;
}

void VXChangeBindAccountViewController::configureTitle(const std::string& title) {
  navTitleLabel()->setText(title);
  navTitleLabel()->sizeToFit();
  setVx_topBarCenterItem(*this, VXNaviBarItem::itemWithCustomView(navTitleLabel()));
}

void VXChangeBindAccountViewController::configureIcon(const std::string& imageName) {
  iconName_ = imageName;
  vx::ImageView* icon = iconImageView().get();
  // The dark variant on a dark background, again after every theme change.
  addThemeUIAction(
      *iconImageView_,
      [icon, imageName] {
        const bool dark = vx_isDarkcolor(VXTheme::theme()->B6());
        const std::string name = dark ? imageName + "_dark" : imageName;
        icon->setImage(vxlogin_imageNamed(name));
        icon->setImageName(name);
      },
      "image");
}

void VXChangeBindAccountViewController::configureSubTitle(const std::string& text) { subTitleLabel()->setText(text); }

void VXChangeBindAccountViewController::configureAccount(const std::string& account) {
  accountLabel()->setText(account);
}

void VXChangeBindAccountViewController::configureButtonTitle(const std::string& title) {
  changeButton()->setTitle(title);
}

void VXChangeBindAccountViewController::configureContent(const std::string& text) { contentLabel()->setText(text); }

void VXChangeBindAccountViewController::overTimesInday() {
  VXProgressHUD::showSimpleMessage(vx_localized("vx_login_change_overtime"), nullptr);
}

void VXChangeBindAccountViewController::showSubscribedInfoWithText(const std::string& text) {
  std::weak_ptr<VXChangeBindAccountViewController> weak =
      std::static_pointer_cast<VXChangeBindAccountViewController>(sharedController());
  auto alert = VXAlertView::initWithTitle(std::nullopt, text, 0, {vx_localized("vx_login_btn_continue")},
                                          vx_localized("cancel"), [weak](VXAlertView&, std::int64_t index) {
                                            if (index == VXAlertView::kCancelIndex) return;
                                            auto self = weak.lock();
                                            if (self && self->presenter_) self->presenter_->gotoCheckPagewordPage();
                                          });
  alert->show();
}
