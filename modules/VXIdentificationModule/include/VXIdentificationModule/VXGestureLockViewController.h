#pragma once
// The gesture password page: draws and checks patterns on the 3 x 3 pad in
// four modes (set a new pattern, unlock, change, switch off). Five wrong
// drawings of the stored pattern erase it, switch the lock off and end the
// session; in set mode they only start the drawing over.
//
// Wrong drawings of the stored pattern are also kept per user (see
// VXGesturePasswordService), so a page opened later, or after a relaunch,
// continues the count instead of granting five fresh tries; a right drawing
// forgives them.
//
// Created with its default constructor; type, closeHandler and delegate are
// set before it is shown. Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ATGestureLockView/ATGestureLockView.h"
#include "VXModuleServices/VXLoginProtocols.h"
#include "VXSmartBusinessLibrary/ZDBaseViewController.h"
#include "vx/runtime/Value.h"

namespace vx {
class ImageView;
class Label;
}  // namespace vx
class VXGestureLockViewController;

// Both optional.
class VXGestureLockViewControllerDelegate {
 public:
  virtual ~VXGestureLockViewControllerDelegate() = default;
  // The page finished successfully.
  virtual void didFinishGesturePasswordController(VXGestureLockViewController& controller) { (void)controller; }
  // The user chose to sign in again.
  virtual void didLogOut() {}
};

// Accessibility identifiers of the page's own views.
inline constexpr const char* kVXGesturePromptId = "gesture_password_prompt";
inline constexpr const char* kVXGestureForgetId = "gesture_password_forget";
inline constexpr const char* kVXGestureAvatarId = "gesture_password_avatar";
inline constexpr const char* kVXGestureLockViewId = "gesture_password_pad";
inline constexpr const char* kVXGestureAvatarPlaceholder = "VXIdentificationModule.bundle/images/vx_gesture_avatar";
// Alert action identifiers.
inline constexpr const char* kVXGestureReloginActionId = "gesture_relogin";
inline constexpr const char* kVXGestureCancelActionId = "gesture_cancel";

// Tries before the pattern is erased.
inline constexpr std::int64_t kVXGestureMaxErrorTimes = 5;
// Fewest nodes of a new pattern.
inline constexpr std::size_t kVXGestureMinNodes = 4;

class VXGestureLockViewController : public ZDBaseViewController, public ATGestureLockViewDelegate {
  VX_DECLARE_CLASS(VXGestureLockViewController, ZDBaseViewController)

 public:
  using CloseHandler = std::function<void(bool enabled)>;

  VXGestureLockViewController();
  ~VXGestureLockViewController() override;

  std::shared_ptr<VXGestureLockViewControllerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<VXGestureLockViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }
  VXGesturePasswordType type() const { return type_; }
  // Also picks up the wrong drawings of the stored pattern counted so far.
  void setType(VXGesturePasswordType type);
  const CloseHandler& closeHandler() const { return closeHandler_; }
  void setCloseHandler(CloseHandler handler) { closeHandler_ = std::move(handler); }

  const std::shared_ptr<ATGestureLockView>& lockView();
  const std::shared_ptr<vx::Label>& textLabel();
  const std::shared_ptr<vx::Label>& forgetLabel();
  const std::shared_ptr<vx::ImageView>& avatar();
  bool hasFirstPasscode() const { return firstPasscode_.has_value(); }
  std::int64_t errorTimes() const { return errorTimes_; }

  // The page texts and flags per mode: mode number (as text) -> {"title",
  // "label", "topBarHidden", "isShowAvator"}, texts localized.
  static vx::Dictionary viewInfoData();

  // ---- The end of a drawing
  void gestureLockViewDidEnd(ATGestureLockView& view, const std::string& passcode) override;
  void gestureLockView(const std::string& passcode);

  // Counts a wrong drawing; YES on the fifth.
  bool passowrdOvertimeWithCode(const std::string& passcode);
  // The sign-in-again alert: from the forgot label (cancel YES) or after
  // the tries ran out (cancel NO).
  void signOutWithCancel(bool cancel);
  void shakeCodeViewWithCompletion(std::function<void()> completion);

  // vx::ViewController
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

 private:
  void setMode(const std::string& passcode);
  void verifyMode(const std::string& passcode);
  void changeMode(const std::string& passcode);
  void clearMode(const std::string& passcode);
  // A wrong drawing of the stored pattern: counted, remembered per user.
  bool storedPatternMissed(const std::string& passcode);
  // Verify and change modes: the error state, or the sign-in-again alert.
  void missedStoredPattern(const std::string& passcode);
  void setPrompt(const std::string& text, const vx::Color& color);
  void layoutPage();
  std::shared_ptr<VXGestureLockViewController> self();

  std::weak_ptr<VXGestureLockViewControllerDelegate> delegate_;
  VXGesturePasswordType type_ = VXGesturePasswordTypeSet;
  CloseHandler closeHandler_;
  std::shared_ptr<ATGestureLockView> lockView_;
  std::shared_ptr<vx::Label> textLabel_;
  std::shared_ptr<vx::Label> forgetLabel_;
  std::shared_ptr<vx::ImageView> avatar_;
  std::optional<std::string> firstPasscode_;
  std::int64_t errorTimes_ = 0;
};
