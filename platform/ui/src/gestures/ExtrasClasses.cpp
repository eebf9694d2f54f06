#include "GestureArena.h"
#include "vx/ui/AlertController.h"
#include "vx/runtime/Class.h"
#include "vx/ui/DisplayLink.h"
#include "vx/ui/GestureRecognizer.h"
#include "vx/ui/Haptics.h"
#include "vx/ui/NavigationController.h"
#include "vx/ui/LongPressGestureRecognizer.h"
#include "vx/ui/PanGestureRecognizer.h"
#include "vx/ui/ScreenEdgePanGestureRecognizer.h"
#include "vx/ui/SwipeGestureRecognizer.h"
#include "vx/ui/TapGestureRecognizer.h"
#include "vx/ui/WebView.h"

namespace vx {

namespace {

// A pan from the left edge of a navigation controller's view drives its
// interactive pop, as a person's swipe back does.
std::shared_ptr<GestureRecognizer> makeSwipeBackGesture(NavigationController& navigation) {
  std::weak_ptr<Object> weak = navigation.weak_from_this();
  auto gesture = std::make_shared<ScreenEdgePanGestureRecognizer>([weak](GestureRecognizer& recognizer) {
    auto navigation = std::static_pointer_cast<NavigationController>(weak.lock());
    if (!navigation) return;
    auto& pan = static_cast<PanGestureRecognizer&>(recognizer);
    const View* view = navigation->view().get();
    const double translation = pan.translationInView(view).x;
    const double velocity = pan.velocityInView(view).x;
    switch (recognizer.state()) {
      case GestureRecognizerState::began:
        navigation->handleInteractivePop(InteractivePopPhase::began, translation, velocity);
        break;
      case GestureRecognizerState::changed:
        navigation->handleInteractivePop(InteractivePopPhase::changed, translation, velocity);
        break;
      case GestureRecognizerState::ended:
        navigation->handleInteractivePop(InteractivePopPhase::ended, translation, velocity);
        break;
      case GestureRecognizerState::cancelled:
      case GestureRecognizerState::failed:
        navigation->handleInteractivePop(InteractivePopPhase::cancelled, translation, velocity);
        break;
      case GestureRecognizerState::possible:
        break;
    }
  });
  gesture->setEdges(kRectEdgeLeft);
  return gesture;
}

}  // namespace

Status registerExtrasUIClasses() {
  detail::installGestureHooks();
  NavigationController::setInteractivePopGestureFactory(&makeSwipeBackGesture);
  auto& registry = ClassRegistry::shared();
  Status status = okStatus();
  auto add = [&status](Status result) {
    if (status.ok() && !result.ok()) status = std::move(result);
  };
  add(registry.registerClass<GestureRecognizer>());
  add(registry.registerClass<TapGestureRecognizer>());
  add(registry.registerClass<LongPressGestureRecognizer>());
  add(registry.registerClass<PanGestureRecognizer>());
  add(registry.registerClass<ScreenEdgePanGestureRecognizer>());
  add(registry.registerClass<SwipeGestureRecognizer>());
  add(registry.registerClass<DisplayLink>());
  add(registry.registerClass<FeedbackGenerator>());
  add(registry.registerClass<ImpactFeedbackGenerator>());
  add(registry.registerClass<SelectionFeedbackGenerator>());
  add(registry.registerClass<NotificationFeedbackGenerator>());
  add(registry.registerClass<WebView>());
  add(registry.registerClass<UserContentController>());
  add(registry.registerClass<AlertAction>());
  add(registry.registerClass<AlertController>());
  add(registry.registerClass<AlertContentView>());
  return status;
}

}  // namespace vx
