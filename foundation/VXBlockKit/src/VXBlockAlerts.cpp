#include "VXBlockKit/VXBlockAlerts.h"

#include <utility>

#include "vx/sys/Bundle.h"

namespace {

const char kSheetDelegateKey = 0;
const char kAlertDelegateKey = 0;

BKButtonBlock handlerAt(const std::map<std::int64_t, BKButtonBlock>& handlers, std::int64_t index) {
  auto it = handlers.find(index);
  return it == handlers.end() ? BKButtonBlock() : it->second;
}

void runHandlerAt(const std::map<std::int64_t, BKButtonBlock>& handlers, std::int64_t index) {
  // A copy: the block may change the table.
  if (auto block = handlerAt(handlers, index)) block();
}

void setHandlerAt(std::map<std::int64_t, BKButtonBlock>& handlers, BKButtonBlock handler, std::int64_t index) {
  if (handler) {
    handlers[index] = std::move(handler);
  } else {
    handlers.erase(index);
  }
}

// The main bundle's text for the key; the key itself when it has none.
std::string localizedButtonTitle(const char* key) { return vx::Bundle::main()->localizedString(key, ""); }

}  // namespace

// ---- VXActionSheetBlockDelegate: forward first, then the block.

void VXActionSheetBlockDelegate::actionSheetClickedButtonAtIndex(vx::ActionSheet& actionSheet,
                                                                 std::int64_t buttonIndex) {
  if (auto real = realDelegate()) real->actionSheetClickedButtonAtIndex(actionSheet, buttonIndex);
  runHandlerAt(handlers_, buttonIndex);
}

void VXActionSheetBlockDelegate::actionSheetCancel(vx::ActionSheet& actionSheet) {
  if (auto real = realDelegate()) real->actionSheetCancel(actionSheet);
  if (auto block = bk_cancelBlock(actionSheet)) block();
}

void VXActionSheetBlockDelegate::willPresentActionSheet(vx::ActionSheet& actionSheet) {
  if (auto real = realDelegate()) real->willPresentActionSheet(actionSheet);
}

void VXActionSheetBlockDelegate::didPresentActionSheet(vx::ActionSheet& actionSheet) {
  if (auto real = realDelegate()) real->didPresentActionSheet(actionSheet);
}

void VXActionSheetBlockDelegate::actionSheetWillDismissWithButtonIndex(vx::ActionSheet& actionSheet,
                                                                       std::int64_t buttonIndex) {
  if (auto real = realDelegate()) real->actionSheetWillDismissWithButtonIndex(actionSheet, buttonIndex);
}

void VXActionSheetBlockDelegate::actionSheetDidDismissWithButtonIndex(vx::ActionSheet& actionSheet,
                                                                      std::int64_t buttonIndex) {
  if (auto real = realDelegate()) real->actionSheetDidDismissWithButtonIndex(actionSheet, buttonIndex);
}

// ---- VXAlertViewBlockDelegate

void VXAlertViewBlockDelegate::alertViewClickedButtonAtIndex(vx::AlertView& alertView, std::int64_t buttonIndex) {
  if (auto real = realDelegate()) real->alertViewClickedButtonAtIndex(alertView, buttonIndex);
  runHandlerAt(handlers_, buttonIndex);
}

void VXAlertViewBlockDelegate::alertViewCancel(vx::AlertView& alertView) {
  if (auto real = realDelegate()) real->alertViewCancel(alertView);
  runHandlerAt(handlers_, alertView.cancelButtonIndex());
}

void VXAlertViewBlockDelegate::willPresentAlertView(vx::AlertView& alertView) {
  if (auto real = realDelegate()) real->willPresentAlertView(alertView);
}

void VXAlertViewBlockDelegate::didPresentAlertView(vx::AlertView& alertView) {
  if (auto real = realDelegate()) real->didPresentAlertView(alertView);
}

