#include "VXBLEInterfaceImpl/VXBleService.h"

bool VXBleDefaultBackEnd::respondsToOption(std::string_view key) const { return key == kVXBleOptionBwAutoResetEnable; }

void VXBleDefaultBackEnd::setOption(const vx::Value& value, std::string_view key) {
  if (key != kVXBleOptionBwAutoResetEnable || !value.isNumber()) return;
  std::lock_guard lock(mutex_);
  bwAutoResetEnable_ = value.asBool();
}

bool VXBleDefaultBackEnd::bwAutoResetEnable() const {
  std::lock_guard lock(mutex_);
  return bwAutoResetEnable_;
}

const std::shared_ptr<VXBleService>& VXBleService::sharedInstance() {
  static const auto instance = std::make_shared<VXBleService>();
  return instance;
}

VXBleService::VXBleService() : backEnd_(std::make_shared<VXBleDefaultBackEnd>()) {}

void VXBleService::setValue(const vx::Value& value, std::string_view key) {
  if (key.empty()) return;
  std::shared_ptr<VXBleBackEnd> backEnd;
  {
    std::lock_guard lock(mutex_);
    if (value.isNull()) {
      options_.erase(std::string(key));
    } else {
      options_[std::string(key)] = value;
    }
    backEnd = backEnd_;
  }
  // Outside the lock: a back-end may read the options back.
  if (backEnd && backEnd->respondsToOption(key)) backEnd->setOption(value, key);
}

vx::Value VXBleService::valueForKey(std::string_view key) const {
  std::lock_guard lock(mutex_);
  auto it = options_.find(std::string(key));
  return it == options_.end() ? vx::Value() : it->second;
}

std::shared_ptr<VXBleBackEnd> VXBleService::backEnd() const {
  std::lock_guard lock(mutex_);
  return backEnd_;
}

void VXBleService::setBackEnd(std::shared_ptr<VXBleBackEnd> backEnd) {
  std::lock_guard lock(mutex_);
  backEnd_ = backEnd ? std::move(backEnd) : std::make_shared<VXBleDefaultBackEnd>();
}

void VXBleService::resetForTesting() {
  std::lock_guard lock(mutex_);
  options_.clear();
  backEnd_ = std::make_shared<VXBleDefaultBackEnd>();
}
