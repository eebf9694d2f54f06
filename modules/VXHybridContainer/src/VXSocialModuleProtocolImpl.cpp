#include "VXHybridContainer/VXSocialModuleProtocolImpl.h"

#include <vector>

VXSocialModuleProtocolImpl::VXSocialModuleProtocolImpl() {
  services_[kVXSocialTypeEmail] = std::make_shared<VXSocialSystemShareService>();
  services_[kVXSocialTypeMessage] = std::make_shared<VXSocialSystemShareService>();
}

void VXSocialModuleProtocolImpl::registerWithType(int type, std::string_view appKey, std::string_view appSecret) {
  if (appKey.empty() || appSecret.empty()) return;
  if (auto service = serviceOfType(type)) service->registerKeys(appKey, appSecret);
}

bool VXSocialModuleProtocolImpl::openURL(const vx::Value& application, std::string_view url,
                                         const vx::Dictionary& options) {
  // A copy: a service may change the table while it handles the message.
  auto services = services_;
  for (const auto& [type, service] : services) {
    (void)type;
    if (service->isRegistered() && service->respondsToOpenURL()) service->openURL(application, url, options);
  }
  return true;
}

bool VXSocialModuleProtocolImpl::continueUserActivity(const vx::Value& application, const vx::Value& activity) {
  auto services = services_;
  for (const auto& [type, service] : services) {
    (void)type;
    if (service->isRegistered() && service->respondsToContinueUserActivity()) {
      service->continueUserActivity(application, activity);
    }
  }
  return true;
}

std::shared_ptr<VXSocialPlatformService> VXSocialModuleProtocolImpl::serviceOfType(int type) const {
  auto it = services_.find(type);
  return it == services_.end() ? nullptr : it->second;
}

void VXSocialModuleProtocolImpl::setServiceOfType(int type, std::shared_ptr<VXSocialPlatformService> service) {
  if (service) {
    services_[type] = std::move(service);
  } else {
    services_.erase(type);
  }
}
