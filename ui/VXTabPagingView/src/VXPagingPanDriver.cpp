#include "VXTabPagingView/VXPagingPanDriver.h"

#include <cmath>

#include "VXTabPagingView/VXHoverPageItemScrollView.h"
#include "vx/ui/NavigationController.h"

std::shared_ptr<VXPagingPanDriver> VXPagingPanDriver::attach(const std::shared_ptr<vx::ScrollView>& scrollView) {
  auto driver = std::make_shared<VXPagingPanDriver>();
  if (!scrollView) return driver;
  driver->scrollView_ = scrollView;
  std::weak_ptr<VXPagingPanDriver> weak = driver;
  driver->pan_ = std::make_shared<vx::PanGestureRecognizer>([weak](vx::GestureRecognizer& recognizer) {
    if (auto self = weak.lock()) self->handle(static_cast<vx::PanGestureRecognizer&>(recognizer));
  });
  driver->pan_->setName("paging pan");
  driver->pan_->setDelegate(driver);
  // The pages' own controls still get their taps and drags.
  driver->pan_->setCancelsTouchesInView(false);
  scrollView->addGestureRecognizer(driver->pan_);
  return driver;
}

std::shared_ptr<vx::ScreenEdgePanGestureRecognizer> VXPagingPanDriver::screenEdgePanGestureRecognizer(
    const vx::ViewController& controller) {
  vx::NavigationController* navigation = controller.navigationController();
  if (!navigation || !navigation->isViewLoaded()) return nullptr;
  for (const auto& recognizer : navigation->view()->gestureRecognizers()) {
    if (auto edge = std::dynamic_pointer_cast<vx::ScreenEdgePanGestureRecognizer>(recognizer)) return edge;
  }
  return nullptr;
}

bool VXPagingPanDriver::dealScreenEdgePanGestureRecognizer(vx::GestureRecognizer& recognizer,
                                                          const vx::ViewController& controller) {
  auto edge = screenEdgePanGestureRecognizer(controller);
  if (!edge) return false;
  recognizer.requireGestureRecognizerToFail(edge);
  return true;
}

bool VXPagingPanDriver::gestureRecognizerShouldBegin(vx::GestureRecognizer& recognizer) {
  auto scrollView = scrollView_.lock();
  if (!scrollView || !scrollView->isScrollEnabled()) return false;
  // Sideways movement pages; up and down belongs to the page's own list.
  const vx::Point moved = static_cast<vx::PanGestureRecognizer&>(recognizer).translationInView(nullptr);
  return std::fabs(moved.x) > std::fabs(moved.y);
}

bool VXPagingPanDriver::shouldReceiveTouch(vx::GestureRecognizer&, const vx::Touch& touch) {
  auto scrollView = scrollView_.lock();
  // A drag-intercept holder claims the horizontal drags that start on it.
  for (auto view = touch.view(); view && view != scrollView; view = view->superviewRef()) {
    if (dynamic_cast<VXHoverPageItemScrollView*>(view.get())) return false;
  }
  return true;
}

void VXPagingPanDriver::handle(vx::PanGestureRecognizer& pan) {
  auto scrollView = scrollView_.lock();
  if (!scrollView) return;
  const vx::Point translation = pan.translationInView(nullptr);
  switch (pan.state()) {
    case vx::GestureRecognizerState::began:
      lastTranslation_ = {};
      if (!scrollView->beginDrag()) return;
      [[fallthrough]];
    case vx::GestureRecognizerState::changed:
      scrollView->dragBy({translation.x - lastTranslation_.x, translation.y - lastTranslation_.y});
      lastTranslation_ = translation;
      break;
    case vx::GestureRecognizerState::ended: {
      scrollView->dragBy({translation.x - lastTranslation_.x, translation.y - lastTranslation_.y});
      // The recognizer measures points per second, the scroll view per ms.
      const vx::Point velocity = pan.velocityInView(nullptr);
      scrollView->endDrag({velocity.x / 1000, velocity.y / 1000});
      break;
    }
    case vx::GestureRecognizerState::cancelled:
      scrollView->endDrag({});
      break;
    default:
      break;
  }
}
