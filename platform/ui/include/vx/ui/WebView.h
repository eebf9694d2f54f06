#pragma once
// The web view: the model of a browser view without a browser engine. It
// keeps what a screen sees of a page (address, title, loading state and
// progress, back-forward history), asks its navigation delegate about every
// navigation, lets its UI delegate answer the page's alert, confirm and
// prompt panels and new-window requests, and routes the page's script
// messages to the handlers registered by name.
//
// The page itself lives behind a WebContentBridge: the web view hands it
// every navigation it has allowed and every script to evaluate, and the
// bridge reports back what the page does (commit, progress, title, finish or
// failure, links followed, messages posted, panels opened) through the
// "reports from the page" calls below. A web-content module installs its
// engine as the bridge (setDefaultBridgeFactory); until then each web view
// gets a RecordingWebContentBridge, which keeps loads in flight, records
// them, answers scripts with the error "no web content engine", and lets
// tests act as the page.
//
// Observable through key-value observing: "URL", "title", "loading",
// "estimatedProgress", "canGoBack", "canGoForward". Main thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vx/runtime/Error.h"
#include "vx/runtime/Result.h"
#include "vx/runtime/Value.h"
#include "vx/ui/View.h"

namespace vx {

class ScrollView;
class WebView;
class WebContentBridge;
class UserContentController;

// Errors reported to the navigation delegate: a load given up because
// another started or stopLoading() was called is cancelled (-999) in the URL
// error domain.
inline constexpr const char* kWebURLErrorDomain = "NSURLErrorDomain";
inline constexpr std::int64_t kWebURLErrorCancelled = -999;
inline constexpr const char* kWebContentErrorDomain = "VXWebContentErrorDomain";
inline constexpr std::int64_t kWebContentErrorNoEngine = 1;

struct URLRequest {
  std::string url;
  // Seconds; 0 means the engine's default.
  double timeoutInterval = 60;
  // 0: use the protocol's cache policy; 1: reload, ignoring cached data.
  int cachePolicy = 0;
  std::map<std::string, std::string> headers;
};

// The scheme of a URL text, lower-cased ("https", "file", "hybrid"); empty
// when it has none (a plain path).
std::string urlScheme(const std::string& url);

enum class NavigationType { linkActivated = 0, formSubmitted = 1, backForward = 2, reload = 3, formResubmitted = 4, other = -1 };
enum class NavigationActionPolicy { cancel, allow };

struct FrameInfo {
  bool isMainFrame = true;
  URLRequest request;
};

struct NavigationAction {
  URLRequest request;
  NavigationType navigationType = NavigationType::other;
  // None: the page asks for a new window.
  std::optional<FrameInfo> targetFrame = FrameInfo{};
  FrameInfo sourceFrame;
};

// One load of the main frame, from its start to its finish or failure.
struct Navigation {
  std::uint64_t id = 0;
  NavigationType type = NavigationType::other;
  URLRequest request;
  // Set for loadHTMLString (the request's URL is then the base URL).
  std::optional<std::string> html;
  // Set for loadFileURL: what the page may read besides its file.
  std::string readAccessURL;
  // The history entry a back/forward navigation goes to; -1 otherwise.
  int historyIndex = -1;
};

enum class UserScriptInjectionTime { atDocumentStart, atDocumentEnd };

struct UserScript {
  std::string source;
  UserScriptInjectionTime injectionTime = UserScriptInjectionTime::atDocumentEnd;
  bool forMainFrameOnly = true;
};

struct ScriptMessage {
  std::string name;
  Value body;
  bool isMainFrame = true;
  std::weak_ptr<WebView> webView;
};

class ScriptMessageHandler {
 public:
  virtual ~ScriptMessageHandler() = default;
  virtual void didReceiveScriptMessage(UserContentController& controller, const ScriptMessage& message) = 0;
};

// The scripts injected into pages and the handlers of their messages.
// Handlers are held weakly, so a screen that handles messages of its own
// page never keeps itself alive through its web view.
class UserContentController : public Object {
  VX_DECLARE_CLASS(UserContentController, Object)

