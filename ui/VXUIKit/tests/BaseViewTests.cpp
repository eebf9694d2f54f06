#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "UIKitFixture.h"
#include "VXUIKit/VXViewCategories.h"
#include "VXUIKit/VXViewControllerHelpers.h"
#include "VXUIKit/VXViewGeometry.h"
#include "vx/runtime/Class.h"
#include "vx/runtime/Message.h"
#include "vx/ui/Button.h"
#include "vx/ui/Label.h"
#include "vx/ui/Layer.h"
#include "vx/ui/NavigationController.h"
#include "vx/ui/TabBarController.h"
#include "vx/ui/TestDriver.h"
#include "vx/ui/ViewController.h"

namespace base_view_test {

// An empty view that records every hook it hears; its animations finish
// only when the test calls the completion it kept.
class RecordingEmptyView : public vx::View, public VXEmptyViewProtocol {
 public:
  explicit RecordingEmptyView(bool animates) : animates_(animates) {}
  bool isShowing() const override { return showing_; }
  void setIsShowing(bool showing) override { showing_ = showing; }
  void vx_emptyViewDidAddToSuperView() override { calls.push_back("didAdd"); }
  void vx_emptyViewShouldLayout() override { calls.push_back("shouldLayout"); }
  void vx_emptyViewWillShow() override { calls.push_back("willShow"); }
  bool vx_emptyViewShowAnimation(std::function<void()> completion) override {
    if (!animates_) return false;
    calls.push_back("showAnimation");
    pending = std::move(completion);
    return true;
  }
  void vx_emptyViewDidShow() override { calls.push_back("didShow"); }
  void vx_emptyViewWillHide() override { calls.push_back("willHide"); }
  bool vx_emptyViewHideAnimation(std::function<void()> completion) override {
    if (!animates_) return false;
    calls.push_back("hideAnimation");
    pending = std::move(completion);
    return true;
  }
  void vx_emptyViewDidHide() override { calls.push_back("didHide"); }

  std::vector<std::string> calls;
  std::function<void()> pending;

