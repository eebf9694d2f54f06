#include "VXSmartBusinessLibrary/VXIconfontService.h"

const std::shared_ptr<VXIconfontService>& VXIconfontService::shareInstance() {
  static const auto instance = std::make_shared<VXIconfontService>();
  return instance;
}

void VXIconfontService::updateIconfont() {
  std::lock_guard lock(mutex_);
  ++updateRequests_;
}

std::size_t VXIconfontService::updateRequestCount() const {
  std::lock_guard lock(mutex_);
  return updateRequests_;
}

void VXIconfontService::resetForTesting() {
  std::lock_guard lock(mutex_);
  updateRequests_ = 0;
}
