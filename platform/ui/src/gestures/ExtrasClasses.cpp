#include "GestureArena.h"
#include "vx/ui/AlertController.h"
#include "vx/runtime/Class.h"
#include "vx/ui/DisplayLink.h"
#include "vx/ui/GestureRecognizer.h"
#include "vx/ui/Haptics.h"
#include "vx/ui/LongPressGestureRecognizer.h"
#include "vx/ui/PanGestureRecognizer.h"
#include "vx/ui/ScreenEdgePanGestureRecognizer.h"
#include "vx/ui/SwipeGestureRecognizer.h"
#include "vx/ui/TapGestureRecognizer.h"
#include "vx/ui/WebView.h"

namespace vx {

Status registerExtrasUIClasses() {
  detail::installGestureHooks();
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
