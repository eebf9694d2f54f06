#pragma once
// Lets a person page a paging scroll view by hand: a pan recognizer on the
// scroll view streams a horizontal pan into the scroll view's drag calls
// (begin, move, release with the finger's speed). Drags that start on a
// drag-intercept holder stay with the holder, vertical pans are left
// alone, and the recognizer can be told to wait for the navigation's edge
// swipe to fail so that going back wins over paging. Main thread only.

#include <memory>

#include "vx/ui/GestureRecognizer.h"
#include "vx/ui/PanGestureRecognizer.h"
#include "vx/ui/ScreenEdgePanGestureRecognizer.h"
#include "vx/ui/ScrollView.h"
#include "vx/ui/ViewController.h"

class VXPagingPanDriver : public vx::GestureRecognizerDelegate,
                          public std::enable_shared_from_this<VXPagingPanDriver> {
 public:
  // Adds the pan recognizer to the scroll view; the caller keeps the driver
  // (the recognizer holds it weakly).
  static std::shared_ptr<VXPagingPanDriver> attach(const std::shared_ptr<vx::ScrollView>& scrollView);

  const std::shared_ptr<vx::PanGestureRecognizer>& panGestureRecognizer() const { return pan_; }

  // The first screen-edge pan among the recognizers of the view of the
  // controller's navigation controller, if any.
  static std::shared_ptr<vx::ScreenEdgePanGestureRecognizer> screenEdgePanGestureRecognizer(
      const vx::ViewController& controller);
  // Makes `recognizer` wait until the controller's navigation edge swipe
  // has failed. False when there is none.
  static bool dealScreenEdgePanGestureRecognizer(vx::GestureRecognizer& recognizer,
                                                 const vx::ViewController& controller);

  bool gestureRecognizerShouldBegin(vx::GestureRecognizer& recognizer) override;
  bool shouldReceiveTouch(vx::GestureRecognizer& recognizer, const vx::Touch& touch) override;

 private:
  void handle(vx::PanGestureRecognizer& pan);

  std::weak_ptr<vx::ScrollView> scrollView_;
  std::shared_ptr<vx::PanGestureRecognizer> pan_;
  vx::Point lastTranslation_;
};
