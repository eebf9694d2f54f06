#pragma once
// The refresh proxy of a bar item that a screen's item getter hands out
// while the screen is on top of its navigation controller.
//
// The getter answers a pointer to the item whose lifetime is the proxy's
// (it keeps the item alive): a caller that changes the item through it gets
// the item's group rendered again once the last copy of that pointer is
// released, provided the screen is still on top. Several changes through
// one proxy lead to one refresh; the navigation controller merges the
// refreshes of several proxies released in one main-loop turn.
#include <memory>

#include "VXNavigationController/VXNaviRefreshing.h"
#include "vx/runtime/Class.h"
#include "vx/runtime/Object.h"

namespace vx {
class ViewController;
}
class VXNaviBarItem;

class VXViewControllerProxy : public vx::Object {
  VX_DECLARE_CLASS(VXViewControllerProxy, vx::Object)

 public:
  VXViewControllerProxy() = default;
  ~VXViewControllerProxy() override;

  // The item behind the screen's live proxy for it (made when none is alive),
  // bound to the screen and the refresh.
  static std::shared_ptr<VXNaviBarItem> proxyFor(const std::shared_ptr<VXNaviBarItem>& item, vx::ViewController& screen,
                                                 VXNaviRefresh refresh);
  // The item a getter's answer stands for (the pointer already points at
  // the item; kept so that setters read as the rule says).
  static std::shared_ptr<VXNaviBarItem> itemOf(const std::shared_ptr<VXNaviBarItem>& item) { return item; }
  // The live proxy handed out for the item, or null.
  static std::shared_ptr<VXViewControllerProxy> liveProxyOf(const VXNaviBarItem& item);
  // Called by the item's setters: marks the item's live proxy, if any, so
  // its release renders the item's group again.
  static void itemDidChange(const VXNaviBarItem& item);

  bool needRefresh() const { return needRefresh_; }
  void setNeedRefresh(bool value) { needRefresh_ = value; }
  std::shared_ptr<VXNaviBarItem> proxyTarget() const { return proxyTarget_; }
  std::shared_ptr<vx::ViewController> proxyVC() const { return proxyVC_.lock(); }
  void setProxyVC(std::weak_ptr<vx::ViewController> screen) { proxyVC_ = std::move(screen); }
  VXNaviRefresh proxySEL() const { return proxySEL_; }
  void setProxySEL(VXNaviRefresh refresh) { proxySEL_ = refresh; }

 private:
  bool needRefresh_ = false;
  // Strong: the pointer handed out aliases this proxy and must keep the
  // item it points at alive.
  std::shared_ptr<VXNaviBarItem> proxyTarget_;
  std::weak_ptr<vx::ViewController> proxyVC_;
  VXNaviRefresh proxySEL_ = VXNaviRefresh::backAndLeftItems;
};
