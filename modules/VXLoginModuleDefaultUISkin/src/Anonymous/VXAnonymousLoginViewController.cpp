#include "VXLoginModuleDefaultUISkin/Anonymous/VXAnonymousLoginViewController.h"

#include <algorithm>

#include "VXFoundationKit_iOS/VXLocalizedBundleManager.h"
#include "VXLoginModuleBizKit/VXLoginModuleBiz.h"
#include "VXLoginModuleBizKit/VXLoginModuleRequestBiz.h"
#include "VXLoginModuleDefaultUISkin/Anonymous/VXAnonymousLoginPopupView.h"
#include "VXLoginModuleDefaultUISkin/Anonymous/VXAnonymousTipItemView.h"
#include "VXLoginModuleDefaultUISkin/Base/VXLoadingButton.h"
#include "VXLoginModuleDefaultUISkin/Guide/VXLoginEntryRoutes.h"
#include "VXLoginModuleDefaultUISkin/Region/VXCountrySelectView.h"
#include "VXModuleManager/VXModuleCenter.h"
#include "VXModuleServices/VXPrivacyAndServiceModuleProtocol.h"
#include "VXNavigationController/VXNaviBarItem.h"
#include "VXNavigationController/VXNaviRender.h"
#include "VXOEMConfig_iOS/VXTheme.h"
#include "VXOEMConfig_iOS/VXThemeHelpers.h"
#include "VXSmartBusinessLibrary/ZDProgressUtils.h"
#include "VXUIKit/VXScreenMetrics.h"
#include "VXUIKit/VXSpacingLabel.h"
#include "VXUIKit/VXViewControllerHelpers.h"
#include "vx/ui/Font.h"
#include "vx/ui/NavigationController.h"
#include "VXLoginModuleDefaultUISkin/Register/VXRegisterTabViewController.h"

namespace {

// Localization keys of the two kinds of page.
struct VXAnonymousPageTexts {
  const char* title;
  const char* subtitle;
  const char* tips;
  const char* continueTitle;
};
constexpr VXAnonymousPageTexts kVXAnonymousModeTexts{"login_guide_mode", "login_anonymous_subtitle",
                                                     "login_anonymous_contents", "login_anonymous_continus"};
constexpr VXAnonymousPageTexts kVXAnonymousCompleteTexts{
    "login_anonymous_complete_info", "login_anonymous_complete_info_subtitle",
    "login_anonymous_complete_info_content", "login_anonymous_complete_info"};

}  // namespace

VXAnonymousLoginViewController::VXAnonymousLoginViewController() : VXAnonymousLoginViewController(0) {}
VXAnonymousLoginViewController::VXAnonymousLoginViewController(int type) : pageType_(type != 0) {}
VXAnonymousLoginViewController::~VXAnonymousLoginViewController() = default;

std::shared_ptr<VXAnonymousLoginViewController> VXAnonymousLoginViewController::initWithType(int type) {
  return std::make_shared<VXAnonymousLoginViewController>(type);
}

const std::shared_ptr<vx::ScrollView>& VXAnonymousLoginViewController::scrollView() {
  if (!scrollView_) {
    scrollView_ = std::make_shared<vx::ScrollView>();
    scrollView_->setContentInsetAdjustmentBehavior(vx::ContentInsetAdjustmentBehavior::never);
    scrollView_->setAccessibilityIdentifier("anonymous_scroll");
  }
  return scrollView_;
}

const std::shared_ptr<vx::View>& VXAnonymousLoginViewController::contentView() {
  if (!contentView_) contentView_ = std::make_shared<vx::View>();
  return contentView_;
}

const std::shared_ptr<vx::View>& VXAnonymousLoginViewController::bottomView() {
  if (!bottomView_) bottomView_ = std::make_shared<vx::View>();
  return bottomView_;
}

const std::shared_ptr<VXSpacingLabel>& VXAnonymousLoginViewController::subTitleLabel() {
  if (!subTitleLabel_) {
    subTitleLabel_ = std::make_shared<VXSpacingLabel>();
    subTitleLabel_->setFont(vx::Font::systemFont(14));
    subTitleLabel_->setTextColor(N3(VXTheme::theme()->B6()));
    subTitleLabel_->setNumberOfLines(0);
    subTitleLabel_->setVx_lineSpace(3);
  }
  return subTitleLabel_;
}