void VXAlertViewBlockDelegate::alertViewWillDismissWithButtonIndex(vx::AlertView& alertView,
                                                                   std::int64_t buttonIndex) {
  if (auto real = realDelegate()) real->alertViewWillDismissWithButtonIndex(alertView, buttonIndex);
}

void VXAlertViewBlockDelegate::alertViewDidDismissWithButtonIndex(vx::AlertView& alertView,
                                                                  std::int64_t buttonIndex) {
  if (auto real = realDelegate()) real->alertViewDidDismissWithButtonIndex(alertView, buttonIndex);
  if (auto block = didDismissBlock_) block(alertView, buttonIndex);
}

bool VXAlertViewBlockDelegate::alertViewShouldEnableFirstOtherButton(vx::AlertView& alertView) {
  auto real = realDelegate();
  return real ? real->alertViewShouldEnableFirstOtherButton(alertView) : true;
}

// ---- Action sheets

std::shared_ptr<VXActionSheetBlockDelegate> vx_delegate(vx::ActionSheet& sheet) {
  auto delegate = sheet.associatedObject<VXActionSheetBlockDelegate>(&kSheetDelegateKey);
  if (!delegate) {
    delegate = std::make_shared<VXActionSheetBlockDelegate>();
    sheet.setAssociated(&kSheetDelegateKey, delegate);
  }
  return delegate;
}

void setVx_delegate(vx::ActionSheet& sheet, const std::shared_ptr<VXActionSheetBlockDelegate>& delegate) {
  sheet.setAssociated(&kSheetDelegateKey, delegate);
}

std::shared_ptr<vx::ActionSheet> bk_initWithTitle(const std::string& title) {
  auto sheet = std::make_shared<vx::ActionSheet>(title);
  sheet->vxsw_setDelegate(vx_delegate(*sheet));
  return sheet;
}

std::shared_ptr<vx::ActionSheet> bk_actionSheetWithTitle(const std::string& title) { return bk_initWithTitle(title); }

std::int64_t bk_addButtonWithTitle(vx::ActionSheet& sheet, const std::string& title, BKButtonBlock handler) {
  std::int64_t index = sheet.addButtonWithTitle(title);
  bk_setHandler(sheet, std::move(handler), index);
  return index;
}

std::int64_t bk_setDestructiveButtonWithTitle(vx::ActionSheet& sheet, const std::string& title,
                                              BKButtonBlock handler) {
  std::int64_t index = bk_addButtonWithTitle(sheet, title, std::move(handler));
  sheet.setDestructiveButtonIndex(index);
  return index;
}

std::int64_t bk_setCancelButtonWithTitle(vx::ActionSheet& sheet, const std::string& title, BKButtonBlock handler) {
  std::int64_t index = sheet.cancelButtonIndex();
  std::string buttonTitle = title;
  const auto idiom = vx::currentUserInterfaceIdiom();
  const bool phone = idiom == vx::UserInterfaceIdiom::phone || idiom == vx::UserInterfaceIdiom::unspecified;
  if (phone && buttonTitle.empty()) buttonTitle = localizedButtonTitle("Cancel");
  if (!buttonTitle.empty()) index = sheet.addButtonWithTitle(buttonTitle);
  bk_setHandler(sheet, std::move(handler), index);
  sheet.setCancelButtonIndex(index);
  return index;
}

void bk_setHandler(vx::ActionSheet& sheet, BKButtonBlock handler, std::int64_t index) {
  setHandlerAt(vx_delegate(sheet)->handlers(), std::move(handler), index);
}

BKButtonBlock bk_handlerForButtonAtIndex(vx::ActionSheet& sheet, std::int64_t index) {
  return handlerAt(vx_delegate(sheet)->handlers(), index);
}

BKButtonBlock bk_cancelBlock(vx::ActionSheet& sheet) {
  return bk_handlerForButtonAtIndex(sheet, sheet.cancelButtonIndex());
}

