#include "VXAlertView/VXAlertView.h"

#include <algorithm>

#include "vx/ui/AlertController.h"
#include "vx/ui/Button.h"
#include "vx/ui/Color.h"
#include "vx/ui/Label.h"
#include "vx/ui/ViewController.h"
#include "vx/ui/Window.h"

namespace {

// A shown alert owns itself through this list until it goes away.
std::vector<std::shared_ptr<VXAlertView>>& shownList() {
  static std::vector<std::shared_ptr<VXAlertView>> list;
  return list;
}

}  // namespace

std::shared_ptr<VXAlertAction> VXAlertAction::actionWithTitle(std::string title, std::optional<vx::Color> color,
                                                              std::optional<vx::Font> font,
                                                              std::function<void()> alertAction) {
  auto action = std::make_shared<VXAlertAction>();
  action->title = std::move(title);
  action->titleColor = std::move(color);
  if (font) action->setTitleFont(*font);
  action->alertAction = std::move(alertAction);
  return action;
}

void VXAlertAction::setIsCancel(bool cancel) {
  isCancel_ = cancel;
  if (noneFont_) titleFont_ = vx::Font::systemFont(16, cancel ? vx::FontWeight::semibold : vx::FontWeight::regular);
}

void VXAlertAction::setTitleFont(const vx::Font& font) {
  noneFont_ = false;
  titleFont_ = font;
}

VXAlertView::~VXAlertView() = default;

std::shared_ptr<VXAlertView> VXAlertView::initSimpleAlertWithTitle(std::optional<std::string> title,
                                                                   std::optional<std::string> message,
                                                                   std::uint64_t style) {
  return initWithTitle(std::move(title), std::move(message), style, {}, std::nullopt, nullptr);
}

std::shared_ptr<VXAlertView> VXAlertView::initWithTitle(std::optional<std::string> title,
                                                        std::optional<std::string> message, std::uint64_t style,
                                                        std::vector<std::string> buttonTitles,
                                                        std::optional<std::string> cancelButtonTitle,
                                                        ActionHandler actionHandler) {
  auto alert = std::make_shared<VXAlertView>();
  alert->title_ = std::move(title);
  alert->message_ = std::move(message);
  alert->style_ = style == 1 ? VXAlertViewStyle::VXAlertViewStyleActionSheet : VXAlertViewStyle::VXAlertViewStyleAlert;
  alert->buttonTitles_ = std::move(buttonTitles);
  alert->cancelButtonTitle_ = std::move(cancelButtonTitle);
  alert->actionHandler_ = std::move(actionHandler);
  const std::int64_t first = alert->cancelButtonTitle_ ? 1 : 0;
  if (alert->cancelButtonTitle_) {
    auto cancel = VXAlertAction::actionWithTitle(*alert->cancelButtonTitle_, nullptr);
    cancel->setIsCancel(true);
    cancel->index = kCancelIndex;
    alert->actions_.push_back(std::move(cancel));
  }
  for (std::size_t i = 0; i < alert->buttonTitles_.size(); ++i) {
    auto action = VXAlertAction::actionWithTitle(alert->buttonTitles_[i], nullptr);
    action->index = first + static_cast<std::int64_t>(i);
    alert->actions_.push_back(std::move(action));
  }
  return alert;
}

void VXAlertView::addAlertAction(const std::shared_ptr<VXAlertAction>& action) {
  if (!action || window_ || dismissed_) return;
  auto cancel = std::find_if(actions_.begin(), actions_.end(), [](const auto& a) { return a->isCancel(); });
  if (action->isCancel()) {
    // One cancel button: a second replaces the first, keeping the numbers
    // of the others as they are.
    if (cancel != actions_.end()) {
      actions_.erase(cancel);
    } else {
      for (auto& other : actions_) ++other->index;
    }
    action->index = kCancelIndex;
    cancelButtonTitle_ = action->title;
    actions_.insert(actions_.begin(), action);
    return;
  }
  const bool hasCancel = cancel != actions_.end();
  const auto others = static_cast<std::int64_t>(actions_.size()) - (hasCancel ? 1 : 0);
  // Sheet buttons count from 1 whether or not there is a cancel button.
  if (style_ == VXAlertViewStyle::VXAlertViewStyleActionSheet) {
    action->index = others + 1;
  } else {
    action->index = others + (hasCancel ? 1 : 0);
  }
  actions_.push_back(action);
}

