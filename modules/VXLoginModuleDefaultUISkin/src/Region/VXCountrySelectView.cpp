#include "VXLoginModuleDefaultUISkin/Region/VXCountrySelectView.h"

#include "VXLoginModuleDefaultUISkin/Base/VXLoginResources.h"
#include "VXLoginModuleDefaultUISkin/Region/VXCountryPicker.h"
#include "VXOEMConfig_iOS/VXTheme.h"
#include "VXOEMConfig_iOS/VXThemeHelpers.h"
#include "VXUIKit/VXScreenMetrics.h"
#include "vx/ui/Font.h"
#include "vx/ui/TapGestureRecognizer.h"

namespace {
constexpr const char* kVXCountrySelectArrowImage = "VXLoginModule.bundle/images/anonymous_arrow";
constexpr double kVXCountrySelectArrowWidth = 9;
constexpr double kVXCountrySelectArrowHeight = 5.5;
constexpr double kVXCountrySelectArrowGap = 6;

vx::Color vxCountrySelectTextColor() { return N4(VXTheme::theme()->B4()); }
}  // namespace

VXCountrySelectView::VXCountrySelectView() {
  label_ = std::make_shared<vx::Label>();
  label_->setFont(vx::Font::systemFont(16));
  label_->setTextAlignment(vx::TextAlignment::right);
  label_->setTextColor(vxCountrySelectTextColor());
  label_->setFrame({{0, 0}, {vxScreenWidth() * 3 / 5, 44}});
  addSubview(label_);
  imageView_ = std::make_shared<vx::ImageView>();
  imageView_->setImage(vxlogin_templateImageNamed(kVXCountrySelectArrowImage));
  imageView_->setTintColor(vxCountrySelectTextColor());
  addSubview(imageView_);
  layoutArrow();
  // The recognizer belongs to this view.
  addGestureRecognizer(
      std::make_shared<vx::TapGestureRecognizer>([this](vx::GestureRecognizer&) { showSelectCountryVC(); }));
  if (auto current = ZDCountryService::getCurrentCountryModel()) setCountryModel(*current);
}

void VXCountrySelectView::layoutArrow() {
  const vx::Rect labelFrame = label_->frame();
  const double arrowX = labelFrame.origin.x + labelFrame.size.width + kVXCountrySelectArrowGap;
  imageView_->setFrame({{arrowX, labelFrame.origin.y + (labelFrame.size.height - kVXCountrySelectArrowHeight) / 2},
                        {kVXCountrySelectArrowWidth, kVXCountrySelectArrowHeight}});
  setFrame({{0, 0}, {arrowX + kVXCountrySelectArrowWidth, labelFrame.size.height}});
}

void VXCountrySelectView::setStyle(const vx::Dictionary& style) {
  if (auto size = style.find(kNaviLabelFontSize); size != style.end() && size->second.isNumber()) {
    label_->setFont(vx::Font::systemFont(size->second.asDouble()));
  }
  label_->setTextColor(vxCountrySelectTextColor());
  if (auto icon = style.find(kNaviImageIcon); icon != style.end() && icon->second.isString()) {
    imageView_->setImage(vxlogin_templateImageNamed(icon->second.asString()));
  }
}

void VXCountrySelectView::setCountryModel(const ZDCountryModel& model) {
  countryCode_ = model.countryCode;
  countryAbb_ = model.countryAbb;
  countryName_ = model.countryName;
  label_->setText(countryName_);
}

void VXCountrySelectView::showSelectCountryVC() {
  vxLoginPresentCountryPicker(std::dynamic_pointer_cast<VXCountrySelectView>(shared_from_this()));
}

void VXCountrySelectView::didSelectCountry(ZDSelectCountryViewController& picker, const ZDCountryModel& model) {
  picker.dismiss(true);
  setCountryModel(model);
}
