// Until the item assembly is linked in, a refresh of an item group puts
// the plain platform items of the top screen's effective items into its
// navigation item. The assembly's own definitions replace these.
#include "VXNavigationController/VXNaviBarItem.h"
#include "VXNavigationController/VXNaviRefreshing.h"
#include "VXNavigationController/VXNaviRender.h"
#include "vx/ui/BarButtonItem.h"
#include "vx/ui/NavigationController.h"
#include "vx/ui/NavigationItem.h"

namespace {
std::vector<vx::BarButtonItemRef> platformItems(const VXNaviBarItemList& items) {
  std::vector<vx::BarButtonItemRef> out;
  for (const auto& item : items) {
    if (item) out.push_back(item->barButtonItem());
  }
  return out;
}
}  // namespace

[[gnu::weak]] void _vx_refreshBackAndLeftItems(vx::NavigationController& nav) {
  if (!vx_refreshEnable(nav)) return;
  auto top = nav.topViewController();
  if (!top) return;
  top->navigationItem().setLeftBarButtonItems(platformItems(vx_naviPresentLeftItems(*top)));
}

[[gnu::weak]] void _vx_refreshCenterItem(vx::NavigationController& nav) {
  if (!vx_refreshEnable(nav)) return;
  auto top = nav.topViewController();
  if (!top) return;
  auto center = vx_naviPresentCenterItem(*top);
  top->navigationItem().setTitle(center && center->normalTitle() ? *center->normalTitle() : std::string());
}

[[gnu::weak]] void _vx_refreshRightItem(vx::NavigationController& nav) {
  if (!vx_refreshEnable(nav)) return;
  auto top = nav.topViewController();
  if (!top) return;
  top->navigationItem().setRightBarButtonItems(platformItems(vx_naviPresentRightItems(*top)));
}
