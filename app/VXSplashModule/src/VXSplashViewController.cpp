#include "VXSplashModule/VXSplashViewController.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "KavoSmartBaseKit/KavoSmartUser.h"
#include "VXAPMLibrary/VXAPMServices.h"
#include "VXFoundationKit_iOS/VXLocalizedBundleManager.h"
#include "VXModuleManager/VXRouteService.h"
#include "vx/sys/ApplicationState.h"
#include "vx/sys/Clock.h"
#include "vx/sys/DispatchQueue.h"
#include "vx/sys/RunLoop.h"
#include "vx/ui/Button.h"
#include "vx/ui/Color.h"
#include "vx/ui/Font.h"
#include "vx/ui/Image.h"
#include "vx/ui/ImageView.h"
#include "vx/ui/Label.h"
#include "vx/ui/Screen.h"
#include "vx/ui/TapGestureRecognizer.h"

namespace {

double nowSeconds() { return vx::Clock::shared()->wallTime().secondsSince1970; }

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

}  // namespace

VXSplashViewController::VXSplashViewController(VXSplashModel splash,
                                               std::weak_ptr<VXSplashViewControllerDelegate> delegate)
    : splash_(std::move(splash)), delegate_(std::move(delegate)) {}

std::string VXSplashViewController::URLWithRoute(const std::string& link) {
  if (link.starts_with("://")) return std::string(kVXModuleRouteFakeScheme) + link;
  if (link.find("://") == std::string::npos) return std::string(kVXModuleRouteFakeScheme) + "://" + link;
  return link;
}

void VXSplashViewController::viewDidLoad() {
  vx::ViewController::viewDidLoad();
  initUI();
  std::weak_ptr<VXSplashViewController> weak = std::static_pointer_cast<VXSplashViewController>(shared_from_this());
  auto& center = vx::NotificationCenter::defaultCenter();
  backgroundToken_ = center.addObserver(vx::kApplicationDidEnterBackgroundNotification, [weak](const vx::Notification&) {
    if (auto self = weak.lock()) self->appEnterBackground();
  });
  foregroundToken_ =
      center.addObserver(vx::kApplicationWillEnterForegroundNotification, [weak](const vx::Notification&) {
        if (auto self = weak.lock()) self->appEnterForeground();
      });
  vxAPMEvent(kVXSplashShowEvent, {{"id", vx::Value(splash_.identifier)}});
}

void VXSplashViewController::initUI() {
  auto& root = view();
  root->setBackgroundColor(vx::Color::rgba(1, 1, 1));
  const auto screen = vx::Screen::main()->bounds().size;
  const double W = screen.width;
  const double H = screen.height;
  const double R = H <= 480 ? 100 : 120;

  // The picture keeps the entry's ratio, as tall as the space above the
  // logo area allows.
  const double Q = splash_.width > 0 ? splash_.height / splash_.width : 0;
  double P = H - R;
  if (Q > (H - R) / W) P = Q * W;
  const double pictureWidth = Q > 0 ? P / Q : W;

  const auto ext = lower(std::filesystem::path(splash_.localUrl).extension().string());
  if (ext == ".png" || ext == ".jpg" || ext == ".gif") {
    splashImageView_ = std::make_shared<vx::ImageView>();
    splashImageView_->setFrame({(W - pictureWidth) / 2, 0, pictureWidth, P});
    splashImageView_->setContentMode(vx::ContentMode::ScaleAspectFill);
    // A "gif" plays (the view moves its frames on while it is on screen);
    // other pictures show still, whatever their bytes hold.
    const auto frames = ext == ".gif" ? vx::ImageFrames::DecodeAhead : vx::ImageFrames::FirstOnly;
    if (auto image = vx::Image::fromFile(splash_.localUrl, 0, {}, frames); image.ok()) {
      splashImageView_->setImage(image.value());
    }
    root->addSubview(splashImageView_);
  }
  // Videos ("mp4", "mov") and other kinds leave the launch image showing.

  skipBtn_ = std::make_shared<vx::Button>();
  skipBtn_->setBackgroundColor(vx::Color::rgba(0, 0, 0, 0.25));
  skipBtn_->layer().setBorderWidth(1);
  skipBtn_->layer().setBorderColor(vx::Color::rgba(1, 1, 1, 0.7));
  skipBtn_->setTitle(vx_localized("vx_splash_skip_ad"), vx::ControlState::normal);
  skipBtn_->setTitleColor(vx::Color::rgba(1, 1, 1, 0.7), vx::ControlState::normal);
  skipBtn_->titleLabel()->setFont(vx::Font::systemFont(13));
  skipBtn_->setContentEdgeInsets({5, 12, 5, 28});
  skipBtn_->sizeToFit();
  auto size = skipBtn_->frame().size;
  size.width = std::min(size.width, W / 2);
  skipBtn_->setFrame({W - 12 - size.width, H - (H - P) - 12 - size.height, size.width, size.height});
  std::weak_ptr<VXSplashViewController> weak = std::static_pointer_cast<VXSplashViewController>(shared_from_this());
  skipBtn_->addAction(
      [weak](vx::Control& sender) {
        if (auto self = weak.lock()) self->skipButtonAction(&sender);
      },
      vx::ControlEvent::touchUpInside);
  root->addSubview(skipBtn_);

  remainLabel_ = std::make_shared<vx::Label>();
  remainLabel_->setFrame({size.width - 2 - 28, 0, 28, size.height});
  remainLabel_->setTextAlignment(vx::TextAlignment::center);
  remainLabel_->setTextColor(vx::Color::rgba(1, 1, 1));
  remainLabel_->setFont(vx::Font::boldSystemFont(15));
  remainLabel_->setText(std::to_string(static_cast<long>(splash_.duration)));
  skipBtn_->addSubview(remainLabel_);

  auto tap = std::make_shared<vx::TapGestureRecognizer>([weak](vx::GestureRecognizer&) {
    if (auto self = weak.lock()) self->jumpAction();
  });
  tap->setDelegate(std::static_pointer_cast<VXSplashViewController>(shared_from_this()));
  root->addGestureRecognizer(tap);
}

