#include "VXSmartBusinessMaskModule/VXGuideViews.h"

#include <algorithm>

#include "VXFoundationKit_iOS/VXLocalizedBundleManager.h"
#include "VXModuleManager/VXModuleCenter.h"
#include "VXModuleServices/VXSmartHouseIndexProtocol.h"
#include "VXOEMConfig_iOS/VXCustomConfig.h"
#include "VXOEMConfig_iOS/VXTheme.h"
#include "VXOEMConfig_iOS/VXThemeHelpers.h"
#include "VXSmartBusinessLibrary/UIView+VXBusinessCategories.h"
#include "VXSmartBusinessMaskModule/VXMaskImages.h"
#include "VXUIKit/VXColorHelpers.h"
#include "VXUIKit/VXScreenMetrics.h"
#include "VXUIKit/VXViewControllerHelpers.h"
#include "VXUIKit/VXViewGeometry.h"
#include "vx/runtime/Message.h"
#include "vx/runtime/Protocol.h"
#include "vx/ui/Button.h"
#include "vx/ui/ImageView.h"
#include "vx/ui/Label.h"
#include "vx/ui/ViewController.h"
#include "vx/ui/Window.h"

namespace {

vx::Rect screenFrame() { return {0, 0, vxScreenWidth(), vxScreenHeight()}; }

std::shared_ptr<vx::Label> whiteLabel(const vx::Font& font, const std::string& key) {
  auto label = std::make_shared<vx::Label>(vx_localized(key));
  label->setFont(font);
  label->setTextColor(vx::Color::white());
  return label;
}

// The confirmation button shared by every guide.
std::shared_ptr<vx::Button> gotItButton(bool bold, double cornerRadius) {
  auto theme = VXTheme::theme();
  auto button = std::make_shared<vx::Button>();
  button->setTitle(vx_localized("got_it"));
  button->setTitleColor(N1(theme->M1()));
  button->setBackgroundColor(theme->M1());
  button->layer().setCornerRadius(cornerRadius);
  if (bold && button->titleLabel()) button->titleLabel()->setFont(vx::Font::boldSystemFont(16));
  button->setAccessibilityIdentifier("vxmask_got_it");
  return button;
}

// Whether the voice service says the assistant is on; no service: off.
bool voiceEnabled() {
  auto service = VXModuleCenter::serviceOfProtocol(vx::ProtocolId::named("VXVoiceServiceProtocol"));
  if (!service) return false;
  const vx::Selector selector("enabled:ggAppKey:");
  if (!service->classInfo().instancesRespondTo(selector)) return false;
  auto config = VXCustomConfig::sharedInstance();
  return vx::send(service, selector, {vx::Value(config->iflyAppKey()), vx::Value(config->ggAppKey())}).asBool();
}

}  // namespace

VXGuideHeaderSwitches VXGuideHeaderSwitches::current() {
  VXGuideHeaderSwitches switches;
  switches.voice = voiceEnabled();
  if (auto home = VXModuleCenter::typedServiceOf<VXSmartHouseIndexProtocol>()) {
    switches.camera = home->isShowIpcIcon();
    switches.security = home->isShowSecurityIcon();
  }
  return switches;
}

vx::Color VXHeaderIconGuideView::dimColor() { return vx_colorWithHex(0, 0.7); }

double VXHeaderIconGuideView::notchOffset() { return vxIsNotchScreen() ? 24 : 0; }

VXHeaderIconGuideView::VXHeaderIconGuideView() : vx::View(screenFrame()) {}

