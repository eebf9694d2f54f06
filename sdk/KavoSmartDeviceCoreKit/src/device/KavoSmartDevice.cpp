// Creation, the family registry and the delegates of the device object.

#include "KavoSmartDeviceCoreKit/KavoSmartDevice.h"

#include <algorithm>
#include <mutex>

#include "KavoSmartDeviceCoreKit/VXDeviceCoreCache.h"
#include "KavoSmartDeviceCoreKit/VXDeviceCoreNotifier.h"
#include "KavoSmartDeviceCoreKit/VXDeviceModel.h"
#include "vx/runtime/Message.h"
#include "vx/sys/NotificationCenter.h"

// ---------------------------------------------------------------------------
// Family registry

namespace {

struct FamilyRegistry {
  std::mutex mutex;
  std::vector<const vx::ClassInfo*> classes;
};

FamilyRegistry& familyRegistry() {
  static FamilyRegistry* registry = new FamilyRegistry();  // lives for the process
  return *registry;
}

}  // namespace

void vxRegisterDeviceFamilyClass(const vx::ClassInfo& cls) {
  auto& registry = familyRegistry();
  std::lock_guard lock(registry.mutex);
  if (std::find(registry.classes.begin(), registry.classes.end(), &cls) == registry.classes.end()) {
    registry.classes.push_back(&cls);
  }
}

std::vector<const vx::ClassInfo*> vxDeviceFamilyClasses() {
  auto& registry = familyRegistry();
  std::lock_guard lock(registry.mutex);
  return registry.classes;
}

void vxResetDeviceFamilyRegistryForTesting() {
  auto& registry = familyRegistry();
  std::lock_guard lock(registry.mutex);
  registry.classes.clear();
}

// ---------------------------------------------------------------------------
// Creation and identity

KavoSmartDevice::KavoSmartDevice() = default;

KavoSmartDevice::~KavoSmartDevice() { vx::NotificationCenter::defaultCenter().removeObserver(this); }

std::shared_ptr<KavoSmartDevice> KavoSmartDevice::deviceWithDeviceId(const std::string& devId) {
  return makeDevice<KavoSmartDevice>(devId);
}

bool KavoSmartDevice::initWithDeviceId(const std::string& devId) {
  devId_ = devId;
  if (devId.empty() || !deviceModel()) return false;
  observeMqttMessages();
  return true;
}

std::shared_ptr<const VXDeviceModel> KavoSmartDevice::deviceModel() const {
  if (devId_.empty()) return nullptr;
  return VXDeviceCoreCache::sharedInstance()->getDeviceInfoWithDevId(devId_);
}

std::uint64_t KavoSmartDevice::deviceType() const {
  auto model = deviceModel();
  return model ? model->deviceType : static_cast<std::uint64_t>(VXDeviceType::Wifi);
}

std::string KavoSmartDevice::gatewayTarget() const {
  auto model = deviceModel();
  return model && !model->parentId.empty() ? model->parentId : devId_;
}

std::shared_ptr<KavoSmartDevice> KavoSmartDevice::batchedDevice() {
  {
    std::lock_guard lock(mutex_);
    if (batchedDevice_) return batchedDevice_;
  }
  static const vx::Selector canHandle(kVXDeviceFamilyCanHandleSelector);
  static const vx::Selector factory(kVXDeviceFamilyFactorySelector);
  const auto type = static_cast<std::int64_t>(deviceType());
  for (const vx::ClassInfo* cls : vxDeviceFamilyClasses()) {
    if (!cls->isSubclassOf(KavoSmartDevice::staticClass())) continue;
    if (!cls->respondsTo(canHandle) || !cls->respondsTo(factory)) continue;
    if (!vx::sendClass(*cls, canHandle, {vx::Value(type)}).asBool()) continue;
    auto family = vx::sendClass(*cls, factory, {vx::Value(devId_)}).asObjectOf<KavoSmartDevice>();
    if (!family) return nullptr;
    std::lock_guard lock(mutex_);
    if (!batchedDevice_) batchedDevice_ = std::move(family);
    return batchedDevice_;
  }
  return nullptr;
}

