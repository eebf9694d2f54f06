#pragma once
// The phone's older alert view and action sheet: buttons known by index, a
// cancel button index, and a delegate told of every step. The platform's
// toolkit has only the alert controller, so these are built on it: showing
// one presents an alert controller with one action per button over the
// controller on top of the key window, and a tap on a button reaches the
// delegate as clicked, will dismiss and did dismiss with that button's index
// (the controller has gone by then, as the actions of the controller run
// after its dismissal).
//
// Delegates are held weakly. Setting a delegate with setDelegate goes
// through the block delegate of this module (VXBlockAlerts.h): the caller's
// delegate becomes its real delegate, and the block delegate is what the
// alert talks to. vxsw_setDelegate is the plain setter.
//
// A shown alert keeps itself alive until it has been dismissed. Main thread
// only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "vx/runtime/Class.h"
#include "vx/runtime/Object.h"

namespace vx {

class AlertController;
class View;
class AlertView;
class ActionSheet;

// The kind of device the interface is laid out for; the phone's numbers.
enum class UserInterfaceIdiom : int { unspecified = -1, phone = 0, pad = 1 };
// Process-wide, phone by default (tests set others).
UserInterfaceIdiom currentUserInterfaceIdiom();
void setCurrentUserInterfaceIdiom(UserInterfaceIdiom idiom);

// Every message is optional; the defaults do nothing (or allow).
class AlertViewDelegate {
 public:
  virtual ~AlertViewDelegate() = default;
  virtual void alertViewClickedButtonAtIndex(AlertView& alertView, std::int64_t buttonIndex) {
    (void)alertView, (void)buttonIndex;
  }
  virtual void alertViewCancel(AlertView& alertView) { (void)alertView; }
  virtual void willPresentAlertView(AlertView& alertView) { (void)alertView; }
  virtual void didPresentAlertView(AlertView& alertView) { (void)alertView; }
  virtual void alertViewWillDismissWithButtonIndex(AlertView& alertView, std::int64_t buttonIndex) {
    (void)alertView, (void)buttonIndex;
  }
  virtual void alertViewDidDismissWithButtonIndex(AlertView& alertView, std::int64_t buttonIndex) {
    (void)alertView, (void)buttonIndex;
  }
  virtual bool alertViewShouldEnableFirstOtherButton(AlertView& alertView) {
    (void)alertView;
    return true;
  }
};

class ActionSheetDelegate {
 public:
  virtual ~ActionSheetDelegate() = default;
  virtual void actionSheetClickedButtonAtIndex(ActionSheet& actionSheet, std::int64_t buttonIndex) {
    (void)actionSheet, (void)buttonIndex;
  }
  virtual void actionSheetCancel(ActionSheet& actionSheet) { (void)actionSheet; }
  virtual void willPresentActionSheet(ActionSheet& actionSheet) { (void)actionSheet; }
  virtual void didPresentActionSheet(ActionSheet& actionSheet) { (void)actionSheet; }
  virtual void actionSheetWillDismissWithButtonIndex(ActionSheet& actionSheet, std::int64_t buttonIndex) {
    (void)actionSheet, (void)buttonIndex;
  }
  virtual void actionSheetDidDismissWithButtonIndex(ActionSheet& actionSheet, std::int64_t buttonIndex) {
    (void)actionSheet, (void)buttonIndex;
  }
};

// What both share: titled buttons by index and the showing.
class IndexedButtonAlert : public Object {
  VX_DECLARE_CLASS(IndexedButtonAlert, Object)

 public:
  static constexpr std::int64_t kNoButton = -1;

  const std::string& title() const { return title_; }
  void setTitle(std::string title) { title_ = std::move(title); }

  // Answers the new button's index.
  std::int64_t addButtonWithTitle(std::string title);
  std::int64_t numberOfButtons() const { return static_cast<std::int64_t>(buttons_.size()); }
  // Empty for an index out of range.
  std::string buttonTitleAtIndex(std::int64_t index) const;
  // -1 for none; an index out of range counts as none.
  std::int64_t cancelButtonIndex() const { return cancelIndex_; }
  void setCancelButtonIndex(std::int64_t index);
  std::int64_t firstOtherButtonIndex() const;

