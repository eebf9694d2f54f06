#include "VXNavigationController/VXViewControllerProxy.h"

#include "VXNavigationController/VXNaviBarItem.h"
#include "vx/ui/NavigationController.h"
#include "vx/ui/ViewController.h"

VXViewControllerProxy::~VXViewControllerProxy() {
  if (!needRefresh_) return;
  auto screen = proxyVC_.lock();
  if (!screen) return;
  auto* nav = screen->navigationController();
  if (nav && nav->topViewController() == screen) vx_naviRefresh(*nav, proxySEL_);
}

std::shared_ptr<VXViewControllerProxy> VXViewControllerProxy::liveProxyOf(const VXNaviBarItem& item) {
  return item.proxy();
}

std::shared_ptr<VXNaviBarItem> VXViewControllerProxy::proxyFor(const std::shared_ptr<VXNaviBarItem>& item,
                                                               vx::ViewController& screen, VXNaviRefresh refresh) {
  if (!item) return nullptr;
  auto proxy = liveProxyOf(*item);
  if (!proxy) {
    proxy = std::make_shared<VXViewControllerProxy>();
    proxy->proxyTarget_ = item;
    item->setProxy(proxy);
  }
  proxy->proxyVC_ = screen.sharedController();
  proxy->proxySEL_ = refresh;
  return std::shared_ptr<VXNaviBarItem>(proxy, item.get());
}

void VXViewControllerProxy::itemDidChange(const VXNaviBarItem& item) {
  if (auto proxy = liveProxyOf(item)) proxy->needRefresh_ = true;
}
