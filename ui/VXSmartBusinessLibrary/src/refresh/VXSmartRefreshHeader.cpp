#include "VXSmartBusinessLibrary/VXSmartRefreshHeader.h"

#include "PackagedResource.h"
#include "VXOEMConfig_iOS/VXTheme.h"
#include "VXOEMConfig_iOS/VXThemeHelpers.h"
#include "VXSmartBusinessLibrary/UIView+VXBusinessCategories.h"
#include "VXUIKit/VXHapticFeedback.h"
#include "vx/sys/ApplicationState.h"
#include "vx/sys/DispatchQueue.h"

namespace {

constexpr std::int64_t kPullingImpact = 0;

// The theme's variant of an animation of the header.
std::string animationVariant(const std::string& base) {
  bool dark = vx_isDarkcolor(VXTheme::theme()->B1());
  return "VXSmartRefreshHeader/" + base + (dark ? "_white" : "");
}

}  // namespace

std::string VXSmartRefreshHeader::resourceBundlePath() {
  return vx_business::packagedResourcePath(kVXSmartBusinessBundleName, "bundle");
}

VXSmartRefreshHeader::VXSmartRefreshHeader() : vx::RefreshControl(vx::RefreshControlKind::header) { prepare(); }

VXSmartRefreshHeader::~VXSmartRefreshHeader() = default;

void VXSmartRefreshHeader::prepare() {
  // The token ends the observation with the header; the block runs on the
  // main thread, where the header lives.
  foregroundObserver_ = vx::NotificationCenter::defaultCenter().addObserver(
      vx::kApplicationWillEnterForegroundNotification, [this](const vx::Notification&) { appBecomeForground(); });
  setHeight(kHeaderHeight);
  setBackgroundColor(vx::Color::clear());

  animationView_ = std::make_shared<vx::View>();
  animationView_->setBackgroundColor(vx::Color::clear());
  animationView_->setClipsToBounds(true);
  addSubview(animationView_);

  const std::string bundle = resourceBundlePath();
  const vx::Rect box{0, 0, 36, 50};

  lottieView_ = VXVectorAnimationView::animationNamed(animationVariant("fresh"), bundle);
  std::weak_ptr<VXVectorAnimationView> weakFresh = lottieView_;
  addThemeUIAction(
      *lottieView_,
      [weakFresh, bundle] {
        if (auto view = weakFresh.lock()) view->vx_setAnimationNamed(animationVariant("fresh"), bundle);
      },
      "AnimationNamed");
  lottieView_->setFrame(box);
  lottieView_->setLoopAnimation(false);
  lottieView_->setContentMode(vx::ContentMode::ScaleAspectFit);
  lottieView_->setAnimationSpeed(kFreshSpeed);
  lottieView_->setAlpha(0.5);
  lottieView_->setHidden(true);
  animationView_->addSubview(lottieView_);

  pullView_ = VXVectorAnimationView::animationNamed(animationVariant("load"), bundle);
  std::weak_ptr<VXVectorAnimationView> weakPull = pullView_;
  addThemeUIAction(
      *pullView_,
      [weakPull, bundle] {
        if (auto view = weakPull.lock()) view->vx_setAnimationNamed(animationVariant("load"), bundle);
      },
      "");
  pullView_->setFrame(box);
  pullView_->setAlpha(0.5);
  pullView_->setLoopAnimation(false);
  pullView_->setContentMode(vx::ContentMode::ScaleAspectFit);
  animationView_->addSubview(pullView_);
}

void VXSmartRefreshHeader::layoutSubviews() {
  vx::RefreshControl::layoutSubviews();
  animationView_->setFrame({0, 0, 36, 50});
  animationView_->setCenter({bounds().width() / 2, bounds().height() / 2});
  lottieView_->setFrame(animationView_->bounds());
  pullView_->setFrame(animationView_->bounds());
}

void VXSmartRefreshHeader::scrollViewContentOffsetDidChange(vx::ScrollView& scrollView, vx::Point offset) {
  vx::RefreshControl::scrollViewContentOffsetDidChange(scrollView, offset);
  if (state() != vx::RefreshState::idle && state() != vx::RefreshState::pulling) return;
  // Absolute offsets, whatever the list's inset: empty at -30, full at -60.
  if (offset.y < kPullStart) {
    lottieView_->setHidden(true);
    pullView_->setHidden(false);
    pullView_->setCurrentProgress(std::min(1.0, (kPullStart - offset.y) / (kPullStart - kPullFull)));
  } else {
    pullView_->setCurrentProgress(0);
  }
}

void VXSmartRefreshHeader::setState(vx::RefreshState next) {
  const vx::RefreshState current = state();
  if (next == current) return;
  ++transitions_;
  using State = vx::RefreshState;
  if (next == State::idle && current == State::refreshing) {
    if (isError(*this)) {
      vx::RefreshControl::setState(State::idle);
      // The looping segment would otherwise run on, out of sight, for as
      // long as the header lives.
      lottieView_->pause();
      return;
    }
    // Plays the refresh out to its end first; the list keeps its header in
    // view (state refreshing) until a moment after.
    pullView_->setHidden(true);
    lottieView_->setHidden(false);
    lottieView_->setLoopAnimation(false);
    lottieView_->pause();
    std::weak_ptr<VXSmartRefreshHeader> weakSelf = std::static_pointer_cast<VXSmartRefreshHeader>(shared());
    const unsigned long transition = transitions_;
    lottieView_->playFromProgress(lottieView_->currentProgress(), 1, [weakSelf, transition](bool finished) {
      if (!finished) return;
      vx::DispatchQueue::main()->after(vx::durationFromSeconds(kFinishDelay), [weakSelf, transition] {
        auto self = weakSelf.lock();
        // A newer change of state (a new refresh) wins over this close.
        if (self && self->transitions_ == transition) self->settleToIdle();
      });
    });
    return;
  }
  vx::RefreshControl::setState(next);
  switch (next) {
    case State::idle:
    case State::noMoreData:
      lottieView_->pause();
      break;
    case State::pulling:
      lottieView_->setCurrentProgress(0);
      lottieView_->pause();
      VXHapticFeedback::impactWithStyle(kPullingImpact);
      break;
    case State::refreshing:
      lottieView_->setHidden(false);
      pullView_->setHidden(true);
      lottieView_->setLoopAnimation(true);
      lottieView_->playFromProgress(kLoopFrom, kLoopTo);
      break;
    case State::willRefresh:
      lottieView_->setCurrentProgress(0);
      break;
  }
}

void VXSmartRefreshHeader::settleToIdle() { vx::RefreshControl::setState(vx::RefreshState::idle); }

void VXSmartRefreshHeader::endRefreshing() {
  setIsError(*this, false);
  vx::RefreshControl::endRefreshing();
}

void VXSmartRefreshHeader::appBecomeForground() {
  if (state() != vx::RefreshState::refreshing) return;
  lottieView_->pause();
  lottieView_->playFromProgress(kLoopFrom, kLoopTo);
}
