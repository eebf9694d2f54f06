#pragma once
// The picker sheet: a title bar, a one-column wheel and two buttons (cancel
// left, confirm right) in a fixed layout sized from the frame given at
// creation. It only builds the layout; the controller fills it.
#include <memory>

#include "vx/ui/View.h"

namespace vx {
class Button;
class Label;
class PickerView;
}  // namespace vx

class VXAlertPickerView : public vx::View {
  VX_DECLARE_CLASS(VXAlertPickerView, vx::View)

 public:
  static constexpr double kTitleBarHeight = 48;
  static constexpr double kPickerTop = 49;
  static constexpr double kPickerHeight = 164;
  static constexpr double kButtonHeight = 48;

  VXAlertPickerView() : VXAlertPickerView(vx::Rect::zero()) {}
  explicit VXAlertPickerView(const vx::Rect& frame);

  const std::shared_ptr<vx::Label>& titleLabel() const { return titleLabel_; }
  void setTitleLabel(std::shared_ptr<vx::Label> label) { titleLabel_ = std::move(label); }
  const std::shared_ptr<vx::PickerView>& pickerView() const { return pickerView_; }
  void setPickerView(std::shared_ptr<vx::PickerView> picker) { pickerView_ = std::move(picker); }
  const std::shared_ptr<vx::Button>& cancelButton() const { return cancelButton_; }
  void setCancelButton(std::shared_ptr<vx::Button> button) { cancelButton_ = std::move(button); }
  const std::shared_ptr<vx::Button>& confirmButton() const { return confirmButton_; }
  void setConfirmButton(std::shared_ptr<vx::Button> button) { confirmButton_ = std::move(button); }

 private:
  std::shared_ptr<vx::Label> titleLabel_;
  std::shared_ptr<vx::PickerView> pickerView_;
  std::shared_ptr<vx::Button> cancelButton_;
  std::shared_ptr<vx::Button> confirmButton_;
};