 public:
  void addUserScript(UserScript script);
  void removeAllUserScripts();
  const std::vector<UserScript>& userScripts() const { return scripts_; }

  // False (nothing added) when a live handler already has the name.
  bool addScriptMessageHandler(std::weak_ptr<ScriptMessageHandler> handler, const std::string& name);
  void removeScriptMessageHandler(const std::string& name);
  void removeAllScriptMessageHandlers();
  // Names with a live handler, sorted.
  std::vector<std::string> scriptMessageHandlerNames() const;
  // Hands a message posted by a page to its handler; false when there is
  // none (the page's post goes nowhere).
  bool deliver(const ScriptMessage& message);

 private:
  std::vector<UserScript> scripts_;
  std::map<std::string, std::weak_ptr<ScriptMessageHandler>> handlers_;
};

struct WebViewConfiguration {
  std::shared_ptr<UserContentController> userContentController = std::make_shared<UserContentController>();
  std::string applicationNameForUserAgent;
  bool allowsInlineMediaPlayback = false;
};

// Asked and told about navigations; every method has a default. Held weakly.
class WebNavigationDelegate {
 public:
  virtual ~WebNavigationDelegate() = default;
  // Call the handler once, now or later; the default allows.
  virtual void decidePolicyForNavigationAction(WebView& webView, const NavigationAction& action,
                                               std::function<void(NavigationActionPolicy)> decisionHandler) {
    (void)webView;
    (void)action;
    decisionHandler(NavigationActionPolicy::allow);
  }
  virtual void didStartProvisionalNavigation(WebView& webView, const Navigation& navigation) {
    (void)webView;
    (void)navigation;
  }
  virtual void didCommitNavigation(WebView& webView, const Navigation& navigation) {
    (void)webView;
    (void)navigation;
  }
  virtual void didFinishNavigation(WebView& webView, const Navigation& navigation) {
    (void)webView;
    (void)navigation;
  }
  // Before the page committed.
  virtual void didFailProvisionalNavigation(WebView& webView, const Navigation& navigation, const Error& error) {
    (void)webView;
    (void)navigation;
    (void)error;
  }
  // After it committed.
  virtual void didFailNavigation(WebView& webView, const Navigation& navigation, const Error& error) {
    (void)webView;
    (void)navigation;
    (void)error;
  }
  virtual void webContentProcessDidTerminate(WebView& webView) { (void)webView; }
};

// Answers the page's panels and window requests. Every completion must be
// called once; the defaults answer at once (alert dismissed, confirm
// refused, prompt without text, no new window). Held weakly.
class WebUIDelegate {
 public:
  virtual ~WebUIDelegate() = default;
  virtual std::shared_ptr<WebView> createWebView(WebView& webView, const WebViewConfiguration& configuration,
                                                 const NavigationAction& action) {
    (void)webView;
    (void)configuration;
    (void)action;
    return nullptr;
  }
  virtual void runJavaScriptAlertPanel(WebView& webView, const std::string& message, const FrameInfo& frame,
                                       std::function<void()> completion) {
    (void)webView;
    (void)message;
    (void)frame;
    completion();
  }
  virtual void runJavaScriptConfirmPanel(WebView& webView, const std::string& message, const FrameInfo& frame,
                                         std::function<void(bool)> completion) {
    (void)webView;
    (void)message;
    (void)frame;
    completion(false);
  }
  virtual void runJavaScriptTextInputPanel(WebView& webView, const std::string& prompt, const std::string& defaultText,
                                           const FrameInfo& frame,
                                           std::function<void(std::optional<std::string>)> completion) {
    (void)webView;
    (void)prompt;
    (void)defaultText;
    (void)frame;
    completion(std::nullopt);
  }
  virtual void webViewDidClose(WebView& webView) { (void)webView; }
};

using ScriptCompletion = std::function<void(Result<Value> result)>;

// What stands behind a web view in place of a browser engine.
class WebContentBridge {
 public:
  virtual ~WebContentBridge() = default;

