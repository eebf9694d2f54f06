#include "vx/ui/WebView.h"

#include <algorithm>
#include <cctype>

#include "vx/sys/RunLoop.h"
#include "vx/ui/ScrollView.h"

namespace vx {

namespace {

WebView::BridgeFactory& bridgeFactory() {
  static WebView::BridgeFactory factory;
  return factory;
}

std::shared_ptr<WebContentBridge> makeBridge() {
  if (auto& factory = bridgeFactory()) {
    if (auto bridge = factory()) return bridge;
  }
  return std::make_shared<RecordingWebContentBridge>();
}

URLRequest requestFor(const std::string& url) {
  URLRequest request;
  request.url = url;
  return request;
}

Error cancelledError() { return Error(kWebURLErrorDomain, kWebURLErrorCancelled, "cancelled"); }

// The text a person reads on a page given as HTML: tags dropped, scripts
// and styles left out, common entities decoded, white space collapsed.
std::string textOfHTML(const std::string& html) {
  std::string raw;
  std::size_t i = 0;
  auto startsWithTag = [&html](std::size_t at, const char* name) {
    std::size_t n = std::char_traits<char>::length(name);
    if (at + n > html.size()) return false;
    for (std::size_t k = 0; k < n; ++k) {
      if (std::tolower(static_cast<unsigned char>(html[at + k])) != name[k]) return false;
    }
    return true;
  };
  while (i < html.size()) {
    if (html[i] != '<') {
      raw += html[i++];
      continue;
    }
    bool skipsBody = startsWithTag(i + 1, "script") || startsWithTag(i + 1, "style");
    std::string closing = startsWithTag(i + 1, "script") ? "</script" : "</style";
    std::size_t end = html.find('>', i);
    if (end == std::string::npos) break;
    i = end + 1;
    if (skipsBody) {
      std::size_t close = i;
      while (close < html.size() && !startsWithTag(close, closing.c_str())) ++close;
      end = html.find('>', close);
      i = end == std::string::npos ? html.size() : end + 1;
    }
    raw += ' ';
  }
  static const std::pair<const char*, const char*> kEntities[] = {
      {"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&nbsp;", " "}};
  std::string decoded;
  for (std::size_t k = 0; k < raw.size();) {
    bool matched = false;
    if (raw[k] == '&') {
      for (const auto& [entity, text] : kEntities) {
        if (raw.compare(k, std::char_traits<char>::length(entity), entity) == 0) {
          decoded += text;
          k += std::char_traits<char>::length(entity);
          matched = true;
          break;
        }
      }
    }
    if (!matched) decoded += raw[k++];
  }
  std::string out;
  for (char c : decoded) {
    if (std::isspace(static_cast<unsigned char>(c))) {
      if (!out.empty() && out.back() != ' ') out += ' ';
    } else {
      out += c;
    }
  }
  if (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

}  // namespace

std::string urlScheme(const std::string& url) {
  std::size_t colon = url.find(':');
  if (colon == std::string::npos || colon == 0) return {};
  for (std::size_t i = 0; i < colon; ++i) {
    unsigned char c = static_cast<unsigned char>(url[i]);
    bool ok = std::isalpha(c) || (i > 0 && (std::isdigit(c) || c == '+' || c == '-' || c == '.'));
    if (!ok) return {};
  }
  std::string scheme = url.substr(0, colon);
  std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
  return scheme;
}

// ---- UserContentController

void UserContentController::addUserScript(UserScript script) { scripts_.push_back(std::move(script)); }

void UserContentController::removeAllUserScripts() { scripts_.clear(); }

bool UserContentController::addScriptMessageHandler(std::weak_ptr<ScriptMessageHandler> handler,
                                                    const std::string& name) {
  auto it = handlers_.find(name);
  if (it != handlers_.end() && !it->second.expired()) return false;
  if (handler.expired()) return false;
  handlers_[name] = std::move(handler);
  return true;
}

void UserContentController::removeScriptMessageHandler(const std::string& name) { handlers_.erase(name); }

void UserContentController::removeAllScriptMessageHandlers() { handlers_.clear(); }

std::vector<std::string> UserContentController::scriptMessageHandlerNames() const {
  std::vector<std::string> names;
  for (const auto& [name, handler] : handlers_) {
    if (!handler.expired()) names.push_back(name);
  }
  return names;
}

bool UserContentController::deliver(const ScriptMessage& message) {
  auto it = handlers_.find(message.name);
  if (it == handlers_.end()) return false;
  auto handler = it->second.lock();
  if (!handler) {
    handlers_.erase(it);
    return false;
  }
  auto keep = weak_from_this().lock();
  handler->didReceiveScriptMessage(*this, message);
  return true;
}

// ---- WebView

void WebView::defineClass(ClassBuilder<WebView>& c) {
  c.property("URL", &WebView::url)
      .property("title", &WebView::title)
      .property("loading", &WebView::isLoading)
      .property("estimatedProgress", &WebView::estimatedProgress)
      .property("canGoBack", &WebView::canGoBack)
      .property("canGoForward", &WebView::canGoForward);
}

WebView::WebView() : WebView(Rect{}) {}

WebView::WebView(const Rect& frame, WebViewConfiguration configuration)
    : View(frame), configuration_(std::move(configuration)) {
  if (!configuration_.userContentController) {
    configuration_.userContentController = std::make_shared<UserContentController>();
  }
  scrollView_ = std::make_shared<ScrollView>(Rect{Point{}, frame.size});
  addSubview(scrollView_);
  setContentBridge(nullptr);
}

WebView::~WebView() {
  if (bridge_) bridge_->attach(nullptr);
}

std::shared_ptr<WebView> WebView::self() { return std::static_pointer_cast<WebView>(weak_from_this().lock()); }

void WebView::layoutSubviews() {
  if (scrollView_) scrollView_->setFrame(bounds());
}

void WebView::setContentBridge(std::shared_ptr<WebContentBridge> bridge) {
  if (bridge_) bridge_->attach(nullptr);
  bridge_ = bridge ? std::move(bridge) : makeBridge();
  bridge_->attach(this);
}

void WebView::setDefaultBridgeFactory(BridgeFactory factory) { bridgeFactory() = std::move(factory); }

// ---- Loading

std::uint64_t WebView::load(const URLRequest& request) {
  Navigation navigation;
  navigation.request = request;
  NavigationAction action;
  action.request = request;
  action.sourceFrame.request.url = url_;
  return decide(std::move(action), std::move(navigation));
}

std::uint64_t WebView::loadHTMLString(const std::string& html, const std::string& baseURL) {
  Navigation navigation;
  navigation.request.url = baseURL.empty() ? "about:blank" : baseURL;
  navigation.html = html;
  NavigationAction action;
  action.request = navigation.request;
  return decide(std::move(action), std::move(navigation));
}

std::uint64_t WebView::loadFileURL(const std::string& fileURL, const std::string& readAccessURL) {
  Navigation navigation;
  navigation.request.url = fileURL;
  navigation.readAccessURL = readAccessURL;
  NavigationAction action;
  action.request = navigation.request;
  return decide(std::move(action), std::move(navigation));
}

std::uint64_t WebView::reload() {
  if (url_.empty()) return 0;
  Navigation navigation;
  navigation.type = NavigationType::reload;
  navigation.request.url = url_;
  navigation.request.cachePolicy = 1;
  navigation.html = shownHTML_;
  NavigationAction action;
  action.request = navigation.request;
  action.navigationType = NavigationType::reload;
  return decide(std::move(action), std::move(navigation));
}

std::uint64_t WebView::goBack() { return canGoBack() ? goToHistoryIndex(historyIndex_ - 1) : 0; }

std::uint64_t WebView::goForward() { return canGoForward() ? goToHistoryIndex(historyIndex_ + 1) : 0; }

std::uint64_t WebView::goToHistoryIndex(int index) {
  Navigation navigation;
  navigation.type = NavigationType::backForward;
  navigation.historyIndex = index;
  navigation.request.url = history_[static_cast<std::size_t>(index)].url;
  NavigationAction action;
  action.request = navigation.request;
  action.navigationType = NavigationType::backForward;
  return decide(std::move(action), std::move(navigation));
}

std::uint64_t WebView::decide(NavigationAction action, Navigation navigation) {
  navigation.id = nextNavigationId_++;
  if (navigation.type == NavigationType::other) navigation.type = action.navigationType;
  std::uint64_t id = navigation.id;
  std::weak_ptr<WebView> weak = self();
  auto proceed = [weak, action, navigation](NavigationActionPolicy policy) {
    auto view = weak.lock();
    if (!view || policy != NavigationActionPolicy::allow) return;
    if (!action.targetFrame) {
      // A new window: the UI delegate may make a web view for it.
      if (auto ui = view->uiDelegate()) {
        if (auto created = ui->createWebView(*view, view->configuration_, action)) created->load(action.request);
      }
      return;
    }
    view->begin(navigation);
  };
  auto delegate = navigationDelegate();
  if (!delegate) {
    proceed(NavigationActionPolicy::allow);
    return id;
  }
  auto answered = std::make_shared<bool>(false);
  delegate->decidePolicyForNavigationAction(*this, action,
                                            [answered, proceed](NavigationActionPolicy policy) {
                                              if (*answered) return;  // the first answer counts
                                              *answered = true;
                                              proceed(policy);
                                            });
  return id;
}

void WebView::begin(Navigation navigation) {
  auto keep = self();
  if (current_) {
    // A new load takes over: the one in flight is cancelled.
    Navigation old = *current_;
    bool wasCommitted = committed_;
    bridge_->stopLoading();
    endCurrent();
    if (auto delegate = navigationDelegate()) {
      if (wasCommitted) {
        delegate->didFailNavigation(*this, old, cancelledError());
      } else {
        delegate->didFailProvisionalNavigation(*this, old, cancelledError());
      }
    }
  }
  current_ = navigation;
  committed_ = false;
  setLoading(true);
  setProgress(0.1);
  setURL(navigation.request.url);
  if (auto delegate = navigationDelegate()) delegate->didStartProvisionalNavigation(*this, navigation);
  if (current_ && current_->id == navigation.id) bridge_->loadNavigation(navigation);
}

void WebView::endCurrent() {
  current_.reset();
  committed_ = false;
  setLoading(false);
}

void WebView::stopLoading() {
  if (!current_) return;
  auto keep = self();
  Navigation old = *current_;
  bool wasCommitted = committed_;
  bridge_->stopLoading();
  endCurrent();
  if (auto delegate = navigationDelegate()) {
    if (wasCommitted) {
      delegate->didFailNavigation(*this, old, cancelledError());
    } else {
      delegate->didFailProvisionalNavigation(*this, old, cancelledError());
    }
  }
}

// ---- State with change announcements

void WebView::setLoading(bool loading) {
  if (loading_ != loading) setObserved("loading", loading_, loading);
}

void WebView::setProgress(double progress) {
  progress = std::clamp(progress, 0.0, 1.0);
  if (progress_ != progress) setObserved("estimatedProgress", progress_, progress);
}

void WebView::setURL(const std::string& url) {
  if (url_ != url) setObserved("URL", url_, url);
}

void WebView::setTitle(const std::string& title) {
  if (title_ != title) setObserved("title", title_, title);
}

void WebView::updateHistoryFlags(const std::function<void()>& change) {
  changeValues({"canGoBack", "canGoForward"}, change);
}

// ---- Reports from the page

void WebView::pageDidCommit(std::uint64_t navigationId) {
  if (!current_ || current_->id != navigationId || committed_) return;
  auto keep = self();
  committed_ = true;
  Navigation navigation = *current_;
  shownHTML_ = navigation.html;
  std::string title;
  updateHistoryFlags([&] {
    if (navigation.type == NavigationType::backForward && navigation.historyIndex >= 0 &&
        navigation.historyIndex < static_cast<int>(history_.size())) {
      historyIndex_ = navigation.historyIndex;
      title = history_[static_cast<std::size_t>(historyIndex_)].title;
    } else if (navigation.type == NavigationType::reload && historyIndex_ >= 0) {
      history_[static_cast<std::size_t>(historyIndex_)].url = navigation.request.url;
      title = title_;
    } else {
      history_.resize(static_cast<std::size_t>(historyIndex_ + 1));
      history_.push_back({navigation.request.url, {}});
      historyIndex_ = static_cast<int>(history_.size()) - 1;
    }
  });
  setURL(navigation.request.url);
  setTitle(title);
  if (auto delegate = navigationDelegate()) delegate->didCommitNavigation(*this, navigation);
}

void WebView::pageDidUpdateProgress(std::uint64_t navigationId, double progress) {
  if (!current_ || current_->id != navigationId) return;
  // Progress only moves forwards within a load.
  setProgress(std::max(progress, progress_));
}

void WebView::pageDidUpdateTitle(const std::string& title) {
  setTitle(title);
  if (historyIndex_ >= 0 && (!current_ || committed_)) history_[static_cast<std::size_t>(historyIndex_)].title = title;
}

void WebView::pageDidFinish(std::uint64_t navigationId) {
  if (!current_ || current_->id != navigationId) return;
  auto keep = self();
  if (!committed_) pageDidCommit(navigationId);
  if (!current_ || current_->id != navigationId) return;
  Navigation navigation = *current_;
  setProgress(1.0);
  endCurrent();
  if (auto delegate = navigationDelegate()) delegate->didFinishNavigation(*this, navigation);
}

void WebView::pageDidFail(std::uint64_t navigationId, const Error& error) {
  if (!current_ || current_->id != navigationId) return;
  auto keep = self();
  Navigation navigation = *current_;
  bool wasCommitted = committed_;
  endCurrent();
  if (auto delegate = navigationDelegate()) {
    if (wasCommitted) {
      delegate->didFailNavigation(*this, navigation, error);
    } else {
      delegate->didFailProvisionalNavigation(*this, navigation, error);
    }
  }
}

void WebView::pageRequestsNavigation(const NavigationAction& action) {
  Navigation navigation;
  navigation.request = action.request;
  navigation.type = action.navigationType;
  decide(action, std::move(navigation));
}

bool WebView::pagePostsScriptMessage(const std::string& name, const Value& body, bool isMainFrame) {
  ScriptMessage message{name, body, isMainFrame, self()};
  auto controller = configuration_.userContentController;
  return controller && controller->deliver(message);
}

void WebView::pageRunsAlertPanel(const std::string& message, std::function<void()> completion) {
  if (!completion) completion = [] {};
  FrameInfo frame{true, requestFor(url_)};
  if (auto ui = uiDelegate()) {
    ui->runJavaScriptAlertPanel(*this, message, frame, std::move(completion));
  } else {
    completion();
  }
}

void WebView::pageRunsConfirmPanel(const std::string& message, std::function<void(bool)> completion) {
  if (!completion) completion = [](bool) {};
  FrameInfo frame{true, requestFor(url_)};
  if (auto ui = uiDelegate()) {
    ui->runJavaScriptConfirmPanel(*this, message, frame, std::move(completion));
  } else {
    completion(false);
  }
}

void WebView::pageRunsTextInputPanel(const std::string& prompt, const std::string& defaultText,
                                     std::function<void(std::optional<std::string>)> completion) {
  if (!completion) completion = [](std::optional<std::string>) {};
  FrameInfo frame{true, requestFor(url_)};
  if (auto ui = uiDelegate()) {
    ui->runJavaScriptTextInputPanel(*this, prompt, defaultText, frame, std::move(completion));
  } else {
    completion(std::nullopt);
  }
}

void WebView::pageContentProcessDidTerminate() {
  auto keep = self();
  if (current_) endCurrent();
  if (auto delegate = navigationDelegate()) delegate->webContentProcessDidTerminate(*this);
}

void WebView::evaluateJavaScript(const std::string& script, ScriptCompletion completion) {
  if (!completion) completion = [](Result<Value>) {};
  bridge_->evaluateJavaScript(script, std::move(completion));
}

// ---- Dump

DumpDescription WebView::debugDescriptionForDump() const {
  return {std::string(className()), title_.empty() ? url_ : title_, loading_ ? "loading" : ""};
}

std::string WebView::visibleText() const {
  if (!shownHTML_) return {};
  return textOfHTML(*shownHTML_);
}

// ---- RecordingWebContentBridge

void RecordingWebContentBridge::attach(WebView* webView) {
  WebContentBridge::attach(webView);
  committedId_ = 0;
}

void RecordingWebContentBridge::loadNavigation(const Navigation& navigation) { loads_.push_back(navigation); }

void RecordingWebContentBridge::evaluateJavaScript(const std::string& script, ScriptCompletion completion) {
  scripts_.push_back(script);
  Result<Value> result = answerer_ ? answerer_(script)
                                   : Result<Value>(Error(kWebContentErrorDomain, kWebContentErrorNoEngine,
                                                         "no web content engine"));
  // Scripts answer later, as a page would.
  RunLoop::main().post([completion = std::move(completion), result = std::move(result)]() mutable {
    if (completion) completion(std::move(result));
  });
}

void RecordingWebContentBridge::inject(UserScriptInjectionTime time) {
  auto* view = webView();
  if (!view) return;
  auto& controller = view->configuration().userContentController;
  if (!controller) return;
  // Only the main frame is modelled: scripts for all frames land there too.
  for (const auto& script : controller->userScripts()) {
    if (script.injectionTime == time) injected_.push_back(script.source);
  }
}

void RecordingWebContentBridge::commit() {
  auto* view = webView();
  if (!view || !view->currentNavigation()) return;
  std::uint64_t id = view->currentNavigation()->id;
  if (committedId_ == id) return;
  committedId_ = id;
  inject(UserScriptInjectionTime::atDocumentStart);
  view->pageDidCommit(id);
}

void RecordingWebContentBridge::progress(double value) {
  auto* view = webView();
  if (view && view->currentNavigation()) view->pageDidUpdateProgress(view->currentNavigation()->id, value);
}

void RecordingWebContentBridge::finish(const std::optional<std::string>& title) {
  auto* view = webView();
  if (!view || !view->currentNavigation()) return;
  std::uint64_t id = view->currentNavigation()->id;
  commit();
  if (!view->currentNavigation() || view->currentNavigation()->id != id) return;
  if (title) view->pageDidUpdateTitle(*title);
  inject(UserScriptInjectionTime::atDocumentEnd);
  view->pageDidFinish(id);
}

void RecordingWebContentBridge::fail(const Error& error) {
  auto* view = webView();
  if (view && view->currentNavigation()) view->pageDidFail(view->currentNavigation()->id, error);
}

void RecordingWebContentBridge::postMessage(const std::string& name, const Value& body) {
  if (auto* view = webView()) view->pagePostsScriptMessage(name, body);
}

void RecordingWebContentBridge::followLink(const std::string& url, bool newWindow) {
  auto* view = webView();
  if (!view) return;
  NavigationAction action;
  action.request.url = url;
  action.navigationType = NavigationType::linkActivated;
  action.sourceFrame = FrameInfo{true, requestFor(view->url())};
  if (newWindow) action.targetFrame.reset();
  view->pageRequestsNavigation(action);
}

}  // namespace vx