 private:
  bool animates_;
  bool showing_ = false;
};

using Calls = std::vector<std::string>;

TEST(EmptyViewHosting, ShowInsertsOnceBehindOthersAndSendsHooksInOrder) {
  auto host = std::make_shared<vx::View>(vx::Rect{0, 0, 100, 100});
  auto front = std::make_shared<vx::View>();
  host->addSubview(front);
  vx_showEmptyView(*host, false);  // without an empty view: nothing
  EXPECT_EQ(host->subviews().size(), 1u);

  auto empty = std::make_shared<RecordingEmptyView>(false);
  setVx_emptyView(*host, empty);
  vx_showEmptyView(*host, false);
  ASSERT_EQ(host->subviews().size(), 2u);
  EXPECT_EQ(host->subviews().front(), empty) << "behind every other subview";
  EXPECT_EQ(empty->calls, (Calls{"didAdd", "shouldLayout", "willShow", "didShow"}));
  EXPECT_TRUE(empty->isShowing());
  EXPECT_EQ(empty->alpha(), 1);

  empty->calls.clear();
  vx_showEmptyView(*host, false);
  EXPECT_EQ(host->subviews().size(), 2u) << "not inserted twice";
  EXPECT_EQ(empty->calls, (Calls{"shouldLayout", "willShow", "didShow"}));

  empty->calls.clear();
  vx_hideEmptyView(*host, false);
  EXPECT_EQ(empty->calls, (Calls{"willHide", "didHide"}));
  EXPECT_FALSE(empty->isShowing());
  EXPECT_EQ(empty->alpha(), 0);
  EXPECT_EQ(empty->superview(), host.get()) << "hiding keeps it in place";

  vx_showEmptyView(*host, false);
  EXPECT_EQ(empty->alpha(), 1);
  EXPECT_EQ(host->subviews().size(), 2u);
}

TEST(EmptyViewHosting, AnimatedShowAndHideFinishWhenTheAnimationEnds) {
  auto host = std::make_shared<vx::View>(vx::Rect{0, 0, 100, 100});
  auto empty = std::make_shared<RecordingEmptyView>(true);
  setVx_emptyView(*host, empty);

  vx_showEmptyView(*host, true);
  EXPECT_EQ(empty->calls, (Calls{"didAdd", "shouldLayout", "willShow", "showAnimation"}));
  EXPECT_FALSE(empty->isShowing()) << "not showing until the animation ends";
  EXPECT_EQ(empty->alpha(), 0) << "the animation is in charge of the alpha";
  ASSERT_TRUE(empty->pending);
  std::exchange(empty->pending, nullptr)();
  EXPECT_TRUE(empty->isShowing());
  EXPECT_EQ(empty->calls.back(), "didShow");

  empty->calls.clear();
  vx_hideEmptyView(*host, true);
  EXPECT_EQ(empty->calls, (Calls{"willHide", "hideAnimation"}));
  EXPECT_TRUE(empty->isShowing());
  auto completion = std::exchange(empty->pending, nullptr);
  // The completion holds the empty view weakly: once it is gone, finishing
  // does nothing rather than touching a dead view.
  std::weak_ptr<RecordingEmptyView> weak = empty;
  setVx_emptyView(*host, nullptr);
  empty->removeFromSuperview();
  empty.reset();
  EXPECT_TRUE(weak.expired());
  completion();
}

TEST(EmptyViewHosting, PlainViewsShowWithoutHooks) {
  auto host = std::make_shared<vx::View>();
  auto plain = std::make_shared<vx::View>();
  setVx_emptyView(*host, plain);
  vx_showEmptyView(*host, true);
  EXPECT_EQ(plain->superview(), host.get());
  EXPECT_EQ(plain->alpha(), 1);
  vx_hideEmptyView(*host, true);
  EXPECT_EQ(plain->alpha(), 0);
}

TEST(ViewFactories, ButtonsSetOnlyWhatIsGiven) {
  auto plain = vx_buttonWithFont(std::nullopt, std::nullopt);
  auto reference = vx::Button::withType(vx::ButtonType::custom);
  EXPECT_EQ(plain->buttonType(), vx::ButtonType::custom);
  EXPECT_EQ(plain->frame(), vx::Rect{});
  EXPECT_EQ(plain->titleLabel()->font().pointSize(), reference->titleLabel()->font().pointSize());
  EXPECT_EQ(plain->titleColor(vx::ControlState::normal), reference->titleColor(vx::ControlState::normal));

  auto full = vx_buttonWithFont(vx::Font::systemFont(21), vx::Color::red(), vx::Color::blue(), {1, 2, 30, 40});
  EXPECT_EQ(full->titleLabel()->font().pointSize(), 21);
  EXPECT_EQ(full->titleColor(vx::ControlState::normal), vx::Color::red());
  EXPECT_EQ(full->backgroundColor(), vx::Color::blue());
  EXPECT_EQ(full->frame(), (vx::Rect{1, 2, 30, 40}));
}

TEST(ViewFactories, LabelsSizeThemselvesOrKeepTheirFrame) {
  const auto font = vx::Font::systemFont(14);
  auto fitted = vx_labelWithText("Living room", font, vx::Color::red());
  EXPECT_EQ(fitted->text(), "Living room");
  EXPECT_EQ(fitted->textColor(), vx::Color::red());
  EXPECT_EQ(fitted->frame().origin, (vx::Point{0, 0}));
  EXPECT_EQ(fitted->frame().size, fitted->sizeThatFits({0, 0}));
  EXPECT_GT(fitted->frame().size.width, 0);

  auto fixed = vx_labelWithText("Living room and kitchen", font, std::nullopt, vx::Rect{5, 6, 10, 10});
  EXPECT_EQ(fixed->frame(), (vx::Rect{5, 6, 10, 10})) << "kept even when the text does not fit";

  const std::string longText = "the quick brown fox jumps over the lazy dog again and again and again";
  auto wrapped = vx_labelWithText(longText, font, std::nullopt, 120.0);
  EXPECT_EQ(wrapped->numberOfLines(), 0);
  EXPECT_EQ(wrapped->frame().origin, (vx::Point{0, 0}));
  EXPECT_LE(wrapped->frame().size.width, 120);
  EXPECT_GT(wrapped->frame().size.height, fitted->frame().size.height * 2) << "several lines";
}

TEST(ViewFactories, FacesDefaultToSixteenPoints) {
  for (double size : {0.0, -3.0}) {
    auto font = vx_pingFangSCMedium(size);
    if (!font) GTEST_SKIP() << "the face is not installed here";
    EXPECT_EQ(font->pointSize(), 16);
  }
}

TEST(ViewGeometryMore, OriginAndSizeAccessorsKeepTheRest) {
  vx::View view(vx::Rect{10, 20, 30, 40});
  EXPECT_EQ(vx_origin(view), (vx::Point{10, 20}));
  EXPECT_EQ(vx_size(view), (vx::Size{30, 40}));
  setVx_origin(view, {1, 2});
  EXPECT_EQ(view.frame(), (vx::Rect{1, 2, 30, 40}));
  setVx_right(view, 100);
  EXPECT_EQ(vx_left(view), 70);
}

TEST(RoundedCornerMask, TakesTheGeometryOfTheMoment) {
  vx::View view(vx::Rect{0, 0, 100, 50});
  addRoundedCorners(view, vx::RectCorner::TopLeft | vx::RectCorner::TopRight, {10, 10});
  auto* mask = dynamic_cast<vx::ShapeLayer*>(view.layer().mask().get());
  ASSERT_NE(mask, nullptr);
  ASSERT_TRUE(mask->path());
  EXPECT_EQ(mask->path()->bounds(), (vx::Rect{0, 0, 100, 50}));
  // Rounded at the top only: a top corner point is outside, a bottom one in.
  EXPECT_FALSE(mask->pathContains({0.5, 0.5}));
  EXPECT_TRUE(mask->pathContains({0.5, 49.5}));
  view.setFrame({0, 0, 200, 50});
  EXPECT_EQ(mask->path()->bounds().size.width, 100) << "a later resize keeps the old mask";

  addRoundedCorners(view, vx::RectCorner::AllCorners, {5, 5}, {10, 10, 20, 20});
  auto* second = dynamic_cast<vx::ShapeLayer*>(view.layer().mask().get());
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->path()->bounds(), (vx::Rect{10, 10, 20, 20}));
}

