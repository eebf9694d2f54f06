// Per-screen bar rendering on a deep stack: every effective value walks
// down the stack to the screen that stores it, and a bar refresh reads some
// twenty of them. Measures one effective read from the top of 20 screens,
// and a whole bar refresh of the application's navigation controller.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "VXNavigationController/VXAppNavigationController.h"
#include "VXNavigationController/VXNaviBarItem.h"
#include "VXNavigationController/VXNaviRefreshing.h"
#include "VXNavigationController/VXNaviRender.h"
#include "vx/sys/Clock.h"
#include "vx/sys/RunLoop.h"
#include "vx/ui/UIClasses.h"
#include "vx/ui/Window.h"

namespace {

constexpr int kDepth = 20;

struct Stack {
  std::shared_ptr<vx::Window> window;
  std::shared_ptr<VXAppNavigationController> nav;
  std::vector<std::shared_ptr<vx::ViewController>> screens;
};

// A shown stack whose root stores the inherited values and whose top
// screen stores only its items.
Stack makeStack() {
  vx::Clock::setShared(std::make_shared<vx::ManualClock>());
  (void)vx::registerUIClasses();
  Stack stack;
  for (int i = 0; i < kDepth; ++i) {
    auto screen = std::make_shared<vx::ViewController>();
    setVx_enableVXNaviRender(*screen, true);
    stack.screens.push_back(screen);
  }
  auto& root = *stack.screens.front();
  setVx_naviBarBackgroundColor(root, vx::Color::blue());
  setVx_naviBarSeparatorAlpha(root, 0);
  setVx_naviBarItemsNormalTintColor(root, vx::Color::white());
  auto& top = *stack.screens.back();
  setVx_topBarCenterItem(top, VXNaviBarItem::itemWithTitle("Living room"));
  setVx_topBarRightItem(top, VXNaviBarItem::itemWithTitle("Edit"));
  stack.nav = VXAppNavigationController::initWithRootViewController(stack.screens.front());
  stack.window = std::make_shared<vx::Window>();
  stack.window->setRootViewController(stack.nav);
  stack.window->makeKeyAndVisible();
  for (int i = 1; i < kDepth; ++i) stack.nav->pushViewController(stack.screens[i], false);
  vx::RunLoop::main().runUntilIdle();
  return stack;
}

void tearDown(Stack& stack) {
  stack.window.reset();
  stack.nav.reset();
  stack.screens.clear();
  vx::Window::resetForTesting();
  vx::RunLoop::main().runUntilIdle();
  vx::Clock::setShared(nullptr);
}

void BM_EffectiveValueFromTheTop(benchmark::State& state) {
  auto stack = makeStack();
  auto& top = *stack.screens.back();
  for (auto _ : state) benchmark::DoNotOptimize(vx_naviPresentBackgroundColor(top));
  tearDown(stack);
}
BENCHMARK(BM_EffectiveValueFromTheTop);

void BM_WholeBarRefresh(benchmark::State& state) {
  auto stack = makeStack();
  for (auto _ : state) vx_naviRefreshAll(*stack.nav);
  tearDown(stack);
}
BENCHMARK(BM_WholeBarRefresh);

}  // namespace
