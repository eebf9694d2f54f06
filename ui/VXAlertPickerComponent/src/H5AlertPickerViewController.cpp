#include "VXAlertPickerComponent/H5AlertPickerViewController.h"

#include "VXAlertPickerComponent/VXAlertPickerView.h"
#include "VXAnimationKit/VXViewAnimations.h"
#include "VXBlockKit/VXControlBlocks.h"
#include "VXFoundationKit_iOS/VXSafeCollections.h"
#include "VXNavigationController/VXNaviRender.h"
#include "VXUIKit/VXScreenMetrics.h"
#include "vx/ui/Button.h"
#include "vx/ui/Control.h"
#include "vx/ui/GestureRecognizer.h"
#include "vx/ui/Label.h"
#include "vx/ui/PickerView.h"

namespace {

constexpr double kNavigationBarHeight = 44;

// Height of the status bar and the navigation bar together.
double statusAndNaviBarHeight() { return vxStatusBarHeight() + kNavigationBarHeight; }

std::string stringOf(const vx::Dictionary& config, std::string_view key) {
  auto found = config.find(key);
  return found != config.end() ? found->second.asString() : std::string();
}

// "selected" as a number or as numeric text.
std::optional<std::int64_t> selectedOf(const vx::Dictionary& config) {
  auto found = config.find("selected");
  if (found == config.end() || found->second.isNull()) return std::nullopt;
  const vx::Value& value = found->second;
  if (value.isString()) return vx_integerValue(value.asString());
  return value.asInt();
}

}  // namespace

// The wheel keeps its own taps (a tap on a row picks it): such a tap never
// reaches the close-on-tap of the controller's view. The buttons need no
// filter, as a control's tap always wins over its ancestors' tap.
class H5AlertPickerTapFilter : public vx::GestureRecognizerDelegate {
 public:
  bool shouldReceiveTouch(vx::GestureRecognizer& /*recognizer*/, const vx::Touch& touch) override {
    for (const vx::View* v = touch.view().get(); v; v = v->superview()) {
      if (dynamic_cast<const vx::PickerView*>(v)) return false;
    }
    return true;
  }
};

H5AlertPickerViewController::H5AlertPickerViewController() = default;
H5AlertPickerViewController::~H5AlertPickerViewController() = default;

void H5AlertPickerViewController::viewDidLoad() {
  ZDBaseViewController::viewDidLoad();
  setVx_topBarHidden(*this, true);
  auto keys = config_.find("rangeKeys");
  rangeKeys_ = keys != config_.end() ? keys->second.asArray() : vx::Array{};
  auto values = config_.find("rangeValues");
  rangeValues_ = values != config_.end() ? values->second.asArray() : vx::Array{};
  selectedRow_ = selectedOf(config_).value_or(0);
  initView();
}

void H5AlertPickerViewController::initView() {
  const auto& root = view();
  vx::Rect frame = root->frame();
  frame.origin.y = statusAndNaviBarHeight();
  frame.size.height = vxScreenHeight() - statusAndNaviBarHeight();
  root->setFrame(frame);
  std::weak_ptr<H5AlertPickerViewController> weak =
      std::static_pointer_cast<H5AlertPickerViewController>(sharedController());
  bk_whenTapped(*root, [weak] {
    if (auto self = weak.lock()) self->close(Close::withoutAnswer);
  });
  if (!root->gestureRecognizers().empty()) {
    tapFilter_ = std::make_shared<H5AlertPickerTapFilter>();
    root->gestureRecognizers().back()->setDelegate(tapFilter_);
  }
  root->addSubview(alertPickerView());
}

