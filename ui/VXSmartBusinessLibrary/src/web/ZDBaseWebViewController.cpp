#include "VXSmartBusinessLibrary/ZDBaseWebViewController.h"

#include <atomic>
#include <utility>

#include "VXFoundationKit_iOS/VXLocalizedBundleManager.h"
#include "VXFoundationKit_iOS/VXStringHelpers.h"
#include "VXOEMConfig_iOS/VXTheme.h"
#include "VXSmartBusinessLibrary/ZDProgressUtils.h"
#include "VXUIKit/VXColorHelpers.h"
#include "vx/ui/AlertController.h"
#include "vx/ui/NavigationBar.h"
#include "vx/ui/NavigationController.h"
#include "vx/ui/Screen.h"
#include "vx/ui/ScrollView.h"
#include "vx/ui/TextField.h"
#include "web/ZDWebURL.h"

namespace {

std::string formatWithObject(std::string_view format, std::string_view object) {
  std::string out(format);
  if (auto at = out.find("%@"); at != std::string::npos) out.replace(at, 2, object);
  return out;
}

// A page's panel must be answered exactly once, whichever of the alert's
// buttons, or the fallback when no alert could be shown, gets there first.
template <class... Args>
std::function<void(Args...)> once(std::function<void(Args...)> completion) {
  auto called = std::make_shared<std::atomic<bool>>(false);
  return [called, completion = std::move(completion)](Args... args) {
    if (!called->exchange(true) && completion) completion(std::forward<Args>(args)...);
  };
}

// "file://" and the path with the bytes an address cannot carry escaped.
std::string fileURLForPath(const std::string& path) { return "file://" + zd_web::percentEncode(path, "/!$&'()*+,;=:@"); }

}  // namespace

ZDBaseWebViewController::ZDBaseWebViewController(std::string urlString) : url_(std::move(urlString)) {}

ZDBaseWebViewController::~ZDBaseWebViewController() {
  if (webView_) {
    webView_->setUIDelegate({});
    webView_->setNavigationDelegate({});
  }
}

std::shared_ptr<ZDBaseWebViewController> ZDBaseWebViewController::initWithUrlString(std::string urlString) {
  return std::make_shared<ZDBaseWebViewController>(std::move(urlString));
}

void ZDBaseWebViewController::viewDidLoad() {
  vx::ViewController::viewDidLoad();
  view()->setBackgroundColor(vx::Color::white());
  setVx_topBarSeperatorAlpha(*this, 0);
  if (auto* navigation = navigationController()) {
    if (navigation->navigationBar().isTranslucent()) setEdgesForExtendedLayout(vx::kRectEdgeNone);
  }
  initView();
  loadWebView();
}

void ZDBaseWebViewController::initView() { initWebView(); }

void ZDBaseWebViewController::initWebView() {
  vx::Dictionary ready{{std::string(kZDWebReadyEventLanguageKey), vx::Value(vxSystemLanguage())}};
  const auto json = vx_jsonString(vx::Value(std::move(ready))).value_or("{}");
  vx::WebViewConfiguration configuration;
  configuration.userContentController = std::make_shared<vx::UserContentController>();
  configuration.userContentController->addUserScript(
      {formatWithObject(kZDWebReadyEventScriptFormat, json), vx::UserScriptInjectionTime::atDocumentEnd, true});

  const auto screen = vx::Screen::main()->bounds().size;
  webView_ = std::make_shared<vx::WebView>(vx::Rect{{0, 0}, {screen.width, screen.height}}, std::move(configuration));
  webView_->setBackgroundColor(VXTheme::theme()->app_bg_color());
  webView_->scrollView()->setBounces(false);
  webView_->scrollView()->setContentOffset({0, 0}, false);
  webView_->setAutoresizingMask(vx::kAutoresizingFlexibleWidth | vx::kAutoresizingFlexibleHeight);
  auto self = std::static_pointer_cast<ZDBaseWebViewController>(shared_from_this());
  webView_->setUIDelegate(std::static_pointer_cast<vx::WebUIDelegate>(self));
  webView_->setNavigationDelegate(std::static_pointer_cast<vx::WebNavigationDelegate>(self));
  view()->addSubview(webView_);
}

