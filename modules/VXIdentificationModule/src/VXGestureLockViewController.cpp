#include "VXIdentificationModule/VXGestureLockViewController.h"

#include <cmath>

#include "KavoSmartBaseKit/KavoSmartUser.h"
#include "VXAlertView/VXAlertView.h"
#include "VXEncryptImage_iOS/VXWebImageViewHelpers.h"
#include "VXFoundationKit_iOS/VXDispatchHelpers.h"
#include "VXFoundationKit_iOS/VXLocalizedBundleManager.h"
#include "VXIdentificationModule/VXGesturePasswordService.h"
#include "VXModuleManager/VXModuleCenter.h"
#include "VXNavigationController/VXNaviBarItem.h"
#include "VXNavigationController/VXNaviRender.h"
#include "VXOEMConfig_iOS/VXTheme.h"
#include "VXOEMConfig_iOS/VXThemeHelpers.h"
#include "VXProgressHUD/VXProgressHUD.h"
#include "VXSmartBusinessLibrary/ZDProgressUtils.h"
#include "VXUIKit/VXHapticFeedback.h"
#include "VXUIKit/VXScreenMetrics.h"
#include "VXUIKit/VXViewControllerHelpers.h"
#include "vx/sys/Bundle.h"
#include "vx/sys/DispatchQueue.h"
#include "vx/sys/NotificationCenter.h"
#include "vx/ui/Animation.h"
#include "vx/ui/Font.h"
#include "vx/ui/ImageView.h"
#include "vx/ui/Label.h"
#include "vx/ui/NavigationController.h"
#include "vx/ui/TapGestureRecognizer.h"
#include "vx/ui/Window.h"

namespace vx_gesture_page {

std::string modeKey(VXGesturePasswordType type) { return std::to_string(static_cast<int>(type)); }

// The number of nodes of a drawing ("0,1,2" has three).
std::size_t nodeCount(const std::string& passcode) {
  if (passcode.empty()) return 0;
  std::size_t count = 1;
  for (char c : passcode) count += c == ',' ? 1 : 0;
  return count;
}

// The localized text with its first number placeholder filled in.
std::string formatted(const std::string& text, std::int64_t number) {
  for (const char* placeholder : {"%ld", "%lld", "%zd", "%d", "%@", "%lu", "%i"}) {
    if (auto at = text.find(placeholder); at != std::string::npos) {
      std::string out = text;
      out.replace(at, std::string_view(placeholder).size(), std::to_string(number));
      return out;
    }
  }
  return text;
}

bool usesStoredPattern(VXGesturePasswordType type) {
  return type == VXGesturePasswordTypeVerify || type == VXGesturePasswordTypeChange ||
         type == VXGesturePasswordTypeClear;
}

void popTopNavigation() {
  auto top = vxTopViewController();
  if (auto* navigation = top ? top->navigationController() : nullptr) navigation->popViewController(true);
}

std::shared_ptr<VXLoginProtocol> loginService() { return VXModuleCenter::typedServiceOf<VXLoginProtocol>(); }

// Erases the pattern and switches the lock off.
void forgetPattern() {
  VXGesturePasswordService::setGesturePasswd("");
  VXGesturePasswordService::gesturePasswdIsEnable(false);
}

}  // namespace vx_gesture_page

namespace gp = vx_gesture_page;

VXGestureLockViewController::VXGestureLockViewController() = default;
VXGestureLockViewController::~VXGestureLockViewController() = default;

std::shared_ptr<VXGestureLockViewController> VXGestureLockViewController::self() {
  return std::static_pointer_cast<VXGestureLockViewController>(shared_from_this());
}

void VXGestureLockViewController::setType(VXGesturePasswordType type) {
  type_ = type;
  errorTimes_ = gp::usesStoredPattern(type) ? VXGesturePasswordService::gesturePasswdErrorTimes() : 0;
}

vx::Dictionary VXGestureLockViewController::viewInfoData() {
  auto info = [](const std::string& title, const char* label, bool topBarHidden, bool avatar) {
    vx::Dictionary entry;
    entry["title"] = vx::Value(title);
    entry["label"] = vx::Value(vx_localized(label));
    entry["topBarHidden"] = vx::Value(topBarHidden);
    entry["isShowAvator"] = vx::Value(avatar);
    return vx::Value(std::move(entry));
  };
  vx::Dictionary data;
  data[gp::modeKey(VXGesturePasswordTypeSet)] =
      info(vx_localized("vx_creat_gesture_key"), "vx_creat_gesture_key", false, false);
  data[gp::modeKey(VXGesturePasswordTypeVerify)] = info("", "vx_creat_gesture", true, true);
  data[gp::modeKey(VXGesturePasswordTypeChange)] =
      info(vx_localized("vx_change_gesture"), "vx_input_old_keyword", false, false);
  data[gp::modeKey(VXGesturePasswordTypeClear)] =
      info(vx_localized("vx_creat_gesture"), "vx_creat_gesture", false, false);
  return data;
}

