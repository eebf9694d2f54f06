#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ControllerTestSupport.h"
#include "vx/ui/NavigationItem.h"
#include "vx/ui/TabBarItem.h"
#include "vx/ui/Window.h"

namespace vx::testing {
namespace {

using ViewControllerTest = ControllerTest;

class CustomViewController : public ViewController {
 public:
  int loads = 0;
  int didLoads = 0;
  void loadView() override {
    ++loads;
    auto view = std::make_shared<View>(Rect{0, 0, 10, 10});
    view->setTag(42);
    setView(view);
  }
  void viewDidLoad() override {
    ++didLoads;
    // Asking for the view inside viewDidLoad must not load it again.
    EXPECT_EQ(view()->tag(), 42);
  }
};

TEST_F(ViewControllerTest, ViewLoadsOnceOnFirstUse) {
  auto vc = std::make_shared<CustomViewController>();
  EXPECT_FALSE(vc->isViewLoaded());
  EXPECT_EQ(vc->viewIfLoaded(), nullptr);
  EXPECT_EQ(vc->view()->tag(), 42);
  vc->view();
  vc->loadViewIfNeeded();
  EXPECT_EQ(vc->loads, 1);
  EXPECT_EQ(vc->didLoads, 1);
  EXPECT_TRUE(vc->isViewLoaded());
  // The view answers to its controller.
  EXPECT_EQ(vc->view()->owningController().get(), vc.get());
  EXPECT_EQ(vc->view()->nextResponder(), vc.get());
}

TEST_F(ViewControllerTest, DefaultViewFillsTheScreen) {
  auto vc = make("A");
  EXPECT_EQ(vc->view()->frame(), Screen::main()->bounds());
  EXPECT_EQ(takeLog(), (Log{"A.load"}));
}

TEST_F(ViewControllerTest, TitleFeedsNavigationAndTabItems) {
  auto vc = std::make_shared<ViewController>();
  vc->setTitle("Devices");
  EXPECT_EQ(vc->navigationItem().title(), "Devices");
  EXPECT_EQ(vc->tabBarItem().title(), "Devices");
  vc->navigationItem().setTitle("Other");
  EXPECT_EQ(vc->title(), "Devices");
}

TEST_F(ViewControllerTest, TitleObserverHearsChangesOnlyAfterTheItemsFollowed) {
  std::vector<std::string> heard;
  auto previous = ViewController::setTitleObserver([&heard](ViewController& vc) {
    heard.push_back(vc.title() + "/" + vc.navigationItem().title());
  });
  EXPECT_FALSE(previous) << "none installed by default";
  auto vc = std::make_shared<ViewController>();
  vc->setTitle("");  // same as the starting title
  vc->setTitle("Devices");
  vc->setTitle("Devices");
  vc->setTitle("Scenes");
  vc->setTitle("");
  EXPECT_EQ(heard, (std::vector<std::string>{"Devices/Devices", "Scenes/Scenes", "/"}));

  // A newcomer gets the previous one back and can pass changes on.
  std::vector<std::string> second;
  auto first = ViewController::setTitleObserver(nullptr);
  ASSERT_TRUE(first);
  ViewController::setTitleObserver([&second, first](ViewController& vc) {
    second.push_back(vc.title());
    first(vc);
  });
  vc->setTitle("Rooms");
  EXPECT_EQ(second, std::vector<std::string>{"Rooms"});
  EXPECT_EQ(heard.back(), "Rooms/Rooms");

  ViewController::setTitleObserver(nullptr);
  vc->setTitle("Quiet");
  EXPECT_EQ(second.size(), 1u);
}

TEST_F(ViewControllerTest, RootControllerFillsShownWindowAndAppears) {
  auto window = makeWindow();
  auto a = make("A");
  window->setRootViewController(a);
  EXPECT_EQ(a->view()->superview(), window.get());
  EXPECT_EQ(a->view()->frame(), window->bounds());
  EXPECT_EQ(takeLog(), (Log{"A.load", "A.willAppear", "A.didAppear"}));
  EXPECT_EQ(a->appearanceState(), AppearanceState::appeared);
}

TEST_F(ViewControllerTest, RootSetBeforeShowingAppearsOnceShown) {
  auto window = std::make_shared<Window>();
  auto a = make("A");
  window->setRootViewController(a);
  drain();
  EXPECT_EQ(takeLog(), (Log{"A.load"}));
  window->makeKeyAndVisible();
  advance(0.1);
  EXPECT_EQ(takeLog(), (Log{"A.willAppear", "A.didAppear"}));
  drain();
  EXPECT_TRUE(takeLog().empty());
}

TEST_F(ViewControllerTest, RootSetJustBeforeShowingAppearsThatTurn) {
  auto window = std::make_shared<Window>();
  auto a = make("A");
  window->setRootViewController(a);
  window->makeKeyAndVisible();
  drain();
  EXPECT_EQ(takeLog(), (Log{"A.load", "A.willAppear", "A.didAppear"}));
}

TEST_F(ViewControllerTest, RootSwapRunsBothSides) {
  auto a = make("A");
  auto window = show(a);
  auto b = make("B");
  window->setRootViewController(b);
  EXPECT_EQ(takeLog(), (Log{"A.willDisappear", "A.didDisappear", "B.load", "B.willAppear", "B.didAppear"}));
  EXPECT_EQ(a->viewIfLoaded()->superview(), nullptr);
  EXPECT_EQ(b->view()->superview(), window.get());
}

TEST_F(ViewControllerTest, ChildContainmentFollowsParentOnScreen) {
  auto parent = make("P");
  auto window = show(parent);
  auto child = make("C");
  parent->addChild(child);
  parent->view()->addSubview(child->view());
  child->didMoveToParent(parent.get());
  EXPECT_EQ(takeLog(), (Log{"C.willMove", "C.load", "C.willAppear", "C.didAppear", "C.didMove"}));
  EXPECT_EQ(child->parent(), parent.get());
  ASSERT_EQ(parent->children().size(), 1u);

  child->willMoveToParent(nullptr);
  child->view()->removeFromSuperview();
  child->removeFromParent();
  EXPECT_EQ(takeLog(), (Log{"C.willMove(nil)", "C.willDisappear", "C.didDisappear", "C.didMove(nil)"}));
  EXPECT_EQ(child->parent(), nullptr);
  EXPECT_TRUE(parent->children().empty());
}

TEST_F(ViewControllerTest, AppearanceIsForwardedToChildrenInTheView) {
  auto parent = make("P");
  auto inView = make("C");
  auto offView = make("D");
  parent->addChild(inView);
  parent->view()->addSubview(inView->view());
  parent->addChild(offView);  // view never added: gets no appearance
  takeLog();
  auto window = makeWindow();
  window->setRootViewController(parent);
  EXPECT_EQ(takeLog(), (Log{"P.willAppear", "C.willAppear", "P.didAppear", "C.didAppear"}));
  window->setRootViewController(nullptr);
  EXPECT_EQ(takeLog(), (Log{"P.willDisappear", "C.willDisappear", "P.didDisappear", "C.didDisappear"}));
}

TEST_F(ViewControllerTest, AppearanceCallsAreNotRepeated) {
  auto a = make("A");
  a->beginAppearanceTransition(true, false);
  a->beginAppearanceTransition(true, false);
  a->endAppearanceTransition();
  a->endAppearanceTransition();
  a->beginAppearanceTransition(true, false);
  EXPECT_EQ(takeLog(), (Log{"A.load", "A.willAppear", "A.didAppear"}));
  // A reversed transition (a cancelled one) gives the opposite pair.
  a->beginAppearanceTransition(false, true);
  a->beginAppearanceTransition(true, true);
  a->endAppearanceTransition();
  EXPECT_EQ(takeLog(), (Log{"A.willDisappear", "A.willAppear", "A.didAppear"}));
}

TEST_F(ViewControllerTest, LayoutHooksRunAroundTheViewsLayout) {
  auto a = make("A");
  auto window = show(a);
  int will = a->willLayouts;
  a->view()->setNeedsLayout();
  a->view()->layoutIfNeeded();
  EXPECT_EQ(a->willLayouts, will + 1);
  EXPECT_EQ(a->didLayouts, a->willLayouts);
}

TEST_F(ViewControllerTest, AdditionalSafeAreaInsetsReachTheView) {
  auto a = make("A");
  auto window = show(a);
  EXPECT_EQ(a->view()->safeAreaInsets().top, 44);
  a->setAdditionalSafeAreaInsets({10, 0, 5, 0});
  EXPECT_EQ(a->view()->safeAreaInsets().top, 54);
  EXPECT_EQ(a->view()->safeAreaInsets().bottom, 39);
  // Kept for a view loaded later.
  auto b = std::make_shared<ViewController>();
  b->setAdditionalSafeAreaInsets({3, 0, 0, 0});
  EXPECT_EQ(b->view()->additionalSafeAreaInsets().top, 3);
}

TEST_F(ViewControllerTest, AddChildRefusesCycles) {
  auto a = make("A");
  auto b = make("B");
  a->addChild(b);
  b->addChild(a);
  a->addChild(a);
  EXPECT_EQ(a->parent(), nullptr);
  EXPECT_EQ(b->parent(), a.get());
}

TEST_F(ViewControllerTest, ControllersAreFoundByName) {
  ASSERT_TRUE(registerControllerClasses().ok());
  // Registering again is harmless.
  ASSERT_TRUE(registerControllerClasses().ok());
  for (const char* name : {"ViewController", "NavigationController", "TabBarController", "NavigationBar",
                           "BarButtonItem", "TabBarItem", "Application"}) {
    EXPECT_NE(ClassRegistry::shared().classNamed(name), nullptr) << name;
  }
}

}  // namespace
}  // namespace vx::testing