bool VXSplashViewController::shouldReceiveTouch(vx::GestureRecognizer&, const vx::Touch& touch) {
  auto hit = touch.view();
  return !(hit && skipBtn_ && (hit == skipBtn_ || hit->isDescendantOf(skipBtn_.get())));
}

void VXSplashViewController::viewWillAppear(bool animated) {
  vx::ViewController::viewWillAppear(animated);
  timer_.cancel();
  timer_ = {};
  startTimer(splash_.duration);
}

void VXSplashViewController::startTimer(double seconds) {
  if (timer_.isActive()) return;
  expireTime_ = nowSeconds() + seconds;
  std::weak_ptr<VXSplashViewController> weak = std::static_pointer_cast<VXSplashViewController>(shared_from_this());
  timer_ = vx::RunLoop::main().scheduleRepeating(
      std::chrono::duration_cast<vx::Clock::Duration>(std::chrono::duration<double>(kVXSplashTimerInterval)),
      [weak] {
        if (auto self = weak.lock()) self->timerCountDownAction();
      });
}

void VXSplashViewController::stopTimer() {
  if (!timer_.isActive()) return;
  timer_.cancel();
  timer_ = {};
  remainTime_ = std::max(0.0, expireTime_ - nowSeconds());
}

void VXSplashViewController::timerCountDownAction() {
  const double now = nowSeconds();
  char text[32];
  std::snprintf(text, sizeof text, "%.0f", std::max(0.0, std::round(expireTime_ - now)));
  if (remainLabel_ && remainLabel_->text() != text) remainLabel_->setText(text);
  if (now >= expireTime_) skipButtonAction(nullptr);
}

void VXSplashViewController::skipButtonAction(vx::Control* sender) {
  if (sender) {
    // A second tap while the first finishes does nothing.
    sender->setEnabled(false);
    std::weak_ptr<vx::Object> weakSender = sender->shared_from_this();
    vx::DispatchQueue::main()->after(std::chrono::milliseconds(500), [weakSender] {
      if (auto s = std::dynamic_pointer_cast<vx::Control>(weakSender.lock())) s->setEnabled(true);
    });
  }
  stopTimer();
  backgroundToken_.remove();
  foregroundToken_.remove();
  if (finished_) return;
  finished_ = true;
  if (auto delegate = delegate_.lock()) delegate->vx_splashViewController(*this, splash_);
}

void VXSplashViewController::jumpAction() {
  if (splash_.action.empty()) return;
  vxAPMEvent(kVXSplashTapEvent, {{"id", vx::Value(splash_.identifier)}});
  const auto address = URLWithRoute(splash_.action);
  const auto schemeEnd = address.find("://");
  const auto scheme = lower(address.substr(0, schemeEnd));
  auto rest = address.substr(schemeEnd + 3);
  const auto host = lower(rest.substr(0, rest.find_first_of("/?")));
  if (scheme == "http" || scheme == "https" || host == "browser" || KavoSmartUser::sharedInstance()->isLogin()) {
    if (auto service = std::dynamic_pointer_cast<VXSplashServiceProtocol>(delegate_.lock())) {
      service->setFinishTask([link = splash_.action] { VXRouteService::oneInstance()->openRoute(link, {}); });
    }
  }
  skipButtonAction(nullptr);
}

void VXSplashViewController::appEnterBackground() { stopTimer(); }

void VXSplashViewController::appEnterForeground() { startTimer(remainTime_); }