void VXAlertView::show() {
  if (window_ || dismissed_) return;
  auto self = std::static_pointer_cast<VXAlertView>(shared_from_this());
  window_ = std::make_shared<vx::Window>();
  window_->setWindowLevel(vx::WindowLevel::statusBar + 1);
  window_->setBackgroundColor(vx::Color::clear());
  auto host = std::make_shared<vx::ViewController>();
  host->view()->setBackgroundColor(vx::Color::clear());
  window_->setRootViewController(host);
  window_->makeKeyAndVisible();

  controller_ = vx::AlertController::alertControllerWithTitle(
      title_, message_,
      style_ == VXAlertViewStyle::VXAlertViewStyleActionSheet ? vx::AlertControllerStyle::actionSheet
                                                              : vx::AlertControllerStyle::alert);
  std::weak_ptr<VXAlertView> weak = self;
  std::vector<std::pair<std::shared_ptr<VXAlertAction>, vx::AlertActionRef>> shown;
  for (const auto& action : actions_) {
    std::weak_ptr<VXAlertAction> weakAction = action;
    auto platformAction = vx::AlertAction::actionWithTitle(
        action->title, action->isCancel() ? vx::AlertActionStyle::cancel : vx::AlertActionStyle::defaultStyle,
        [weak, weakAction](vx::AlertAction&) {
          auto alert = weak.lock();
          auto tappedAction = weakAction.lock();
          if (alert && tappedAction) alert->tapped(tappedAction);
        });
    if (controller_->addAction(platformAction)) shown.emplace_back(action, platformAction);
  }
  shownList().push_back(self);
  host->present(controller_, false);
  for (const auto& [action, platformAction] : shown) {
    auto button = controller_->buttonForAction(*platformAction);
    if (!button) continue;
    if (action->titleColor) button->setTitleColor(action->titleColor);
    if (button->titleLabel()) button->titleLabel()->setFont(action->titleFont());
    button->setAccessibilityIdentifier(action->accessibilityIdentifier.empty()
                                           ? "alert_" + std::to_string(action->index)
                                           : action->accessibilityIdentifier);
  }
}

void VXAlertView::tapped(const std::shared_ptr<VXAlertAction>& action) {
  // Keep the alert alive through the handlers, which may drop the last
  // outside reference.
  auto self = std::static_pointer_cast<VXAlertView>(shared_from_this());
  tearDown();
  if (actionHandler_) actionHandler_(*this, action->index);
  if (action->alertAction) action->alertAction();
  finishDismissal();
}

void VXAlertView::dismiss() {
  if (!window_) return;
  auto self = std::static_pointer_cast<VXAlertView>(shared_from_this());
  if (controller_ && controller_->presentingViewController()) controller_->dismiss(false);
  tearDown();
  finishDismissal();
}

void VXAlertView::finishDismissal() {
  // Once only: the handler may start what follows the alert (the next
  // queued alert), which must not happen twice.
  auto handler = std::move(didDismissHandler_);
  didDismissHandler_ = nullptr;
  if (handler) handler(*this);
}

void VXAlertView::tearDown() {
  dismissed_ = true;
  if (window_) {
    window_->setHidden(true);
    window_->setRootViewController(nullptr);
  }
  window_.reset();
  controller_.reset();
  auto& list = shownList();
  list.erase(std::remove_if(list.begin(), list.end(), [this](const auto& alert) { return alert.get() == this; }),
             list.end());
}

std::vector<std::shared_ptr<VXAlertView>> VXAlertView::shownAlerts() { return shownList(); }

void VXAlertView::dismissAllForTesting() {
  // Dismiss handlers may show further alerts; those go too. The bound keeps
  // a handler that always shows another from looping for ever.
  for (int round = 0; round < 64 && !shownList().empty(); ++round) {
    auto list = shownList();
    for (const auto& alert : list) alert->dismiss();
  }
}