void ZDBaseWebViewController::loadWebView() {
  if (url_.empty() || !webView_) return;
  const auto parts = zd_web::URLParts::parse(url_);
  const bool remote = parts && (parts->scheme || parts->host);
  if (!remote) {
    const auto file = fileURLForPath(url_);
    webView_->loadFileURL(file, file);
    return;
  }
  vx::URLRequest request;
  request.url = p_appendURLThemeParameterIfNeeded(url_).value_or("");
  request.cachePolicy = 1;
  request.timeoutInterval = 0;
  webView_->load(request);
}

std::optional<std::string> ZDBaseWebViewController::p_appendURLThemeParameterIfNeeded(
    const std::string& urlString) const {
  if (urlString.empty()) return std::nullopt;
  auto parts = zd_web::URLParts::parse(urlString);
  if (!parts) return urlString;  // not an address: nothing to add to
  auto items = parts->queryItems();
  for (const auto& item : items) {
    if (item.name() == kZDWebThemeColorQueryName && !item.value().empty()) return urlString;
  }
  for (auto it = items.begin(); it != items.end(); ++it) {
    if (it->name() == kZDWebThemeColorQueryName) {
      items.erase(it);
      break;
    }
  }
  std::string color = vx_RGBHexString(VXTheme::theme()->primary_button_bg_color());
  if (!color.empty() && color.front() == '#') color.erase(0, 1);
  if (color.empty()) color = kZDWebFallbackThemeColor;
  items.push_back({std::string(kZDWebThemeColorQueryName), zd_web::percentEncode(color)});
  parts->setQueryItems(items);
  return parts->string();
}

void ZDBaseWebViewController::handleRequest(const std::string& url) { (void)url; }

void ZDBaseWebViewController::updateTopViewTitle(const std::string& title) { setTitle(title); }

void ZDBaseWebViewController::vx_naviBackItemAction(const std::shared_ptr<VXNaviBarItem>& item) {
  (void)item;
  if (webView_ && webView_->canGoBack()) {
    webView_->goBack();
  } else if (auto* navigation = navigationController()) {
    navigation->popViewController(true);
  }
}

bool ZDBaseWebViewController::vx_enableVXNaviRender() { return vx_storedEnableVXNaviRender(*this).value_or(true); }

// ---- UI delegate

std::shared_ptr<vx::WebView> ZDBaseWebViewController::createWebView(vx::WebView& webView,
                                                                    const vx::WebViewConfiguration& configuration,
                                                                    const vx::NavigationAction& action) {
  (void)webView;
  (void)configuration;
  if (!action.targetFrame || !action.targetFrame->isMainFrame) {
    if (auto* navigation = navigationController()) {
      navigation->pushViewController(ZDBaseWebViewController::initWithUrlString(action.request.url), true);
    }
  }
  return nullptr;
}

bool ZDBaseWebViewController::presentPanel(const std::shared_ptr<vx::ViewController>& alert) {
  auto* navigation = navigationController();
  if (!navigation) return false;
  navigation->present(alert, true);
  return alert->presentingViewController() != nullptr;
}

void ZDBaseWebViewController::runJavaScriptAlertPanel(vx::WebView& webView, const std::string& message,
                                                      const vx::FrameInfo& frame, std::function<void()> completion) {
  (void)webView;
  (void)frame;
  auto answer = once(std::move(completion));
  auto alert = vx::AlertController::alertControllerWithTitle(std::nullopt, message, vx::AlertControllerStyle::alert);
  alert->addAction(vx::AlertAction::actionWithTitle(vx_localized("ok"), vx::AlertActionStyle::defaultStyle,
                                                    [answer](vx::AlertAction&) { answer(); }));
  if (!presentPanel(alert)) answer();
}

