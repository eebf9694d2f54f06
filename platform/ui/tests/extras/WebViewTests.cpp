#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ExtrasTestFixture.h"
#include "vx/runtime/Json.h"
#include "vx/ui/WebView.h"

namespace vx::testing {
namespace {

using Strings = std::vector<std::string>;

// Writes down what the web view tells it; decides with `policy`, or keeps
// the decision handler for later when `deferDecisions` is set.
struct RecordingNavigationDelegate : WebNavigationDelegate {
  Strings log;
  std::function<NavigationActionPolicy(const NavigationAction&)> policy;
  bool deferDecisions = false;
  std::vector<std::function<void(NavigationActionPolicy)>> pending;
  std::vector<NavigationAction> actions;

  void decidePolicyForNavigationAction(WebView&, const NavigationAction& action,
                                       std::function<void(NavigationActionPolicy)> handler) override {
    actions.push_back(action);
    log.push_back("decide " + action.request.url);
    if (deferDecisions) {
      pending.push_back(std::move(handler));
      return;
    }
    handler(policy ? policy(action) : NavigationActionPolicy::allow);
  }
  void didStartProvisionalNavigation(WebView&, const Navigation& n) override { log.push_back("start " + n.request.url); }
  void didCommitNavigation(WebView&, const Navigation& n) override { log.push_back("commit " + n.request.url); }
  void didFinishNavigation(WebView&, const Navigation& n) override { log.push_back("finish " + n.request.url); }
  void didFailProvisionalNavigation(WebView&, const Navigation& n, const Error& e) override {
    log.push_back("fail-provisional " + n.request.url + " " + std::to_string(e.code()));
  }
  void didFailNavigation(WebView&, const Navigation& n, const Error& e) override {
    log.push_back("fail " + n.request.url + " " + std::to_string(e.code()));
  }
};

class WebViewTest : public ExtrasTest {
 protected:
  void SetUp() override {
    ExtrasTest::SetUp();
    web = std::make_shared<WebView>(Rect{0, 0, 375, 700});
    bridge = std::dynamic_pointer_cast<RecordingWebContentBridge>(web->contentBridge());
    ASSERT_TRUE(bridge);
    delegate = std::make_shared<RecordingNavigationDelegate>();
    web->setNavigationDelegate(delegate);
  }

  static URLRequest request(const std::string& url) {
    URLRequest r;
    r.url = url;
    return r;
  }