// ---- Views (made on first use)

const std::shared_ptr<ATGestureLockView>& VXGestureLockViewController::lockView() {
  if (!lockView_) {
    lockView_ = ATGestureLockView::vx_createLockViewWithDefaultConfig();
    lockView_->setAccessibilityIdentifier(kVXGestureLockViewId);
    lockView_->setDelegate(std::static_pointer_cast<ATGestureLockViewDelegate>(self()));
  }
  return lockView_;
}

const std::shared_ptr<vx::Label>& VXGestureLockViewController::textLabel() {
  if (!textLabel_) {
    textLabel_ = std::make_shared<vx::Label>();
    textLabel_->setAccessibilityIdentifier(kVXGesturePromptId);
    textLabel_->setFrame({{20, 0}, {vxScreenWidth() - 40, 40}});
    textLabel_->setTextAlignment(vx::TextAlignment::center);
    textLabel_->setNumberOfLines(2);
    textLabel_->setFont(vx::Font::systemFont(16));
    textLabel_->setTextColor(N1(VXTheme::theme()->B6()));
  }
  return textLabel_;
}

const std::shared_ptr<vx::Label>& VXGestureLockViewController::forgetLabel() {
  if (!forgetLabel_) {
    forgetLabel_ = std::make_shared<vx::Label>();
    forgetLabel_->setAccessibilityIdentifier(kVXGestureForgetId);
    forgetLabel_->setText(vx_localized("gesture_password_forget"));
    forgetLabel_->setFont(vx::Font::systemFont(14));
    forgetLabel_->setTextColor(VXTheme::theme()->M4());
    forgetLabel_->setTextAlignment(vx::TextAlignment::center);
    forgetLabel_->setUserInteractionEnabled(true);
    std::weak_ptr<VXGestureLockViewController> weak = self();
    forgetLabel_->addGestureRecognizer(std::make_shared<vx::TapGestureRecognizer>([weak](vx::GestureRecognizer&) {
      if (auto page = weak.lock()) page->signOutWithCancel(true);
    }));
  }
  return forgetLabel_;
}

const std::shared_ptr<vx::ImageView>& VXGestureLockViewController::avatar() {
  if (!avatar_) {
    avatar_ = std::make_shared<vx::ImageView>();
    avatar_->setAccessibilityIdentifier(kVXGestureAvatarId);
    avatar_->layer().setCornerRadius(30);
    avatar_->setClipsToBounds(true);
    vx::ImageRef placeholder;
    if (auto bundle = vx::Bundle::main()) placeholder = vx::Image::imageNamed(kVXGestureAvatarPlaceholder, bundle->resourcePath());
    vx_setImageWithURL(avatar_, KavoSmartUser::sharedInstance()->headIconUrl().value_or(""), placeholder);
  }
  return avatar_;
}

// ---- Life cycle

void VXGestureLockViewController::viewDidLoad() {
  ZDBaseViewController::viewDidLoad();
  view()->setBackgroundColor(VXTheme::theme()->B6());
  layoutPage();
  setVx_topBarSeperatorAlpha(*this, 0);
  const auto info = viewInfoData()[gp::modeKey(type_)];
  setVx_topBarCenterItem(*this, VXNaviBarItem::centerItem(info["title"].asString()));
}

void VXGestureLockViewController::layoutPage() {
  const vx::Value info = viewInfoData()[gp::modeKey(type_)];
  const double scale = vxScreenHeight() / 667;
  setVx_topBarHidden(*this, info["topBarHidden"].asBool(false));
  if (type_ == VXGesturePasswordTypeVerify) setVx_topBarEnableBackItem(*this, false);

  const auto& root = view();
  const auto& prompt = textLabel();
  prompt->setText(info["label"].asString());
  double promptTop = 70 * scale + vxStatusAndNaviBarHeight();
  double padGap = 56 * scale;
  if (info["isShowAvator"].asBool(false)) {
    const auto& image = avatar();
    image->setFrame({{(vxScreenWidth() - 60) / 2, 60 * scale + vxStatusBarHeight()}, {60, 60}});
    root->addSubview(image);
    promptTop = image->frame().maxY() + 20 * scale;
    padGap = 26 * scale;
  }
  auto frame = prompt->frame();
  frame.origin.y = promptTop;
  prompt->setFrame(frame);
  root->addSubview(prompt);

  const auto& pad = lockView();
  auto padFrame = pad->frame();
  padFrame.origin.y = prompt->frame().maxY() + padGap;
  pad->setFrame(padFrame);
  root->addSubview(pad);

  if (type_ != VXGesturePasswordTypeSet) {
    const auto& forget = forgetLabel();
    const double bottom = root->bounds().size.height - (vxIsNotchScreen() ? 46 : 12);
    forget->setFrame({{(root->bounds().size.width - 200) / 2, bottom - 26}, {200, 26}});
    forget->setAutoresizingMask(vx::kAutoresizingFlexibleTopMargin | vx::kAutoresizingFlexibleLeftMargin |
                                vx::kAutoresizingFlexibleRightMargin);
    root->addSubview(forget);
  }
}

