#pragma once
// Button blocks for action sheets and alert views. Each sheet and alert
// carries a block delegate of this module (made on first use, kept with
// it): the delegate a caller sets is held weakly as its real delegate, and
// every delegate message is forwarded to that real delegate first, then the
// block registered for the button runs (also when the real delegate is
// gone). Main thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "VXBlockKit/VXSystemAlerts.h"
#include "vx/runtime/Class.h"
#include "vx/runtime/Object.h"

using BKButtonBlock = std::function<void()>;
using BKAlertDismissBlock = std::function<void(vx::AlertView& alertView, std::int64_t buttonIndex)>;

class VXActionSheetBlockDelegate : public vx::Object, public vx::ActionSheetDelegate {
  VX_DECLARE_CLASS(VXActionSheetBlockDelegate, vx::Object)

 public:
  // Button index -> block; made on first use.
  std::map<std::int64_t, BKButtonBlock>& handlers() { return handlers_; }
  std::shared_ptr<vx::ActionSheetDelegate> realDelegate() const { return realDelegate_.lock(); }
  void setRealDelegate(std::weak_ptr<vx::ActionSheetDelegate> delegate) { realDelegate_ = std::move(delegate); }

  void actionSheetClickedButtonAtIndex(vx::ActionSheet& actionSheet, std::int64_t buttonIndex) override;
  void actionSheetCancel(vx::ActionSheet& actionSheet) override;
  void willPresentActionSheet(vx::ActionSheet& actionSheet) override;
  void didPresentActionSheet(vx::ActionSheet& actionSheet) override;
  void actionSheetWillDismissWithButtonIndex(vx::ActionSheet& actionSheet, std::int64_t buttonIndex) override;
  void actionSheetDidDismissWithButtonIndex(vx::ActionSheet& actionSheet, std::int64_t buttonIndex) override;

 private:
  std::map<std::int64_t, BKButtonBlock> handlers_;
  std::weak_ptr<vx::ActionSheetDelegate> realDelegate_;
};

class VXAlertViewBlockDelegate : public vx::Object, public vx::AlertViewDelegate {
  VX_DECLARE_CLASS(VXAlertViewBlockDelegate, vx::Object)

 public:
  std::map<std::int64_t, BKButtonBlock>& handlers() { return handlers_; }
  std::shared_ptr<vx::AlertViewDelegate> realDelegate() const { return realDelegate_.lock(); }
  void setRealDelegate(std::weak_ptr<vx::AlertViewDelegate> delegate) { realDelegate_ = std::move(delegate); }
  const BKAlertDismissBlock& vx_didDismissBlock() const { return didDismissBlock_; }
  void setVx_didDismissBlock(BKAlertDismissBlock block) { didDismissBlock_ = std::move(block); }

  void alertViewClickedButtonAtIndex(vx::AlertView& alertView, std::int64_t buttonIndex) override;
  void alertViewCancel(vx::AlertView& alertView) override;
  void willPresentAlertView(vx::AlertView& alertView) override;
  void didPresentAlertView(vx::AlertView& alertView) override;
  void alertViewWillDismissWithButtonIndex(vx::AlertView& alertView, std::int64_t buttonIndex) override;
  void alertViewDidDismissWithButtonIndex(vx::AlertView& alertView, std::int64_t buttonIndex) override;
  bool alertViewShouldEnableFirstOtherButton(vx::AlertView& alertView) override;

 private:
  std::map<std::int64_t, BKButtonBlock> handlers_;
  std::weak_ptr<vx::AlertViewDelegate> realDelegate_;
  BKAlertDismissBlock didDismissBlock_;
};

// ---- Action sheets
std::shared_ptr<vx::ActionSheet> bk_actionSheetWithTitle(const std::string& title);
// A sheet with the title, no delegate and no buttons, its block delegate
// installed with the plain setter.
std::shared_ptr<vx::ActionSheet> bk_initWithTitle(const std::string& title);
// Adds a button and registers the handler for it; answers its index.
std::int64_t bk_addButtonWithTitle(vx::ActionSheet& sheet, const std::string& title, BKButtonBlock handler);
// The same, and it becomes the destructive button.
std::int64_t bk_setDestructiveButtonWithTitle(vx::ActionSheet& sheet, const std::string& title,
                                              BKButtonBlock handler);
// On a phone (or an unknown idiom) an empty title becomes the localized
// "Cancel"; a non-empty title adds a button that becomes the cancel button.
// Elsewhere an empty title adds nothing and the handler goes to the current
// cancel index. Answers the cancel index.
std::int64_t bk_setCancelButtonWithTitle(vx::ActionSheet& sheet, const std::string& title, BKButtonBlock handler);
// An empty handler removes the entry.
void bk_setHandler(vx::ActionSheet& sheet, BKButtonBlock handler, std::int64_t index);
BKButtonBlock bk_handlerForButtonAtIndex(vx::ActionSheet& sheet, std::int64_t index);
// The handler of the current cancel button index.
BKButtonBlock bk_cancelBlock(vx::ActionSheet& sheet);
void bk_setCancelBlock(vx::ActionSheet& sheet, BKButtonBlock block);
// The sheet's block delegate, made on first access.
std::shared_ptr<VXActionSheetBlockDelegate> vx_delegate(vx::ActionSheet& sheet);
void setVx_delegate(vx::ActionSheet& sheet, const std::shared_ptr<VXActionSheetBlockDelegate>& delegate);

// ---- Alert views
// With no cancel title and no other titles the one button is the localized
// "Dismiss". The handler runs once, after dismissal, with the alert and the
// index of the button used. Answers the shown alert.
std::shared_ptr<vx::AlertView> bk_showAlertViewWithTitle(const std::string& title, const std::string& message,
                                                         const std::string& cancelButtonTitle,
                                                         const std::vector<std::string>& otherButtonTitles,
                                                         BKAlertDismissBlock block);
std::shared_ptr<vx::AlertView> bk_alertViewWithTitle(const std::string& title);
std::shared_ptr<vx::AlertView> bk_alertViewWithTitle(const std::string& title, const std::string& message);
// An alert with title and message, no delegate and no buttons, its block
// delegate installed with the plain setter.
std::shared_ptr<vx::AlertView> bk_initWithTitle(const std::string& title, const std::string& message);
std::int64_t bk_addButtonWithTitle(vx::AlertView& alertView, const std::string& title, BKButtonBlock handler);
// An empty title becomes the localized "Cancel"; the button is added, made
// the cancel button, and the handler registered. Answers its index.
std::int64_t bk_setCancelButtonWithTitle(vx::AlertView& alertView, const std::string& title,
                                         BKButtonBlock handler);
void bk_setHandler(vx::AlertView& alertView, BKButtonBlock handler, std::int64_t index);
BKButtonBlock bk_handlerForButtonAtIndex(vx::AlertView& alertView, std::int64_t index);
BKButtonBlock bk_cancelBlock(vx::AlertView& alertView);
// With a block while the alert has no cancel button, adds one (localized
// "Cancel"); otherwise registers the block for the current cancel index.
void bk_setCancelBlock(vx::AlertView& alertView, BKButtonBlock block);
std::shared_ptr<VXAlertViewBlockDelegate> vx_delegate(vx::AlertView& alertView);
void setVx_delegate(vx::AlertView& alertView, const std::shared_ptr<VXAlertViewBlockDelegate>& delegate);