  // The web view this bridge serves from now on (null: none any more).
  virtual void attach(WebView* webView) { webView_ = webView; }
  // Load the navigation's content (a request, a file, or HTML with a base
  // URL), then report through the web view's page reports.
  virtual void loadNavigation(const Navigation& navigation) = 0;
  // Give up the navigation in flight; the web view reports the
  // cancellation itself.
  virtual void stopLoading() {}
  // Run the script in the page; the completion must be called once, on
  // the main run loop.
  virtual void evaluateJavaScript(const std::string& script, ScriptCompletion completion) = 0;

 protected:
  WebView* webView() const { return webView_; }

 private:
  WebView* webView_ = nullptr;
};

class WebView : public View {
  VX_DECLARE_CLASS(WebView, View)

 public:
  WebView();
  explicit WebView(const Rect& frame, WebViewConfiguration configuration = {});
  ~WebView() override;

  const WebViewConfiguration& configuration() const { return configuration_; }
  const std::shared_ptr<ScrollView>& scrollView() const { return scrollView_; }

  std::shared_ptr<WebNavigationDelegate> navigationDelegate() const { return navigationDelegate_.lock(); }
  void setNavigationDelegate(std::weak_ptr<WebNavigationDelegate> delegate) { navigationDelegate_ = std::move(delegate); }
  std::shared_ptr<WebUIDelegate> uiDelegate() const { return uiDelegate_.lock(); }
  void setUIDelegate(std::weak_ptr<WebUIDelegate> delegate) { uiDelegate_ = std::move(delegate); }

  // ---- Loading. Each asks the navigation delegate first; the answer may
  // come later. Answers the id the navigation will have when allowed.
  std::uint64_t load(const URLRequest& request);
  std::uint64_t loadHTMLString(const std::string& html, const std::string& baseURL);
  std::uint64_t loadFileURL(const std::string& fileURL, const std::string& readAccessURL);
  std::uint64_t reload();
  std::uint64_t goBack();
  std::uint64_t goForward();
  // Cancels the navigation in flight (reported as a cancelled failure).
  void stopLoading();

  // ---- State
  const std::string& url() const { return url_; }
  const std::string& title() const { return title_; }
  bool isLoading() const { return loading_; }
  double estimatedProgress() const { return progress_; }
  bool canGoBack() const { return historyIndex_ > 0; }
  bool canGoForward() const { return historyIndex_ >= 0 && historyIndex_ + 1 < static_cast<int>(history_.size()); }
  // The navigation in flight, if any.
  const std::optional<Navigation>& currentNavigation() const { return current_; }

  const std::string& customUserAgent() const { return customUserAgent_; }
  void setCustomUserAgent(std::string agent) { customUserAgent_ = std::move(agent); }

  // Runs the script in the page through the bridge; the completion runs on
  // the main run loop.
  void evaluateJavaScript(const std::string& script, ScriptCompletion completion = nullptr);

  // ---- The page behind the view
  const std::shared_ptr<WebContentBridge>& contentBridge() const { return bridge_; }
  void setContentBridge(std::shared_ptr<WebContentBridge> bridge);
  using BridgeFactory = std::function<std::shared_ptr<WebContentBridge>()>;
  // What new web views get; null restores the recording bridge.
  static void setDefaultBridgeFactory(BridgeFactory factory);