  bool isVisible() const;
  // The presented controller while shown.
  std::shared_ptr<AlertController> alertController() const { return controller_.lock(); }
  // Dismisses in code: the delegate hears will and did dismiss with the
  // index (no click); nothing when not shown.
  void dismissWithClickedButtonIndex(std::int64_t buttonIndex, bool animated);
  // The system cancels the alert (the application goes away, say): the
  // delegate's cancel message, then the dismissal with the cancel index.
  void cancelBySystem();

 protected:
  IndexedButtonAlert() = default;
  explicit IndexedButtonAlert(std::string title) : title_(std::move(title)) {}

  // Presents over the key window's top controller; false when none.
  bool present(bool sheetStyle, const std::string* message);
  virtual int styleOfButton(std::int64_t index) const;  // an AlertActionStyle value
  // Whether the first button after the cancel button starts enabled.
  virtual bool enablesFirstOtherButton() { return true; }

  virtual void notifyWillPresent() = 0;
  virtual void notifyDidPresent() = 0;
  virtual void notifyClicked(std::int64_t index) = 0;
  virtual void notifyCancel() = 0;
  virtual void notifyWillDismiss(std::int64_t index) = 0;
  virtual void notifyDidDismiss(std::int64_t index) = 0;

 private:
  void finishWithButton(std::int64_t index);

  std::string title_;
  std::vector<std::string> buttons_;
  std::int64_t cancelIndex_ = kNoButton;
  std::weak_ptr<AlertController> controller_;
};

class AlertView : public IndexedButtonAlert {
  VX_DECLARE_CLASS(AlertView, IndexedButtonAlert)

 public:
  AlertView() = default;
  AlertView(std::string title, std::string message)
      : IndexedButtonAlert(std::move(title)), message_(std::move(message)) {}

  const std::string& message() const { return message_; }
  void setMessage(std::string message) { message_ = std::move(message); }

  std::shared_ptr<AlertViewDelegate> delegate() const { return delegate_.lock(); }
  // Through the block delegate (see above).
  void setDelegate(std::weak_ptr<AlertViewDelegate> delegate);
  // The plain setter.
  void vxsw_setDelegate(std::weak_ptr<AlertViewDelegate> delegate) { delegate_ = std::move(delegate); }

  void show();

 protected:
  bool enablesFirstOtherButton() override;
  void notifyWillPresent() override;
  void notifyDidPresent() override;
  void notifyClicked(std::int64_t index) override;
  void notifyCancel() override;
  void notifyWillDismiss(std::int64_t index) override;
  void notifyDidDismiss(std::int64_t index) override;

 private:
  std::string message_;
  std::weak_ptr<AlertViewDelegate> delegate_;
};

class ActionSheet : public IndexedButtonAlert {
  VX_DECLARE_CLASS(ActionSheet, IndexedButtonAlert)

 public:
  ActionSheet() = default;
  explicit ActionSheet(std::string title) : IndexedButtonAlert(std::move(title)) {}

  std::int64_t destructiveButtonIndex() const { return destructiveIndex_; }
  void setDestructiveButtonIndex(std::int64_t index) { destructiveIndex_ = index; }

  std::shared_ptr<ActionSheetDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<ActionSheetDelegate> delegate);
  void vxsw_setDelegate(std::weak_ptr<ActionSheetDelegate> delegate) { delegate_ = std::move(delegate); }

  // Shown over the screen the view is on (the key window's top controller).
  void showInView(const std::shared_ptr<View>& view);

 protected:
  int styleOfButton(std::int64_t index) const override;
  void notifyWillPresent() override;
  void notifyDidPresent() override;
  void notifyClicked(std::int64_t index) override;
  void notifyCancel() override;
  void notifyWillDismiss(std::int64_t index) override;
  void notifyDidDismiss(std::int64_t index) override;

 private:
  std::int64_t destructiveIndex_ = kNoButton;
  std::weak_ptr<ActionSheetDelegate> delegate_;
};

}  // namespace vx
