#pragma once
// The pull-to-refresh header of the list screens: instead of an arrow and a
// text it shows two vector animations of the library's resource bundle,
// "load", scrubbed by the pull distance (empty at a content offset of -30,
// complete at -60), and "fresh", which loops a middle segment while the
// refresh runs and plays out to its end when it finishes; the header goes
// idle 0.6 s after that. A refresh ended with an error closes at once.
// Both animations follow the theme: the "_white" variants over a dark B1.
// Main thread only.

#include <memory>
#include <string>

#include "vx/sys/NotificationCenter.h"
#include "vx/ui/RefreshControl.h"
#include "vx/ui/View.h"

#include "VXSmartBusinessLibrary/VXVectorAnimationView.h"

class VXSmartRefreshHeader : public vx::RefreshControl {
  VX_DECLARE_CLASS(VXSmartRefreshHeader, vx::RefreshControl)

 public:
  static constexpr double kHeaderHeight = 60;
  static constexpr double kPullStart = -30;
  static constexpr double kPullFull = -60;
  static constexpr double kLoopFrom = 0.19;
  static constexpr double kLoopTo = 0.59;
  static constexpr double kFinishDelay = 0.6;
  static constexpr double kFreshSpeed = 0.8;

  VXSmartRefreshHeader();
  ~VXSmartRefreshHeader() override;

  const std::shared_ptr<vx::View>& animationView() const { return animationView_; }
  // The "fresh" animation (hidden until a refresh starts).
  const std::shared_ptr<VXVectorAnimationView>& lottieView() const { return lottieView_; }
  // The "load" animation, scrubbed while pulling.
  const std::shared_ptr<VXVectorAnimationView>& pullView() const { return pullView_; }

  // The library's resource bundle folder; empty when the main bundle has
  // none.
  static std::string resourceBundlePath();

  void setState(vx::RefreshState state) override;
  void endRefreshing() override;
  void scrollViewContentOffsetDidChange(vx::ScrollView& scrollView, vx::Point offset) override;
  void layoutSubviews() override;

  // The application came back to the foreground.
  void appBecomeForground();

 private:
  void prepare();
  void settleToIdle();

  std::shared_ptr<vx::View> animationView_;
  std::shared_ptr<VXVectorAnimationView> lottieView_;
  std::shared_ptr<VXVectorAnimationView> pullView_;
  vx::ObserverToken foregroundObserver_;
  // Counts state changes, so a delayed close that was overtaken does nothing.
  unsigned long transitions_ = 0;
};
