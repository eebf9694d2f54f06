#pragma once
// The application's alert and action sheet. An alert is a plain object: it
// is shown in a window of its own above the status bar, keeps itself alive
// while shown, and tells its handler which button was tapped: 0 for the
// cancel button, 1 onwards for the other buttons in the order given.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vx/runtime/Class.h"
#include "vx/runtime/Object.h"

namespace vx {
class AlertController;
class ViewController;
class Window;
}  // namespace vx

enum class VXAlertViewStyle : std::uint64_t {
  VXAlertViewStyleAlert = 0,        // centred panel
  VXAlertViewStyleActionSheet = 1,  // panel at the bottom of the screen
};

class VXAlertView : public vx::Object {
  VX_DECLARE_CLASS(VXAlertView, vx::Object)

 public:
  using ActionHandler = std::function<void(VXAlertView& alert, std::int64_t index)>;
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

  // Shows the alert above everything the application shows; a second show
  // while shown does nothing.
  void show();
  // Takes the alert away without calling the handler.
  void dismiss();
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
  void tapped(std::int64_t index);
  void tearDown();

  std::optional<std::string> title_;
  std::optional<std::string> message_;
  VXAlertViewStyle style_ = VXAlertViewStyle::VXAlertViewStyleAlert;
  std::vector<std::string> buttonTitles_;
  std::optional<std::string> cancelButtonTitle_;
  ActionHandler actionHandler_;
  std::shared_ptr<vx::Window> window_;
  std::shared_ptr<vx::AlertController> controller_;
};
