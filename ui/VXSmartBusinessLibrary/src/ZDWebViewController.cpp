#include "VXSmartBusinessLibrary/ZDWebViewController.h"

#include "vx/ui/View.h"
#include "vx/ui/WebView.h"

ZDWebViewController::ZDWebViewController(std::string urlString) : urlString_(std::move(urlString)) {}

std::shared_ptr<ZDWebViewController> ZDWebViewController::initWithUrlString(std::string urlString) {
  return std::make_shared<ZDWebViewController>(std::move(urlString));
}

void ZDWebViewController::viewDidLoad() {
  vx::ViewController::viewDidLoad();
  const auto& root = view();
  webView_ = std::make_shared<vx::WebView>(root->bounds());
  webView_->setAutoresizingMask(vx::kAutoresizingFlexibleWidth | vx::kAutoresizingFlexibleHeight);
  root->addSubview(webView_);
}

void ZDWebViewController::viewWillAppear(bool animated) {
  vx::ViewController::viewWillAppear(animated);
  if (loaded_ || urlString_.empty()) return;
  loaded_ = true;
  view();  // makes the web view
  vx::URLRequest request;
  request.url = urlString_;
  webView_->load(request);
}
