#include "VXLoginModuleDefaultUISkin/Guide/VXLoginEntryRoutes.h"

#include <string>

#include "VXLogMacro/VXLogMacro.h"
#include "VXModuleManager/VXRouteService.h"

namespace {

bool vxLoginEntryRouteNameChars(std::string_view route) {
  if (route.empty() || route.size() > 128) return false;
  for (char c : route) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

}  // namespace

bool vxLoginEntryIsOwnRoute(std::string_view route) {
  if (!vxLoginEntryRouteNameChars(route)) return false;
  return VXRouteService::oneInstance()->moduleOfRoute(route) != nullptr;
}

bool vxLoginEntryOpenOwnRoute(std::string_view route, const vx::Dictionary& params) {
  if (!vxLoginEntryIsOwnRoute(route)) {
    const std::string shown = vxLoginEntryRouteNameChars(route) ? std::string(route) : std::string("<not a route name>");
    VXLogWarn("VXLoginModuleDefaultUISkin", "refused to open %s: not a route of this application", shown.c_str());
    return false;
  }
  return VXRouteService::oneInstance()->openRoute(route, params);
}
