#pragma once
// The splash page: the chosen entry's picture over the launch image, a skip
// button counting the seconds down, and a tap that opens the entry's link.
// The countdown runs on the main run loop's clock and pauses while the
// application is in the background.

#include <limits>
#include <memory>
#include <optional>
#include <string>

#include "VXSplashModule/VXSplashModuleImpl.h"
#include "vx/sys/NotificationCenter.h"
#include "vx/sys/Timer.h"
#include "vx/ui/GestureRecognizer.h"
#include "vx/ui/ViewController.h"

namespace vx {
class Button;
class Control;
class ImageView;
class Label;
}  // namespace vx

inline constexpr const char* kVXSplashShowEvent = "4cKGxVYbedZUV3xXheqwH";
inline constexpr const char* kVXSplashTapEvent = "4nakeXvc5pFTzshtA8oZ9";
inline constexpr double kVXSplashTimerInterval = 0.2;

class VXSplashViewController : public vx::ViewController, public vx::GestureRecognizerDelegate {
  VX_DECLARE_CLASS(VXSplashViewController, vx::ViewController)

 public:
  VXSplashViewController() = default;
  VXSplashViewController(VXSplashModel splash, std::weak_ptr<VXSplashViewControllerDelegate> delegate);

  static std::string URLWithRoute(const std::string& link);

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  void startTimer(double seconds);
  void stopTimer();
  void timerCountDownAction();
  void skipButtonAction(vx::Control* sender);
  void jumpAction();
  void appEnterBackground();
  void appEnterForeground();

  // Touches on the skip button belong to the button, not to the link tap.
  bool shouldReceiveTouch(vx::GestureRecognizer& recognizer, const vx::Touch& touch) override;

  const VXSplashModel& splash() const { return splash_; }
  const std::shared_ptr<vx::Button>& skipBtn() const { return skipBtn_; }
  const std::shared_ptr<vx::Label>& remainLabel() const { return remainLabel_; }
  const std::shared_ptr<vx::ImageView>& splashImageView() const { return splashImageView_; }
  double remainTime() const { return remainTime_; }
  bool isTimerRunning() const { return timer_.isActive(); }

 private:
  void initUI();

  VXSplashModel splash_;
  std::weak_ptr<VXSplashViewControllerDelegate> delegate_;
  std::shared_ptr<vx::ImageView> splashImageView_;
  std::shared_ptr<vx::Button> skipBtn_;
  std::shared_ptr<vx::Label> remainLabel_;
  vx::TimerHandle timer_;
  double expireTime_ = 0;
  double remainTime_ = std::numeric_limits<double>::max();
  bool finished_ = false;
  vx::ObserverToken backgroundToken_;
  vx::ObserverToken foregroundToken_;
};