  std::shared_ptr<WebView> web;
  std::shared_ptr<RecordingWebContentBridge> bridge;
  std::shared_ptr<RecordingNavigationDelegate> delegate;
};

TEST_F(WebViewTest, AllowedLoadRunsThroughStartCommitAndFinish) {
  web->load(request("https://example.test/a"));
  EXPECT_TRUE(web->isLoading());
  EXPECT_EQ(web->url(), "https://example.test/a");
  ASSERT_EQ(bridge->loads().size(), 1u);
  EXPECT_EQ(bridge->loads()[0].request.url, "https://example.test/a");
  EXPECT_EQ(delegate->actions[0].navigationType, NavigationType::other);
  ASSERT_TRUE(delegate->actions[0].targetFrame);
  EXPECT_TRUE(delegate->actions[0].targetFrame->isMainFrame);

  bridge->progress(0.6);
  EXPECT_DOUBLE_EQ(web->estimatedProgress(), 0.6);
  bridge->finish("Page A");
  EXPECT_FALSE(web->isLoading());
  EXPECT_EQ(web->title(), "Page A");
  EXPECT_DOUBLE_EQ(web->estimatedProgress(), 1.0);
  EXPECT_EQ(delegate->log, (Strings{"decide https://example.test/a", "start https://example.test/a",
                                    "commit https://example.test/a", "finish https://example.test/a"}));
}

TEST_F(WebViewTest, CancelledNavigationLoadsNothing) {
  // The pattern of a screen that turns its own scheme into native calls.
  Strings handled;
  delegate->policy = [&](const NavigationAction& action) {
    if (urlScheme(action.request.url) == "hybrid") {
      handled.push_back(action.request.url);
      return NavigationActionPolicy::cancel;
    }
    return NavigationActionPolicy::allow;
  };
  web->load(request("https://example.test/guide"));
  bridge->finish();
  bridge->followLink("hybrid://call/pushActivatorEZModeView?{}");
  EXPECT_EQ(handled, Strings{"hybrid://call/pushActivatorEZModeView?{}"});
  EXPECT_EQ(bridge->loads().size(), 1u);
  EXPECT_EQ(web->url(), "https://example.test/guide");
  EXPECT_FALSE(web->isLoading());
  EXPECT_EQ(delegate->actions.back().navigationType, NavigationType::linkActivated);
}

TEST_F(WebViewTest, DecisionMayComeLaterAndOnlyTheFirstAnswerCounts) {
  delegate->deferDecisions = true;
  web->load(request("https://example.test/late"));
  EXPECT_FALSE(web->isLoading());
  EXPECT_TRUE(bridge->loads().empty());
  ASSERT_EQ(delegate->pending.size(), 1u);
  delegate->pending[0](NavigationActionPolicy::allow);
  delegate->pending[0](NavigationActionPolicy::allow);
  EXPECT_TRUE(web->isLoading());
  EXPECT_EQ(bridge->loads().size(), 1u);
}

TEST_F(WebViewTest, NewLoadCancelsTheOneInFlight) {
  web->load(request("https://example.test/one"));
  web->load(request("https://example.test/two"));
  EXPECT_EQ(bridge->stopCount(), 1);
  EXPECT_EQ(delegate->log[3], "fail-provisional https://example.test/one -999");
  bridge->finish();
  EXPECT_EQ(delegate->log.back(), "finish https://example.test/two");

  web->load(request("https://example.test/three"));
  bridge->commit();
  web->stopLoading();
  EXPECT_EQ(delegate->log.back(), "fail https://example.test/three -999");
  EXPECT_FALSE(web->isLoading());

  web->load(request("https://example.test/four"));
  bridge->fail(Error("VXTestDomain", 7, "offline"));
  EXPECT_EQ(delegate->log.back(), "fail-provisional https://example.test/four 7");
}

TEST_F(WebViewTest, ReportsAboutAnotherNavigationAreIgnored) {
  auto first = web->load(request("https://example.test/one"));
  web->load(request("https://example.test/two"));
  web->pageDidFinish(first);
  EXPECT_TRUE(web->isLoading());
  EXPECT_EQ(web->url(), "https://example.test/two");
}

TEST_F(WebViewTest, HistoryGoesBackAndForward) {
  EXPECT_EQ(web->goBack(), 0u);
  web->load(request("https://example.test/a"));
  bridge->finish("A");
  web->load(request("https://example.test/b"));
  bridge->finish("B");
  EXPECT_TRUE(web->canGoBack());
  EXPECT_FALSE(web->canGoForward());

  web->goBack();
  EXPECT_EQ(delegate->actions.back().navigationType, NavigationType::backForward);
  bridge->finish();
  EXPECT_EQ(web->url(), "https://example.test/a");
  EXPECT_EQ(web->title(), "A");
  EXPECT_FALSE(web->canGoBack());
  EXPECT_TRUE(web->canGoForward());

  web->goForward();
  bridge->finish();
  EXPECT_EQ(web->title(), "B");

  web->goBack();
  bridge->finish();
  web->load(request("https://example.test/c"));  // drops the forward list
  bridge->finish("C");
  EXPECT_FALSE(web->canGoForward());
  web->reload();
  EXPECT_EQ(delegate->actions.back().navigationType, NavigationType::reload);
  EXPECT_EQ(bridge->loads().back().request.cachePolicy, 1);
  bridge->finish();
  web->goBack();
  bridge->finish();
  EXPECT_EQ(web->url(), "https://example.test/a");
}

TEST_F(WebViewTest, StateChangesAreObservable) {
  Strings seen;
  auto note = [&seen](const char* key) {
    return [&seen, key](Object&, const Value&, const Value& now) { seen.push_back(std::string(key) + "=" + toJson(now)); };
  };
  web->observe("estimatedProgress", note("progress"));
  web->observe("title", note("title"));
  web->observe("loading", note("loading"));
  web->observe("canGoBack", note("back"));
  web->load(request("https://example.test/a"));
  bridge->progress(0.5);
  bridge->progress(0.3);  // never backwards
  bridge->finish("A");
  web->load(request("https://example.test/b"));
  bridge->commit();
  EXPECT_EQ(seen, (Strings{"loading=true", "progress=0.1", "progress=0.5", "back=false", "title=\"A\"", "progress=1",
                           "loading=false", "loading=true", "progress=0.1", "back=true", "title=\"\""}));
}

struct Handler : ScriptMessageHandler {
  std::vector<ScriptMessage> messages;
  void didReceiveScriptMessage(UserContentController&, const ScriptMessage& message) override {
    messages.push_back(message);
  }
};

TEST_F(WebViewTest, ScriptMessagesReachTheHandlerOfTheirName) {
  auto handler = std::make_shared<Handler>();
  auto& controller = *web->configuration().userContentController;
  EXPECT_TRUE(controller.addScriptMessageHandler(handler, "native"));
  EXPECT_FALSE(controller.addScriptMessageHandler(std::make_shared<Handler>(), "native"));  // name taken (and the handler gone)
  EXPECT_EQ(controller.scriptMessageHandlerNames(), Strings{"native"});

  Dictionary body;
  body["action"] = Value("open");
  bridge->postMessage("native", Value(body));
  EXPECT_FALSE(web->pagePostsScriptMessage("other", Value()));
  ASSERT_EQ(handler->messages.size(), 1u);
  EXPECT_EQ(handler->messages[0].name, "native");
  EXPECT_EQ(handler->messages[0].body.asDictionary().at("action").asString(), "open");
  EXPECT_EQ(handler->messages[0].webView.lock(), web);

  controller.removeScriptMessageHandler("native");
  EXPECT_FALSE(web->pagePostsScriptMessage("native", Value()));

  // Held weakly: a handler that went away receives nothing.
  auto shortLived = std::make_shared<Handler>();
  controller.addScriptMessageHandler(shortLived, "brief");
  shortLived.reset();
  EXPECT_FALSE(web->pagePostsScriptMessage("brief", Value()));
  EXPECT_TRUE(controller.scriptMessageHandlerNames().empty());
}

TEST_F(WebViewTest, ScriptsAnswerLaterWithoutAnEngine) {
  std::optional<Result<Value>> answer;
  web->evaluateJavaScript("document.title", [&](Result<Value> r) { answer = std::move(r); });
  EXPECT_FALSE(answer);
  drain();
  ASSERT_TRUE(answer);
  ASSERT_FALSE(answer->ok());
  EXPECT_EQ(answer->error().domain(), kWebContentErrorDomain);
  EXPECT_EQ(answer->error().localizedDescription(), "no web content engine");
  EXPECT_EQ(bridge->evaluatedScripts(), Strings{"document.title"});

  bridge->setScriptAnswerer([](const std::string&) { return Result<Value>(Value("Home")); });
  answer.reset();
  web->evaluateJavaScript("document.title", [&](Result<Value> r) { answer = std::move(r); });
  drain();
  ASSERT_TRUE(answer && answer->ok());
  EXPECT_EQ(answer->value().asString(), "Home");
}

TEST_F(WebViewTest, UserScriptsAreInjectedAtTheirTime) {
  auto& controller = *web->configuration().userContentController;
  controller.addUserScript({"ready()", UserScriptInjectionTime::atDocumentEnd, true});
  controller.addUserScript({"early()", UserScriptInjectionTime::atDocumentStart, true});
  web->load(request("https://example.test/a"));
  EXPECT_TRUE(bridge->injectedScripts().empty());
  bridge->commit();
  EXPECT_EQ(bridge->injectedScripts(), Strings{"early()"});
  bridge->finish();
  EXPECT_EQ(bridge->injectedScripts(), (Strings{"early()", "ready()"}));
}

struct PanelDelegate : WebUIDelegate {
  Strings log;
  std::shared_ptr<WebView> created;
  std::shared_ptr<WebView> createWebView(WebView&, const WebViewConfiguration&, const NavigationAction& action) override {
    log.push_back("create " + action.request.url);
    return created;
  }
  void runJavaScriptAlertPanel(WebView&, const std::string& message, const FrameInfo&,
                               std::function<void()> completion) override {
    log.push_back("alert " + message);
    completion();
  }
  void runJavaScriptConfirmPanel(WebView&, const std::string& message, const FrameInfo&,
                                 std::function<void(bool)> completion) override {
    log.push_back("confirm " + message);
    completion(true);
  }
  void runJavaScriptTextInputPanel(WebView&, const std::string& prompt, const std::string& defaultText,
                                   const FrameInfo&, std::function<void(std::optional<std::string>)> completion) override {
    log.push_back("prompt " + prompt);
    completion(defaultText + "!");
  }
};

TEST_F(WebViewTest, PanelsGoToTheUIDelegateOrGetDefaultAnswers) {
  bool alerted = false;
  std::optional<bool> confirmed;
  std::optional<std::optional<std::string>> typed;
  auto run = [&] {
    alerted = false;
    confirmed.reset();
    typed.reset();
    web->pageRunsAlertPanel("Hello", [&] { alerted = true; });
    web->pageRunsConfirmPanel("Sure?", [&](bool yes) { confirmed = yes; });
    web->pageRunsTextInputPanel("Name", "Kim", [&](std::optional<std::string> text) { typed = text; });
  };
  run();
  EXPECT_TRUE(alerted);
  EXPECT_EQ(confirmed, false);
  ASSERT_TRUE(typed);
  EXPECT_FALSE(*typed);

  auto ui = std::make_shared<PanelDelegate>();
  web->setUIDelegate(ui);
  run();
  EXPECT_EQ(ui->log, (Strings{"alert Hello", "confirm Sure?", "prompt Name"}));
  EXPECT_EQ(confirmed, true);
  EXPECT_EQ(**typed, "Kim!");
}

TEST_F(WebViewTest, NewWindowRequestGoesToTheUIDelegate) {
  auto ui = std::make_shared<PanelDelegate>();
  web->setUIDelegate(ui);
  web->load(request("https://example.test/a"));
  bridge->finish();
  bridge->followLink("https://example.test/popup", true);
  EXPECT_EQ(ui->log, Strings{"create https://example.test/popup"});
  EXPECT_FALSE(delegate->actions.back().targetFrame);
  EXPECT_EQ(web->url(), "https://example.test/a");  // the page stays
  EXPECT_EQ(bridge->loads().size(), 1u);

  ui->created = std::make_shared<WebView>();
  bridge->followLink("https://example.test/popup2", true);
  EXPECT_EQ(ui->created->url(), "https://example.test/popup2");
  EXPECT_TRUE(ui->created->isLoading());
}

TEST_F(WebViewTest, PagesFromHTMLShowTheirTextAndLoadsOfFilesKeepTheirAccess) {
  web->loadHTMLString(
      "<html><head><style>p{color:red}</style><script>var a = '<b>';</script></head>"
      "<body><h1>Help</h1>\n<p>Tap &amp; hold</p></body></html>",
      "https://example.test/");
  EXPECT_EQ(web->url(), "https://example.test/");
  EXPECT_EQ(web->visibleText(), "");
  bridge->finish("Help");
  EXPECT_EQ(web->visibleText(), "Help Tap & hold");
  auto dump = web->debugDescriptionForDump();
  EXPECT_EQ(dump.kind, "WebView");
  EXPECT_EQ(dump.text, "Help");
  EXPECT_EQ(dump.state, "");

  web->loadFileURL("file:///app/guide.html", "file:///app/guide.html");
  EXPECT_EQ(bridge->loads().back().readAccessURL, "file:///app/guide.html");
  EXPECT_FALSE(bridge->loads().back().html);
  EXPECT_EQ(web->debugDescriptionForDump().state, "loading");

  web->loadHTMLString("<p>x</p>", "");
  EXPECT_EQ(web->url(), "about:blank");
}

TEST_F(WebViewTest, DefaultBridgeFactorySuppliesNewWebViews) {
  struct EngineBridge : WebContentBridge {
    int loads = 0;
    void loadNavigation(const Navigation&) override { ++loads; }
    void evaluateJavaScript(const std::string&, ScriptCompletion completion) override { completion(Value(1)); }
  };
  auto engine = std::make_shared<EngineBridge>();
  WebView::setDefaultBridgeFactory([engine] { return engine; });
  auto other = std::make_shared<WebView>();
  WebView::setDefaultBridgeFactory(nullptr);
  EXPECT_EQ(other->contentBridge(), engine);
  other->load(request("https://example.test/"));
  EXPECT_EQ(engine->loads, 1);
  EXPECT_TRUE(std::dynamic_pointer_cast<RecordingWebContentBridge>(std::make_shared<WebView>()->contentBridge()));
}

TEST_F(WebViewTest, SchemesOfURLTexts) {
  const struct {
    const char* url;
    const char* scheme;
  } cases[] = {{"https://a.test/x", "https"}, {"HYBRID://call", "hybrid"}, {"/var/app/file.html", ""},
               {"file:///x", "file"},         {"a.test:8080/x", "a.test"},   {"1http://x", ""},
               {"", ""},                      {":x", ""}};
  for (const auto& c : cases) EXPECT_EQ(urlScheme(c.url), c.scheme) << c.url;
}

}  // namespace
}  // namespace vx::testing