  // ---- Reports from the page (called by the bridge, or by tests acting
  // as the page). Reports about a navigation other than the one in flight
  // are ignored.
  void pageDidCommit(std::uint64_t navigationId);
  void pageDidUpdateProgress(std::uint64_t navigationId, double progress);
  void pageDidUpdateTitle(const std::string& title);
  void pageDidFinish(std::uint64_t navigationId);
  void pageDidFail(std::uint64_t navigationId, const Error& error);
  // A link followed, a form sent or a script navigating; decided like a
  // load. A request for a new window (no target frame) goes to the UI
  // delegate once allowed.
  void pageRequestsNavigation(const NavigationAction& action);
  // False when no handler of that name is registered.
  bool pagePostsScriptMessage(const std::string& name, const Value& body, bool isMainFrame = true);
  void pageRunsAlertPanel(const std::string& message, std::function<void()> completion);
  void pageRunsConfirmPanel(const std::string& message, std::function<void(bool)> completion);
  void pageRunsTextInputPanel(const std::string& prompt, const std::string& defaultText,
                              std::function<void(std::optional<std::string>)> completion);
  void pageContentProcessDidTerminate();

  // ---- For the screen dump
  DumpDescription debugDescriptionForDump() const override;
  // The text of a page loaded from an HTML string once it has committed
  // (tags, scripts and styles left out); nothing for other pages, whose
  // content only the engine knows.
  std::string visibleText() const override;
  void layoutSubviews() override;

 private:
  struct HistoryItem {
    std::string url;
    std::string title;
  };
  static void defineClass(ClassBuilder<WebView>& c);

  std::uint64_t goToHistoryIndex(int index);
  std::uint64_t decide(NavigationAction action, Navigation navigation);
  void begin(Navigation navigation);
  void endCurrent();
  void setLoading(bool loading);
  void setProgress(double progress);
  void setURL(const std::string& url);
  void setTitle(const std::string& title);
  void updateHistoryFlags(const std::function<void()>& change);
  std::shared_ptr<WebView> self();

  WebViewConfiguration configuration_;
  std::shared_ptr<ScrollView> scrollView_;
  std::shared_ptr<WebContentBridge> bridge_;
  std::weak_ptr<WebNavigationDelegate> navigationDelegate_;
  std::weak_ptr<WebUIDelegate> uiDelegate_;
  std::string url_;
  std::string title_;
  std::string customUserAgent_;
  bool loading_ = false;
  double progress_ = 0;
  std::optional<Navigation> current_;
  bool committed_ = false;
  std::uint64_t nextNavigationId_ = 1;
  std::vector<HistoryItem> history_;
  int historyIndex_ = -1;
  // The HTML of the committed page when it came from a string.
  std::optional<std::string> shownHTML_;
};

// The bridge web views get until a web-content module installs an engine:
// keeps every navigation in flight until told what the page does, records
// loads, evaluated scripts and the user scripts injected, and answers
// scripts with kWebContentErrorNoEngine unless given a script answerer.
class RecordingWebContentBridge : public WebContentBridge {
 public:
  void attach(WebView* webView) override;
  void loadNavigation(const Navigation& navigation) override;
  void stopLoading() override { ++stops_; }
  void evaluateJavaScript(const std::string& script, ScriptCompletion completion) override;

  const std::vector<Navigation>& loads() const { return loads_; }
  const std::vector<std::string>& evaluatedScripts() const { return scripts_; }
  // User scripts injected into main-frame documents so far, in order.
  const std::vector<std::string>& injectedScripts() const { return injected_; }
  int stopCount() const { return stops_; }
  using ScriptAnswerer = std::function<Result<Value>(const std::string& script)>;
  void setScriptAnswerer(ScriptAnswerer answerer) { answerer_ = std::move(answerer); }

  // ---- Acting as the page of the navigation in flight
  void commit();
  void progress(double value);
  // Commits when needed, then finishes (with the title when given).
  void finish(const std::optional<std::string>& title = std::nullopt);
  void fail(const Error& error);
  void postMessage(const std::string& name, const Value& body);
  void followLink(const std::string& url, bool newWindow = false);

 private:
  void inject(UserScriptInjectionTime time);

  std::vector<Navigation> loads_;
  std::vector<std::string> scripts_;
  std::vector<std::string> injected_;
  ScriptAnswerer answerer_;
  int stops_ = 0;
  std::uint64_t committedId_ = 0;
};

}  // namespace vx
