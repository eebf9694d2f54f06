#include <gtest/gtest.h>

#include "ToolsTestFixture.h"
#include "vx/ui/NavigationBar.h"
#include "vx/ui/NavigationItem.h"
#include "vx/ui/ScreenDump.h"
#include "vx/ui/WebView.h"

namespace vx::testing {
namespace {

// A view that describes itself the way controls do.
class Described : public View {
 public:
  Described(const Rect& frame, DumpDescription description) : View(frame), d_(std::move(description)) {}
  DumpDescription debugDescriptionForDump() const override { return d_; }
  std::string visibleText() const override { return d_.text; }

 private:
  DumpDescription d_;
};

using ScreenDumpTest = ToolsTest;

TEST_F(ScreenDumpTest, GoldenOfASmallScreen) {
  auto window = makeWindow();
  auto content = box({0, 44, 375, 734}, Color::white(), window);
  content->setAccessibilityIdentifier("content");
  auto title = std::make_shared<Described>(Rect{16, 8.2, 343, 20.3}, DumpDescription{"Label", "Settings", ""});
  title->setAccessibilityIdentifier("title");
  content->addSubview(title);
  content->addSubview(std::make_shared<Described>(Rect{16, 600, 343, 44},
                                                  DumpDescription{"Button", "Save \"now\"\nplease", "disabled"}));
  auto row = box({0, 100, 375, 50}, Color::clear(), content);
  row->addSubview(std::make_shared<Described>(Rect{300, 10, 51, 31}, DumpDescription{"", "", "on"}));

  EXPECT_EQ(dumpScreen(),
            "Window (0, 0, 375, 812) key\n"
            "  View [content] (0, 44, 375, 734)\n"
            "    Label [title] \"Settings\" (16, 52, 343, 20.5)\n"
            "    Button \"Save \\\"now\\\"\\nplease\" (16, 644, 343, 44) disabled\n"
            "    View (0, 144, 375, 50)\n"
            "      View (300, 154, 51, 31) on\n");
}

TEST_F(ScreenDumpTest, LeavesOutWhatCannotBeSeen) {
  auto window = makeWindow();
  box({0, 0, 10, 10}, Color::red(), window)->setHidden(true);
  box({0, 0, 10, 10}, Color::red(), window)->setAlpha(0.005);
  auto hiddenParent = box({0, 0, 10, 10}, Color::red(), window);
  hiddenParent->setHidden(true);
  box({0, 0, 10, 10}, Color::red(), hiddenParent)->setAccessibilityIdentifier("under-hidden");
  box({0, 0, 0, 0}, Color::red(), window)->setAccessibilityIdentifier("empty");
  box({400, 0, 10, 10}, Color::red(), window)->setAccessibilityIdentifier("off-screen");

  // A zero-size holder still shows its visible child; a clipping one does not.
  auto holder = box({10, 10, 0, 0}, Color::clear(), window);
  holder->setAccessibilityIdentifier("holder");
  box({0, 0, 5, 5}, Color::red(), holder)->setAccessibilityIdentifier("held");
  auto clippingHolder = box({10, 10, 0, 0}, Color::clear(), window);
  clippingHolder->setClipsToBounds(true);
  box({0, 0, 5, 5}, Color::red(), clippingHolder)->setAccessibilityIdentifier("clipped-away");

  // A scrolled list: rows out of its clipped bounds are gone, rows partly
  // inside stay with their whole frame.
  auto list = box({0, 100, 375, 100}, Color::clear(), window);
  list->setClipsToBounds(true);
  list->setAccessibilityIdentifier("list");
  for (int i = 0; i < 5; ++i) {
    box({0, i * 40.0, 375, 40}, Color::clear(), list)->setAccessibilityIdentifier("row" + std::to_string(i));
  }
  list->setBounds({0, 50, 375, 100});

  EXPECT_EQ(dumpScreen(),
            "Window (0, 0, 375, 812) key\n"
            "  View [holder] (10, 10, 0, 0)\n"
            "    View [held] (10, 10, 5, 5)\n"
            "  View [list] (0, 100, 375, 100)\n"
            "    View [row1] (0, 90, 375, 40)\n"
            "    View [row2] (0, 130, 375, 40)\n"
            "    View [row3] (0, 170, 375, 40)\n");
}

TEST_F(ScreenDumpTest, FramesAreInWindowCoordinatesUnderTransforms) {
  auto window = makeWindow();
  auto parent = box({100, 100, 100, 40}, Color::red(), window);
  parent->setTransform(AffineTransform::makeScale(0.5, 0.5));
  box({0, 0, 50, 40}, Color::blue(), parent);
  EXPECT_EQ(dumpView(*parent),
            "View (125, 110, 50, 20)\n"
            "  View (125, 110, 25, 20)\n");
}

TEST_F(ScreenDumpTest, WindowsInLevelOrderWithKeyAndLevel) {
  auto main = makeWindow();
  auto alert = std::make_shared<Window>(Rect{0, 0, 375, 812});
  alert->setWindowLevel(WindowLevel::alert);
  alert->makeKeyAndVisible();
  auto banner = std::make_shared<Window>(Rect{0, 0, 375, 100});
  banner->setHidden(false);
  EXPECT_EQ(dumpScreen(),
            "Window (0, 0, 375, 812)\n"
            "Window (0, 0, 375, 100)\n"
            "Window (0, 0, 375, 812) key level 2000\n");
}

TEST_F(ScreenDumpTest, DumpOfADetachedViewUsesItsOwnCoordinates) {
  auto cell = box({0, 500, 375, 44}, Color::white());
  cell->addSubview(std::make_shared<Described>(Rect{15, 11.74, 200, 21}, DumpDescription{"Label", "Wi-Fi", ""}));
  cell->setHidden(true);
  EXPECT_EQ(dumpView(*cell), "") << "a hidden view shows nothing";
  cell->setHidden(false);
  EXPECT_EQ(dumpView(*cell),
            "View (0, 0, 375, 44)\n"
            "  Label \"Wi-Fi\" (15, 11.5, 200, 21)\n");
}

// Bars of an application: one declaring its own class, one that does not.
class NamedBar : public NavigationBar {
  VX_DECLARE_CLASS(NamedBar, NavigationBar)
};
class UnnamedBar : public NavigationBar {};
class NamedWebView : public WebView {
  VX_DECLARE_CLASS(NamedWebView, WebView)
};

TEST_F(ScreenDumpTest, SubclassesThatDeclareAClassShowItsName) {
  struct Case {
    std::shared_ptr<View> view;
    const char* kind;
  };
  const Case cases[] = {
      {std::make_shared<NavigationBar>(), "NavigationBar"},
      {std::make_shared<NamedBar>(), "NamedBar"},
      {std::make_shared<UnnamedBar>(), "NavigationBar"},
      {std::make_shared<WebView>(), "WebView"},
      {std::make_shared<NamedWebView>(), "NamedWebView"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    c.view->setFrame({0, 0, 375, 44});
    if (auto* bar = dynamic_cast<NavigationBar*>(c.view.get())) {
      bar->setItems({std::make_shared<NavigationItem>("Home")});
    }
    const std::string dump = dumpView(*c.view);
    const std::string first = dump.substr(0, dump.find('\n'));
    EXPECT_EQ(first.substr(0, first.find(' ')), c.kind) << first;
    if (dynamic_cast<NavigationBar*>(c.view.get())) {
      EXPECT_NE(first.find("\"Home\""), std::string::npos) << "the top item's title follows the kind";
    }
  }
}

TEST_F(ScreenDumpTest, LayoutRunsFirst) {
  auto window = makeWindow();
  class Placing : public View {
   public:
    using View::View;
    void layoutSubviews() override { subviews().front()->setFrame({1, 2, 3, 4}); }
  };
  auto placing = std::make_shared<Placing>(Rect{0, 0, 100, 100});
  window->addSubview(placing);
  box({0, 0, 10, 10}, Color::red(), placing);
  EXPECT_EQ(dumpView(*placing),
            "View (0, 0, 100, 100)\n"
            "  View (1, 2, 3, 4)\n");
}

}  // namespace
}  // namespace vx::testing
