#pragma once
// A screen that shows one web page, shipped with the application (a local
// file path) or linked to (an address with a scheme or host).
//
// Once its document has loaded the page hears the application language
// through the ready event; remote addresses get the theme's main colour as
// the "_vx_themeColor" query item so the page can match the application;
// the page's alert, confirm and prompt panels become native alerts;
// links that ask for a new window open in a new screen; and navigations to
// the "hybrid" scheme never load: they go to handleRequest, where a
// subclass turns them into native calls.
//
// The screen is its web view's UI and navigation delegate (both held
// weakly by the web view, and cleared when the screen goes). Main thread.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "VXNavigationController/VXNaviRender.h"
#include "vx/runtime/Class.h"
#include "vx/ui/ViewController.h"
#include "vx/ui/WebView.h"

// The script the page runs once its document has ended: "%@" is replaced by
// a JSON object holding the application language under "lang".
inline constexpr std::string_view kZDWebReadyEventScriptFormat =
    "window.ZiduZodView.fireEvent && window.ZiduZodView.fireEvent('ZiduZodViewReady',%@);";
inline constexpr std::string_view kZDWebReadyEventLanguageKey = "lang";
inline constexpr std::string_view kZDWebThemeColorQueryName = "_vx_themeColor";
inline constexpr std::string_view kZDWebFallbackThemeColor = "FF5A28";
inline constexpr std::string_view kZDWebHybridScheme = "hybrid";
// Load failures that are no failure for the user: a load given up for a
// newer one, and a frame load interrupted by a policy change.
inline constexpr std::string_view kZDWebKitErrorDomain = "WebKitErrorDomain";
inline constexpr std::int64_t kZDWebKitErrorFrameLoadInterrupted = 101;

class ZDBaseWebViewController : public vx::ViewController,
                                public vx::WebUIDelegate,
                                public vx::WebNavigationDelegate,
                                public VXNaviRenderScreen {
  VX_DECLARE_CLASS(ZDBaseWebViewController, vx::ViewController)

 public:
  ZDBaseWebViewController() = default;
  explicit ZDBaseWebViewController(std::string urlString);
  ~ZDBaseWebViewController() override;
  static std::shared_ptr<ZDBaseWebViewController> initWithUrlString(std::string urlString);

  const std::string& url() const { return url_; }
  void setUrl(std::string url) { url_ = std::move(url); }
  // The web view, made when the view loads.
  const std::shared_ptr<vx::WebView>& webView() const { return webView_; }

  void viewDidLoad() override;
  // Builds the screen's views: the web view (subclasses add their own around it).
  virtual void initView();
  virtual void initWebView();
  virtual void loadWebView();
  // The address with the theme colour item added when it has none with a
  // value; none for an empty address.
  std::optional<std::string> p_appendURLThemeParameterIfNeeded(const std::string& urlString) const;
  // The hook for "hybrid" navigations; does nothing here.
  virtual void handleRequest(const std::string& url);
  void updateTopViewTitle(const std::string& title);

  // The rendered navigation bar's back action: back in the page history
  // while there is one, else this screen is popped.
  void vx_naviBackItemAction(const std::shared_ptr<VXNaviBarItem>& item = nullptr) override;
  // The per-screen navigation bar rendering: the flag stored with
  // setVx_enableVXNaviRender, else on.
  bool vx_enableVXNaviRender() override;

  bool shouldAutorotate() const override { return false; }
  unsigned supportedInterfaceOrientations() const override { return vx::kOrientationMaskPortrait; }

  // ---- Web view UI delegate
  std::shared_ptr<vx::WebView> createWebView(vx::WebView& webView, const vx::WebViewConfiguration& configuration,
                                             const vx::NavigationAction& action) override;
  void runJavaScriptAlertPanel(vx::WebView& webView, const std::string& message, const vx::FrameInfo& frame,
                               std::function<void()> completion) override;
  void runJavaScriptConfirmPanel(vx::WebView& webView, const std::string& message, const vx::FrameInfo& frame,
                                 std::function<void(bool)> completion) override;
  void runJavaScriptTextInputPanel(vx::WebView& webView, const std::string& prompt, const std::string& defaultText,
                                   const vx::FrameInfo& frame,
                                   std::function<void(std::optional<std::string>)> completion) override;

  // ---- Web view navigation delegate
  void decidePolicyForNavigationAction(vx::WebView& webView, const vx::NavigationAction& action,
                                       std::function<void(vx::NavigationActionPolicy)> decisionHandler) override;
  void didFinishNavigation(vx::WebView& webView, const vx::Navigation& navigation) override;
  void didFailProvisionalNavigation(vx::WebView& webView, const vx::Navigation& navigation,
                                    const vx::Error& error) override;
  void didFailNavigation(vx::WebView& webView, const vx::Navigation& navigation, const vx::Error& error) override;

  // Whether a load failure is worth telling the user about.
  static bool isReportableLoadError(const vx::Error& error);

 protected:
  // Shows the load failure; ZDProgressUtils by default.
  virtual void showLoadError(const vx::Error& error);

 private:
  // Presents the panel on the navigation controller; false when it could
  // not be shown (no navigation controller, or it already presents), in
  // which case the caller answers the page itself.
  bool presentPanel(const std::shared_ptr<vx::ViewController>& alert);

  std::string url_;
  std::shared_ptr<vx::WebView> webView_;
};
