// The alert's model: actions, initializers, the action list and its numbers,
// taps, the restyling setters and the class factories.
#include "VXAlertView/VXAlertView.h"

#include <algorithm>

#include "VXAlertView/VXAlertWindow.h"
#include "VXFoundationKit_iOS/VXLocalizedBundleManager.h"
#include "VXOEMConfig_iOS/VXTheme.h"
#include "VXOEMConfig_iOS/VXThemeHelpers.h"
#include "vx/ui/Button.h"
#include "vx/ui/Label.h"
#include "vx/ui/Screen.h"
#include "vx/ui/TapGestureRecognizer.h"
#include "vx/ui/Window.h"

namespace {

const vx::Color& themeB4() { return VXTheme::theme()->B4(); }

// Every alert shown and not yet gone, oldest first; weak, since a shown
// alert is owned by its controller.
std::vector<std::weak_ptr<VXAlertView>>& liveAlerts() {
  static std::vector<std::weak_ptr<VXAlertView>> list;
  return list;
}

}  // namespace

// ---- VXAlertAction

VXAlertAction::VXAlertAction()
    : title(vx_localized("done")),
      titleColor(N1(themeB4())),
      backgroundColorHighlighted(VXTheme::theme()->B4_2()) {}

std::shared_ptr<VXAlertAction> VXAlertAction::actionWithTitle(std::string title, std::optional<vx::Color> color,
                                                              std::optional<vx::Font> font,
                                                              std::function<void()> alertAction) {
  auto action = std::make_shared<VXAlertAction>();
  action->title = std::move(title);
  if (color) action->titleColor = std::move(color);
  if (font) action->setTitleFont(*font);
  action->alertAction = std::move(alertAction);
  return action;
}