void VXHeaderIconGuideView::build(const Look& look) {
  const double notch = notchOffset();
  const double width = bounds().size.width;
  setBackgroundColor(look.background);

  icon_ = std::make_shared<vx::ImageView>(look.icon);
  icon_->setFrame({width - look.iconRightInset - look.iconSide, look.iconTop, look.iconSide, look.iconSide});
  icon_->setAccessibilityIdentifier("vxmask_icon");
  addSubview(icon_);

  pointer_ = std::make_shared<vx::ImageView>();
  pointer_->setAccessibilityIdentifier("vxmask_pointer");
  addSubview(pointer_);
  placePointer();

  title_ = whiteLabel(vx::Font::boldSystemFont(20), look.titleKey);
  title_->sizeToFit();
  title_->setFrame({(width - vx_width(*title_)) / 2, notch + 127, vx_width(*title_), vx_height(*title_)});
  addSubview(title_);

  tip_ = whiteLabel(vx::Font::systemFont(15), look.tipKey);
  if (look.tipSideInset > 0) {
    tip_->setNumberOfLines(0);
    tip_->setTextAlignment(vx::TextAlignment::center);
    const double tipWidth = std::max(0.0, width - 2 * look.tipSideInset);
    const auto size = tip_->sizeThatFits({tipWidth, 0});
    tip_->setFrame({look.tipSideInset, notch + 163, tipWidth, size.height});
  } else {
    tip_->sizeToFit();
    tip_->setFrame({(width - vx_width(*tip_)) / 2, notch + 163, vx_width(*tip_), vx_height(*tip_)});
  }
  addSubview(tip_);

  button_ = gotItButton(look.boldButtonFont, look.buttonCornerRadius.value_or(VXTheme::theme()->C1_2()));
  button_->setFrame({(width - 98) / 2, 0, 98, look.buttonHeight});
  button_->addAction(
      [this](vx::Control&) {
        // The action may remove the guide, which owns the button: keep it
        // alive until the action is done.
        auto self = shared();
        knowAction();
      },
      vx::ControlEvent::touchUpInside);
  addSubview(button_);
  placeButton();
}

void VXHeaderIconGuideView::placePointer() {
  pointer_->setImage(vxmask_imageNamed("vx_home_ipc_line"));
  pointer_->setFrame({vx_centerX(*icon_) - 10 - 18, notchOffset() + 70, 36, 55});
}

void VXHeaderIconGuideView::placeButton() { setVx_top(*button_, notchOffset() + 217); }

void VXHeaderIconGuideView::knowAction() {
  auto self = shared();
  if (dismissAction) dismissAction();
  removeFromSuperview();
}

double VXEnergyEntranceGuideView::iconRightInset(const VXGuideHeaderSwitches& switches) {
  double used = switches.voice ? 112 : 68;
  if (switches.camera) used += 44;
  if (switches.security) used += 44;
  return used - 15;
}

VXEnergyEntranceGuideView::VXEnergyEntranceGuideView(const VXGuideHeaderSwitches& switches) {
  Look look;
  look.background = dimColor();
  look.icon = vxmask_imageNamed("vx_home_energy_icon");
  look.iconRightInset = iconRightInset(switches);
  look.iconTop = notchOffset() + 23;
  look.titleKey = "vx_energy_manager";
  look.tipKey = "vx_energy_guide_tip";
  look.tipSideInset = 30;
  build(look);
}

double VXIPCPreviewGuideView::iconRightInset(const VXGuideHeaderSwitches& switches) {
  return switches.voice ? 105 : 60;
}

VXIPCPreviewGuideView::VXIPCPreviewGuideView(const VXGuideHeaderSwitches& switches) {
  Look look;
  look.background = dimColor();
  look.icon = vxmask_imageNamed("vx_home_ipc_icon");
  look.iconRightInset = iconRightInset(switches);
  look.iconTop = notchOffset() + 23;
  look.titleKey = "hn_homepage_ipc_preview";
  look.tipKey = "hn_homepage_ipc_preview_tip";
  look.buttonHeight = 40;
  build(look);
}

double VXSecurityGuideView::iconRightInset(const VXGuideHeaderSwitches& switches) {
  const int shown = (switches.voice ? 1 : 0) + (switches.camera ? 1 : 0);
  return shown == 2 ? 145 : (shown == 1 ? 100 : 60);
}

VXSecurityGuideView::VXSecurityGuideView(const VXGuideHeaderSwitches& switches) {
  Look look;
  look.background = dimColor();
  look.icon = vxmask_imageNamed("vx_home_security_icon");
  look.iconRightInset = iconRightInset(switches);
  look.iconTop = notchOffset() + 23;
  look.titleKey = "homepage_security_preview_title";
  look.tipKey = "homepage_security_preview_content";
  look.buttonCornerRadius = 21;
  look.boldButtonFont = false;
  build(look);
}

vx::ImageRef vxmask_addButtonImage() {
  auto image = vx_smart_business_imageNamed("vx_home_add_button");
  return image ? image->withRenderingMode(vx::ImageRenderingMode::AlwaysTemplate) : nullptr;
}

VXSceneAddGuideView::VXSceneAddGuideView() {
  Look look;
  look.background = vx::Color::clear();
  look.icon = vxmask_addButtonImage();
  look.iconRightInset = 16;
  look.iconTop = vxStatusBarHeight() + 10;
  look.iconSide = 24;
  look.titleKey = "vx_add_smart";
  look.tipKey = "vx_scene_guide_tip";
  look.tipSideInset = 59;
  look.buttonHeight = 40;
  build(look);
  auto theme = VXTheme::theme();
  icon_->setBackgroundColor(theme->M1());
  icon_->setTintColor(N1(theme->M1()));
  icon_->layer().setCornerRadius(12);
}

