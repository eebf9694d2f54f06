#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "BaseTestSupport.h"
#include "CountryTestSupport.h"
#include "VXOEMConfig_iOS/VXCustomConfig.h"
#include "VXAlertView/VXAlertView.h"
#include "VXFoundationKit_iOS/VXLocalizedBundleManager.h"
#include "VXOEMConfig_iOS/VXTheme.h"
#include "VXSmartBusinessLibrary/ZDWebViewController.h"
#include "VXUIKit/VXColorHelpers.h"
#include "vx/ui/AlertController.h"
#include "vx/ui/NavigationController.h"
#include "vx/ui/ScrollView.h"
#include "vx/ui/TextField.h"
#include "vx/ui/WebView.h"

namespace web_screen_test {

// A pairing guide page: one native method on its allow-list.
class GuidePage : public ZDWebViewController {
 public:
  using ZDWebViewController::ZDWebViewController;
  struct Call {
    std::int64_t callbackId;
    std::optional<vx::Dictionary> parameters;
  };
  void viewDidLoad() override {
    allowHybridMethod("pushActivatorEZModeView", [](ZDWebViewController& screen, std::int64_t callbackId,
                                                    const std::optional<vx::Dictionary>& parameters) {
      static_cast<GuidePage&>(screen).calls.push_back({callbackId, parameters});
    });
    ZDWebViewController::viewDidLoad();
  }
  std::vector<Call> calls;
};

class WebScreenTest : public base_test::BusinessUITest {
 protected:
  // The screen in a navigation controller shown by the key window.
  template <class T = ZDBaseWebViewController>
  std::shared_ptr<T> show(const std::string& url) {
    auto screen = std::make_shared<T>(url);
    navigation_ = std::make_shared<vx::NavigationController>(screen);
    showRoot(navigation_);
    return screen;
  }
  static std::shared_ptr<vx::RecordingWebContentBridge> bridgeOf(const ZDBaseWebViewController& screen) {
    return std::dynamic_pointer_cast<vx::RecordingWebContentBridge>(screen.webView()->contentBridge());
  }
  static std::string themeHex() {
    auto hex = vx_RGBHexString(VXTheme::theme()->primary_button_bg_color());
    return hex.substr(1);
  }
  std::shared_ptr<vx::AlertController> presentedAlert() const {
    return std::dynamic_pointer_cast<vx::AlertController>(navigation_->presentedViewController());
  }

  std::shared_ptr<vx::NavigationController> navigation_;
};

TEST_F(WebScreenTest, LoadsLocalFilesAsTheyAreAndRemotePagesWithTheThemeColour) {
  const std::string theme = themeHex();
  ASSERT_EQ(theme.size(), 6u);
  struct Case {
    const char* name;
    std::string url;
    std::optional<std::string> loaded;  // none: nothing loaded
    bool file;
  } cases[] = {
      {"absolute file path", "/var/app/guide/help.html", "file:///var/app/guide/help.html", true},
      {"file path with a space", "/var/app/my guide.html", "file:///var/app/my%20guide.html", true},
      {"remote with a query", "https://example.com/help?a=1", "https://example.com/help?a=1&_vx_themeColor=" + theme,
       false},
      {"remote without a query", "https://example.com/help", "https://example.com/help?_vx_themeColor=" + theme, false},
      {"colour already given", "https://example.com/p?_vx_themeColor=00ff00&b=2",
       "https://example.com/p?_vx_themeColor=00ff00&b=2", false},
      {"empty colour replaced at the end", "https://example.com/p?a=1&_vx_themeColor=&b=%20x#top",
       "https://example.com/p?a=1&b=%20x&_vx_themeColor=" + theme + "#top", false},
      {"host without a scheme", "//cdn.example.com/x", "//cdn.example.com/x?_vx_themeColor=" + theme, false},
      {"no address", "", std::nullopt, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto screen = show(c.url);
    ASSERT_TRUE(screen->webView());
    const auto& loads = bridgeOf(*screen)->loads();
    if (!c.loaded) {
      EXPECT_TRUE(loads.empty());
      continue;
    }
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0].request.url, *c.loaded);
    if (c.file) {
      EXPECT_EQ(loads[0].readAccessURL, *c.loaded) << "read access to the same file";
    } else {
      EXPECT_EQ(loads[0].request.cachePolicy, 1) << "reload, ignoring cached data";
      EXPECT_EQ(loads[0].request.timeoutInterval, 0);
    }
  }
}