const std::shared_ptr<VXLoadingButton>& VXAnonymousLoginViewController::continueButton() {
  if (!continueButton_) {
    continueButton_ = std::make_shared<VXLoadingButton>();
    continueButton_->setAccessibilityIdentifier("anonymous_continue");
    continueButton_->layer().setCornerRadius(VXTheme::theme()->C1_1());
    continueButton_->setEnabled(true);
    std::weak_ptr<VXAnonymousLoginViewController> weak =
        std::static_pointer_cast<VXAnonymousLoginViewController>(shared_from_this());
    continueButton_->addAction(
        [weak](vx::Control&) {
          if (auto self = weak.lock()) self->loginButtonTapped();
        },
        vx::ControlEvent::touchUpInside);
  }
  return continueButton_;
}

const std::shared_ptr<vx::Button>& VXAnonymousLoginViewController::registerButton() {
  if (!registerButton_ && !pageType_) {
    registerButton_ = std::make_shared<vx::Button>(vx::ButtonType::custom);
    registerButton_->setAccessibilityIdentifier("anonymous_register");
    registerButton_->setTitle(vx_localized("login_anonymous_register"));
    registerButton_->setTitleColor(vx::Color::fromRGB255(0x49, 0x50, 0x54));
    registerButton_->titleLabel()->setFont(vx::Font::systemFont(16, vx::FontWeight::medium));
    std::weak_ptr<VXAnonymousLoginViewController> weak =
        std::static_pointer_cast<VXAnonymousLoginViewController>(shared_from_this());
    registerButton_->addAction(
        [weak](vx::Control&) {
          if (auto self = weak.lock()) self->registerAccount();
        },
        vx::ControlEvent::touchUpInside);
  }
  return registerButton_;
}

const std::shared_ptr<VXCountrySelectView>& VXAnonymousLoginViewController::selectCountryItem() {
  if (!selectCountryItem_) {
    selectCountryItem_ = std::make_shared<VXCountrySelectView>();
    selectCountryItem_->setAccessibilityIdentifier("anonymous_country");
  }
  return selectCountryItem_;
}

void VXAnonymousLoginViewController::viewDidLoad() {
  view()->addSubview(scrollView());
  scrollView()->addSubview(contentView());
  VXLoginBaseViewController::viewDidLoad();
  initView();
  makeConstraint();
  initStatementViews();
}

void VXAnonymousLoginViewController::initTitleLabel() {
  auto label = titleLabel();
  label->setNumberOfLines(0);
  label->setFont(vx::Font::boldSystemFont(26));
  label->setTranslatesAutoresizingMaskIntoConstraints(false);
  // Scrolls with the body: it hangs from the top of the scrolled content.
  contentView()->addSubview(label);
}

void VXAnonymousLoginViewController::makeTitleLabelConstraint() {
  auto label = titleLabel();
  vx::LayoutConstraint::activate({
      label->topAnchor().constraintEqualTo(contentView()->topAnchor(), 24),
      label->leftAnchor().constraintEqualTo(contentView()->leftAnchor(), 34),
      label->rightAnchor().constraintLessThanOrEqualTo(contentView()->rightAnchor(), -34),
  });
}

void VXAnonymousLoginViewController::initView() {
  const VXAnonymousPageTexts& texts = pageType_ ? kVXAnonymousCompleteTexts : kVXAnonymousModeTexts;
  setTitle(vx_localized(texts.title));
  subTitleLabel()->setText(vx_localized(texts.subtitle));
  continueButton()->setTitle(vx_localized(texts.continueTitle));
  contentView()->addSubview(subTitleLabel());
  view()->addSubview(bottomView());
  bottomView()->addSubview(continueButton());
  if (!pageType_) {
    bottomView()->addSubview(registerButton());
    setVx_topBarRightItem(*this, VXNaviBarItem::itemWithCustomView(selectCountryItem()));
  }
}

