#pragma once
// The application's alert and action sheet. An alert is a plain object that
// owns a container view, a root controller and a window of its own; its
// subviews are built and laid out on the first show. While shown it keeps
// itself alive (its controller holds it) until dismissal completes.
//
// Button numbers reported to the action handler: with a cancel button, 0 for
// it and 1 onwards for the other buttons in the order given; without one, 0
// onwards in order (sheet actions added one by one count from 1).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vx/runtime/Class.h"
#include "vx/runtime/Object.h"
#include "vx/sys/NotificationCenter.h"
#include "vx/ui/Color.h"
#include "vx/ui/Font.h"
#include "vx/ui/Geometry.h"
#include "vx/ui/Image.h"
#include "vx/ui/TextField.h"

namespace vx {
class Button;
class Label;
class ProgressView;
class ScrollView;
class View;
class Window;
}  // namespace vx

class VXAlertViewController;
class VXAlertWindow;
class VXShadowBorderView;

enum class VXAlertViewStyle : std::uint64_t {
  VXAlertViewStyleAlert = 0,        // centred panel
  VXAlertViewStyleActionSheet = 1,  // panel at the bottom of the screen
};

enum class VXAlertViewType : std::uint64_t {
  VXAlertViewTypeDefault = 0,    // the custom inner view, when one is given
  VXAlertViewTypeTextField = 1,  // text fields
  VXAlertViewTypeProgress = 2,   // a progress bar and an optional label
};

// Posting it takes every shown alert away, except those that asked to stay.
inline constexpr const char* kVXAlertRemoveAllAlertNotification = "VXAlertRemoveAllAlertNotification";

// One button of an alert: its title and look, whether it is the cancel
// button, and the block a tap runs (after the alert's handler).
class VXAlertAction : public vx::Object {
  VX_DECLARE_CLASS(VXAlertAction, vx::Object)

 public:
  // The defaults: "done" localized, the theme's B4 N1 title colour, a B4_2
  // highlighted background, the 16-pt regular font, centred.
  VXAlertAction();

  // No colour: the default title colour; no font: the default font
  // (semibold for a cancel action, regular otherwise).
  static std::shared_ptr<VXAlertAction> actionWithTitle(std::string title, std::optional<vx::Color> color,
                                                        std::optional<vx::Font> font,
                                                        std::function<void()> alertAction);
  static std::shared_ptr<VXAlertAction> actionWithTitle(std::string title, std::function<void()> alertAction) {
    return actionWithTitle(std::move(title), std::nullopt, std::nullopt, std::move(alertAction));
  }
  static std::shared_ptr<VXAlertAction> actionWithTitle(
      std::string title, std::optional<vx::Color> titleColor, std::optional<vx::Color> titleColorHighlighted,
      std::optional<vx::Color> backgroundColor, std::optional<vx::Color> backgroundColorHighlighted,
      std::optional<vx::Font> font, std::function<void()> alertAction, std::int64_t textAligment, bool isCancel);

  // The number the alert's handler receives for this button.
  std::int64_t index = 0;
  std::string title;
  std::optional<vx::Color> titleColor;
  std::optional<vx::Color> titleColorHighlighted;
  std::optional<vx::Color> backgroundColor;
  std::optional<vx::Color> backgroundColorHighlighted;
  // Empty: "alert_<index>".
  std::string accessibilityIdentifier;
  // 0 left, 1 centre, 2 right.
  std::int64_t textAligment = 1;
  // 0, or more than the space there is: the full space.
  double width = 0;
  double cornerRadius = 0;
  std::optional<vx::Color> borderColor;
  double borderWidth = 0;
  // Gap below the button in a stacked list.
  double verticalSpacing = 0;
  std::function<void()> alertAction;

  bool isCancel() const { return isCancel_; }
  // Also picks the default font while none was given.
  void setIsCancel(bool cancel);
  const vx::Font& titleFont() const { return titleFont_; }
  void setTitleFont(const vx::Font& font);
  bool noneFont() const { return noneFont_; }
  void setNoneFont(bool value) { noneFont_ = value; }

