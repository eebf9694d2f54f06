#include "VXAlertPickerComponent/VXAlertPickerView.h"

#include "VXOEMConfig_iOS/VXTheme.h"
#include "VXOEMConfig_iOS/VXThemeHelpers.h"
#include "vx/ui/Button.h"
#include "vx/ui/Font.h"
#include "vx/ui/Label.h"
#include "vx/ui/PickerView.h"

namespace {

std::shared_ptr<vx::Button> sheetButton(const vx::Rect& frame, const vx::Color& titleColor) {
  auto button = vx::Button::withType(vx::ButtonType::custom);
  button->setFrame(frame);
  button->titleLabel()->setFont(vx::Font::systemFont(20));
  button->setTitleColor(titleColor, vx::ControlState::normal);
  button->setBackgroundColor(vx::Color::white());
  button->layer().setMasksToBounds(true);
  return button;
}

}  // namespace

VXAlertPickerView::VXAlertPickerView(const vx::Rect& frame) : vx::View(frame) {
  const auto theme = VXTheme::theme();
  setBackgroundColor(theme->app_bg_color());
  // Lengths are plain points here, not scaled to the screen.
  const double w = frame.width(), h = frame.height();

  auto titleBar = std::make_shared<vx::View>(vx::Rect{0, 0, w, kTitleBarHeight});
  titleBar->setBackgroundColor(vx::Color::white());
  auto topLine = std::make_shared<vx::View>(vx::Rect{0, 0, w, 0.5});
  topLine->setBackgroundColor(theme->list_line_color());
  titleBar->addSubview(topLine);
  titleLabel_ = std::make_shared<vx::Label>(vx::Rect{0, 0, w, kTitleBarHeight});
  titleLabel_->setFont(vx::Font::systemFont(16));
  titleLabel_->setTextColor(theme->list_secondary_color());
  titleLabel_->setTextAlignment(vx::TextAlignment::center);
  titleBar->addSubview(titleLabel_);
  auto bottomLine = std::make_shared<vx::View>(vx::Rect{0, kTitleBarHeight - 0.5, w, 0.5});
  bottomLine->setBackgroundColor(theme->list_line_color());
  titleBar->addSubview(bottomLine);
  addSubview(titleBar);

  auto pickerArea = std::make_shared<vx::View>(vx::Rect{0, kPickerTop, w, kPickerHeight});
  pickerArea->setBackgroundColor(vx::Color::white());
  pickerView_ = std::make_shared<vx::PickerView>();
  pickerView_->setFrame({10, 0, w - 20, kPickerHeight});
  pickerView_->setBackgroundColor(vx::Color::white());
  pickerArea->addSubview(pickerView_);
  addSubview(pickerArea);

  const vx::Color titleColor = N1(theme->list_bg_color());
  cancelButton_ = sheetButton({0, h - kButtonHeight, w / 2, kButtonHeight}, titleColor);
  addSubview(cancelButton_);
  confirmButton_ = sheetButton({w / 2, h - kButtonHeight, w / 2, kButtonHeight}, titleColor);
  addSubview(confirmButton_);
}