void VXGestureLockViewController::viewWillAppear(bool animated) {
  ZDBaseViewController::viewWillAppear(animated);
  auto window = vxMainWindow();
  VXProgressHUD::showHUDAddedTo(window.get());
  std::weak_ptr<vx::Window> weakWindow = window;
  auto hide = [weakWindow] {
    if (auto shown = weakWindow.lock()) VXProgressHUD::hideAllHUDFor(shown.get());
  };
  KavoSmartUser::sharedInstance()->updateUserInfo(hide, [hide](const vx::Error&) { hide(); });
}

void VXGestureLockViewController::viewWillDisappear(bool animated) {
  ZDBaseViewController::viewWillDisappear(animated);
  if (closeHandler_) {
    auto handler = std::move(closeHandler_);
    closeHandler_ = nullptr;
    handler(VXGesturePasswordService::enableGesturePasswd());
  }
}

// ---- Drawings

void VXGestureLockViewController::gestureLockViewDidEnd(ATGestureLockView&, const std::string& passcode) {
  // A finished page may be let go by its owner right here (the lock comes
  // down, the root page is rebuilt); the page and its pad stay until the
  // touch handling has returned.
  auto keep = self();
  auto keepPad = lockView_;
  gestureLockView(passcode);
  vx::DispatchQueue::main()->async([keep = std::move(keep), keepPad = std::move(keepPad)] {});
}

void VXGestureLockViewController::gestureLockView(const std::string& passcode) {
  switch (type_) {
    case VXGesturePasswordTypeSet:
      setMode(passcode);
      break;
    case VXGesturePasswordTypeVerify:
      verifyMode(passcode);
      break;
    case VXGesturePasswordTypeChange:
      changeMode(passcode);
      break;
    case VXGesturePasswordTypeClear:
      clearMode(passcode);
      break;
    default:
      break;
  }
}

void VXGestureLockViewController::setPrompt(const std::string& text, const vx::Color& color) {
  textLabel()->setText(text);
  textLabel()->setTextColor(color);
}

void VXGestureLockViewController::setMode(const std::string& passcode) {
  const auto theme = VXTheme::theme();
  if (!firstPasscode_) {
    if (gp::nodeCount(passcode) < kVXGestureMinNodes) {
      setPrompt(vx_localized("vx_gesture_last_count"), theme->M2());
      lockView()->showErrorView(passcode);
      return;
    }
    firstPasscode_ = passcode;
    setPrompt(vx_localized("vx_creat_gesture_again"), N1(theme->B6()));
    return;
  }
  if (passcode == *firstPasscode_) {
    VXGesturePasswordService::setGesturePasswd(passcode);
    VXGesturePasswordService::gesturePasswdIsEnable(true);
    firstPasscode_.reset();
    std::weak_ptr<VXGestureLockViewController> weak = self();
    ZDProgressUtils::showSuccess(vx_localized("vx_creat_gesture_succ"), nullptr, [weak] {
      vx::NotificationCenter::defaultCenter().post(kZDNotificationAddGesture);
      gp::popTopNavigation();
      auto page = weak.lock();
      if (!page) return;
      if (auto delegate = page->delegate()) delegate->didFinishGesturePasswordController(*page);
    });
    return;
  }
  if (passowrdOvertimeWithCode(passcode)) {
    textLabel()->setText(vx_localized("vx_gesture_not_correct_times"));
  } else {
    setPrompt(vx_localized("vx_gesture_not_correct"), theme->M2());
    lockView()->showErrorView(passcode);
  }
}

bool VXGestureLockViewController::storedPatternMissed(const std::string& passcode) {
  const bool exhausted = passowrdOvertimeWithCode(passcode);
  VXGesturePasswordService::setGesturePasswdErrorTimes(errorTimes_);
  return exhausted;
}

void VXGestureLockViewController::verifyMode(const std::string& passcode) {
  if (VXGesturePasswordService::verifyGesturePasswd(passcode)) {
    VXGesturePasswordService::setGesturePasswdErrorTimes(0);
    if (auto delegate = this->delegate()) delegate->didFinishGesturePasswordController(*this);
    return;
  }
  missedStoredPattern(passcode);
}