TEST_F(WebScreenTest, ThePageHearsTheLanguageOnceItsDocumentEnds) {
  auto screen = show("https://example.com/");
  const auto& scripts = screen->webView()->configuration().userContentController->userScripts();
  ASSERT_EQ(scripts.size(), 1u);
  EXPECT_EQ(scripts[0].source, "window.ZiduZodView.fireEvent && window.ZiduZodView.fireEvent('ZiduZodViewReady',{\"lang\":\"" +
                                   vxSystemLanguage() + "\"});");
  EXPECT_EQ(scripts[0].injectionTime, vx::UserScriptInjectionTime::atDocumentEnd);
  EXPECT_TRUE(scripts[0].forMainFrameOnly);

  auto bridge = bridgeOf(*screen);
  bridge->finish("Help");
  drain();
  EXPECT_EQ(bridge->injectedScripts().size(), 1u);
  EXPECT_EQ(screen->title(), "Help") << "the page title fills an empty screen title";
  EXPECT_FALSE(screen->webView()->scrollView()->bounces());
  EXPECT_FALSE(screen->shouldAutorotate());
  EXPECT_EQ(screen->supportedInterfaceOrientations(), vx::kOrientationMaskPortrait);
}

TEST_F(WebScreenTest, APageTitleNeverReplacesAScreenTitle) {
  auto screen = std::make_shared<ZDBaseWebViewController>("https://example.com/");
  screen->setTitle("Guide");
  navigation_ = std::make_shared<vx::NavigationController>(screen);
  showRoot(navigation_);
  bridgeOf(*screen)->finish("Page title");
  drain();
  EXPECT_EQ(screen->title(), "Guide");
}