std::shared_ptr<VXAlertAction> VXAlertAction::actionWithTitle(
    std::string title, std::optional<vx::Color> titleColor, std::optional<vx::Color> titleColorHighlighted,
    std::optional<vx::Color> backgroundColor, std::optional<vx::Color> backgroundColorHighlighted,
    std::optional<vx::Font> font, std::function<void()> alertAction, std::int64_t textAligment, bool isCancel) {
  auto action = std::make_shared<VXAlertAction>();
  action->title = std::move(title);
  action->alertAction = std::move(alertAction);
  action->textAligment = textAligment;
  action->setIsCancel(isCancel);
  if (titleColor) action->titleColor = std::move(titleColor);
  if (font) action->setTitleFont(*font);
  if (backgroundColor) action->backgroundColor = std::move(backgroundColor);
  if (backgroundColorHighlighted) action->backgroundColorHighlighted = std::move(backgroundColorHighlighted);
  if (titleColorHighlighted) action->titleColorHighlighted = std::move(titleColorHighlighted);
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

// ---- Initializers

VXAlertView::~VXAlertView() { removeObservers(); }

std::shared_ptr<VXAlertView> VXAlertView::make(std::optional<std::string> title, std::optional<std::string> message,
                                               std::uint64_t style, std::vector<std::string> buttonTitles,
                                               std::optional<std::string> cancelButtonTitle,
                                               ActionHandler handler) {
  // The tracker listens from the first alert on, as if from class load.
  VXAlertWindowTracker::sharedInstance()->startObserving();
  auto alert = std::make_shared<VXAlertView>();
  alert->title_ = std::move(title);
  alert->message_ = std::move(message);
  alert->style_ = style;
  alert->buttonTitles_ = std::move(buttonTitles);
  alert->cancelButtonTitle_ = std::move(cancelButtonTitle);
  alert->actionHandler_ = std::move(handler);
  return alert;
}

std::shared_ptr<VXAlertView> VXAlertView::initSimpleAlertWithTitle(std::optional<std::string> title,
                                                                   std::optional<std::string> message,
                                                                   std::uint64_t style) {
  auto alert = make(std::move(title), std::move(message), style, {}, std::nullopt, nullptr);
  alert->initDefaultPropertys();
  return alert;
}

std::shared_ptr<VXAlertView> VXAlertView::initWithTitle(std::optional<std::string> title,
                                                        std::optional<std::string> message, std::uint64_t style,
                                                        std::vector<std::string> buttonTitles,
                                                        std::optional<std::string> cancelButtonTitle,
                                                        ActionHandler actionHandler) {
  auto alert = make(std::move(title), std::move(message), style, std::move(buttonTitles),
                    std::move(cancelButtonTitle), std::move(actionHandler));
  alert->initDefaultPropertys();
  return alert;
}

std::shared_ptr<VXAlertView> VXAlertView::initWithViewAndTitle(std::optional<std::string> title,
                                                               std::optional<std::string> message,
                                                               std::shared_ptr<vx::View> view, std::uint64_t style,
                                                               std::vector<std::string> buttonTitles,
                                                               std::optional<std::string> cancelButtonTitle,
                                                               ActionHandler actionHandler) {
  auto alert = make(std::move(title), std::move(message), style, std::move(buttonTitles),
                    std::move(cancelButtonTitle), std::move(actionHandler));
  alert->innerView_ = std::move(view);
  alert->initDefaultPropertys();
  return alert;
}

std::shared_ptr<VXAlertView> VXAlertView::initWithTextFieldAndTitle(
    std::optional<std::string> title, std::optional<std::string> message, std::uint64_t numberOfTextField,
    TextFieldsSetupHandler textFieldsSetupHandler, std::vector<std::string> buttonTitles,
    std::optional<std::string> cancelButtonTitle, ActionHandler actionHandler) {
  auto alert = make(std::move(title), std::move(message), 0, std::move(buttonTitles), std::move(cancelButtonTitle),
                    std::move(actionHandler));
  alert->numberOfTextFields_ = numberOfTextField;
  alert->textFieldsSetupHandler_ = std::move(textFieldsSetupHandler);
  alert->type_ = VXAlertViewType::VXAlertViewTypeTextField;
  alert->initDefaultPropertys();
  return alert;
}

std::shared_ptr<VXAlertView> VXAlertView::initWithProgressViewAndTitle(
    std::optional<std::string> title, std::optional<std::string> message, float progress,
    std::optional<std::string> progressLabelText, std::uint64_t style, std::vector<std::string> buttonTitles,
    std::optional<std::string> cancelButtonTitle, ActionHandler actionHandler) {
  auto alert = make(std::move(title), std::move(message), style, std::move(buttonTitles),
                    std::move(cancelButtonTitle), std::move(actionHandler));
  alert->type_ = VXAlertViewType::VXAlertViewTypeProgress;
  alert->initDefaultPropertys();
  // After the defaults, which would reset them.
  alert->progress_ = progress;
  alert->progressLabelText_ = std::move(progressLabelText);
  return alert;
}

void VXAlertView::initDefaultPropertys() {
  auto theme = VXTheme::theme();
  const vx::Color& b4 = theme->B4();
  dismissOnAction_ = true;
  cancelOnTouch_ = isSheet();
  tintColor_ = theme->M1();
  disableButtonIfNoText_ = false;
  keepOnWindowWhenRecieveRemoveNotification_ = false;
  coverColor_ = N8(theme->B1());
  coverAlpha_ = 1;
  backgroundColor_ = b4;
  cancelSeparateColor_ = theme->B1();
  separateLineColor_ = N7(b4);
  layerCornerRadius_ = style_ == 0 ? theme->C2() : 0;
  titleTextColor_ = N1(b4);
  messageTextColor_ = N2(b4);
  progressViewTrackTintColor_ = theme->M1();
  progressLabelTextColor_ = N2(b4);
  textFieldsBackgroundColor_ = vx::Color::clear();
  textFieldsTextColor_ = N1(b4);
  // Below the home indicator on screens that have one.
  cancelButtonOffsetY_ = 10;
  double bottomInset = 0;
  if (auto key = vx::Window::keyWindow()) {
    bottomInset = key->windowSafeAreaInsets().bottom;
  } else {
    bottomInset = vx::Screen::main()->safeAreaInsets().bottom;
  }
  cancelButtonOffsetY_ = bottomInset > 0 ? bottomInset : 8;

  view_ = std::make_shared<vx::View>();
  view_->setBackgroundColor(vx::Color::clear());
  view_->setUserInteractionEnabled(true);
  view_->setAutoresizingMask(vx::kAutoresizingFlexibleWidth | vx::kAutoresizingFlexibleHeight);

  backgroundView_ = std::make_shared<vx::View>();
  backgroundView_->setAlpha(0);
  backgroundView_->setAutoresizingMask(vx::kAutoresizingFlexibleWidth | vx::kAutoresizingFlexibleHeight);
  view_->insertSubview(backgroundView_, 0);
  std::weak_ptr<VXAlertView> weak = std::static_pointer_cast<VXAlertView>(shared_from_this());
  auto tap = std::make_shared<vx::TapGestureRecognizer>([weak](vx::GestureRecognizer&) {
    if (auto self = weak.lock()) self->coverTapped();
  });
  backgroundView_->addGestureRecognizer(tap);

  viewController_ =
      std::make_shared<VXAlertViewController>(std::static_pointer_cast<VXAlertView>(shared_from_this()), view_);
  alertWindow_ = std::make_shared<VXAlertWindow>();
  alertWindow_->setRootViewController(viewController_);

  initTitleActions();
  initialized_ = true;
}

void VXAlertView::initTitleActions() {
  actions_.clear();
  const bool hasCancel = cancelButtonTitle_.has_value();
  for (std::size_t i = 0; i < buttonTitles_.size(); ++i) {
    auto action = VXAlertAction::actionWithTitle(buttonTitles_[i], std::nullopt, std::nullopt, std::nullopt,
                                                 std::nullopt, std::nullopt, nullptr, 1, false);
    action->index = static_cast<std::int64_t>(i) + (hasCancel ? 1 : 0);
    actions_.push_back(std::move(action));
  }
  if (!hasCancel) return;
  auto cancel = VXAlertAction::actionWithTitle(*cancelButtonTitle_, N2(themeB4()), std::nullopt, std::nullopt,
                                               std::nullopt, vx::Font::systemFont(16, vx::FontWeight::semibold),
                                               nullptr, 1, true);
  cancel->index = kCancelIndex;
  if (isSheet() && cancelButtonOffsetY_ != 0) {
    cancelAction_ = std::move(cancel);
  } else if (actions_.size() >= 2) {
    actions_.push_back(std::move(cancel));
  } else {
    actions_.insert(actions_.begin(), std::move(cancel));
  }
}

// ---- Actions

void VXAlertView::addAlertAction(const std::shared_ptr<VXAlertAction>& action) {
  // The buttons are built from the list at the first show.
  if (!action || exists_ || dismissed_) return;
  if (action->isCancel()) {
    // A second cancel action replaces the first rather than leaving two
    // buttons that both report 0.
    const bool replacing = cancelAction_ != nullptr;
    if (replacing) {
      std::erase(actions_, cancelAction_);
    } else {
      for (auto& other : actions_) ++other->index;
    }
    cancelAction_ = action;
    cancelButtonTitle_ = action->title;
    action->index = kCancelIndex;
    if (isSheet()) return;
    if (actions_.size() < 2) {
      actions_.insert(actions_.begin(), action);
    } else {
      actions_.push_back(action);
    }
    return;
  }
  action->index = static_cast<std::int64_t>(actions_.size());
  if (cancelAction_ && style_ == 0) {
    if (actions_.size() < 2) {
      actions_.push_back(action);
      return;
    }
    if (actions_.size() == 2) {
      std::erase(actions_, cancelAction_);
      actions_.push_back(cancelAction_);
    }
    auto at = std::find(actions_.begin(), actions_.end(), cancelAction_);
    actions_.insert(at, action);
    return;
  }
  if (isSheet()) action->index = static_cast<std::int64_t>(actions_.size()) + 1;
  actions_.push_back(action);
}

void VXAlertView::addAlertActions(const std::vector<std::shared_ptr<VXAlertAction>>& actions) {
  for (const auto& action : actions) addAlertAction(action);
}

std::shared_ptr<VXAlertAction> VXAlertView::makeTopActionWithTitle(std::string title, std::function<void()> action) {
  return VXAlertAction::actionWithTitle(std::move(title), std::nullopt, vx::Font::systemFont(14), std::move(action));
}

// ---- Taps

void VXAlertView::runHandlers(const std::shared_ptr<VXAlertAction>& action, std::int64_t index) {
  // The handlers may drop the caller's last reference.
  auto self = std::static_pointer_cast<VXAlertView>(shared_from_this());
  auto handler = actionHandler_;
  if (handler) handler(*this, index);
  if (action && action->alertAction) {
    auto block = action->alertAction;
    block();
  }
}

void VXAlertView::buttonTapped(vx::Button& button) {
  const auto position = static_cast<std::size_t>(button.tag());
  if (position >= actions_.size()) return;
  auto action = actions_[position];
  if (dismissOnAction_) {
    button.setSelected(true);
    dismissAnimated(true, nullptr);
  }
  runHandlers(action, action->index);
}

void VXAlertView::cancelButtonTapped() {
  if (dismissOnAction_) {
    if (cancelButton_) cancelButton_->setSelected(true);
    dismissAnimated(true, nullptr);
  }
  runHandlers(cancelAction_, kCancelIndex);
}

void VXAlertView::topButtonTapped() {
  if (topRightAction_ && topRightAction_->alertAction) {
    auto self = std::static_pointer_cast<VXAlertView>(shared_from_this());
    auto block = topRightAction_->alertAction;
    block();
  }
}

void VXAlertView::coverTapped() {
  auto self = std::static_pointer_cast<VXAlertView>(shared_from_this());
  if (screenTapHandler_) {
    auto handler = screenTapHandler_;
    handler(*this);
  }
  if (cancelOnTouch_) dismissAnimated(true, nullptr);
}

// ---- Restyling

void VXAlertView::setTitleTextColor(const vx::Color& color) {
  titleTextColor_ = color;
  if (titleLabel_) titleLabel_->setTextColor(color);
}

void VXAlertView::setCancleBtnColor(std::optional<vx::Color> color) {
  cancleBtnColor_ = color;
  if (alertBtns_.empty()) return;
  alertBtns_.front()->setTitleColor(color, vx::ControlState::normal);
  alertBtns_.front()->setTitleColor(color, vx::ControlState::highlighted);
}

void VXAlertView::setOtherBtnColor(std::optional<vx::Color> color) {
  otherBtnColor_ = color;
  for (std::size_t i = 1; i < alertBtns_.size(); ++i) {
    alertBtns_[i]->setTitleColor(color, vx::ControlState::normal);
    alertBtns_[i]->setTitleColor(color, vx::ControlState::highlighted);
  }
}

void VXAlertView::setCancleFont(std::optional<vx::Font> font) {
  cancleFont_ = font;
  if (!alertBtns_.empty() && font) alertBtns_.front()->titleLabel()->setFont(*font);
  // The cancel action's own font goes back to regular, whatever was given.
  if (cancelAction_) cancelAction_->setTitleFont(vx::Font::systemFont(16));
}

void VXAlertView::setOtherFont(std::optional<vx::Font> font) {
  otherFont_ = font;
  if (!font) return;
  for (std::size_t i = 1; i < alertBtns_.size(); ++i) alertBtns_[i]->titleLabel()->setFont(*font);
}

// ---- Class factories

std::shared_ptr<VXAlertView> VXAlertView::showSimpleAlertViewWithTitle(std::optional<std::string> title,
                                                                       std::optional<std::string> message,
                                                                       std::uint64_t style,
                                                                       std::optional<std::string> cancelTitle) {
  auto alert = initWithTitle(std::move(title), std::move(message), style, {}, std::move(cancelTitle), nullptr);
  alert->showAnimated();
  return alert;
}

std::shared_ptr<VXAlertView> VXAlertView::showAlertViewWithTitle(std::optional<std::string> title,
                                                                 std::optional<std::string> message,
                                                                 const std::shared_ptr<vx::View>& /*view*/,
                                                                 std::uint64_t style,
                                                                 std::vector<std::string> buttonTitles,
                                                                 std::optional<std::string> cancelButtonTitle,
                                                                 ActionHandler actionHandler) {
  auto alert = initWithTitle(std::move(title), std::move(message), style, std::move(buttonTitles),
                             std::move(cancelButtonTitle), std::move(actionHandler));
  alert->showAnimated();
  return alert;
}

std::shared_ptr<VXAlertView> VXAlertView::showAlertViewWithContentView(
    std::optional<std::string> title, std::optional<std::string> message, std::shared_ptr<vx::View> contentView,
    std::uint64_t style, std::vector<std::string> buttonTitles, std::optional<std::string> cancelButtonTitle,
    ActionHandler actionHandler) {
  auto alert = initWithViewAndTitle(std::move(title), std::move(message), std::move(contentView), style,
                                    std::move(buttonTitles), std::move(cancelButtonTitle), std::move(actionHandler));
  alert->showAnimated();
  return alert;
}

std::shared_ptr<VXAlertView> VXAlertView::showAlertViewWithContentView(
    std::optional<std::string> title, std::optional<std::string> message, std::shared_ptr<vx::View> contentView,
    std::uint64_t style, std::vector<std::string> buttonTitles, std::optional<std::string> cancelButtonTitle,
    bool /*cancelButtonBold*/, ActionHandler actionHandler) {
  auto alert = initWithViewAndTitle(std::move(title), std::move(message), std::move(contentView), style,
                                    std::move(buttonTitles), std::move(cancelButtonTitle), std::move(actionHandler));
  alert->setCancleFont(vx::Font::systemFont(16));
  alert->showAnimated();
  return alert;
}

std::shared_ptr<VXAlertView> VXAlertView::showTextFieldAlertViewWithTitle(
    std::optional<std::string> title, std::optional<std::string> message, std::uint64_t numberOfTextField,
    TextFieldsSetupHandler textFieldsSetupHandler, std::vector<std::string> buttonTitles,
    std::optional<std::string> cancelButtonTitle, ActionHandler actionHandler) {
  auto alert = initWithTextFieldAndTitle(std::move(title), std::move(message), numberOfTextField,
                                         std::move(textFieldsSetupHandler), std::move(buttonTitles),
                                         std::move(cancelButtonTitle), std::move(actionHandler));
  alert->showAnimated();
  return alert;
}

std::shared_ptr<VXAlertView> VXAlertView::showProgressAlertViewWithTitle(
    std::optional<std::string> title, std::optional<std::string> message, float progress,
    std::optional<std::string> progressLabelText, std::uint64_t style, std::vector<std::string> buttonTitles,
    std::optional<std::string> cancelButtonTitle, ActionHandler actionHandler) {
  auto alert = initWithProgressViewAndTitle(std::move(title), std::move(message), progress,
                                            std::move(progressLabelText), style, std::move(buttonTitles),
                                            std::move(cancelButtonTitle), std::move(actionHandler));
  alert->showAnimated();
  return alert;
}

void VXAlertView::alertInView(const std::shared_ptr<vx::View>& view, std::optional<std::string> title,
                              std::optional<std::string> message, std::int64_t alignment,
                              std::shared_ptr<vx::View> customView, std::optional<std::string> cancelTitle,
                              std::optional<vx::Color> cancelColor, std::vector<std::string> otherTitles,
                              ActionHandler clickAction) {
  auto alert = initWithViewAndTitle(std::move(title), std::move(message), std::move(customView), 0,
                                    std::move(otherTitles), std::move(cancelTitle), std::move(clickAction));
  alert->setMessageTextAlignment(alignment);
  if (cancelColor) {
    // The cancel action built from the cancel title sits in the list in
    // the alert style.
    for (auto& action : alert->actions_) {
      if (action->isCancel()) action->titleColor = cancelColor;
    }
  }
  if (view) {
    alert->showInView(view);
  } else {
    alert->showAnimated();
  }
}

void VXAlertView::alertInView(const std::shared_ptr<vx::View>& view, std::optional<std::string> title,
                              std::optional<std::string> message, std::shared_ptr<vx::View> customView,
                              std::optional<std::string> cancelTitle, std::optional<vx::Color> cancelColor,
                              std::vector<std::string> otherTitles, ActionHandler clickAction) {
  alertInView(view, std::move(title), std::move(message), 1, std::move(customView), std::move(cancelTitle),
              std::move(cancelColor), std::move(otherTitles), std::move(clickAction));
}

void VXAlertView::alertWithTitle(std::optional<std::string> title, std::optional<std::string> message,
                                 std::shared_ptr<vx::View> customView, std::optional<std::string> cancelTitle,
                                 std::optional<vx::Color> cancelColor, std::vector<std::string> otherTitles,
                                 ActionHandler clickAction) {
  alertInView(nullptr, std::move(title), std::move(message), std::move(customView), std::move(cancelTitle),
              std::move(cancelColor), std::move(otherTitles), std::move(clickAction));
}

void VXAlertView::alertWithTitle(std::optional<std::string> title, std::optional<std::string> message,
                                 std::int64_t alignment, std::optional<std::string> cancelTitle,
                                 std::vector<std::string> otherTitles, ActionHandler clickAction) {
  alertInView(nullptr, std::move(title), std::move(message), alignment, nullptr, std::move(cancelTitle),
              std::nullopt, std::move(otherTitles), std::move(clickAction));
}

void VXAlertView::alertWithTitle(std::optional<std::string> title, std::optional<std::string> message,
                                 std::optional<std::string> cancelTitle, std::vector<std::string> otherTitles,
                                 ActionHandler clickAction) {
  alertWithTitle(std::move(title), std::move(message), nullptr, std::move(cancelTitle), std::nullopt,
                 std::move(otherTitles), std::move(clickAction));
}

void VXAlertView::simpleAlertWithTitle(std::optional<std::string> title, std::optional<std::string> message,
                                       std::optional<std::string> cancelTitle) {
  alertWithTitle(std::move(title), std::move(message), std::move(cancelTitle), {}, nullptr);
}

// ---- Class helpers

std::shared_ptr<vx::Window> VXAlertView::appWindow() {
  auto windows = vx::Window::windows();
  return windows.empty() ? nullptr : windows.front();
}

double VXAlertView::suggestWidthWithStyle(std::uint64_t style) {
  if (style == 0) return 315;
  auto window = appWindow();
  const vx::Rect bounds = window ? window->bounds() : vx::Screen::main()->bounds();
  return std::min(bounds.size.width, bounds.size.height);
}

vx::ImageRef VXAlertView::image1x1WithColor(const std::optional<vx::Color>& color) {
  if (!color) return nullptr;
  return vx::Image::withColor(*color, {1, 1});
}

// ---- Testing

std::vector<std::shared_ptr<VXAlertView>> VXAlertView::shownAlerts() {
  std::vector<std::shared_ptr<VXAlertView>> out;
  auto& list = liveAlerts();
  std::erase_if(list, [](const auto& weak) { return weak.expired(); });
  for (const auto& weak : list) {
    auto alert = weak.lock();
    if (alert && alert->isShowing()) out.push_back(alert);
  }
  return out;
}

void VXAlertView::dismissAllForTesting() {
  // Dismiss handlers may show further alerts; those go too. The bound keeps
  // a handler that always shows another from looping for ever.
  for (int round = 0; round < 64; ++round) {
    auto& list = liveAlerts();
    std::erase_if(list, [](const auto& weak) { return weak.expired(); });
    if (list.empty()) break;
    auto copy = list;
    for (const auto& weak : copy) {
      auto alert = weak.lock();
      if (!alert) continue;
      if (alert->isShowing()) {
        alert->dismiss();
      } else if (alert->viewController_) {
        alert->dismissComplete();  // an animated dismissal under way
      }
    }
  }
  VXAlertWindowTracker::sharedInstance()->resetForTesting();
}

// Registered by the presentation when an alert shows.
void registerLiveAlert(const std::shared_ptr<VXAlertView>& alert);
void registerLiveAlert(const std::shared_ptr<VXAlertView>& alert) { liveAlerts().push_back(alert); }

// Dropped when its dismissal completes.
void unregisterLiveAlert(const VXAlertView* alert);
void unregisterLiveAlert(const VXAlertView* alert) {
  std::erase_if(liveAlerts(), [alert](const auto& weak) {
    auto locked = weak.lock();
    return !locked || locked.get() == alert;
  });
}
