#pragma once
// The picker alert an H5 panel opens with its "alertPickerView" command: a
// bottom sheet with a title, a wheel of display texts and cancel / confirm
// buttons. The host (the panel container) creates it with the command's id
// and parameters, lays its view over the panel, slides the sheet up, and
// receives the chosen key ("selectedKey") as the command's answer through
// the delegate. Never pushed or presented. Main thread only.
//
// Parameters (config): "rangeKeys" (the keys, one row each), "rangeValues"
// (the texts shown), "selected" (the starting row, a number or numeric
// text), "title", "cancelText", "confirmText".
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "VXSmartBusinessLibrary/ZDBaseViewController.h"
#include "vx/runtime/Value.h"
#include "vx/ui/PickerView.h"

class H5AlertPickerViewController;
class H5AlertPickerTapFilter;
class VXAlertPickerView;

// Every method is optional; a delegate overrides what it answers.
class H5AlertPickerViewControllerDelegate {
 public:
  virtual ~H5AlertPickerViewControllerDelegate() = default;
  // The command's answer, on cancel and on confirm.
  virtual void jsCommondSuccess(std::int64_t sid, const vx::Dictionary& data) { (void)sid, (void)data; }
  virtual void cancelButtonTap(std::int64_t sid) { (void)sid; }
  virtual void confirmButtonTap(std::int64_t sid, std::int64_t selectedRow) { (void)sid, (void)selectedRow; }
  // Last on every way of closing: the host takes the view away.
  virtual void closeCurrentViewController(H5AlertPickerViewController& controller) { (void)controller; }
  // For the H5 container's side of the protocol; the picker never sends it.
  virtual void evaluatingJavaScript(const std::string& function, const vx::Dictionary& parameters) {
    (void)function, (void)parameters;
  }
};

inline constexpr const char kH5AlertPickerSelectedKey[] = "selectedKey";

class H5AlertPickerViewController : public ZDBaseViewController,
                                    public vx::PickerViewDataSource,
                                    public vx::PickerViewDelegate {
  VX_DECLARE_CLASS(H5AlertPickerViewController, ZDBaseViewController)

 public:
  static constexpr double kSheetHeight = 265;

  H5AlertPickerViewController();
  ~H5AlertPickerViewController() override;

  const vx::Dictionary& config() const { return config_; }
  void setConfig(vx::Dictionary config) { config_ = std::move(config); }
  std::int64_t sid() const { return sid_; }
  void setSid(std::int64_t sid) { sid_ = sid; }
  std::shared_ptr<H5AlertPickerViewControllerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<H5AlertPickerViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }
  const vx::Array& rangeKeys() const { return rangeKeys_; }
  void setRangeKeys(vx::Array keys) { rangeKeys_ = std::move(keys); }
  const vx::Array& rangeValues() const { return rangeValues_; }
  void setRangeValues(vx::Array values) { rangeValues_ = std::move(values); }
  std::int64_t selectedRow() const { return selectedRow_; }
  void setSelectedRow(std::int64_t row) { selectedRow_ = row; }
  // Created on first use, at the bottom of the controller's view.
  const std::shared_ptr<VXAlertPickerView>& alertPickerView();

  void viewDidLoad() override;
  void initView();
  void cancelButtonTap();
  void confirmButtonTap();

  // Text of a row; empty when the texts run out before the keys.
  std::string titleForPickerViewRow(std::int64_t row) const;
  // Key of a row; null outside the keys.
  vx::Value keyForPickerViewRow(std::int64_t row) const;

  // vx::PickerViewDataSource / vx::PickerViewDelegate
  int numberOfComponents(vx::PickerView& picker) override;
  int numberOfRows(vx::PickerView& picker, int component) override;
  double pickerViewWidthForComponent(vx::PickerView& picker, int component) override;
  double pickerViewRowHeightForComponent(vx::PickerView& picker, int component) override;
  std::optional<std::string> pickerViewTitleForRow(vx::PickerView& picker, int row, int component) override;
  void pickerViewDidSelectRow(vx::PickerView& picker, int row, int component) override;

 private:
  // Slides the sheet out, then answers (confirm or cancel) or only closes.
  enum class Close { cancel, confirm, withoutAnswer };
  void close(Close how);

  vx::Dictionary config_;
  std::int64_t sid_ = 0;
  std::weak_ptr<H5AlertPickerViewControllerDelegate> delegate_;
  vx::Array rangeKeys_;
  vx::Array rangeValues_;
  std::int64_t selectedRow_ = 0;
  std::shared_ptr<VXAlertPickerView> alertPickerView_;
  std::shared_ptr<H5AlertPickerTapFilter> tapFilter_;
};