 private:
  bool isCancel_ = false;
  bool noneFont_ = true;
  vx::Font titleFont_ = vx::Font::systemFont(16);
};

// A text field of a text-field alert: its text keeps 20 points from each
// side (more beside a side view or an always-shown clear button).
class VXAlertTextField : public vx::TextField {
  VX_DECLARE_CLASS(VXAlertTextField, vx::TextField)

 public:
  VXAlertTextField() = default;
  vx::Rect textRect(const vx::Rect& bounds) const override;
  vx::Rect editingRect(const vx::Rect& bounds) const override { return textRect(bounds); }
  // Shown in the theme's B4 N4.
  void setPlaceholder(std::optional<std::string> placeholder);
};

// Getter and setter of a plain configuration field.
#define VX_ALERT_FIELD(Type, name, Setter, ...)         \
 public:                                                \
  const Type& name() const { return name##_; }          \
  void Setter(Type value) { name##_ = std::move(value); } \
                                                        \
 private:                                               \
  Type name##_ = __VA_ARGS__;

class VXAlertView : public vx::Object, public vx::TextFieldDelegate {
  VX_DECLARE_CLASS(VXAlertView, vx::Object)

 public:
  using ActionHandler = std::function<void(VXAlertView& alert, std::int64_t index)>;
  using AlertHandler = std::function<void(VXAlertView& alert)>;
  using TextFieldsSetupHandler = std::function<void(VXAlertTextField& field, std::uint64_t index)>;
  using Completion = std::function<void()>;
  static constexpr std::int64_t kCancelIndex = 0;

  VXAlertView() = default;
  ~VXAlertView() override;

  // ---- Initializers (style: 0 alert, 1 sheet)
  static std::shared_ptr<VXAlertView> initSimpleAlertWithTitle(std::optional<std::string> title,
                                                               std::optional<std::string> message,
                                                               std::uint64_t style);
  static std::shared_ptr<VXAlertView> initWithTitle(std::optional<std::string> title,
                                                    std::optional<std::string> message, std::uint64_t style,
                                                    std::vector<std::string> buttonTitles,
                                                    std::optional<std::string> cancelButtonTitle,
                                                    ActionHandler actionHandler);
  static std::shared_ptr<VXAlertView> initWithViewAndTitle(std::optional<std::string> title,
                                                           std::optional<std::string> message,
                                                           std::shared_ptr<vx::View> view, std::uint64_t style,
                                                           std::vector<std::string> buttonTitles,
                                                           std::optional<std::string> cancelButtonTitle,
                                                           ActionHandler actionHandler);
  static std::shared_ptr<VXAlertView> initWithTextFieldAndTitle(
      std::optional<std::string> title, std::optional<std::string> message, std::uint64_t numberOfTextField,
      TextFieldsSetupHandler textFieldsSetupHandler, std::vector<std::string> buttonTitles,
      std::optional<std::string> cancelButtonTitle, ActionHandler actionHandler);
  static std::shared_ptr<VXAlertView> initWithProgressViewAndTitle(
      std::optional<std::string> title, std::optional<std::string> message, float progress,
      std::optional<std::string> progressLabelText, std::uint64_t style, std::vector<std::string> buttonTitles,
      std::optional<std::string> cancelButtonTitle, ActionHandler actionHandler);

  // ---- Class factories: the show* ones return the alert they show.
  static std::shared_ptr<VXAlertView> showSimpleAlertViewWithTitle(std::optional<std::string> title,
                                                                   std::optional<std::string> message,
                                                                   std::uint64_t style,
                                                                   std::optional<std::string> cancelTitle);
  // `view` has no effect: callers pass their own screen's view.
  static std::shared_ptr<VXAlertView> showAlertViewWithTitle(std::optional<std::string> title,
                                                             std::optional<std::string> message,
                                                             const std::shared_ptr<vx::View>& view,
                                                             std::uint64_t style,
                                                             std::vector<std::string> buttonTitles,
                                                             std::optional<std::string> cancelButtonTitle,
                                                             ActionHandler actionHandler);
  static std::shared_ptr<VXAlertView> showAlertViewWithContentView(
      std::optional<std::string> title, std::optional<std::string> message, std::shared_ptr<vx::View> contentView,
      std::uint64_t style, std::vector<std::string> buttonTitles, std::optional<std::string> cancelButtonTitle,
      ActionHandler actionHandler);
  // The cancel button comes out regular whatever the flag says.
  static std::shared_ptr<VXAlertView> showAlertViewWithContentView(
      std::optional<std::string> title, std::optional<std::string> message, std::shared_ptr<vx::View> contentView,
      std::uint64_t style, std::vector<std::string> buttonTitles, std::optional<std::string> cancelButtonTitle,
      bool cancelButtonBold, ActionHandler actionHandler);
  static std::shared_ptr<VXAlertView> showTextFieldAlertViewWithTitle(
      std::optional<std::string> title, std::optional<std::string> message, std::uint64_t numberOfTextField,
      TextFieldsSetupHandler textFieldsSetupHandler, std::vector<std::string> buttonTitles,
      std::optional<std::string> cancelButtonTitle, ActionHandler actionHandler);
  static std::shared_ptr<VXAlertView> showProgressAlertViewWithTitle(
      std::optional<std::string> title, std::optional<std::string> message, float progress,
      std::optional<std::string> progressLabelText, std::uint64_t style, std::vector<std::string> buttonTitles,
      std::optional<std::string> cancelButtonTitle, ActionHandler actionHandler);
  // Shown inside `view` when one is given, else in the alert's window.
  static void alertInView(const std::shared_ptr<vx::View>& view, std::optional<std::string> title,
                          std::optional<std::string> message, std::int64_t alignment,
                          std::shared_ptr<vx::View> customView, std::optional<std::string> cancelTitle,
                          std::optional<vx::Color> cancelColor, std::vector<std::string> otherTitles,
                          ActionHandler clickAction);
  static void alertInView(const std::shared_ptr<vx::View>& view, std::optional<std::string> title,
                          std::optional<std::string> message, std::shared_ptr<vx::View> customView,
                          std::optional<std::string> cancelTitle, std::optional<vx::Color> cancelColor,
                          std::vector<std::string> otherTitles, ActionHandler clickAction);
  static void alertWithTitle(std::optional<std::string> title, std::optional<std::string> message,
                             std::shared_ptr<vx::View> customView, std::optional<std::string> cancelTitle,
                             std::optional<vx::Color> cancelColor, std::vector<std::string> otherTitles,
                             ActionHandler clickAction);
  static void alertWithTitle(std::optional<std::string> title, std::optional<std::string> message,
                             std::int64_t alignment, std::optional<std::string> cancelTitle,
                             std::vector<std::string> otherTitles, ActionHandler clickAction);
  static void alertWithTitle(std::optional<std::string> title, std::optional<std::string> message,
                             std::optional<std::string> cancelTitle, std::vector<std::string> otherTitles,
                             ActionHandler clickAction);
  static void simpleAlertWithTitle(std::optional<std::string> title, std::optional<std::string> message,
                                   std::optional<std::string> cancelTitle);

  // 315 for the alert style; the shorter side of the application window
  // for any other.
  static double suggestWidthWithStyle(std::uint64_t style);
  // The first window of the application's window list.
  static std::shared_ptr<vx::Window> appWindow();
  // Null for no colour.
  static vx::ImageRef image1x1WithColor(const std::optional<vx::Color>& color);

  // ---- Actions (before the first show; the buttons are built from them)
  // A cancel action becomes the cancel button, numbered 0, and the others
  // move up by one; another action is numbered after those already added.
  void addAlertAction(const std::shared_ptr<VXAlertAction>& action);
  void addAlertActions(const std::vector<std::shared_ptr<VXAlertAction>>& actions);
  // A small action for `setTopRightAction`: the 14-pt regular font.
  std::shared_ptr<VXAlertAction> makeTopActionWithTitle(std::string title, std::function<void()> action);
  // The buttons of the button area, in display order.
  const std::vector<std::shared_ptr<VXAlertAction>>& actions() const { return actions_; }
  const std::shared_ptr<VXAlertAction>& cancelAction() const { return cancelAction_; }

  // ---- Showing and dismissing
  void show() { showAnimated(true, nullptr, nullptr); }
  void showAnimated() { showAnimated(true, nullptr, nullptr); }
  void showAnimated(bool animated, Completion completion) { showAnimated(animated, nullptr, std::move(completion)); }
  void showInView(const std::shared_ptr<vx::View>& view) { showAnimated(true, view, nullptr); }
  // A null view: in the alert's own window. Ignored unless initialized and
  // not showing.
  void showAnimated(bool animated, const std::shared_ptr<vx::View>& view, Completion completion);
  // Without animation.
  void dismiss() { dismissAnimated(false, nullptr); }
  void dismissAnimated() { dismissAnimated(true, nullptr); }
  // Ignored (the completion too) unless showing.
  void dismissAnimated(bool animated, Completion completion);

  // ---- State
  bool isShowing() const { return showing_; }
  bool initialized() const { return initialized_; }
  bool isExists() const { return exists_; }
  bool isShowInView() const { return isShowInView_; }
  std::shared_ptr<vx::View> showInViewTarget() const { return showInView_.lock(); }
  double keyboardHeight() const { return keyboardHeight_; }
  double cancelButtonOffsetY() const { return cancelButtonOffsetY_; }
  void setCancelButtonOffsetY(double value) { cancelButtonOffsetY_ = value; }
  VXAlertViewType type() const { return type_; }
  const std::vector<std::string>& buttonTitles() const { return buttonTitles_; }
  const std::optional<std::string>& cancelButtonTitle() const { return cancelButtonTitle_; }
  std::uint64_t numberOfTextFields() const { return numberOfTextFields_; }
  const std::shared_ptr<vx::View>& innerView() const { return innerView_; }
  const std::vector<std::shared_ptr<VXAlertTextField>>& textFieldsArray() const { return textFieldsArray_; }
  // The buttons the restyling setters act on (filled by the layout).
  const std::vector<std::shared_ptr<vx::Button>>& alertBtns() const { return alertBtns_; }

  // ---- Restyling setters, for use after the alert is shown.
  void setTitleTextColor(const vx::Color& color);
  const vx::Color& titleTextColor() const { return titleTextColor_; }
  void setCancleBtnColor(std::optional<vx::Color> color);
  const std::optional<vx::Color>& cancleBtnColor() const { return cancleBtnColor_; }
  void setOtherBtnColor(std::optional<vx::Color> color);
  const std::optional<vx::Color>& otherBtnColor() const { return otherBtnColor_; }
  void setCancleFont(std::optional<vx::Font> font);
  const std::optional<vx::Font>& cancleFont() const { return cancleFont_; }
  void setOtherFont(std::optional<vx::Font> font);
  const std::optional<vx::Font>& otherFont() const { return otherFont_; }

  // ---- Derived values of the layout
  // 24 in the alert style, 20 otherwise.
  double innerMarginHeight() const;
  // A sheet whose cancel button is held apart below it.
  bool isCancelButtonSperateWithSelf() const;
  // The effective panel width (the requested one, capped by the screen).
  double width() const;
  void setWidth(double width) { width_ = width; }
  vx::Rect getFrameWithAction(const VXAlertAction& action, double offset) const;

  // ---- Built views (null before the first show and after dismissal)
  const std::shared_ptr<vx::View>& view() const { return view_; }
  const std::shared_ptr<vx::View>& backgroundView() const { return backgroundView_; }
  const std::shared_ptr<VXAlertViewController>& viewController() const { return viewController_; }
  const std::shared_ptr<VXAlertWindow>& alertWindow() const { return alertWindow_; }
  const std::shared_ptr<vx::View>& contentView() const { return contentView_; }
  const std::shared_ptr<vx::ScrollView>& titleScrollView() const { return titleScrollView_; }
  const std::shared_ptr<vx::ScrollView>& contentScrollView() const { return contentScrollView_; }
  const std::shared_ptr<vx::ScrollView>& buttonScrollView() const { return buttonScrollView_; }
  const std::shared_ptr<VXShadowBorderView>& shadowView() const { return shadowView_; }
  const std::shared_ptr<vx::View>& blurView() const { return blurView_; }
  const std::shared_ptr<vx::Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<vx::Label>& messageLabel() const { return messageLabel_; }
  const std::shared_ptr<vx::View>& innerContainerView() const { return innerContainerView_; }
  const std::shared_ptr<vx::ProgressView>& progressView() const { return progressView_; }
  const std::shared_ptr<vx::Label>& progressLabel() const { return progressLabel_; }
  const std::shared_ptr<vx::Button>& cancelButton() const { return cancelButton_; }
  const std::shared_ptr<VXShadowBorderView>& shadowCancelView() const { return shadowCancelView_; }
  const std::shared_ptr<vx::View>& blurCancelView() const { return blurCancelView_; }
  const std::shared_ptr<vx::View>& cancelSeperateView() const { return cancelSeperateView_; }
  const std::shared_ptr<vx::Button>& topRightButton() const { return topRightButton_; }
  vx::Point scrollViewCenterShowed() const { return scrollViewCenterShowed_; }
  vx::Point scrollViewCenterHidden() const { return scrollViewCenterHidden_; }
  vx::Point cancelButtonCenterShowed() const { return cancelButtonCenterShowed_; }
  vx::Point cancelButtonCenterHidden() const { return cancelButtonCenterHidden_; }
  vx::Point cancelSepViewCenterShowed() const { return cancelSepViewCenterShowed_; }
  vx::Point cancelSepViewCenterHidden() const { return cancelSepViewCenterHidden_; }

  // ---- Building and placing (on the first show; placing again after
  // keyboard changes). A zero size: the controller's view's.
  void setupViewsWithSize(vx::Size size);
  void layoutViewsWithSize(vx::Size size);
  std::shared_ptr<vx::Label> getLineLabelWithOffset(double y) const;
  std::shared_ptr<vx::Button> createButtonWithAction(const std::shared_ptr<VXAlertAction>& action);
  std::shared_ptr<vx::Button> createTopButtonWithAction(const std::shared_ptr<VXAlertAction>& action);
  void addCancelButton();
  // A shadow behind a card, configured from the layer fields.
  std::shared_ptr<VXShadowBorderView> makeShadowView() const;
  // What moves together: the panel with its shadow and blur, and the
  // separate cancel button with its own.
  std::vector<vx::View*> panelViews() const;
  std::vector<vx::View*> cancelViews() const;

  // ---- Text fields
  bool textFieldShouldReturn(vx::TextField& field) override;

  // ---- Handlers (each gets the alert)
  void setWillShowHandler(AlertHandler handler) { willShowHandler_ = std::move(handler); }
  void setDidShowHandler(AlertHandler handler) { didShowHandler_ = std::move(handler); }
  void setWillDismissHandler(AlertHandler handler) { willDismissHandler_ = std::move(handler); }
  // Runs once the alert has left the screen, whichever way it was closed.
  void setDidDismissHandler(AlertHandler handler) { didDismissHandler_ = std::move(handler); }
  void setScreenTapHandler(AlertHandler handler) { screenTapHandler_ = std::move(handler); }
  void setActionHandler(ActionHandler handler) { actionHandler_ = std::move(handler); }

  // ---- Testing
  // Alerts shown now (hidden behind a newer one included), oldest first.
  static std::vector<std::shared_ptr<VXAlertView>> shownAlerts();
  // Takes every alert away at once, finishing dismissals under way
  // (between tests).
  static void dismissAllForTesting();

  // ---- Configuration fields
  VX_ALERT_FIELD(std::optional<std::string>, title, setTitle, std::nullopt)
  VX_ALERT_FIELD(std::optional<std::string>, message, setMessage, std::nullopt)
  VX_ALERT_FIELD(vx::Color, tintColor, setTintColor, vx::Color::clear())
  VX_ALERT_FIELD(bool, cancelOnTouch, setCancelOnTouch, false)
  VX_ALERT_FIELD(bool, disableButtonIfNoText, setDisableButtonIfNoText, false)
  VX_ALERT_FIELD(bool, keepOnWindowWhenRecieveRemoveNotification, setKeepOnWindowWhenRecieveRemoveNotification,
                 false)
  VX_ALERT_FIELD(bool, dismissOnAction, setDismissOnAction, true)
  VX_ALERT_FIELD(std::int64_t, tag, setTag, 0)
  VX_ALERT_FIELD(vx::Color, coverColor, setCoverColor, vx::Color::clear())
  // Blur effects (a style number) are kept for callers; the headless layer
  // draws no blur.
  VX_ALERT_FIELD(std::optional<std::int64_t>, coverBlurEffect, setCoverBlurEffect, std::nullopt)
  VX_ALERT_FIELD(double, coverAlpha, setCoverAlpha, 1)
  VX_ALERT_FIELD(vx::Color, backgroundColor, setBackgroundColor, vx::Color::clear())
  VX_ALERT_FIELD(std::optional<std::int64_t>, backgroundBlurEffect, setBackgroundBlurEffect, std::nullopt)
  VX_ALERT_FIELD(vx::Color, cancelSeparateColor, setCancelSeparateColor, vx::Color::clear())
  VX_ALERT_FIELD(vx::Color, separateLineColor, setSeparateLineColor, vx::Color::clear())
  VX_ALERT_FIELD(bool, shouldHideLine, setShouldHideLine, false)
  VX_ALERT_FIELD(double, spacingBetweenContentAndButton, setSpacingBetweenContentAndButton, 0)
  VX_ALERT_FIELD(bool, shouldDismissAnimated, setShouldDismissAnimated, true)
  VX_ALERT_FIELD(double, layerCornerRadius, setLayerCornerRadius, 0)
  VX_ALERT_FIELD(std::optional<vx::Color>, layerBorderColor, setLayerBorderColor, std::nullopt)
  VX_ALERT_FIELD(double, layerBorderWidth, setLayerBorderWidth, 0)
  VX_ALERT_FIELD(std::optional<vx::Color>, layerShadowColor, setLayerShadowColor, std::nullopt)
  VX_ALERT_FIELD(double, layerShadowRadius, setLayerShadowRadius, 0)
  VX_ALERT_FIELD(vx::Point, layerShadowOffset, setLayerShadowOffset, vx::Point{})
  VX_ALERT_FIELD(std::int64_t, titleTextAlignment, setTitleTextAlignment, 1)
  VX_ALERT_FIELD(bool, seperateLineBetweenTitleAndMessage, setSeperateLineBetweenTitleAndMessage, false)
  VX_ALERT_FIELD(vx::Font, titleFont, setTitleFont, vx::Font::systemFont(16, vx::FontWeight::semibold))
  VX_ALERT_FIELD(double, buttonHeight, setButtonHeight, 50)
  VX_ALERT_FIELD(vx::Color, messageTextColor, setMessageTextColor, vx::Color::clear())
  VX_ALERT_FIELD(std::int64_t, messageTextAlignment, setMessageTextAlignment, 1)
  VX_ALERT_FIELD(vx::Font, messageFont, setMessageFont, vx::Font::systemFont(14))
  VX_ALERT_FIELD(double, messageLineSpacing, setMessageLineSpacing, 3)
  VX_ALERT_FIELD(float, progress, setProgress, 0)
  VX_ALERT_FIELD(std::optional<vx::Color>, progressViewProgressTintColor, setProgressViewProgressTintColor,
                 std::nullopt)
  VX_ALERT_FIELD(vx::Color, progressViewTrackTintColor, setProgressViewTrackTintColor, vx::Color::clear())
  VX_ALERT_FIELD(vx::ImageRef, progressViewProgressImage, setProgressViewProgressImage, nullptr)
  VX_ALERT_FIELD(vx::ImageRef, progressViewTrackImage, setProgressViewTrackImage, nullptr)
  VX_ALERT_FIELD(std::optional<std::string>, progressLabelText, setProgressLabelText, std::nullopt)
  VX_ALERT_FIELD(vx::Color, progressLabelTextColor, setProgressLabelTextColor, vx::Color::clear())
  VX_ALERT_FIELD(std::int64_t, progressLabelTextAlignment, setProgressLabelTextAlignment, 1)
  VX_ALERT_FIELD(vx::Font, progressLabelFont, setProgressLabelFont, vx::Font::systemFont(14))
  VX_ALERT_FIELD(std::uint64_t, progressLabelNumberOfLines, setProgressLabelNumberOfLines, 1)
  VX_ALERT_FIELD(std::int64_t, progressLabelLineBreakMode, setProgressLabelLineBreakMode, 4)
  VX_ALERT_FIELD(vx::Color, textFieldsBackgroundColor, setTextFieldsBackgroundColor, vx::Color::clear())
  VX_ALERT_FIELD(vx::Color, textFieldsTextColor, setTextFieldsTextColor, vx::Color::clear())
  VX_ALERT_FIELD(vx::Font, textFieldsFont, setTextFieldsFont, vx::Font::systemFont(14))
  VX_ALERT_FIELD(double, textFieldsHeight, setTextFieldsHeight, 44)
  VX_ALERT_FIELD(std::int64_t, textFieldsTextAlignment, setTextFieldsTextAlignment, 0)
  VX_ALERT_FIELD(bool, textFieldsClearsOnBeginEditing, setTextFieldsClearsOnBeginEditing, false)
  VX_ALERT_FIELD(bool, textFieldsAdjustsFontSizeToFitWidth, setTextFieldsAdjustsFontSizeToFitWidth, false)
  VX_ALERT_FIELD(double, textFieldsMinimumFontSize, setTextFieldsMinimumFontSize, 12)
  VX_ALERT_FIELD(std::int64_t, textFieldsClearButtonMode, setTextFieldsClearButtonMode, 0)
  VX_ALERT_FIELD(std::shared_ptr<VXAlertAction>, topRightAction, setTopRightAction, nullptr)
  VX_ALERT_FIELD(double, maxHeight, setMaxHeight, 0)
  VX_ALERT_FIELD(double, headerHeight, setHeaderHeight, 0)

 public:
  std::uint64_t styleValue() const { return style_; }
  VXAlertViewStyle style() const { return static_cast<VXAlertViewStyle>(style_); }
  void setStyle(std::uint64_t style) { style_ = style; }

 private:
  friend class VXAlertViewController;
  friend class VXAlertWindowTracker;
  static std::shared_ptr<VXAlertView> make(std::optional<std::string> title, std::optional<std::string> message,
                                           std::uint64_t style, std::vector<std::string> buttonTitles,
                                           std::optional<std::string> cancelButtonTitle, ActionHandler handler);
  void initDefaultPropertys();
  void initTitleActions();
  bool isSheet() const { return style_ == 1; }
  // Taps.
  void buttonTapped(vx::Button& button);
  void cancelButtonTapped();
  void topButtonTapped();
  void coverTapped();
  void runHandlers(const std::shared_ptr<VXAlertAction>& action, std::int64_t index);
  void textFieldChanged(vx::TextField& field);
  // Building steps.
  double buildTitleRow(double w, double m);
  double buildMessage(double w, double m);
  double buildInnerView(double c, double w, double m);
  double buildProgress(double c, double w, double m);
  double buildTextFields(double c, double w, double m, bool* buttonsEnabled);
  double buildButtons(double* c, double w, double m, bool buttonsEnabled);
  // Presentation.
  vx::Size containerSize() const;
  void animationViews();
  void dismissAnimationView();
  void didShow(const Completion& completion);
  void dismissComplete();
  void addObservers();
  void removeObservers();
  void keyboardVisibleChanged(const vx::Notification& note, bool willShow);
  void keyboardFrameChanged(const vx::Notification& note);
  void windowVisibleChanged(const vx::Notification& note);
  void removeSelfFromWindow();
  bool followsKeyboard() const;

  std::uint64_t style_ = 0;
  VXAlertViewType type_ = VXAlertViewType::VXAlertViewTypeDefault;
  std::shared_ptr<vx::View> innerView_;
  std::vector<std::string> buttonTitles_;
  std::optional<std::string> cancelButtonTitle_;
  std::uint64_t numberOfTextFields_ = 0;
  ActionHandler actionHandler_;
  TextFieldsSetupHandler textFieldsSetupHandler_;
  AlertHandler willShowHandler_;
  AlertHandler didShowHandler_;
  AlertHandler willDismissHandler_;
  AlertHandler didDismissHandler_;
  AlertHandler screenTapHandler_;

  vx::Color titleTextColor_ = vx::Color::clear();
  std::optional<vx::Color> cancleBtnColor_;
  std::optional<vx::Color> otherBtnColor_;
  std::optional<vx::Font> cancleFont_;
  std::optional<vx::Font> otherFont_;
  double width_ = 0;

  bool showing_ = false;
  bool initialized_ = false;
  bool exists_ = false;
  bool isShowInView_ = false;
  bool dismissed_ = false;
  std::weak_ptr<vx::View> showInView_;
  double keyboardHeight_ = 0;
  double cancelButtonOffsetY_ = 10;
  std::vector<std::shared_ptr<VXAlertAction>> actions_;
  std::shared_ptr<VXAlertAction> cancelAction_;
  std::vector<std::shared_ptr<VXAlertTextField>> textFieldsArray_;
  std::vector<std::shared_ptr<vx::Button>> alertBtns_;
  std::vector<std::shared_ptr<vx::Button>> buttons_;  // every button of the button area, by tag

  std::shared_ptr<vx::View> view_;
  std::shared_ptr<vx::View> backgroundView_;
  std::shared_ptr<VXAlertViewController> viewController_;
  std::shared_ptr<VXAlertWindow> alertWindow_;
  std::shared_ptr<vx::View> contentView_;
  std::shared_ptr<vx::ScrollView> titleScrollView_;
  std::shared_ptr<vx::ScrollView> contentScrollView_;
  std::shared_ptr<vx::ScrollView> buttonScrollView_;
  std::shared_ptr<VXShadowBorderView> shadowView_;
  std::shared_ptr<vx::View> blurView_;
  std::shared_ptr<vx::Label> titleLabel_;
  std::shared_ptr<vx::Label> messageLabel_;
  std::shared_ptr<vx::View> innerContainerView_;
  std::shared_ptr<vx::ProgressView> progressView_;
  std::shared_ptr<vx::Label> progressLabel_;
  std::shared_ptr<vx::Button> cancelButton_;
  std::shared_ptr<VXShadowBorderView> shadowCancelView_;
  std::shared_ptr<vx::View> blurCancelView_;
  std::shared_ptr<vx::View> cancelSeperateView_;
  std::shared_ptr<vx::Button> topRightButton_;
  vx::Point scrollViewCenterShowed_, scrollViewCenterHidden_;
  vx::Point cancelButtonCenterShowed_, cancelButtonCenterHidden_;
  vx::Point cancelSepViewCenterShowed_, cancelSepViewCenterHidden_;
  double titleHeight_ = 0, contentHeight_ = 0, buttonAreaHeight_ = 0;
  std::vector<vx::ObserverToken> observers_;
};

#undef VX_ALERT_FIELD
