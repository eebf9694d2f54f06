#include "VXLoginModuleDefaultUISkin/Social/VXSocialLoginView.h"

#include "VXFoundationKit_iOS/VXLocalizedBundleManager.h"
#include "VXLoginModuleBizKit/VXLoginModuleBiz.h"
#include "Social/VXLoginEntryImages.h"
#include "VXOEMConfig_iOS/VXCustomConfig.h"
#include "vx/ui/LayoutConstraint.h"

namespace {

struct VXSocialRowEntry {
  bool (*offered)();
  const char* nameKey;  // null: no name
  const char* image;
  VXSocialType type;
};

// The fixed order of the row.
const VXSocialRowEntry kVXSocialRowEntries[] = {
    {&VXLoginModuleBiz::isQQValid, "vx_login_qq", "VXLoginModule.bundle/login/vx_signup_qq", VXSocialTypeQQ},
    {&VXLoginModuleBiz::isWXVaild, "vx_login_wechat", "VXLoginModule.bundle/login/vx_signup_weixin",
     VXSocialTypeWeChat},
    {&VXLoginModuleBiz::isFBVaild, "vx_login_fb", "VXLoginModule.bundle/login/vx_signup_facebook",
     VXSocialTypeFacebook},
    {&VXLoginModuleBiz::isTWVaild, "vx_login_tw", "VXLoginModule.bundle/login/vx_signup_twitter",
     VXSocialTypeTwitter},
    {&VXLoginModuleBiz::isGoogleVaild, nullptr, "VXLoginModule.bundle/login/vx_signup_google", VXSocialTypeGoogle},
    {&VXLoginModuleBiz::isAppleLoginVaild, nullptr, "VXLoginModule.bundle/login/vx_signup_appleid",
     VXSocialTypeApple},
    {&VXLoginModuleBiz::isLineVaild, nullptr, "VXLoginModule.bundle/login/vx_signup_line", VXSocialTypeLine},
};

}  // namespace

VXSocialLoginView::VXSocialLoginView() {
  buildEntries();
  buildButtons();
}

void VXSocialLoginView::buildEntries() {
  socialDataArray_.clear();
  auto config = VXCustomConfig::sharedInstance();
  if (!config || !config->needThirdLogin()) return;
  for (const auto& entry : kVXSocialRowEntries) {
    if (!entry.offered()) continue;
    vx::Dictionary item;
    if (entry.nameKey) item["name"] = vx_localized(entry.nameKey);
    item["image"] = entry.image;
    item["type"] = static_cast<std::int64_t>(entry.type);
    socialDataArray_.push_back(vx::Value(std::move(item)));
  }
}

void VXSocialLoginView::buildButtons() {
  const std::string qqName = vx_localized("vx_login_qq");
  const std::string wechatName = vx_localized("vx_login_wechat");
  const double space = socialDataArray_.size() < 4 ? 20 : 15;
  for (const auto& entry : socialDataArray_) {
    auto button = VXSocialLoginButton::initWithImage(vxLoginEntryImageNamed(entry["image"].asString()));
    const auto& name = entry["name"];
    if (name.isString() && name.asString() == qqName) {
      button->setAccessibilityIdentifier("login_QQ");
    } else if (name.isString() && name.asString() == wechatName) {
      button->setAccessibilityIdentifier("login_weixin");
    }
    button->setType(static_cast<int>(entry["type"].asInt()));
    button->setLeftRightSpace(space);
    button->setTranslatesAutoresizingMaskIntoConstraints(false);
    addSubview(button);
    button->centerYAnchor().constraintEqualTo(centerYAnchor())->setActive(true);
    buttons_.push_back(button);
  }
  sideBySideWithViewArray(buttons_);
}

void VXSocialLoginView::sideBySideWithViewArray(const std::vector<std::shared_ptr<VXSocialLoginButton>>& views) {
  if (views.empty()) return;
  std::vector<vx::LayoutConstraintRef> layout;
  layout.push_back(views.front()->leftAnchor().constraintEqualTo(leftAnchor()));
  for (size_t i = 1; i < views.size(); ++i) {
    layout.push_back(views[i]->leftAnchor().constraintEqualTo(views[i - 1]->rightAnchor()));
  }
  layout.push_back(views.back()->rightAnchor().constraintEqualTo(rightAnchor()));
  vx::LayoutConstraint::activate(layout);
}

void VXSocialLoginView::didMoveToSuperview() {
  vx::View::didMoveToSuperview();
  // The tap targets need the row's own shared pointer, which exists only
  // once the row is held; attach them the first time it is placed.
  if (targetsAttached_) return;
  targetsAttached_ = true;
  std::weak_ptr<VXSocialLoginView> weak = std::static_pointer_cast<VXSocialLoginView>(shared_from_this());
  for (const auto& button : buttons_) {
    button->addTarget([weak](VXSocialLoginButton& tapped) {
      if (auto self = weak.lock()) self->socialButtonTapped(tapped);
    });
  }
}

void VXSocialLoginView::socialButtonTapped(VXSocialLoginButton& button) {
  if (auto delegate = delegate_.lock()) delegate->handleSocialLogin(button.type());
}