void VXAnonymousLoginViewController::makeConstraint() {
  auto page = view();
  for (const auto& v : std::initializer_list<std::shared_ptr<vx::View>>{scrollView(), contentView(), bottomView(),
                                                                         subTitleLabel(), continueButton()}) {
    v->setTranslatesAutoresizingMaskIntoConstraints(false);
  }
  contentHeight_ = contentView_->heightAnchor().constraintEqualToConstant(0);
  std::vector<vx::LayoutConstraintRef> layout = {
      scrollView_->topAnchor().constraintEqualTo(page->topAnchor(), vxStatusAndNaviBarHeight()),
      scrollView_->leftAnchor().constraintEqualTo(page->leftAnchor()),
      scrollView_->rightAnchor().constraintEqualTo(page->rightAnchor()),
      scrollView_->bottomAnchor().constraintEqualTo(bottomView_->topAnchor()),
      contentView_->topAnchor().constraintEqualTo(scrollView_->topAnchor()),
      contentView_->leftAnchor().constraintEqualTo(scrollView_->leftAnchor()),
      contentView_->widthAnchor().constraintEqualTo(scrollView_->widthAnchor()),
      contentHeight_,
      bottomView_->leftAnchor().constraintEqualTo(page->leftAnchor()),
      bottomView_->rightAnchor().constraintEqualTo(page->rightAnchor()),
      bottomView_->bottomAnchor().constraintEqualTo(page->bottomAnchor()),
      bottomView_->heightAnchor().constraintEqualToConstant(
          pageType_ ? 30 + 48 + (vxIsNotchScreen() ? 64 : 30) : 20 + 48 + 20 + 35 + (vxIsNotchScreen() ? 66 : 32)),
      subTitleLabel_->leftAnchor().constraintEqualTo(contentView_->leftAnchor(), 34),
      subTitleLabel_->topAnchor().constraintEqualTo(titleLabel()->bottomAnchor(), 6),
      subTitleLabel_->widthAnchor().constraintLessThanOrEqualTo(page->widthAnchor(), 1, -68),
  };
  if (!pageType_) {
    registerButton_->setTranslatesAutoresizingMaskIntoConstraints(false);
    layout.insert(layout.end(), {
                                    continueButton_->centerXAnchor().constraintEqualTo(bottomView_->centerXAnchor()),
                                    continueButton_->widthAnchor().constraintEqualToConstant(244),
                                    continueButton_->heightAnchor().constraintEqualToConstant(48),
                                    continueButton_->topAnchor().constraintEqualTo(bottomView_->topAnchor(), 20),
                                    registerButton_->centerXAnchor().constraintEqualTo(bottomView_->centerXAnchor()),
                                    registerButton_->topAnchor().constraintEqualTo(continueButton_->bottomAnchor(), 20),
                                    registerButton_->heightAnchor().constraintEqualToConstant(35),
                                    registerButton_->bottomAnchor().constraintEqualTo(
                                        bottomView_->bottomAnchor(), vxIsNotchScreen() ? -66 : -32),
                                });
  } else {
    layout.insert(layout.end(), {
                                    continueButton_->heightAnchor().constraintEqualToConstant(48),
                                    continueButton_->topAnchor().constraintEqualTo(bottomView_->topAnchor(), 30),
                                    continueButton_->leftAnchor().constraintEqualTo(bottomView_->leftAnchor(), 31),
                                    continueButton_->rightAnchor().constraintEqualTo(bottomView_->rightAnchor(), -31),
                                    continueButton_->bottomAnchor().constraintEqualTo(
                                        bottomView_->bottomAnchor(), vxIsNotchScreen() ? -64 : -30),
                                });
  }
  vx::LayoutConstraint::activate(layout);
}

