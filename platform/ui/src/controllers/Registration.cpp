#include "vx/runtime/Class.h"
#include "vx/ui/Application.h"
#include "vx/ui/NavigationController.h"
#include "vx/ui/PresentationController.h"
#include "vx/ui/TabBarController.h"
#include "vx/ui/TransitionCoordinator.h"
#include "vx/ui/ViewController.h"

namespace vx {

Status registerControllerClasses() {
  auto& registry = ClassRegistry::shared();
  Status status = okStatus();
  auto add = [&status](Status result) {
    if (status.ok() && !result.ok()) status = std::move(result);
  };
  add(registry.registerClass<ViewController>());
  add(registry.registerClass<NavigationController>());
  add(registry.registerClass<TabBarController>());
  add(registry.registerClass<NavigationBar>());
  add(registry.registerClass<Toolbar>());
  add(registry.registerClass<BarButtonView>());
  add(registry.registerClass<BarTitleView>());
  add(registry.registerClass<TabBar>());
  add(registry.registerClass<TabBarButton>());
  add(registry.registerClass<BarItem>());
  add(registry.registerClass<BarButtonItem>());
  add(registry.registerClass<NavigationItem>());
  add(registry.registerClass<TabBarItem>());
  add(registry.registerClass<Application>());
  add(registry.registerClass<TransitionContext>());
  add(registry.registerClass<TransitionCoordinator>());
  add(registry.registerClass<PercentDrivenInteractiveTransition>());
  add(registry.registerClass<PresentationController>());
  return status;
}

}  // namespace vx
