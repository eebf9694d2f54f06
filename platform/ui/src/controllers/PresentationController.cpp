#include "vx/ui/PresentationController.h"

#include "vx/ui/View.h"
#include "vx/ui/ViewController.h"
#include "vx/ui/Window.h"

namespace vx {

namespace {
// Gap between the top safe area and a sheet's top edge.
constexpr double kSheetTopGap = 10;
}  // namespace

PresentationController::PresentationController(const std::shared_ptr<ViewController>& presented,
                                               const std::shared_ptr<ViewController>& presenting)
    : presented_(presented), presenting_(presenting) {
  if (presented) style_ = presented->modalPresentationStyle();
}

void PresentationController::attach(const std::shared_ptr<ViewController>& presented,
                                    const std::shared_ptr<ViewController>& presenting, ModalPresentationStyle style) {
  presented_ = presented;
  presenting_ = presenting;
  style_ = style;
}

std::shared_ptr<View> PresentationController::presentedView() const {
  auto presented = presented_.lock();
  return presented ? presented->viewIfLoaded() : nullptr;
}

Rect PresentationController::frameOfPresentedViewInContainerView() const {
  if (!container_) return {};
  Rect bounds = container_->bounds();
  if (style_ == ModalPresentationStyle::pageSheet || style_ == ModalPresentationStyle::formSheet) {
    double top = kSheetTopGap;
    if (Window* window = container_->window()) top += window->windowSafeAreaInsets().top;
    return {bounds.origin.x, bounds.origin.y + top, bounds.size.width, bounds.size.height - top};
  }
  return bounds;
}

bool PresentationController::shouldRemovePresentersView() const {
  return style_ == ModalPresentationStyle::fullScreen || style_ == ModalPresentationStyle::currentContext;
}

}  // namespace vx
