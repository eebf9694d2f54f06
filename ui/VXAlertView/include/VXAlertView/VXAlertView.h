#pragma once
// The application's alert and action sheet. An alert is a plain object: it
// is shown in a window of its own above the status bar, keeps itself alive
// while shown, and tells its handler which button was tapped: with a cancel
// button, 0 for it and 1 onwards for the other buttons in the order given;
// without one, 0 onwards for the buttons in order.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vx/runtime/Class.h"
#include "vx/runtime/Object.h"
#include "vx/ui/Color.h"
#include "vx/ui/Font.h"

namespace vx {
class AlertController;
class ViewController;
class Window;
}  // namespace vx

enum class VXAlertViewStyle : std::uint64_t {
  VXAlertViewStyleAlert = 0,        // centred panel
  VXAlertViewStyleActionSheet = 1,  // panel at the bottom of the screen
};

// One button of an alert: its title and look, whether it is the cancel
// button, and the block a tap runs (after the alert's handler).
class VXAlertAction : public vx::Object {
  VX_DECLARE_CLASS(VXAlertAction, vx::Object)

 public:
  VXAlertAction() = default;
  // No colour: the default title colour; no font: the default font
  // (semibold for a cancel action, regular otherwise).
  static std::shared_ptr<VXAlertAction> actionWithTitle(std::string title, std::optional<vx::Color> color,
                                                        std::optional<vx::Font> font,
                                                        std::function<void()> alertAction);
  static std::shared_ptr<VXAlertAction> actionWithTitle(std::string title, std::function<void()> alertAction) {
    return actionWithTitle(std::move(title), std::nullopt, std::nullopt, std::move(alertAction));
  }

  // The number the alert's handler receives for this button.
  std::int64_t index = 0;
  std::string title;
  std::optional<vx::Color> titleColor;
  std::string accessibilityIdentifier;
  std::function<void()> alertAction;

  bool isCancel() const { return isCancel_; }
  // Also picks the default font while none was given.
  void setIsCancel(bool cancel);
  const vx::Font& titleFont() const { return titleFont_; }
  void setTitleFont(const vx::Font& font);
  bool noneFont() const { return noneFont_; }

 private:
  bool isCancel_ = false;
  bool noneFont_ = true;
  vx::Font titleFont_ = vx::Font::systemFont(16);
};

class VXAlertView : public vx::Object {
  VX_DECLARE_CLASS(VXAlertView, vx::Object)

 public:
  using ActionHandler = std::function<void(VXAlertView& alert, std::int64_t index)>;
  using AlertHandler = std::function<void(VXAlertView& alert)>;
  static constexpr std::int64_t kCancelIndex = 0;

  VXAlertView() = default;
  ~VXAlertView() override;
  // A style number other than 1 gives the centred alert. No cancel title:
  // no cancel button.
  static std::shared_ptr<VXAlertView> initWithTitle(std::optional<std::string> title,
                                                    std::optional<std::string> message, std::uint64_t style,
                                                    std::vector<std::string> buttonTitles,
                                                    std::optional<std::string> cancelButtonTitle,
                                                    ActionHandler actionHandler);

  // An alert without buttons yet; add them with addAlertAction.
  static std::shared_ptr<VXAlertView> initSimpleAlertWithTitle(std::optional<std::string> title,
                                                               std::optional<std::string> message,
                                                               std::uint64_t style);

  // Adds a button before the alert is shown (later additions are ignored).
  // A cancel action becomes the cancel button, numbered 0, and the others
  // move up by one; another action is numbered after those already added.
  void addAlertAction(const std::shared_ptr<VXAlertAction>& action);
  // The buttons, in the order they were added (the cancel button first when
  // built from a cancel title).
  const std::vector<std::shared_ptr<VXAlertAction>>& actions() const { return actions_; }

  // Shows the alert above everything the application shows; a second show,
  // or a show after dismissal, does nothing.
  void show();
  // Takes the alert away without calling the action handler (the dismiss
  // handler runs).
  void dismiss();
  // Runs once the alert has left the screen, whichever way it was closed:
  // after the action handler and the button's block on a tap.
  void setDidDismissHandler(AlertHandler handler) { didDismissHandler_ = std::move(handler); }
  bool isShowing() const { return window_ != nullptr; }

  const std::optional<std::string>& title() const { return title_; }
  const std::optional<std::string>& message() const { return message_; }
  VXAlertViewStyle style() const { return style_; }
  const std::vector<std::string>& buttonTitles() const { return buttonTitles_; }
  const std::optional<std::string>& cancelButtonTitle() const { return cancelButtonTitle_; }
  // The platform alert on screen while shown, else null.
  std::shared_ptr<vx::AlertController> alertController() const { return controller_; }

  // Alerts shown now, oldest first.
  static std::vector<std::shared_ptr<VXAlertView>> shownAlerts();
  // Takes every shown alert away (between tests).
  static void dismissAllForTesting();

 private:
  void tapped(const std::shared_ptr<VXAlertAction>& action);
  void tearDown();
  void finishDismissal();

  std::optional<std::string> title_;
  std::optional<std::string> message_;
  VXAlertViewStyle style_ = VXAlertViewStyle::VXAlertViewStyleAlert;
  std::vector<std::string> buttonTitles_;
  std::optional<std::string> cancelButtonTitle_;
  ActionHandler actionHandler_;
  AlertHandler didDismissHandler_;
  std::vector<std::shared_ptr<VXAlertAction>> actions_;
  bool dismissed_ = false;
  std::shared_ptr<vx::Window> window_;
  std::shared_ptr<vx::AlertController> controller_;
};
