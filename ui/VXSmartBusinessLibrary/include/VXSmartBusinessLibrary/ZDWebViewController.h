#pragma once
// A screen that shows one web page: it loads its address the first time it
// is about to be shown.

#include <memory>
#include <string>

#include "vx/runtime/Class.h"
#include "vx/ui/ViewController.h"

namespace vx {
class WebView;
}

class ZDWebViewController : public vx::ViewController {
  VX_DECLARE_CLASS(ZDWebViewController, vx::ViewController)

 public:
  ZDWebViewController() = default;
  explicit ZDWebViewController(std::string urlString);
  static std::shared_ptr<ZDWebViewController> initWithUrlString(std::string urlString);

  const std::string& urlString() const { return urlString_; }
  // Made with the view.
  const std::shared_ptr<vx::WebView>& webView() const { return webView_; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

 private:
  std::string urlString_;
  std::shared_ptr<vx::WebView> webView_;
  bool loaded_ = false;
};
