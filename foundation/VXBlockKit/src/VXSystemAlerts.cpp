#include "VXBlockKit/VXSystemAlerts.h"

#include <atomic>
#include <optional>
#include <utility>

#include "VXBlockKit/VXBlockAlerts.h"
#include "vx/ui/AlertController.h"
#include "vx/ui/Application.h"
#include "vx/ui/View.h"

namespace vx {

namespace {
std::atomic<UserInterfaceIdiom> gIdiom{UserInterfaceIdiom::phone};
}  // namespace

UserInterfaceIdiom currentUserInterfaceIdiom() { return gIdiom.load(); }
void setCurrentUserInterfaceIdiom(UserInterfaceIdiom idiom) { gIdiom.store(idiom); }

// ---- IndexedButtonAlert

std::int64_t IndexedButtonAlert::addButtonWithTitle(std::string title) {
  buttons_.push_back(std::move(title));
  return numberOfButtons() - 1;
}

std::string IndexedButtonAlert::buttonTitleAtIndex(std::int64_t index) const {
  if (index < 0 || index >= numberOfButtons()) return {};
  return buttons_[static_cast<std::size_t>(index)];
}

void IndexedButtonAlert::setCancelButtonIndex(std::int64_t index) {
  cancelIndex_ = (index >= 0 && index < numberOfButtons()) ? index : kNoButton;
}

std::int64_t IndexedButtonAlert::firstOtherButtonIndex() const {
  for (std::int64_t i = 0; i < numberOfButtons(); ++i) {
    if (i != cancelIndex_) return i;
  }
  return kNoButton;
}

bool IndexedButtonAlert::isVisible() const {
  auto controller = controller_.lock();
  return controller && controller->presentingViewController() != nullptr;
}

int IndexedButtonAlert::styleOfButton(std::int64_t index) const {
  return static_cast<int>(index == cancelIndex_ ? AlertActionStyle::cancel : AlertActionStyle::defaultStyle);
}

bool IndexedButtonAlert::present(bool sheetStyle, const std::string* message) {
  if (isVisible()) return false;
  auto top = Application::shared()->topViewController();
  if (!top) return false;
  auto controller = AlertController::alertControllerWithTitle(
      title_.empty() ? std::nullopt : std::optional<std::string>(title_),
      message && !message->empty() ? std::optional<std::string>(*message) : std::nullopt,
      sheetStyle ? AlertControllerStyle::actionSheet : AlertControllerStyle::alert);
  // Each action holds the alert: a shown alert lives until it is dismissed,
  // even when its maker kept no reference. The alert holds the controller
  // weakly, so nothing outlives the presentation.
  auto self = std::static_pointer_cast<IndexedButtonAlert>(shared_from_this());
  const std::int64_t firstOther = firstOtherButtonIndex();
  const bool firstOtherEnabled = enablesFirstOtherButton();
  for (std::int64_t i = 0; i < numberOfButtons(); ++i) {
    auto action = AlertAction::actionWithTitle(buttons_[static_cast<std::size_t>(i)],
                                               static_cast<AlertActionStyle>(styleOfButton(i)),
                                               [self, i](AlertAction&) { self->finishWithButton(i); });
    if (i == firstOther && !firstOtherEnabled) action->setEnabled(false);
    controller->addAction(action);
  }
  controller_ = controller;
  notifyWillPresent();
  top->present(controller, true, [self] { self->notifyDidPresent(); });
  if (controller->presentingViewController()) return true;
  controller_.reset();
  return false;
}

void IndexedButtonAlert::finishWithButton(std::int64_t index) {
  auto self = shared_from_this();  // the delegate may drop the last reference
  controller_.reset();
  notifyClicked(index);
  notifyWillDismiss(index);
  notifyDidDismiss(index);
}

void IndexedButtonAlert::dismissWithClickedButtonIndex(std::int64_t buttonIndex, bool animated) {
  auto controller = controller_.lock();
  auto presenter = controller ? controller->presentingViewController() : nullptr;
  if (!presenter) return;
  auto self = std::static_pointer_cast<IndexedButtonAlert>(shared_from_this());
  controller_.reset();
  notifyWillDismiss(buttonIndex);
  presenter->dismiss(animated, [self, buttonIndex] { self->notifyDidDismiss(buttonIndex); });
}

void IndexedButtonAlert::cancelBySystem() {
  if (!isVisible()) return;
  auto self = shared_from_this();
  notifyCancel();
  dismissWithClickedButtonIndex(cancelIndex_, false);
}

// ---- AlertView

void AlertView::setDelegate(std::weak_ptr<AlertViewDelegate> delegate) {
  // Every alert talks to its block delegate; the caller's delegate is
  // reached through it.
  auto blockDelegate = vx_delegate(*this);
  blockDelegate->setRealDelegate(std::move(delegate));
  vxsw_setDelegate(blockDelegate);
}

void AlertView::show() { present(false, &message_); }

bool AlertView::enablesFirstOtherButton() {
  auto d = delegate();
  return d ? d->alertViewShouldEnableFirstOtherButton(*this) : true;
}

void AlertView::notifyWillPresent() {
  if (auto d = delegate()) d->willPresentAlertView(*this);
}
void AlertView::notifyDidPresent() {
  if (auto d = delegate()) d->didPresentAlertView(*this);
}
void AlertView::notifyClicked(std::int64_t index) {
  if (auto d = delegate()) d->alertViewClickedButtonAtIndex(*this, index);
}
void AlertView::notifyCancel() {
  if (auto d = delegate()) d->alertViewCancel(*this);
}
void AlertView::notifyWillDismiss(std::int64_t index) {
  if (auto d = delegate()) d->alertViewWillDismissWithButtonIndex(*this, index);
}
void AlertView::notifyDidDismiss(std::int64_t index) {
  if (auto d = delegate()) d->alertViewDidDismissWithButtonIndex(*this, index);
}

// ---- ActionSheet

void ActionSheet::setDelegate(std::weak_ptr<ActionSheetDelegate> delegate) {
  auto blockDelegate = vx_delegate(*this);
  blockDelegate->setRealDelegate(std::move(delegate));
  vxsw_setDelegate(blockDelegate);
}

void ActionSheet::showInView(const std::shared_ptr<View>& view) {
  (void)view;  // shown over the screen on top, as the view is on it
  present(true, nullptr);
}

int ActionSheet::styleOfButton(std::int64_t index) const {
  if (index == destructiveIndex_ && index != cancelButtonIndex()) {
    return static_cast<int>(AlertActionStyle::destructive);
  }
  return IndexedButtonAlert::styleOfButton(index);
}

void ActionSheet::notifyWillPresent() {
  if (auto d = delegate()) d->willPresentActionSheet(*this);
}
void ActionSheet::notifyDidPresent() {
  if (auto d = delegate()) d->didPresentActionSheet(*this);
}
void ActionSheet::notifyClicked(std::int64_t index) {
  if (auto d = delegate()) d->actionSheetClickedButtonAtIndex(*this, index);
}
void ActionSheet::notifyCancel() {
  if (auto d = delegate()) d->actionSheetCancel(*this);
}
void ActionSheet::notifyWillDismiss(std::int64_t index) {
  if (auto d = delegate()) d->actionSheetWillDismissWithButtonIndex(*this, index);
}
void ActionSheet::notifyDidDismiss(std::int64_t index) {
  if (auto d = delegate()) d->actionSheetDidDismissWithButtonIndex(*this, index);
}

}  // namespace vx
