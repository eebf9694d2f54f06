#include "VXLoginModuleDefaultUISkin/Anonymous/VXAnonymousExitViewController.h"

#include "Social/VXLoginEntryImages.h"
#include "VXFoundationKit_iOS/VXLocalizedBundleManager.h"
#include "VXLoginModuleBizKit/VXLoginModuleBiz.h"
#include "VXLoginModuleBizKit/VXLoginModuleRequestBiz.h"
#include "VXLoginModuleDefaultUISkin/Base/VXLoadingButton.h"
#include "VXModuleManager/VXModuleCenter.h"
#include "VXModuleServices/VXLoginProtocols.h"
#include "VXNavigationController/VXNaviBarItem.h"
#include "VXNavigationController/VXNaviRender.h"
#include "VXOEMConfig_iOS/VXTheme.h"
#include "VXOEMConfig_iOS/VXThemeHelpers.h"
#include "VXSmartBusinessLibrary/ZDProgressUtils.h"
#include "VXUIKit/VXScreenMetrics.h"
#include "vx/ui/Font.h"
#include "vx/ui/LayoutConstraint.h"

VXAnonymousExitViewController::VXAnonymousExitViewController() = default;
VXAnonymousExitViewController::~VXAnonymousExitViewController() = default;

void VXAnonymousExitViewController::viewDidLoad() {
  ZDBaseViewController::viewDidLoad();
  initView();
  makeConstraint();
  view()->setBackgroundColor(VXTheme::theme()->B6());
}

const std::shared_ptr<VXLoginModuleRequestBiz>& VXAnonymousExitViewController::request() {
  if (!request_) request_ = std::make_shared<VXLoginModuleRequestBiz>();
  return request_;
}

void VXAnonymousExitViewController::initView() {
  setVx_topBarCenterItem(*this, VXNaviBarItem::centerItem(std::string()));
  setVx_topBarSeperatorAlpha(*this, 0);
  setVx_topBarBlurAlpha(*this, 0);
  setVx_topBarBackgroundAlpha(*this, 0);

  auto theme = VXTheme::theme();
  const vx::Color background = theme->B6();
  imageView_ = std::make_shared<vx::ImageView>();
  std::weak_ptr<vx::ImageView> image = imageView_;
  addThemeUIAction(
      *imageView_,
      [image] {
        auto view = image.lock();
        if (!view) return;
        const bool dark = vx_isDarkcolor(VXTheme::theme()->B6());
        view->setImage(vxLoginEntryImageNamed(dark ? "VXLoginModule.bundle/images/delete_dark"
                                                   : "VXLoginModule.bundle/images/delete"));
      },
      "image");

  titleLable_ = std::make_shared<vx::Label>();
  titleLable_->setText(vx_localized("login_anonymous_exit_title"));
  titleLable_->setFont(vx::Font::boldSystemFont(20));
  titleLable_->setTextColor(N1(background));
  titleLable_->setTextAlignment(vx::TextAlignment::center);
  titleLable_->setNumberOfLines(0);

  contentLabel_ = std::make_shared<vx::Label>();
  contentLabel_->setText(vx_localized("login_anonymous_exit_content"));
  contentLabel_->setFont(vx::Font::systemFont(14));
  contentLabel_->setTextColor(N2(background));
  contentLabel_->setTextAlignment(vx::TextAlignment::center);
  contentLabel_->setNumberOfLines(0);

  std::weak_ptr<VXAnonymousExitViewController> weak =
      std::static_pointer_cast<VXAnonymousExitViewController>(shared_from_this());
  completeInfoButton_ = std::make_shared<VXLoadingButton>();
  completeInfoButton_->setAccessibilityIdentifier("anonymous_exit_complete");
  completeInfoButton_->setTitle(vx_localized("login_anonymous_complete_info"));
  completeInfoButton_->setEnabled(true);
  completeInfoButton_->layer().setCornerRadius(theme->C1_1());
  completeInfoButton_->layer().setMasksToBounds(true);
  completeInfoButton_->addAction(
      [weak](vx::Control&) {
        if (auto self = weak.lock()) self->completeUserInfo();
      },
      vx::ControlEvent::touchUpInside);

  exitButton_ = std::make_shared<VXLoadingButton>();
  exitButton_->setAccessibilityIdentifier("anonymous_exit_leave");
  exitButton_->setTitle(vx_localized("login_persist_exit"));
  exitButton_->setEnabled(true);
  exitButton_->setBackgroundColor(N7(background));
  exitButton_->setTitleColor(N2(background));
  exitButton_->layer().setCornerRadius(theme->C1_1());
  exitButton_->layer().setMasksToBounds(true);
  exitButton_->addAction(
      [weak](vx::Control&) {
        if (auto self = weak.lock()) self->signOutAnonymous();
      },
      vx::ControlEvent::touchUpInside);

  for (const auto& v : std::initializer_list<std::shared_ptr<vx::View>>{imageView_, titleLable_, contentLabel_,
                                                                         completeInfoButton_, exitButton_}) {
    v->setTranslatesAutoresizingMaskIntoConstraints(false);
    view()->addSubview(v);
  }
}

void VXAnonymousExitViewController::makeConstraint() {
  auto page = view();
  vx::LayoutConstraint::activate({
      imageView_->widthAnchor().constraintEqualToConstant(90),
      imageView_->heightAnchor().constraintEqualToConstant(90),
      imageView_->centerXAnchor().constraintEqualTo(page->centerXAnchor()),
      imageView_->topAnchor().constraintEqualTo(page->topAnchor(), vxStatusAndNaviBarHeight() + 26),
      titleLable_->topAnchor().constraintEqualTo(imageView_->bottomAnchor(), 32),
      titleLable_->centerXAnchor().constraintEqualTo(page->centerXAnchor()),
      titleLable_->widthAnchor().constraintLessThanOrEqualTo(page->widthAnchor(), 1, -40),
      contentLabel_->topAnchor().constraintEqualTo(titleLable_->bottomAnchor(), 7),
      contentLabel_->centerXAnchor().constraintEqualTo(page->centerXAnchor()),
      contentLabel_->widthAnchor().constraintLessThanOrEqualTo(page->widthAnchor(), 1, -40),
      completeInfoButton_->topAnchor().constraintEqualTo(contentLabel_->bottomAnchor(), 40),
      completeInfoButton_->centerXAnchor().constraintEqualTo(page->centerXAnchor()),
      completeInfoButton_->widthAnchor().constraintEqualToConstant(244),
      completeInfoButton_->heightAnchor().constraintEqualToConstant(48),
      exitButton_->topAnchor().constraintEqualTo(completeInfoButton_->bottomAnchor(), 16),
      exitButton_->centerXAnchor().constraintEqualTo(page->centerXAnchor()),
      exitButton_->widthAnchor().constraintEqualTo(completeInfoButton_->widthAnchor()),
      exitButton_->heightAnchor().constraintEqualTo(completeInfoButton_->heightAnchor()),
  });
}

void VXAnonymousExitViewController::completeUserInfo() {
  if (auto login = VXModuleCenter::typedServiceOf<VXLoginProtocol>()) login->gotoCompleteUserInfoViewController();
}

void VXAnonymousExitViewController::signOutAnonymous() {
  ZDProgressUtils::showMessag(std::string(), nullptr);
  request()->deleteAnonymousAccountWithSuccess(
      [] {
        ZDProgressUtils::hideHUDForView(nullptr, true);
        VXLoginModuleBiz::signOutCompleted();
      },
      [](const vx::Error& error) {
        ZDProgressUtils::hideHUDForView(nullptr, true);
        ZDProgressUtils::showError(error);
      });
}
