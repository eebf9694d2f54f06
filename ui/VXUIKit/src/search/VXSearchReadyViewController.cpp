#include "VXUIKit/VXSearchReadyViewController.h"

#include "VXUIKit/VXSearchBar.h"
#include "VXUIKit/VXSearchViewController.h"
#include "vx/ui/SwipeGestureRecognizer.h"
#include "vx/ui/TapGestureRecognizer.h"

void VXSearchReadyViewController::viewDidLoad() {
  vx::ViewController::viewDidLoad();
  view()->setBackgroundColor(VXSearchBarAppearance::themeColors().appBackground);
  view()->setAlpha(0);
  view()->setAccessibilityIdentifier("vx_search_ready");
  std::weak_ptr<VXSearchReadyViewController> weak =
      std::static_pointer_cast<VXSearchReadyViewController>(shared_from_this());
  auto cancel = [weak](vx::GestureRecognizer&) {
    if (auto self = weak.lock()) self->cancelSearch();
  };
  view()->addGestureRecognizer(std::make_shared<vx::TapGestureRecognizer>(cancel));
  auto swipe = std::make_shared<vx::SwipeGestureRecognizer>(cancel);
  swipe->setDirection(vx::kSwipeDirectionDown);
  view()->addGestureRecognizer(swipe);
}

void VXSearchReadyViewController::viewControllerWillAppearWithAnimation(bool) { view()->setAlpha(kDimmedAlpha); }

void VXSearchReadyViewController::viewControllerWillDisappearWithAnimation(bool) { view()->setAlpha(0); }

void VXSearchReadyViewController::cancelSearch() {
  auto screen = searchController_.lock();
  if (screen && screen->searchBar()) screen->searchBarCancelButtonClicked(*screen->searchBar());
}
