#include "VXLoginModuleDefaultUISkin/Anonymous/VXAnonymousLoginPopupView.h"

#include "KavoSmartBaseKit/VXAppEnvConfig.h"
#include "VXFoundationKit_iOS/VXLocalizedBundleManager.h"
#include "VXLoginModuleBizKit/VXLoginModuleBiz.h"
#include "VXLoginModuleBizKit/VXLoginModuleRequestBiz.h"
#include "VXLoginModuleDefaultUISkin/Base/VXLoadingButton.h"
#include "VXLoginModuleDefaultUISkin/Region/VXCountrySelectView.h"
#include "VXModuleManager/VXModuleCenter.h"
#include "VXModuleServices/VXLoginProtocols.h"
#include "VXOEMConfig_iOS/VXTheme.h"
#include "VXOEMConfig_iOS/VXThemeHelpers.h"
#include "VXSmartBusinessLibrary/ZDProgressUtils.h"
#include "VXUIKit/VXScreenMetrics.h"
#include "VXUIKit/VXViewCategories.h"
#include "vx/ui/Font.h"
#include "vx/ui/TapGestureRecognizer.h"

namespace {

std::shared_ptr<VXAnonymousLoginPopupView>& vxAnonymousCurrentPopupSlot() {
  static std::shared_ptr<VXAnonymousLoginPopupView> popup;
  return popup;
}

constexpr double kVXAnonymousSheetBody = 250;

}  // namespace

std::string vxAnonymousGuestCountryCode(const VXCountrySelectView& item) {
  if (!item.countryCode().empty()) return item.countryCode();
  return VXAppEnvConfig::sharedInstance()->countryCode();
}

VXAnonymousLoginPopupView::VXAnonymousLoginPopupView() = default;
VXAnonymousLoginPopupView::~VXAnonymousLoginPopupView() = default;

std::shared_ptr<VXAnonymousLoginPopupView> VXAnonymousLoginPopupView::currentPopup() {
  return vxAnonymousCurrentPopupSlot();
}

void VXAnonymousLoginPopupView::resetForTesting() { vxAnonymousCurrentPopupSlot().reset(); }

std::shared_ptr<VXAnonymousLoginPopupView> VXAnonymousLoginPopupView::showInView(const std::shared_ptr<vx::View>& view) {
  if (!view) return nullptr;
  auto popup = std::make_shared<VXAnonymousLoginPopupView>();
  popup->setFrame(view->bounds());
  popup->setBackgroundColor(vx::Color::clear());
  popup->build();
  vxAnonymousCurrentPopupSlot() = popup;
  view->addSubview(popup);
  std::weak_ptr<VXAnonymousLoginPopupView> weak = popup;
  vx::View::animate(0.3, 0.1, vx::AnimationOptions::none, [weak] {
    auto self = weak.lock();
    if (!self) return;
    const vx::Size size = self->bounds().size;
    const double h = self->sheetHeight();
    self->contentView_->setFrame(vx::Rect{0, size.height - h, size.width, h});
  });
  return popup;
}

double VXAnonymousLoginPopupView::sheetHeight() const { return vxSafeAreaBottom() + kVXAnonymousSheetBody; }

