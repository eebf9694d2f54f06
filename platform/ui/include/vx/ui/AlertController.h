#pragma once
// The platform's alert and action sheet: a controller presented over the
// screen (over full screen, the screen below stays visible behind a dimming
// cover) that shows a title, a message, optional text fields (alerts only)
// and one button per action. Tapping a button of an enabled action
// dismisses the alert and runs the action's handler once the dismissal is
// done.
//
// Buttons are ordered as a person sees them: in an alert with two actions
// side by side the cancel action is on the left; otherwise the cancel
// action comes last. There is at most one cancel action.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vx/runtime/Class.h"
#include "vx/runtime/Object.h"
#include "vx/ui/ViewController.h"

namespace vx {

class Button;
class Label;
class TextField;
class AlertContentView;

enum class AlertControllerStyle { actionSheet = 0, alert = 1 };
enum class AlertActionStyle { defaultStyle = 0, cancel = 1, destructive = 2 };

class AlertAction : public Object {
  VX_DECLARE_CLASS(AlertAction, Object)

 public:
  using Handler = std::function<void(AlertAction& action)>;

  AlertAction() = default;
  AlertAction(std::string title, AlertActionStyle style, Handler handler = nullptr)
      : title_(std::move(title)), style_(style), handler_(std::move(handler)) {}
  static std::shared_ptr<AlertAction> actionWithTitle(std::string title, AlertActionStyle style,
                                                      Handler handler = nullptr) {
    return std::make_shared<AlertAction>(std::move(title), style, std::move(handler));
  }

  const std::string& title() const { return title_; }
  AlertActionStyle style() const { return style_; }
  const Handler& handler() const { return handler_; }
  // Observable ("enabled"): the button follows it.
  bool isEnabled() const { return enabled_; }
  void setEnabled(bool enabled);

 private:
  static void defineClass(ClassBuilder<AlertAction>& c);

  std::string title_;
  AlertActionStyle style_ = AlertActionStyle::defaultStyle;
  Handler handler_;
  bool enabled_ = true;
};

using AlertActionRef = std::shared_ptr<AlertAction>;

class AlertController : public ViewController {
  VX_DECLARE_CLASS(AlertController, ViewController)

 public:
  AlertController();
  AlertController(std::optional<std::string> title, std::optional<std::string> message,
                  AlertControllerStyle style = AlertControllerStyle::alert);
  static std::shared_ptr<AlertController> alertControllerWithTitle(std::optional<std::string> title,
                                                                   std::optional<std::string> message,
                                                                   AlertControllerStyle style) {
    return std::make_shared<AlertController>(std::move(title), std::move(message), style);
  }
  ~AlertController() override;

  // The title is the controller's title (ViewController::title()).
  bool hasTitle() const { return hasTitle_; }
  const std::optional<std::string>& message() const { return message_; }
  void setMessage(std::optional<std::string> message);
  AlertControllerStyle preferredStyle() const { return style_; }

  // False (not added) for a second cancel action or an action already added.
  bool addAction(const AlertActionRef& action);
  const std::vector<AlertActionRef>& actions() const { return actions_; }
  // As the buttons show them (see above).
  std::vector<AlertActionRef> displayedActions() const;
  // Shown in bold; must be one of the actions (anything else is ignored).
  AlertActionRef preferredAction() const { return preferredAction_.lock(); }
  void setPreferredAction(const AlertActionRef& action);

  // Alerts only (false for an action sheet): adds a text field, configured
  // by `configure` before it is shown.
  bool addTextField(const std::function<void(TextField& field)>& configure = nullptr);
  const std::vector<std::shared_ptr<TextField>>& textFields() const { return textFields_; }

  // What a person's tap on the button titled `title` does: false when there
  // is no such button, its action is disabled, or an action was already
  // taken while the alert goes away.
  bool tapAction(const std::string& title);
  // The button of an action (loads the view).
  std::shared_ptr<Button> buttonForAction(const AlertAction& action);

  void loadView() override;
  ModalPresentationStyle modalPresentationStyle() const override { return ModalPresentationStyle::overFullScreen; }

 private:
  void performAction(const AlertActionRef& action);

  bool hasTitle_ = false;
  std::optional<std::string> message_;
  AlertControllerStyle style_ = AlertControllerStyle::alert;
  std::vector<AlertActionRef> actions_;
  std::weak_ptr<AlertAction> preferredAction_;
  std::vector<std::shared_ptr<TextField>> textFields_;
  std::shared_ptr<AlertContentView> content_;
  bool acting_ = false;
};

// The box an alert controller shows: title, message, text fields and the
// buttons, laid out as an alert (centred, 270 points wide) or an action
// sheet (at the bottom, the screen's width less 8 points each side).
class AlertContentView : public View {
  VX_DECLARE_CLASS(AlertContentView, View)

 public:
  static constexpr double kAlertWidth = 270;
  static constexpr double kButtonHeight = 44;

  explicit AlertContentView(AlertController& controller);
  ~AlertContentView() override;

  // Rebuilds labels, fields and buttons from the controller.
  void rebuild();
  const std::shared_ptr<Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<Label>& messageLabel() const { return messageLabel_; }
  const std::vector<std::pair<std::weak_ptr<AlertAction>, std::shared_ptr<Button>>>& buttons() const {
    return buttons_;
  }

  // Lays itself out within the superview's bounds.
  void layoutSubviews() override;
  Size sizeThatFits(Size size) const override;
  DumpDescription debugDescriptionForDump() const override;

 private:
  friend class AlertController;
  double layoutContent(double width, bool apply) const;
  void dropObservations();

  // Cleared when the controller goes away before its view.
  AlertController* controller_;
  std::shared_ptr<Label> titleLabel_;
  std::shared_ptr<Label> messageLabel_;
  std::vector<std::pair<std::weak_ptr<AlertAction>, std::shared_ptr<Button>>> buttons_;
  std::vector<ObservationToken> observations_;
};

}  // namespace vx