std::shared_ptr<KavoSmartDevice> KavoSmartDevice::selfRef() {
  return std::static_pointer_cast<KavoSmartDevice>(weak_from_this().lock());
}

std::weak_ptr<KavoSmartDevice> KavoSmartDevice::weakSelf() { return selfRef(); }

// ---------------------------------------------------------------------------
// Delegates and subscriptions

std::shared_ptr<KavoSmartDeviceDelegate> KavoSmartDevice::delegate() const {
  std::lock_guard lock(mutex_);
  return delegate_.lock();
}

void KavoSmartDevice::observeMqttMessages() {
  auto self = selfRef();
  if (!self) return;
  vx::NotificationCenter::defaultCenter().addObserver(self, kNotificationMQTTMessage, &KavoSmartDevice::mqttMessage);
}

void KavoSmartDevice::observeAll() {
  auto self = selfRef();
  if (!self) return;
  auto& center = vx::NotificationCenter::defaultCenter();
  center.addObserver(self, kNotificationMeshDeviceDpsChange, &KavoSmartDevice::dpsUpdate);
  center.addObserver(self, kNotificationDeviceDpsUpdate, &KavoSmartDevice::dpsUpdate);
  center.addObserver(self, kNotificationGatewayRemoved, &KavoSmartDevice::removed);
  center.addObserver(self, kNotificationGatewayInfoUpdate, &KavoSmartDevice::infoUpdate);
  center.addObserver(self, kNotificationDeviceInfoUpdate, &KavoSmartDevice::infoUpdate);
  center.addObserver(self, kNotificationFirmwareUpgrade, &KavoSmartDevice::firmwareUpgradeStatus);
  center.addObserver(self, kNotificationFirmwareUpgradeProgress, &KavoSmartDevice::firmwareUpgradeProgress);
  center.addObserver(self, kNotificationCustomMessage, &KavoSmartDevice::signalStrength);
  center.addObserver(self, kNotificationProductWarning, &KavoSmartDevice::warningInfoUpdate);
  center.addObserver(self, kNotificationMQTTMessage, &KavoSmartDevice::mqttMessage);
  center.addObserver(self, kNotificationLanMessage, &KavoSmartDevice::lanMessage);
}

void KavoSmartDevice::setDelegate(const std::shared_ptr<KavoSmartDeviceDelegate>& delegate) {
  {
    std::lock_guard lock(mutex_);
    delegate_ = delegate;
  }
  // Every observation goes, the MQTT one of the initializer too, and comes
  // back once: setting the delegate again never doubles a delivery.
  vx::NotificationCenter::defaultCenter().removeObserver(this);
  observeAll();
}

void KavoSmartDevice::addDelegate(const std::shared_ptr<KavoSmartDeviceDelegate>& delegate, std::int64_t protocol) {
  if (!delegate) return;
  std::lock_guard lock(mutex_);
  auto entry = std::find_if(delegateDict_.begin(), delegateDict_.end(),
                            [protocol](const MulticastEntry& e) { return e.protocol == protocol; });
  if (entry == delegateDict_.end()) entry = delegateDict_.insert(delegateDict_.end(), MulticastEntry{protocol, {}});
  auto& members = entry->members;
  // Members that are gone leave the set, as a weak hash table drops them.
  std::erase_if(members, [](const auto& member) { return member.expired(); });
  for (const auto& member : members) {
    if (member.lock() == delegate) return;
  }
  members.push_back(delegate);
}

void KavoSmartDevice::removeDelegate(const std::shared_ptr<KavoSmartDeviceDelegate>& delegate,
                                     std::int64_t protocol) {
  std::lock_guard lock(mutex_);
  for (auto& entry : delegateDict_) {
    if (entry.protocol != protocol) continue;
    std::erase_if(entry.members, [&](const auto& member) {
      auto held = member.lock();
      return !held || held == delegate;
    });
  }
}
