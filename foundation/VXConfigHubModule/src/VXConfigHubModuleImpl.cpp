#include "VXConfigHubModule/VXConfigHubModuleImpl.h"

#include "VXConfigHub/VXConfigHubCenter.h"
#include "VXModuleManager/VXNotifyService.h"

VXConfigHubModuleImpl::VXConfigHubModuleImpl() {
  VXConfigHub::start();
  // The registration is announced through the module notifications, which
  // also post it under this name. The token ends the observation before the
  // module is gone.
  registerToken_ = vx::NotificationCenter::defaultCenter().addObserver(kVXUserDidRegisterSuccessNotification,
                                                                       [this](const vx::Notification&) {
                                                                         didLoginSuccess();
                                                                       });
}

VXConfigHubModuleImpl::~VXConfigHubModuleImpl() = default;

void VXConfigHubModuleImpl::didLoginSuccess() { VXConfigHub::updateConfigsImmediately(); }

vx::Status VXConfigHubModuleRegisterClasses() {
  if (auto status = VXConfigHubRegisterClasses(); !status) return status;
  return vx::ClassRegistry::shared().registerClass<VXConfigHubModuleImpl>();
}