void VXSceneAddGuideView::placePointer() {
  pointer_->setImage(vxmask_imageNamed("vx_home_scene_line"));
  pointer_->setFrame({vx_left(*icon_) - 107, notchOffset() + 65, 107, 59});
}

void VXSceneAddGuideView::placeButton() { setVx_top(*button_, vx_bottom(*tip_) + 32); }

void VXSceneAddGuideView::knowAction() {
  if (dismissAction) dismissAction();
}

VXAddDeviceGuideView::VXAddDeviceGuideView() : vx::View(screenFrame()) {
  auto theme = VXTheme::theme();
  const double width = bounds().size.width;
  setBackgroundColor(VXHeaderIconGuideView::dimColor());

  addImageBg_ = std::make_shared<vx::View>(vx::Rect{width - 16 - 24, vxStatusBarHeight() + 10, 24, 24});
  addImageBg_->setBackgroundColor(theme->M1());
  addImageBg_->layer().setCornerRadius(12);
  addSubview(addImageBg_);
  addImage_ = std::make_shared<vx::ImageView>(vxmask_addButtonImage());
  addImage_->setContentMode(vx::ContentMode::ScaleAspectFill);
  addImage_->setTintColor(N1(theme->M1()));
  addImage_->setFrame(addImageBg_->bounds());
  addImageBg_->addSubview(addImage_);

  arrowImage_ = std::make_shared<vx::ImageView>(vxmask_imageNamed("vx_guide_arrow"));
  arrowImage_->setFrame({vx_left(*addImageBg_) - 6 - 107, vx_bottom(*addImageBg_) + 9, 107, 59});
  addSubview(arrowImage_);

  const double textWidth = std::max(0.0, width - 60);
  titleLabel_ = whiteLabel(vx::Font::boldSystemFont(20), "home_add_device");
  titleLabel_->setNumberOfLines(0);
  titleLabel_->setTextAlignment(vx::TextAlignment::center);
  titleLabel_->setFrame({30, vx_bottom(*arrowImage_) + 5, textWidth, titleLabel_->sizeThatFits({textWidth, 0}).height});
  addSubview(titleLabel_);

  subTitleLabel_ = whiteLabel(vx::Font::systemFont(15), "config_guide_add_device");
  subTitleLabel_->setNumberOfLines(0);
  subTitleLabel_->setTextAlignment(vx::TextAlignment::center);
  subTitleLabel_->setFrame(
      {30, vx_bottom(*titleLabel_) + 10, textWidth, subTitleLabel_->sizeThatFits({textWidth, 0}).height});
  addSubview(subTitleLabel_);

  button_ = gotItButton(true, theme->C1_2());
  button_->setFrame({(width - 98) / 2, vx_bottom(*subTitleLabel_) + 33, 98, 42});
  button_->addAction(
      [this](vx::Control&) {
        auto self = shared();
        buttonAction();
      },
      vx::ControlEvent::touchUpInside);
  addSubview(button_);
}

namespace {
bool isKindOfClassNamed(const vx::Object& object, std::string_view name) {
  for (const auto* cls = &object.classInfo(); cls; cls = cls->superclass()) {
    if (cls->name() == name) return true;
  }
  return false;
}
}  // namespace

void VXAddDeviceGuideView::showInVC(std::string vcName, std::function<void()> completion) {
  vcName_ = std::move(vcName);
  show(std::move(completion));
}

void VXAddDeviceGuideView::show(std::function<void()> completion) {
  auto top = vxTopViewController();
  auto window = vx::Window::keyWindow();
  if (!top || !window || !isKindOfClassNamed(*top, vcName_)) {
    if (completion) completion();
    return;
  }
  block_ = std::move(completion);
  setAlpha(0);
  window->addSubview(shared());
  vx::View::animate(kAnimationDuration, [this] { setAlpha(1); });
}

void VXAddDeviceGuideView::buttonAction() {
  // Once: a second tap while the guide fades must not move the queue on
  // twice.
  auto block = std::move(block_);
  block_ = nullptr;
  if (block) block();
  viewHidden();
}

void VXAddDeviceGuideView::viewHidden() {
  auto self = shared();
  vx::View::animate(
      kAnimationDuration, [this] { setAlpha(0); },
      [self](bool) { self->removeFromSuperview(); });
}