void VXAnonymousLoginViewController::initStatementViews() {
  const VXAnonymousPageTexts& texts = pageType_ ? kVXAnonymousCompleteTexts : kVXAnonymousModeTexts;
  tipItems_.clear();
  tipHeights_.clear();
  auto page = view();
  std::vector<vx::LayoutConstraintRef> layout;
  std::shared_ptr<vx::View> above = subTitleLabel();
  for (const auto& group : vxAnonymousTipGroups(vx_localized(texts.tips))) {
    auto item = std::make_shared<VXAnonymousTipItemView>();
    item->titleLabel()->setText(group[0]);
    if (group.size() > 1) item->contentLabel()->setText(group[1]);
    item->setTranslatesAutoresizingMaskIntoConstraints(false);
    contentView()->addSubview(item);
    layout.push_back(item->topAnchor().constraintEqualTo(above->bottomAnchor(), tipItems_.empty() ? 30 : 20));
    layout.push_back(item->leftAnchor().constraintEqualTo(subTitleLabel()->leftAnchor()));
    layout.push_back(item->widthAnchor().constraintEqualTo(page->widthAnchor(), 1, -60));
    tipHeights_.push_back(item->heightAnchor().constraintEqualToConstant(0));
    layout.push_back(tipHeights_.back());
    tipItems_.push_back(item);
    above = item;
  }
  vx::LayoutConstraint::activate(layout);
}

void VXAnonymousLoginViewController::viewDidLayoutSubviews() {
  VXLoginBaseViewController::viewDidLayoutSubviews();
  if (!scrollView_ || !contentView_ || !contentHeight_) return;
  // Containers take their size from the constraints above them, so the
  // heights that follow from the texts are worked out here; a second pass
  // settles once they stop changing.
  const double width = view()->bounds().size.width;
  bool changed = false;
  for (size_t i = 0; i < tipItems_.size(); ++i) {
    const double height = tipItems_[i]->preferredHeight(width - 60);
    if (tipHeights_[i]->constant() != height) {
      tipHeights_[i]->setConstant(height);
      changed = true;
    }
  }
  double bottom = 0;
  for (const auto& subview : contentView_->subviews()) {
    bottom = std::max(bottom, subview->frame().origin.y + subview->frame().size.height);
  }
  if (contentHeight_->constant() != bottom) {
    contentHeight_->setConstant(bottom);
    changed = true;
  }
  scrollView_->setContentSize(vx::Size{width, bottom});
  if (changed) view()->setNeedsLayout();
}

void VXAnonymousLoginViewController::loginButtonTapped() {
  if (!pageType_) {
    loginWithAnonymous();
    return;
  }
  auto privacy = VXModuleCenter::typedServiceOf<VXPrivacyAndServiceModuleProtocol>();
  if (!privacy) return;
  std::weak_ptr<VXAnonymousLoginViewController> weak =
      std::static_pointer_cast<VXAnonymousLoginViewController>(shared_from_this());
  privacy->presentPrivacyAgreementVC([weak] {
    if (auto self = weak.lock()) self->completeUserInfo();
  });
}

void VXAnonymousLoginViewController::loginWithAnonymous() {
  if (isLoadingState()) return;
  startLoadingWithButton(continueButton());
  std::weak_ptr<VXAnonymousLoginViewController> weak =
      std::static_pointer_cast<VXAnonymousLoginViewController>(shared_from_this());
  service()->registerAnonymousWithCountryCode(
      vxAnonymousGuestCountryCode(*selectCountryItem()),
      [weak] {
        VXLoginModuleBiz::registerCompleted([weak](bool) {
          if (auto self = weak.lock()) self->stopLoadingWithButton(self->continueButton());
        });
      },
      [weak](const vx::Error& error) {
        if (auto self = weak.lock()) self->stopLoadingWithButton(self->continueButton());
        ZDProgressUtils::showError(error);
      });
}

void VXAnonymousLoginViewController::registerAccount() {
  vx::Dictionary params;
  // Without an abbreviation the register page starts with its own default.
  if (!selectCountryItem()->countryAbb().empty()) params["countryAbb"] = selectCountryItem()->countryAbb();
  auto privacy = VXModuleCenter::typedServiceOf<VXPrivacyAndServiceModuleProtocol>();
  if (!privacy) return;
  privacy->presentPrivacyAgreementVC([params] { vxLoginEntryOpenOwnRoute("registernew", params); });
}

void VXAnonymousLoginViewController::completeUserInfo() {
  auto top = vxTopViewController();
  vx::NavigationController* navigation = top ? top->navigationController() : nullptr;
  if (!navigation) return;
  navigation->pushViewController(std::make_shared<VXRegisterTabViewController>(VXRegisterPageTypeCompleteInfo), true);
}