void VXGestureLockViewController::missedStoredPattern(const std::string& passcode) {
  if (storedPatternMissed(passcode)) {
    signOutWithCancel(false);
  } else {
    lockView()->showErrorView(passcode);
  }
}

void VXGestureLockViewController::changeMode(const std::string& passcode) {
  if (!VXGesturePasswordService::verifyGesturePasswd(passcode)) {
    missedStoredPattern(passcode);
    return;
  }
  // The old pattern is proven: earlier misses are forgiven in the store,
  // while this page keeps counting for the new pattern's confirmations.
  VXGesturePasswordService::setGesturePasswdErrorTimes(0);
  type_ = VXGesturePasswordTypeSet;
  setPrompt(vx_localized("gesture_password_input_new"), N1(VXTheme::theme()->B6()));
  firstPasscode_.reset();
}

void VXGestureLockViewController::clearMode(const std::string& passcode) {
  if (VXGesturePasswordService::verifyGesturePasswd(passcode)) {
    VXGesturePasswordService::setGesturePasswdErrorTimes(0);
    if (auto delegate = this->delegate()) delegate->didFinishGesturePasswordController(*this);
    VXGesturePasswordService::gesturePasswdIsEnable(false);
    if (closeHandler_) {
      auto handler = std::move(closeHandler_);
      closeHandler_ = nullptr;
      handler(VXGesturePasswordService::enableGesturePasswd());
    }
    gp::popTopNavigation();
    return;
  }
  if (storedPatternMissed(passcode)) {
    signOutWithCancel(false);
  } else {
    firstPasscode_.reset();
    lockView()->showErrorView(passcode);
  }
}

bool VXGestureLockViewController::passowrdOvertimeWithCode(const std::string& passcode) {
  const auto theme = VXTheme::theme();
  const std::int64_t before = errorTimes_;
  ++errorTimes_;
  if (before < kVXGestureMaxErrorTimes - 1) {
    shakeCodeViewWithCompletion(nullptr);
    setPrompt(gp::formatted(vx_localized("vx_gesture_pwd_times"), kVXGestureMaxErrorTimes - errorTimes_),
              theme->M2());
    return false;
  }
  errorTimes_ = 0;
  firstPasscode_.reset();
  textLabel()->setTextColor(theme->M2());
  lockView()->showErrorView(passcode);
  return true;
}

void VXGestureLockViewController::signOutWithCancel(bool cancel) {
  const auto theme = VXTheme::theme();
  auto alert = VXAlertView::initSimpleAlertWithTitle(
      vx_localized(cancel ? "vx_gesture_forget_pwd" : "vx_gesture_pwd_out"), std::nullopt, 0);
  if (cancel) {
    auto dismiss = VXAlertAction::actionWithTitle(vx_localized("cancel"), N2(theme->B4()), vx::Font::systemFont(16),
                                                  nullptr);
    dismiss->accessibilityIdentifier = kVXGestureCancelActionId;
    alert->addAlertAction(dismiss);
  } else {
    // The tries ran out: the pattern goes and the session ends now, while
    // the alert stays up.
    gp::forgetPattern();
    if (auto login = gp::loginService()) login->onlySignOut();
  }
  std::weak_ptr<VXGestureLockViewController> weak = self();
  auto relogin = VXAlertAction::actionWithTitle(vx_localized("vx_gesture_relogin"), N1(theme->B4()),
                                                vx::Font::boldSystemFont(16), [weak] {
                                                  gp::forgetPattern();
                                                  if (auto login = gp::loginService()) login->signOut();
                                                  auto page = weak.lock();
                                                  if (!page) return;
                                                  if (auto delegate = page->delegate()) delegate->didLogOut();
                                                });
  relogin->accessibilityIdentifier = kVXGestureReloginActionId;
  alert->addAlertAction(relogin);
  alert->show();
}

void VXGestureLockViewController::shakeCodeViewWithCompletion(std::function<void()> completion) {
  auto& layer = textLabel()->layer();
  const vx::Point at = layer.position();
  auto shake = std::make_shared<vx::LayerAnimation>("position");
  shake->setFromValue(vx::Value(vx::Array{vx::Value(at.x + 3.5), vx::Value(at.y)}));
  shake->setToValue(vx::Value(vx::Array{vx::Value(at.x - 3.5), vx::Value(at.y)}));
  shake->setAutoreverses(true);
  shake->setDuration(0.1);
  shake->setRepeatCount(3);
  layer.addAnimation(shake, "");
  VXHapticFeedback::impactWithStyle(1);
  if (completion) vxDispatchAfterOnMain(std::move(completion), 0.3);
}