void VXAnonymousLoginPopupView::build() {
  auto theme = VXTheme::theme();
  const vx::Size size = bounds().size;
  const double h = sheetHeight();
  std::weak_ptr<VXAnonymousLoginPopupView> weak = std::static_pointer_cast<VXAnonymousLoginPopupView>(shared_from_this());

  bgView_ = std::make_shared<vx::View>(vx::Rect{0, 0, size.width, size.height - h});
  bgView_->setBackgroundColor(vx::Color::clear());
  bgView_->setAccessibilityIdentifier("anonymous_popup_background");
  bgView_->addGestureRecognizer(std::make_shared<vx::TapGestureRecognizer>([weak](vx::GestureRecognizer&) {
    auto self = weak.lock();
    if (self && !self->isLoading_) self->hide();
  }));
  addSubview(bgView_);

  contentView_ = std::make_shared<vx::View>(vx::Rect{0, size.height, size.width, h});
  contentView_->setBackgroundColor(theme->B4());
  addRoundedCorners(*contentView_, vx::RectCorner::TopLeft | vx::RectCorner::TopRight, vx::Size{16, 16},
                    vx::Rect{0, 0, size.width, h});
  addSubview(contentView_);

  selectCountryItem_ = std::make_shared<VXCountrySelectView>();
  vx::Dictionary style;
  style[kNaviLabelFontSize] = 14;
  selectCountryItem_->setStyle(style);
  selectCountryItem_->label()->setTextColor(N4(theme->B4()));
  selectCountryItem_->setAccessibilityIdentifier("anonymous_country");
  selectCountryItem_->setTranslatesAutoresizingMaskIntoConstraints(false);
  contentView_->addSubview(selectCountryItem_);

  titleLabel_ = std::make_shared<vx::Label>();
  titleLabel_->setText(vx_localized("vx_anonymous_login_func"));
  titleLabel_->setFont(vx::Font::systemFont(17, vx::FontWeight::medium));
  titleLabel_->setTextColor(N1(theme->B4()));
  titleLabel_->setTextAlignment(vx::TextAlignment::center);
  titleLabel_->setLineBreakMode(vx::LineBreakMode::byWordWrapping);
  titleLabel_->setNumberOfLines(2);
  titleLabel_->setTranslatesAutoresizingMaskIntoConstraints(false);
  contentView_->addSubview(titleLabel_);

  homekitLabel_ = std::make_shared<vx::Label>();
  if (VXModuleCenter::serviceOf<VXHomeKitProtocol>()) homekitLabel_->setText(vx_localized("vx_anonymous_homekit"));
  homekitLabel_->setFont(vx::Font::systemFont(14));
  homekitLabel_->setTextColor(N2(theme->B4()));
  homekitLabel_->setTextAlignment(vx::TextAlignment::center);
  homekitLabel_->setLineBreakMode(vx::LineBreakMode::byWordWrapping);
  homekitLabel_->setNumberOfLines(2);
  homekitLabel_->setTranslatesAutoresizingMaskIntoConstraints(false);
  contentView_->addSubview(homekitLabel_);

  continueButton_ = std::make_shared<VXLoadingButton>();
  continueButton_->setAccessibilityIdentifier("anonymous_continue");
  continueButton_->setTitle(vx_localized("login_anonymous_continus"));
  continueButton_->layer().setCornerRadius(theme->C1_1());
  continueButton_->setEnabled(true);
  continueButton_->setTranslatesAutoresizingMaskIntoConstraints(false);
  continueButton_->addAction(
      [weak](vx::Control&) {
        if (auto self = weak.lock()) self->loginButtonTapped();
      },
      vx::ControlEvent::touchUpInside);
  contentView_->addSubview(continueButton_);

  vx::LayoutConstraint::activate({
      selectCountryItem_->topAnchor().constraintEqualTo(contentView_->topAnchor()),
      selectCountryItem_->rightAnchor().constraintEqualTo(contentView_->rightAnchor(), -16),
      selectCountryItem_->heightAnchor().constraintEqualToConstant(44),
      titleLabel_->topAnchor().constraintEqualTo(selectCountryItem_->bottomAnchor(), 30),
      titleLabel_->leftAnchor().constraintEqualTo(contentView_->leftAnchor(), 20),
      titleLabel_->rightAnchor().constraintEqualTo(contentView_->rightAnchor(), -20),
      homekitLabel_->topAnchor().constraintEqualTo(titleLabel_->bottomAnchor(), 10),
      homekitLabel_->leftAnchor().constraintEqualTo(contentView_->leftAnchor(), 20),
      homekitLabel_->rightAnchor().constraintEqualTo(contentView_->rightAnchor(), -20),
      continueButton_->topAnchor().constraintEqualTo(homekitLabel_->bottomAnchor(), 29),
      continueButton_->leftAnchor().constraintEqualTo(contentView_->leftAnchor(), (vxScreenWidth() - 244) / 2),
      continueButton_->widthAnchor().constraintEqualToConstant(244),
      continueButton_->heightAnchor().constraintEqualToConstant(48),
  });
}

const std::shared_ptr<VXLoginModuleRequestBiz>& VXAnonymousLoginPopupView::service() {
  if (!service_) service_ = std::make_shared<VXLoginModuleRequestBiz>();
  return service_;
}

void VXAnonymousLoginPopupView::hide() {
  std::weak_ptr<VXAnonymousLoginPopupView> weak = std::static_pointer_cast<VXAnonymousLoginPopupView>(shared_from_this());
  vx::View::animate(
      0.3, 0.1, vx::AnimationOptions::none,
      [weak] {
        auto self = weak.lock();
        if (!self) return;
        const vx::Size size = self->bounds().size;
        self->contentView_->setFrame(vx::Rect{0, size.height, size.width, 0});
      },
      [weak](bool) {
        // The popup that slid out goes; a newer one shown meanwhile stays
        // (and stays the current one).
        auto self = weak.lock();
        if (!self) return;
        self->removeFromSuperview();
        auto& current = vxAnonymousCurrentPopupSlot();
        if (current == self) current.reset();
      });
}

void VXAnonymousLoginPopupView::loginButtonTapped() {
  if (isLoading_) return;
  continueButton_->startLoading();
  isLoading_ = true;
  std::weak_ptr<VXAnonymousLoginPopupView> weak = std::static_pointer_cast<VXAnonymousLoginPopupView>(shared_from_this());
  std::weak_ptr<VXLoadingButton> button = continueButton_;
  service()->registerAnonymousWithCountryCode(
      vxAnonymousGuestCountryCode(*selectCountryItem_),
      [weak, button] {
        if (auto self = weak.lock()) self->isLoading_ = false;
        VXLoginModuleBiz::registerCompleted([button](bool) {
          if (auto b = button.lock()) b->stopLoading();
        });
      },
      [weak, button](const vx::Error& error) {
        if (auto self = weak.lock()) self->isLoading_ = false;
        if (auto b = button.lock()) b->stopLoading();
        ZDProgressUtils::showError(error);
      });
}
