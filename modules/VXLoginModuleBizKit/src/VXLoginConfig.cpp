#include "VXLoginModuleBizKit/VXLoginConfig.h"

#include "VXModuleManager/VXModuleCenter.h"
#include "VXModuleServices/VXLoginProtocols.h"

// Asked afresh on every call: an application may register its service late.
std::optional<std::string> VXLoginConfig::fixedCountryCode() {
  auto service = VXModuleCenter::typedServiceOf<VXLoginConfigProtocol>();
  if (!service) return std::nullopt;
  std::string code = service->fixedCountryCode();
  if (code.empty()) return std::nullopt;
  return code;
}

bool VXLoginConfig::showAuthCodeLogin() {
  auto service = VXModuleCenter::typedServiceOf<VXLoginConfigProtocol>();
  return service ? service->showAuthCodeLogin() : true;
}

int VXLoginConfig::loginAndRegisterType() {
  auto service = VXModuleCenter::typedServiceOf<VXLoginConfigProtocol>();
  return service ? service->loginAndRegisterType() : 2;
}

bool VXLoginConfig::onlySupportEmail() { return loginAndRegisterType() == 1; }
bool VXLoginConfig::onlySupportPhone() { return loginAndRegisterType() == 0; }
bool VXLoginConfig::supportAllLoginType() { return loginAndRegisterType() == 2; }