class TouchAreaTest : public uikit_test::UIKitTest {};

TEST_F(TouchAreaTest, ExtensionReachesFromTheViewsOwnOrigin) {
  auto window = makeWindow();
  auto button = std::make_shared<vx::Button>(vx::Rect{100, 100, 20, 20});
  int taps = 0;
  button->addAction([&](vx::Control&) { ++taps; }, vx::ControlEvent::touchUpInside);
  window->addSubview(button);
  vx::TestDriver driver(window);
  drain();
  struct Case {
    vx::EdgeInsets insets;
    vx::Point local;
    bool inside;
  };
  constexpr double kNotGiven = std::numeric_limits<double>::min();
  const Case cases[] = {
      {{10, 10, 10, 10}, {-5, 25}, true},   // inside the widened area
      {{10, 10, 10, 10}, {-11, 0}, false},  // beyond it on the left
      {{0, 0, 0, 30}, {45, 10}, true},      // one side only
      {{0, 0, 0, 30}, {10, -1}, false},
      {{}, {-1, 5}, false},                 // none: the platform's own test
      {{}, {5, 5}, true},
      {{kNotGiven, kNotGiven, kNotGiven, kNotGiven}, {-0.0001, 5}, false},
  };
  for (const auto& c : cases) {
    setVx_hitExtend(*button, c.insets);
    EXPECT_EQ(button->pointInside(c.local, nullptr), c.inside) << c.local.x << "," << c.local.y;
    const int before = taps;
    ASSERT_TRUE(driver.tapAt({100 + c.local.x, 100 + c.local.y}).ok());
    drain();
    EXPECT_EQ(taps - before, c.inside ? 1 : 0) << "tap at " << c.local.x << "," << c.local.y;
  }
}

// ---- Main window and top controller

class TestAppDelegate : public vx::ApplicationDelegate {
 public:
  std::shared_ptr<vx::Window> window() const override { return window_; }
  std::shared_ptr<vx::Window> window_;
};

class WindowLookupTest : public uikit_test::UIKitTest {};

TEST_F(WindowLookupTest, DelegateWindowThenTheOnlyWindowThenTheNormalLevel) {
  EXPECT_EQ(vxMainWindow(), nullptr);
  EXPECT_EQ(vxTopViewController(), nullptr);

  auto alertLevel = std::make_shared<vx::Window>();
  alertLevel->setWindowLevel(vx::WindowLevel::alert);
  alertLevel->makeKeyAndVisible();
  EXPECT_EQ(vxMainWindow(), alertLevel) << "the only window";

  auto normal = std::make_shared<vx::Window>();
  normal->setHidden(false);
  EXPECT_EQ(vxMainWindow(), normal) << "the normal-level one of two";

  auto delegate = std::make_shared<TestAppDelegate>();
  vx::Application::shared()->setDelegate(delegate);
  delegate->window_ = alertLevel;
  EXPECT_EQ(vxMainWindow(), alertLevel);
  vx::Application::shared()->setDelegate(nullptr);
}