TEST_F(WebScreenTest, HybridCallsReachOnlyAllowedMethodsAndNeverLoad) {
  struct Case {
    const char* name;
    const char* url;
    bool called;
    std::int64_t callbackId;
    std::optional<vx::Dictionary> parameters;
  } cases[] = {
      {"method with port and object", "hybrid://native:3/pushActivatorEZModeView?%7B%22ssid%22%3A%22home%22%7D", true,
       3, vx::Dictionary{{"ssid", vx::Value("home")}}},
      {"no port, no query", "hybrid://native/pushActivatorEZModeView", true, 0, std::nullopt},
      {"query is an array", "hybrid://native:9/pushActivatorEZModeView?%5B1%2C2%5D", true, 9, std::nullopt},
      {"query is no JSON", "hybrid://native:9/pushActivatorEZModeView?hello", true, 9, std::nullopt},
      {"method not on the list", "hybrid://native:1/viewDidLoad", false, 0, std::nullopt},
      {"screen method by name", "hybrid://native:1/vx_naviBackItemAction?%7B%7D", false, 0, std::nullopt},
      {"path of two pieces", "hybrid://native:1/a/pushActivatorEZModeView", false, 0, std::nullopt},
      {"full method name as action", "hybrid://native:1/pushActivatorEZModeView:parameters:", false, 0, std::nullopt},
      {"empty action", "hybrid://native:1/", false, 0, std::nullopt},
      {"scheme is case-exact", "HYBRID://native:1/pushActivatorEZModeView", false, 0, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto screen = show<GuidePage>("https://example.com/guide");
    auto bridge = bridgeOf(*screen);
    bridge->finish("Guide");
    drain();
    const auto loadsBefore = bridge->loads().size();
    bridge->followLink(c.url);
    drain();
    ASSERT_EQ(screen->calls.size(), c.called ? 1u : 0u);
    if (c.called) {
      EXPECT_EQ(screen->calls[0].callbackId, c.callbackId);
      EXPECT_EQ(screen->calls[0].parameters, c.parameters);
    }
    if (std::string_view(c.url).starts_with("hybrid")) {
      EXPECT_EQ(bridge->loads().size(), loadsBefore) << "a hybrid address is never loaded";
      EXPECT_EQ(screen->webView()->url(), "https://example.com/guide?_vx_themeColor=" + themeHex());
    }
  }
}

TEST_F(WebScreenTest, TheAllowListIsTheScreensOwn) {
  auto screen = std::make_shared<ZDWebViewController>("https://example.com/");
  EXPECT_TRUE(screen->allowedHybridMethods().empty());
  int calls = 0;
  screen->allowHybridMethod("close", [&calls](ZDWebViewController&, std::int64_t, const auto&) { ++calls; });
  EXPECT_EQ(screen->allowedHybridMethods(), std::vector<std::string>{"close:parameters:"});
  EXPECT_TRUE(screen->respondsToHybridMethod("close:parameters:"));
  screen->handleRequest("hybrid://x/close");
  EXPECT_EQ(calls, 1);
  screen->allowHybridMethod("close", nullptr);
  screen->handleRequest("hybrid://x/close");
  EXPECT_EQ(calls, 1) << "removed from the list";
  screen->handleRequest("hybrid://x:99999/close");  // no address: ignored
  screen->handleRequest("not an address at all");
  ZDBaseWebViewController base("https://example.com/");
  base.handleRequest("hybrid://x/close");  // the base screen's hook does nothing
}

TEST_F(WebScreenTest, NewWindowLinksOpenANewScreenAndLeaveThePage) {
  auto screen = show("https://example.com/start");
  auto bridge = bridgeOf(*screen);
  bridge->finish("Start");
  drain();
  bridge->followLink("https://example.com/terms", true);
  drain();
  ASSERT_EQ(navigation_->viewControllers().size(), 2u);
  auto opened = std::dynamic_pointer_cast<ZDBaseWebViewController>(navigation_->topViewController());
  ASSERT_TRUE(opened);
  EXPECT_EQ(opened->url(), "https://example.com/terms");
  EXPECT_EQ(screen->webView()->url(), "https://example.com/start?_vx_themeColor=" + themeHex());
  EXPECT_EQ(bridge->loads().size(), 1u);

  bridge->followLink("https://example.com/inline");
  drain();
  EXPECT_EQ(navigation_->viewControllers().size(), 2u) << "an ordinary link loads in place";
  EXPECT_EQ(bridge->loads().size(), 2u);
}

TEST_F(WebScreenTest, PagePanelsBecomeNativeAlertsAnsweredOnce) {
  auto screen = show("https://example.com/");
  auto& web = *screen->webView();

  int alerts = 0;
  web.pageRunsAlertPanel("Saved", [&alerts] { ++alerts; });
  drain();
  auto alert = presentedAlert();
  ASSERT_TRUE(alert);
  EXPECT_FALSE(alert->hasTitle());
  EXPECT_EQ(alert->message(), "Saved");
  ASSERT_EQ(alert->actions().size(), 1u);
  EXPECT_EQ(alert->actions()[0]->title(), vx_localized("ok"));
  EXPECT_TRUE(alert->tapAction(vx_localized("ok")));
  drain();
  EXPECT_EQ(alerts, 1);

  struct ConfirmCase {
    const char* tapped;
    bool answer;
  } confirms[] = {{"vx_cancel", false}, {"Confirm", true}};
  for (const auto& c : confirms) {
    SCOPED_TRACE(c.tapped);
    std::vector<bool> answers;
    web.pageRunsConfirmPanel("Remove?", [&answers](bool yes) { answers.push_back(yes); });
    drain();
    auto confirm = presentedAlert();
    ASSERT_TRUE(confirm);
    ASSERT_EQ(confirm->actions().size(), 2u);
    EXPECT_EQ(confirm->actions()[0]->style(), vx::AlertActionStyle::cancel);
    EXPECT_EQ(confirm->actions()[1]->style(), vx::AlertActionStyle::defaultStyle);
    EXPECT_TRUE(confirm->tapAction(vx_localized(c.tapped)));
    drain();
    EXPECT_EQ(answers, std::vector<bool>{c.answer});
  }

  struct PromptCase {
    const char* tapped;
    const char* typed;
    std::optional<std::string> answer;
  } prompts[] = {{"Confirm", "Kitchen", "Kitchen"}, {"Confirm", "", ""}, {"vx_cancel", "Hall", std::nullopt}};
  for (const auto& c : prompts) {
    SCOPED_TRACE(std::string(c.tapped) + "/" + c.typed);
    std::vector<std::optional<std::string>> answers;
    web.pageRunsTextInputPanel("Room name", "Living room",
                               [&answers](std::optional<std::string> text) { answers.push_back(text); });
    drain();
    auto prompt = presentedAlert();
    ASSERT_TRUE(prompt);
    EXPECT_EQ(prompt->title(), "Room name");
    EXPECT_FALSE(prompt->message());
    ASSERT_EQ(prompt->textFields().size(), 1u);
    EXPECT_EQ(prompt->textFields()[0]->placeholder(), "Living room");
    prompt->textFields()[0]->setText(c.typed);
    EXPECT_TRUE(prompt->tapAction(vx_localized(c.tapped)));
    drain();
    EXPECT_EQ(answers, std::vector<std::optional<std::string>>{c.answer});
  }
}

TEST_F(WebScreenTest, PanelsThatCannotBeShownAreAnsweredAtOnce) {
  // No navigation controller: the page must still get its answer, or it
  // would wait for ever.
  auto screen = std::make_shared<ZDBaseWebViewController>("https://example.com/");
  showRoot(screen);
  auto& web = *screen->webView();
  int alerts = 0;
  std::vector<bool> confirms;
  std::vector<std::optional<std::string>> prompts;
  web.pageRunsAlertPanel("a", [&] { ++alerts; });
  web.pageRunsConfirmPanel("b", [&](bool yes) { confirms.push_back(yes); });
  web.pageRunsTextInputPanel("c", "d", [&](std::optional<std::string> text) { prompts.push_back(text); });
  drain();
  EXPECT_EQ(alerts, 1);
  EXPECT_EQ(confirms, std::vector<bool>{false});
  EXPECT_EQ(prompts, std::vector<std::optional<std::string>>{std::nullopt});

  // A second panel while the first is still up cannot be presented either.
  auto shown = show("https://example.com/");
  int first = 0, second = 0;
  shown->webView()->pageRunsAlertPanel("first", [&] { ++first; });
  shown->webView()->pageRunsAlertPanel("second", [&] { ++second; });
  drain();
  EXPECT_EQ(first, 0) << "the first waits for its button";
  EXPECT_EQ(second, 1);
}

TEST_F(WebScreenTest, OnlyRealLoadFailuresShowTheLoadError) {
  struct Case {
    const char* name;
    vx::Error error;
    bool shown;
  } cases[] = {
      {"cancelled", vx::Error(vx::kWebURLErrorDomain, vx::kWebURLErrorCancelled), false},
      {"frame load interrupted", vx::Error("WebKitErrorDomain", 101), false},
      {"offline", vx::Error(vx::kWebURLErrorDomain, -1009, "offline"), true},
      {"other WebKit error", vx::Error("WebKitErrorDomain", 102), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    VXAlertView::dismissAllForTesting();
    VXModalAlertQueue::resetForTesting();
    drain();
    auto screen = show("https://example.com/");
    bridgeOf(*screen)->fail(c.error);
    drain();
    const auto alerts = VXAlertView::shownAlerts();
    ASSERT_EQ(alerts.size(), c.shown ? 1u : 0u);
    if (c.shown) {
      EXPECT_EQ(alerts[0]->title(), vx_localized("load_error"));
    }
  }

  // A load in flight given up for a new navigation is reported as cancelled
  // by the web view itself: no alert.
  VXAlertView::dismissAllForTesting();
  VXModalAlertQueue::resetForTesting();
  drain();
  auto screen = show("https://example.com/slow");
  auto bridge = bridgeOf(*screen);
  ASSERT_TRUE(screen->webView()->isLoading());
  bridge->followLink("https://example.com/next");
  drain();
  EXPECT_EQ(bridge->loads().size(), 2u);
  EXPECT_TRUE(VXAlertView::shownAlerts().empty());
  screen->webView()->stopLoading();
  drain();
  EXPECT_TRUE(VXAlertView::shownAlerts().empty()) << "a stopped load neither";
}

TEST_F(WebScreenTest, BackGoesThroughThePageHistoryThenPops) {
  auto first = std::make_shared<vx::ViewController>();
  navigation_ = std::make_shared<vx::NavigationController>(first);
  showRoot(navigation_);
  auto screen = ZDBaseWebViewController::initWithUrlString("https://example.com/a");
  navigation_->pushViewController(screen, false);
  drain();
  auto bridge = bridgeOf(*screen);
  bridge->finish("A");
  bridge->followLink("https://example.com/b");
  drain();
  bridge->finish("B");
  drain();
  ASSERT_TRUE(screen->webView()->canGoBack());

  screen->vx_naviBackItemAction();
  drain();
  EXPECT_EQ(navigation_->topViewController(), screen) << "back in the page first";
  EXPECT_EQ(screen->webView()->currentNavigation()->type, vx::NavigationType::backForward);
  bridge->finish("A");
  drain();
  ASSERT_FALSE(screen->webView()->canGoBack());
  screen->vx_naviBackItemAction();
  drain();
  EXPECT_EQ(navigation_->topViewController(), first);
}

TEST_F(WebScreenTest, NavigationRenderingIsOnUnlessTheScreenSaysOtherwise) {
  auto screen = std::make_shared<ZDBaseWebViewController>("https://example.com/");
  EXPECT_TRUE(screen->vx_enableVXNaviRender());
  setVx_enableVXNaviRender(*screen, false);
  EXPECT_FALSE(screen->vx_enableVXNaviRender());
}

TEST_F(WebScreenTest, TheWebViewForgetsItsDelegatesWhenTheScreenGoes) {
  std::shared_ptr<vx::WebView> web;
  {
    auto screen = std::make_shared<ZDBaseWebViewController>("https://example.com/");
    screen->view();
    web = screen->webView();
    ASSERT_TRUE(web->navigationDelegate());
    ASSERT_TRUE(web->uiDelegate());
  }
  EXPECT_FALSE(web->navigationDelegate());
  EXPECT_FALSE(web->uiDelegate());
  web->pageRunsAlertPanel("late", [] {});  // answered by the defaults, no crash
}

}  // namespace web_screen_test

namespace web_screen_theme_test {

class WebThemeColourTest : public services_test::SandboxFixture {
 protected:
  void TearDown() override {
    VXTheme::resetForTesting();
    VXCustomConfig::resetForTesting();
    SandboxFixture::TearDown();
  }
};

TEST_F(WebThemeColourTest, TheParameterIsTheThemesButtonColourWithoutItsHash) {
  struct Case {
    const char* m1;
    const char* expected;
  } cases[] = {{"#12AB34", "12ab34"}, {"#FF5A28", "ff5a28"}, {"#000000", "000000"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.m1);
    writeBundleFile("custom.json", std::string(R"({"ui_theme":{"colors":{"M1":")") + c.m1 + R"("}}})");
    VXCustomConfig::resetForTesting();
    VXTheme::resetForTesting();
    ZDBaseWebViewController screen("https://example.com/");
    EXPECT_EQ(screen.p_appendURLThemeParameterIfNeeded("https://example.com/a?x=1"),
              std::string("https://example.com/a?x=1&_vx_themeColor=") + c.expected);
    EXPECT_FALSE(screen.p_appendURLThemeParameterIfNeeded(""));
  }
}

}  // namespace web_screen_theme_test
