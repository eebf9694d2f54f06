// The location permission alert: a picture of the settings row inside an
// alert view.
#include "VXAlertView/VXLocationPermissionAlert.h"

#include "VXAlertHelpers.h"
#include "VXFoundationKit_iOS/VXLocalizedBundleManager.h"
#include "VXOEMConfig_iOS/VXTheme.h"
#include "VXOEMConfig_iOS/VXThemeHelpers.h"
#include "vx/sys/Bundle.h"
#include "vx/ui/Image.h"
#include "vx/ui/Screen.h"

namespace {

using alert_helpers::bundleImage;
using alert_helpers::scaled;

const char kBgLight[] = "VXAlertView.bundle/vx_activator_locationAlert_bg";
const char kBgDark[] = "VXAlertView.bundle/vx_activator_locationAlert_dark_bg";
const char kIcon[] = "VXAlertView.bundle/vx_activator_locationAlert_icon";
const char kArrow[] = "VXAlertView.bundle/vx_activator_small_arrowRight";

vx::Color hex(const char* text) { return *vx_themeColorWithHexString(text); }

}  // namespace

std::shared_ptr<VXLocationPermissionAlert> VXLocationPermissionAlert::initAlertView(
    std::string title, std::vector<std::string> buttonTitles, std::optional<std::string> cancelButtonTitle,
    VXAlertView::ActionHandler actionHandler) {
  auto object = std::make_shared<VXLocationPermissionAlert>();
  object->showAlertView(title, buttonTitles, cancelButtonTitle, std::move(actionHandler));
  return object;
}

void VXLocationPermissionAlert::showAlertView(const std::string& title, const std::vector<std::string>& buttonTitles,
                                              const std::optional<std::string>& cancelButtonTitle,
                                              VXAlertView::ActionHandler actionHandler) {
  if (alertView_ && alertView_->isShowing()) return;
  alertView_ = VXAlertView::initWithViewAndTitle(title, std::nullopt, innerView(), 0, buttonTitles, cancelButtonTitle,
                                                 std::move(actionHandler));
  alertView_->setCancelOnTouch(false);
  alertView_->show();
  // After the show: the alert applies these to the buttons it shows.
  const vx::Color& b4 = VXTheme::theme()->B4();
  alertView_->setOtherBtnColor(N1(b4));
  alertView_->setCancleBtnColor(N2(b4));
  alertView_->setCancleFont(vx::Font::systemFont(16));
  alertView_->setOtherFont(vx::Font::systemFont(16, vx::FontWeight::semibold));
}

const std::shared_ptr<vx::View>& VXLocationPermissionAlert::innerView() {
  if (innerView_) return innerView_;
  innerView_ = std::make_shared<vx::View>(vx::Rect{0, 0, scaled(315), scaled(114)});
  innerView_->setBackgroundColor(vx::Color::clear());
  innerView_->addSubview(bgView());
  innerView_->addSubview(iconView());
  innerView_->addSubview(arrowView());
  innerView_->addSubview(leftLabel());
  innerView_->addSubview(rightLabel());
  // Placed once, beside the icon and the chevron.
  const vx::Rect icon = iconView_->frame();
  const vx::Size left = leftLabel_->sizeThatFits({1e7, 1e7});
  leftLabel_->setFrame({icon.maxX() + scaled(8), icon.midY() - left.height / 2, left.width, left.height});
  const vx::Size right = rightLabel_->sizeThatFits({1e7, 1e7});
  rightLabel_->setFrame(
      {arrowView_->frame().minX() - scaled(8) - right.width, icon.midY() - right.height / 2, right.width, right.height});
  return innerView_;
}

const std::shared_ptr<vx::ImageView>& VXLocationPermissionAlert::bgView() {
  if (bgView_) return bgView_;
  bgView_ = std::make_shared<vx::ImageView>(vx::Rect{scaled(26.5), 0, scaled(262), scaled(114)});
  std::weak_ptr<VXLocationPermissionAlert> weak =
      std::static_pointer_cast<VXLocationPermissionAlert>(shared_from_this());
  addThemeUIAction(
      *bgView_,
      [weak] {
        auto self = weak.lock();
        if (!self) return;
        self->bgImageName_ = vx_isDarkcolor(VXTheme::theme()->app_bg_color()) ? kBgDark : kBgLight;
        self->bgView_->setImage(bundleImage(self->bgImageName_));
      },
      "image");
  return bgView_;
}

const std::shared_ptr<vx::ImageView>& VXLocationPermissionAlert::iconView() {
  if (!iconView_) {
    iconView_ = std::make_shared<vx::ImageView>(vx::Rect{scaled(48), scaled(27), scaled(24), scaled(24)});
    iconView_->setImage(bundleImage(kIcon));
  }
  return iconView_;
}

const std::shared_ptr<vx::ImageView>& VXLocationPermissionAlert::arrowView() {
  if (!arrowView_) {
    arrowView_ = std::make_shared<vx::ImageView>(vx::Rect{scaled(254), scaled(34.5), scaled(9), scaled(9)});
    auto image = bundleImage(kArrow);
    arrowView_->setImage(image ? image->withRenderingMode(vx::ImageRenderingMode::AlwaysTemplate) : nullptr);
    arrowView_->setTintColor(hex("#AAAAAA"));
  }
  return arrowView_;
}

const std::shared_ptr<vx::Label>& VXLocationPermissionAlert::leftLabel() {
  if (!leftLabel_) {
    leftLabel_ = std::make_shared<vx::Label>(vx_localized("vx_activator_locationAlert_location"));
    leftLabel_->setFont(vx::Font::systemFont(15));
    leftLabel_->setTextColor(hex("#22242C"));
  }
  return leftLabel_;
}

const std::shared_ptr<vx::Label>& VXLocationPermissionAlert::rightLabel() {
  if (!rightLabel_) {
    rightLabel_ = std::make_shared<vx::Label>(vx_localized("vx_activator_locationAlert_always"));
    rightLabel_->setFont(vx::Font::systemFont(14));
    rightLabel_->setTextColor(hex("#AAAAAA"));
  }
  return rightLabel_;
}