void ZDBaseWebViewController::runJavaScriptConfirmPanel(vx::WebView& webView, const std::string& message,
                                                        const vx::FrameInfo& frame,
                                                        std::function<void(bool)> completion) {
  (void)webView;
  (void)frame;
  auto answer = once(std::move(completion));
  auto alert = vx::AlertController::alertControllerWithTitle(std::nullopt, message, vx::AlertControllerStyle::alert);
  alert->addAction(vx::AlertAction::actionWithTitle(vx_localized("vx_cancel"), vx::AlertActionStyle::cancel,
                                                    [answer](vx::AlertAction&) { answer(false); }));
  alert->addAction(vx::AlertAction::actionWithTitle(vx_localized("Confirm"), vx::AlertActionStyle::defaultStyle,
                                                    [answer](vx::AlertAction&) { answer(true); }));
  if (!presentPanel(alert)) answer(false);
}

void ZDBaseWebViewController::runJavaScriptTextInputPanel(vx::WebView& webView, const std::string& prompt,
                                                          const std::string& defaultText, const vx::FrameInfo& frame,
                                                          std::function<void(std::optional<std::string>)> completion) {
  (void)webView;
  (void)frame;
  auto answer = once(std::move(completion));
  auto alert = vx::AlertController::alertControllerWithTitle(prompt, std::nullopt, vx::AlertControllerStyle::alert);
  alert->addTextField([&defaultText](vx::TextField& field) { field.setPlaceholder(defaultText); });
  std::weak_ptr<vx::AlertController> weakAlert = alert;
  alert->addAction(vx::AlertAction::actionWithTitle(vx_localized("vx_cancel"), vx::AlertActionStyle::cancel,
                                                    [answer](vx::AlertAction&) { answer(std::nullopt); }));
  alert->addAction(vx::AlertAction::actionWithTitle(
      vx_localized("Confirm"), vx::AlertActionStyle::defaultStyle, [answer, weakAlert](vx::AlertAction&) {
        auto shown = weakAlert.lock();
        if (!shown || shown->textFields().empty()) return answer(std::nullopt);
        answer(shown->textFields().back()->text());
      }));
  if (!presentPanel(alert)) answer(std::nullopt);
}

// ---- Navigation delegate

void ZDBaseWebViewController::decidePolicyForNavigationAction(
    vx::WebView& webView, const vx::NavigationAction& action,
    std::function<void(vx::NavigationActionPolicy)> decisionHandler) {
  (void)webView;
  const auto parts = zd_web::URLParts::parse(action.request.url);
  if (parts && parts->scheme == kZDWebHybridScheme) {
    handleRequest(action.request.url);
    decisionHandler(vx::NavigationActionPolicy::cancel);
    return;
  }
  decisionHandler(vx::NavigationActionPolicy::allow);
}

void ZDBaseWebViewController::didFinishNavigation(vx::WebView& webView, const vx::Navigation& navigation) {
  (void)navigation;
  if (title().empty()) updateTopViewTitle(webView.title());
}

bool ZDBaseWebViewController::isReportableLoadError(const vx::Error& error) {
  if (error.domain() == vx::kWebURLErrorDomain && error.code() == vx::kWebURLErrorCancelled) return false;
  if (error.domain() == kZDWebKitErrorDomain && error.code() == kZDWebKitErrorFrameLoadInterrupted) return false;
  return true;
}

void ZDBaseWebViewController::didFailProvisionalNavigation(vx::WebView& webView, const vx::Navigation& navigation,
                                                           const vx::Error& error) {
  (void)webView;
  (void)navigation;
  if (isReportableLoadError(error)) showLoadError(error);
}

void ZDBaseWebViewController::didFailNavigation(vx::WebView& webView, const vx::Navigation& navigation,
                                                const vx::Error& error) {
  (void)webView;
  (void)navigation;
  if (isReportableLoadError(error)) showLoadError(error);
}

void ZDBaseWebViewController::showLoadError(const vx::Error& error) {
  (void)error;
  ZDProgressUtils::showError(vx_localized("load_error"));
}