const std::shared_ptr<VXAlertPickerView>& H5AlertPickerViewController::alertPickerView() {
  if (alertPickerView_) return alertPickerView_;
  const auto& root = view();
  const vx::Rect bounds = root->frame();
  alertPickerView_ = std::make_shared<VXAlertPickerView>(
      vx::Rect{0, bounds.height() - kSheetHeight, bounds.width(), kSheetHeight});
  alertPickerView_->titleLabel()->setText(stringOf(config_, "title"));
  auto self = std::static_pointer_cast<H5AlertPickerViewController>(sharedController());
  alertPickerView_->pickerView()->setDataSource(std::static_pointer_cast<vx::PickerViewDataSource>(self));
  alertPickerView_->pickerView()->setDelegate(std::static_pointer_cast<vx::PickerViewDelegate>(self));
  alertPickerView_->setUserInteractionEnabled(true);
  if (selectedOf(config_)) {
    alertPickerView_->pickerView()->selectRow(static_cast<int>(selectedRow_), 0, false);
    // A starting row beyond the list answers for the row the wheel shows.
    const int shown = alertPickerView_->pickerView()->selectedRow(0);
    if (shown >= 0 && shown != selectedRow_) selectedRow_ = shown;
  }
  alertPickerView_->cancelButton()->setTitle(stringOf(config_, "cancelText"), vx::ControlState::normal);
  alertPickerView_->confirmButton()->setTitle(stringOf(config_, "confirmText"), vx::ControlState::normal);
  std::weak_ptr<H5AlertPickerViewController> weak = self;
  alertPickerView_->cancelButton()->addTarget(
      weak, [weak](vx::Control&) { if (auto s = weak.lock()) s->cancelButtonTap(); }, vx::ControlEvent::touchUpInside);
  alertPickerView_->confirmButton()->addTarget(
      weak, [weak](vx::Control&) { if (auto s = weak.lock()) s->confirmButtonTap(); }, vx::ControlEvent::touchUpInside);
  return alertPickerView_;
}

void H5AlertPickerViewController::cancelButtonTap() { close(Close::cancel); }

void H5AlertPickerViewController::confirmButtonTap() { close(Close::confirm); }

void H5AlertPickerViewController::close(Close how) {
  std::weak_ptr<H5AlertPickerViewController> weak =
      std::static_pointer_cast<H5AlertPickerViewController>(sharedController());
  vx_dismissModalWithCompletion(*alertPickerView(), [weak, how](bool) {
    auto self = weak.lock();
    if (!self) return;
    auto delegate = self->delegate();
    if (how != Close::withoutAnswer) {
      if (auto root = self->viewIfLoaded()) root->removeFromSuperview();
      vx::Dictionary answer;
      if (how == Close::cancel) {
        answer[kH5AlertPickerSelectedKey] = vx::Value(std::string());
      } else {
        // Without a key at the row (an empty list) the answer is empty, as
        // for a cancel, instead of reading past the keys.
        vx::Value key = self->keyForPickerViewRow(self->selectedRow_);
        answer[kH5AlertPickerSelectedKey] = key.isNull() ? vx::Value(std::string()) : key;
      }
      if (delegate) delegate->jsCommondSuccess(self->sid_, answer);
      if (delegate) {
        if (how == Close::cancel) {
          delegate->cancelButtonTap(self->sid_);
        } else {
          delegate->confirmButtonTap(self->sid_, self->selectedRow_);
        }
      }
    }
    if (delegate) delegate->closeCurrentViewController(*self);
  });
}

std::string H5AlertPickerViewController::titleForPickerViewRow(std::int64_t row) const {
  if (row < 0 || static_cast<std::size_t>(row) >= rangeValues_.size()) return {};
  return rangeValues_[static_cast<std::size_t>(row)].asString();
}

vx::Value H5AlertPickerViewController::keyForPickerViewRow(std::int64_t row) const {
  if (row < 0 || static_cast<std::size_t>(row) >= rangeKeys_.size()) return {};
  return rangeKeys_[static_cast<std::size_t>(row)];
}

int H5AlertPickerViewController::numberOfComponents(vx::PickerView& /*picker*/) { return 1; }

int H5AlertPickerViewController::numberOfRows(vx::PickerView& /*picker*/, int /*component*/) {
  return static_cast<int>(rangeKeys_.size());
}

double H5AlertPickerViewController::pickerViewWidthForComponent(vx::PickerView& /*picker*/, int /*component*/) {
  return 200;
}

double H5AlertPickerViewController::pickerViewRowHeightForComponent(vx::PickerView& /*picker*/, int /*component*/) {
  return 48;
}

std::optional<std::string> H5AlertPickerViewController::pickerViewTitleForRow(vx::PickerView& /*picker*/, int row,
                                                                                int /*component*/) {
  return titleForPickerViewRow(row);
}

void H5AlertPickerViewController::pickerViewDidSelectRow(vx::PickerView& /*picker*/, int row, int /*component*/) {
  selectedRow_ = row;
}