TEST_F(WindowLookupTest, TopControllerFollowsTabsStacksAndPresentations) {
  auto window = makeWindow();
  auto root = std::make_shared<vx::ViewController>();
  window->setRootViewController(root);
  drain();
  EXPECT_EQ(vxTopViewController(), root) << "presenting nothing, the root is on top";

  auto home = std::make_shared<vx::ViewController>();
  auto detail = std::make_shared<vx::ViewController>();
  auto nav = std::make_shared<vx::NavigationController>(home);
  auto other = std::make_shared<vx::ViewController>();
  auto tabs = std::make_shared<vx::TabBarController>();
  tabs->setViewControllers({other, nav});
  tabs->setSelectedIndex(1);
  window->setRootViewController(tabs);
  nav->pushViewController(detail, false);
  drain();
  EXPECT_EQ(vxTopViewController(), detail);

  auto sheet = std::make_shared<vx::ViewController>();
  detail->present(sheet, false);
  drain();
  EXPECT_EQ(vxTopViewController(), sheet);
}

// ---- Method exchange

class SwizzleBase : public vx::Object {
  VX_DECLARE_CLASS(SwizzleBase, vx::Object)
 public:
  static void defineClass(vx::ClassBuilder<SwizzleBase>& c) {
    c.method("title", [](SwizzleBase&, const vx::Array&) { return vx::Value("title"); });
  }
};

class SwizzleChild : public SwizzleBase {
  VX_DECLARE_CLASS(SwizzleChild, SwizzleBase)
 public:
  static void defineClass(vx::ClassBuilder<SwizzleChild>&) {}
};

class SwizzleGrandChild : public SwizzleChild {
  VX_DECLARE_CLASS(SwizzleGrandChild, SwizzleChild)
 public:
  static void defineClass(vx::ClassBuilder<SwizzleGrandChild>&) {}
};

class SwizzleSibling : public SwizzleBase {
  VX_DECLARE_CLASS(SwizzleSibling, SwizzleBase)
 public:
  static void defineClass(vx::ClassBuilder<SwizzleSibling>&) {}
};

// Holds the replacement, written for any object (as a replacement taken
// from another class must be); it reaches the former implementation by
// sending its own name.
class SwizzleSource : public vx::Object {
  VX_DECLARE_CLASS(SwizzleSource, vx::Object)
 public:
  static void defineClass(vx::ClassBuilder<SwizzleSource>&) {}
};

TEST(MethodExchange, AnInheritedMethodChangesForTheClassAndItsSubclassesOnly) {
  SwizzleSource::staticClass().setMethod(vx::sel("vx_title"), [](vx::Object& self, const vx::Array&) {
    return vx::Value("[" + vx::send(self, vx::sel("vx_title")).asString() + "]");
  });
  vx_uikit_swizzleSEL(SwizzleChild::staticClass(), vx::sel("title"), vx::sel("vx_title"),
                      &SwizzleSource::staticClass());
  SwizzleBase base;
  SwizzleChild child;
  SwizzleGrandChild grandChild;
  SwizzleSibling sibling;
  EXPECT_EQ(vx::send(child, vx::sel("title")), vx::Value("[title]"));
  EXPECT_EQ(vx::send(grandChild, vx::sel("title")), vx::Value("[title]"));
  EXPECT_EQ(vx::send(base, vx::sel("title")), vx::Value("title"));
  EXPECT_EQ(vx::send(sibling, vx::sel("title")), vx::Value("title"));
}

TEST(MethodExchange, AMissingReplacementLeavesTheClassAlone) {
  vx_uikit_swizzleSEL(SwizzleSibling::staticClass(), vx::sel("title"), vx::sel("vx_nowhere"));
  SwizzleSibling sibling;
  EXPECT_EQ(vx::send(sibling, vx::sel("title")), vx::Value("title"));
  EXPECT_FALSE(SwizzleSibling::staticClass().hasOwnMethod(vx::sel("title")));
  vx_uikit_swizzleSEL(SwizzleSibling::staticClass(), vx::sel("vx_nowhere"), vx::sel("title"));
  EXPECT_EQ(vx::send(sibling, vx::sel("title")), vx::Value("title"));
}

}  // namespace base_view_test