void bk_setCancelBlock(vx::ActionSheet& sheet, BKButtonBlock block) {
  bk_setHandler(sheet, std::move(block), sheet.cancelButtonIndex());
}

// ---- Alert views

std::shared_ptr<VXAlertViewBlockDelegate> vx_delegate(vx::AlertView& alertView) {
  auto delegate = alertView.associatedObject<VXAlertViewBlockDelegate>(&kAlertDelegateKey);
  if (!delegate) {
    delegate = std::make_shared<VXAlertViewBlockDelegate>();
    alertView.setAssociated(&kAlertDelegateKey, delegate);
  }
  return delegate;
}

void setVx_delegate(vx::AlertView& alertView, const std::shared_ptr<VXAlertViewBlockDelegate>& delegate) {
  alertView.setAssociated(&kAlertDelegateKey, delegate);
}

std::shared_ptr<vx::AlertView> bk_initWithTitle(const std::string& title, const std::string& message) {
  auto alert = std::make_shared<vx::AlertView>(title, message);
  alert->vxsw_setDelegate(vx_delegate(*alert));
  return alert;
}

std::shared_ptr<vx::AlertView> bk_alertViewWithTitle(const std::string& title, const std::string& message) {
  return bk_initWithTitle(title, message);
}

std::shared_ptr<vx::AlertView> bk_alertViewWithTitle(const std::string& title) {
  return bk_alertViewWithTitle(title, "");
}

std::shared_ptr<vx::AlertView> bk_showAlertViewWithTitle(const std::string& title, const std::string& message,
                                                         const std::string& cancelButtonTitle,
                                                         const std::vector<std::string>& otherButtonTitles,
                                                         BKAlertDismissBlock block) {
  std::string cancelTitle = cancelButtonTitle;
  if (cancelTitle.empty() && otherButtonTitles.empty()) cancelTitle = localizedButtonTitle("Dismiss");
  auto alert = std::make_shared<vx::AlertView>(title, message);
  if (!cancelTitle.empty()) alert->setCancelButtonIndex(alert->addButtonWithTitle(cancelTitle));
  alert->vxsw_setDelegate(vx_delegate(*alert));
  for (const auto& other : otherButtonTitles) alert->addButtonWithTitle(other);
  if (block) vx_delegate(*alert)->setVx_didDismissBlock(std::move(block));
  alert->show();
  return alert;
}

std::int64_t bk_addButtonWithTitle(vx::AlertView& alertView, const std::string& title, BKButtonBlock handler) {
  std::int64_t index = alertView.addButtonWithTitle(title);
  bk_setHandler(alertView, std::move(handler), index);
  return index;
}

std::int64_t bk_setCancelButtonWithTitle(vx::AlertView& alertView, const std::string& title,
                                         BKButtonBlock handler) {
  std::string buttonTitle = title.empty() ? localizedButtonTitle("Cancel") : title;
  std::int64_t index = alertView.addButtonWithTitle(buttonTitle);
  alertView.setCancelButtonIndex(index);
  bk_setHandler(alertView, std::move(handler), index);
  return index;
}

void bk_setHandler(vx::AlertView& alertView, BKButtonBlock handler, std::int64_t index) {
  setHandlerAt(vx_delegate(alertView)->handlers(), std::move(handler), index);
}

BKButtonBlock bk_handlerForButtonAtIndex(vx::AlertView& alertView, std::int64_t index) {
  return handlerAt(vx_delegate(alertView)->handlers(), index);
}

BKButtonBlock bk_cancelBlock(vx::AlertView& alertView) {
  return bk_handlerForButtonAtIndex(alertView, alertView.cancelButtonIndex());
}

void bk_setCancelBlock(vx::AlertView& alertView, BKButtonBlock block) {
  if (block && alertView.cancelButtonIndex() == vx::AlertView::kNoButton) {
    bk_setCancelButtonWithTitle(alertView, "", std::move(block));
    return;
  }
  bk_setHandler(alertView, std::move(block), alertView.cancelButtonIndex());
}
