#pragma once
// The SDK's object for one device: the face through which screens, panel
// modules and services control a device and hear about it.
//
// It holds no device data of its own: a device id plus service objects made
// on first use. The record (VXDeviceModel) is read from the device cache at
// every use, so a record replaced in the cache is seen at once and many
// objects of one device id all read the same record.
//
// It is also the base class of the device families: subclasses serving the
// devices that the cloud and LAN channels cannot reach directly (Bluetooth
// LE, beacon, the maker's mesh, SIG mesh). A family registers its class with
// vxRegisterDeviceFamilyClass() from its kit's load function; a device
// object finds the family for its device type in that registry
// (batchedDevice()) and hands it the operations only the family can carry
// out (publishDps with a mode, remove, resetFactory).
//
// Create objects with deviceWithDeviceId() (or Family::deviceWithDeviceId()),
// never with a bare constructor: initialization subscribes notifications and
// needs the object to be owned by a shared_ptr.
//
// Threads: delegate calls run on the thread that posts the notification.
// Blocks run where the service used calls back (the main thread for cloud
// calls); the filter-error path of publishDpWithCommands and the icon
// upload's completion are passed to the main thread. The delegate, the
// multicast delegates and the lazily made members sit behind one small lock,
// which is never held while calling out.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "KavoSmartDeviceCoreKit/VXBackupWifiModel.h"
#include "KavoSmartDeviceCoreKit/VXFirmwareUpgradeModel.h"
#include "vx/runtime/Class.h"
#include "vx/runtime/Error.h"
#include "vx/runtime/Object.h"
#include "vx/runtime/Value.h"

namespace vx {
struct Notification;
}

class KavoSmartDevice;
class VXDeviceModel;
class VXDeviceMqttMessage;
class VXDeviceService;
class VXFirmwareUpgradeService;
class VXLanMessageModel;

// ---- Blocks
using VXDeviceSuccess = std::function<void()>;
using VXDeviceFailure = std::function<void(const vx::Error& error)>;
using VXDeviceValueSuccess = std::function<void(const vx::Value& result)>;
using VXDeviceDictionarySuccess = std::function<void(const vx::Dictionary& result)>;
using VXDeviceBoolSuccess = std::function<void(bool result)>;
using VXDeviceStringSuccess = std::function<void(const std::string& result)>;
using VXDeviceModelSuccess = std::function<void(const std::shared_ptr<VXDeviceModel>& device)>;
using VXDeviceModelListSuccess = std::function<void(const std::vector<std::shared_ptr<VXDeviceModel>>& devices)>;
using VXDeviceFirmwareListSuccess = std::function<void(const std::vector<VXFirmwareUpgradeModel>& firmwares)>;

// Publish modes of publishDps(dps, mode, ...).
enum VXDevicePublishMode : std::int64_t {
  VXDevicePublishModeLocal = 0,     // LAN only
  VXDevicePublishModeInternet = 1,  // cloud only
  VXDevicePublishModeAuto = 2,      // channel chosen per device; any other value acts as this
};

// What happens to a device. Every method is optional (does nothing).
class KavoSmartDeviceDelegate {
 public:
  static constexpr std::string_view kProtocolName = "KavoSmartDeviceDelegate";
  virtual ~KavoSmartDeviceDelegate() = default;

  virtual void deviceInfoUpdate(KavoSmartDevice& device) { (void)device; }
  virtual void deviceRemoved(KavoSmartDevice& device) { (void)device; }
  // The reported DPs (DP id text -> value).
  virtual void device(KavoSmartDevice& device, const vx::Dictionary& dpsUpdate) { (void)device, (void)dpsUpdate; }
  // The same report as standard DP codes.
  virtual void deviceDpCommandsUpdate(KavoSmartDevice& device, const vx::Dictionary& dpCommands) {
    (void)device, (void)dpCommands;
  }
  virtual void deviceFirmwareUpgradeProgress(KavoSmartDevice& device, std::int64_t type, double progress) {
    (void)device, (void)type, (void)progress;
  }
  virtual void deviceFirmwareUpgradeStatusModel(KavoSmartDevice& device, const VXFirmwareUpgradeStatusModel& model) {
    (void)device, (void)model;
  }
  // The Wi-Fi signal strength as decimal text.
  virtual void deviceSignal(KavoSmartDevice& device, const std::string& signal) { (void)device, (void)signal; }
  virtual void deviceDidReceiveCustomMessage(KavoSmartDevice& device,
                                             const std::shared_ptr<VXDeviceMqttMessage>& message) {
    (void)device, (void)message;
  }
  virtual void deviceDidReceiveLanMessage(KavoSmartDevice& device, const std::shared_ptr<VXLanMessageModel>& message) {
    (void)device, (void)message;
  }
  // The warning dictionary as posted.
  virtual void deviceWarningInfoUpdate(KavoSmartDevice& device, const vx::Dictionary& warningInfo) {
    (void)device, (void)warningInfo;
  }
  virtual void deviceTypeUpgradeStatus(KavoSmartDevice& device, std::int64_t type, std::int64_t upgradeStatus) {
    (void)device, (void)type, (void)upgradeStatus;
  }
  virtual void deviceFirmwareUpgradeSuccess(KavoSmartDevice& device, std::int64_t type) { (void)device, (void)type; }
  virtual void deviceFirmwareUpgradeFailure(KavoSmartDevice& device, std::int64_t type) { (void)device, (void)type; }
  virtual void deviceFirmwareUpgrading(KavoSmartDevice& device, std::int64_t type) { (void)device, (void)type; }
};

// ---- The family registry
//
// An ordered list of classes. A family class is a subclass of
// KavoSmartDevice whose class side answers two messages, which
// vxDefineDeviceFamily() adds from the class's static functions:
//   "canHandleMessage:" (device type) -> bool
//   "deviceWithDeviceId:" (device id)  -> an object of the class, or null
// Registering a class twice keeps the first entry. The registry works empty.
void vxRegisterDeviceFamilyClass(const vx::ClassInfo& cls);
std::vector<const vx::ClassInfo*> vxDeviceFamilyClasses();
// Test support: empties the registry (kits register again from their load
// functions, which tests call in their set-up).
void vxResetDeviceFamilyRegistryForTesting();

inline constexpr const char* kVXDeviceFamilyCanHandleSelector = "canHandleMessage:";
inline constexpr const char* kVXDeviceFamilyFactorySelector = "deviceWithDeviceId:";

class KavoSmartDevice : public vx::Object {
  VX_DECLARE_CLASS(KavoSmartDevice, vx::Object)

 public:
  // Use deviceWithDeviceId(); a bare object has no device id.
  KavoSmartDevice();
  ~KavoSmartDevice() override;
  KavoSmartDevice(const KavoSmartDevice&) = delete;
  KavoSmartDevice& operator=(const KavoSmartDevice&) = delete;

  // ---- Creation and identity

  // A new object, or null when devId is empty or the cache holds no record
  // of it.
  static std::shared_ptr<KavoSmartDevice> deviceWithDeviceId(const std::string& devId);
  // The same for a subclass: the object is of class T. Families use this in
  // their own deviceWithDeviceId().
  template <class T>
  static std::shared_ptr<T> makeDevice(const std::string& devId) {
    static_assert(std::is_base_of_v<KavoSmartDevice, T>, "a device family derives from KavoSmartDevice");
    auto device = std::make_shared<T>();
    if (!device->initWithDeviceId(devId)) return nullptr;
    return device;
  }
  // Stores devId; false when it is empty or the cache has no record of it,
  // else subscribes kNotificationMQTTMessage. Call once, on an object owned
  // by a shared_ptr.
  bool initWithDeviceId(const std::string& devId);

  const std::string& devId() const noexcept { return devId_; }
  // The cache's record of devId, looked up at every call; null when none.
  std::shared_ptr<const VXDeviceModel> deviceModel() const;
  // The family object for the record's device type (made once and kept),
  // or null when no registered family accepts it.
  std::shared_ptr<KavoSmartDevice> batchedDevice();
  // 0 when the LAN service has a link to the device or its gateway, else 1
  // when the record is online, else 2.
  std::int64_t onlineMode() const;

  // Made on first use; firmwareService() is made again after
  // cancelFirmwareRequest().
  std::shared_ptr<VXDeviceService> deviceService();
  std::shared_ptr<VXFirmwareUpgradeService> firmwareService();

  // ---- Delegates

  std::shared_ptr<KavoSmartDeviceDelegate> delegate() const;
  // Holds the delegate weakly and subscribes the device-core notifications
  // again (each once), also for a null delegate.
  void setDelegate(const std::shared_ptr<KavoSmartDeviceDelegate>& delegate);
  // Multicast delegates for custom MQTT messages of one protocol number,
  // held weakly; adding twice has no effect.
  void addDelegate(const std::shared_ptr<KavoSmartDeviceDelegate>& delegate, std::int64_t protocol);
  void removeDelegate(const std::shared_ptr<KavoSmartDeviceDelegate>& delegate, std::int64_t protocol);

  // ---- DP and device messages

  // The DP publish with channel choice (see the publish pipeline). Families
  // override it with their own radio send.
  virtual void publishDps(const vx::Dictionary& dps, std::int64_t mode, VXDeviceSuccess success,
                          VXDeviceFailure failure);
  // Mode 2 (automatic).
  void publishDps(const vx::Dictionary& dps, VXDeviceSuccess success, VXDeviceFailure failure);
  // Standard DP codes -> DP ids, then publishDps(dps, success, failure).
  void publishDpWithCommands(const vx::Dictionary& dpCommands, VXDeviceSuccess success, VXDeviceFailure failure);
  // The cloud send and the LAN send of the publish pipeline.
  void updateDeviceDpsToCloud(const std::string& devId, const vx::Dictionary& dps, VXDeviceSuccess success,
                              VXDeviceFailure failure);
  void updateDeviceDpsToLanWithGwId(const std::string& gwId, const std::string& devId, const vx::Dictionary& dps,
                                    VXDeviceSuccess success, VXDeviceFailure failure);
  // Asks the device to report the current values of the DP ids (sent as
  // given, numbers or texts; all when empty); fails with 3000
  // "device_not_support" without the capability.
  void getInitiativeQueryDpsInfoWithDpsArray(const vx::Array& dpIds, VXDeviceSuccess success,
                                             VXDeviceFailure failure);
  // The answer arrives as the delegate's deviceSignal().
  void getWifiSignalStrengthWithSuccess(VXDeviceSuccess success, VXDeviceFailure failure);
  // Wakes a low-power device over MQTT.
  void awakeDeviceWithSuccess(VXDeviceSuccess success, VXDeviceFailure failure);
  // One LAN request to the device or its gateway; success gets the answer body.
  void publishMessageInLanWithBody(const vx::Dictionary& body, std::int64_t type, VXDeviceDictionarySuccess success,
                                   VXDeviceFailure failure);
  void publishCustomMessageWithData(const vx::Dictionary& data, std::int64_t protocol, VXDeviceSuccess success,
                                    VXDeviceFailure failure);

  // ---- Record, cloud and device management

  void updateName(const std::string& name, VXDeviceSuccess success, VXDeviceFailure failure);
  // `pngData`: the icon image encoded as PNG. Uploads it, then sets the icon.
  void updateIcon(const vx::Bytes& pngData, VXDeviceSuccess success, VXDeviceFailure failure);
  void updateIconWithCloudKey(const std::string& cloudKey, VXDeviceSuccess success, VXDeviceFailure failure);
  // The signing step of the upload: success gets the cloud key (the path of
  // the signed address) and the signed address with its header fields.
  using VXDeviceUploadSignSuccess =
      std::function<void(const std::string& cloudKey, const std::string& url, const vx::Dictionary& headers)>;
  void uploadToServe(const std::string& fileName, const std::string& biz, const std::string& type,
                     const vx::Bytes& data, VXDeviceStringSuccess success, VXDeviceFailure failure);
  // The PUT step: the bytes to the address with exactly the header fields.
  void uploadHeadIcon(const vx::Bytes& data, const std::string& url, const vx::Dictionary& headers,
                      VXDeviceSuccess success, VXDeviceFailure failure);
  void syncWithCloud(VXDeviceSuccess success, VXDeviceFailure failure);
  static void syncDeviceInfoWithDevId(const std::string& devId, VXDeviceModelSuccess success,
                                      VXDeviceFailure failure);
  static void syncDeviceInfoWithDevId(const std::string& devId, const vx::Dictionary& userInfo,
                                      VXDeviceModelSuccess success, VXDeviceFailure failure);
  static void syncSubDeviceInfoWithGatewayId(const std::string& gwId, const std::string& devId,
                                             VXDeviceModelSuccess success, VXDeviceFailure failure);
  void getSubDeviceListFromCloudWithSuccess(VXDeviceModelListSuccess success, VXDeviceFailure failure);
  void syncLocationToDeviceWithSucecess(VXDeviceSuccess success, VXDeviceFailure failure);
  void getDevPropertyWithSuccess(VXDeviceDictionarySuccess success, VXDeviceFailure failure);
  void setDevPropertyWithCode(const std::string& code, const vx::Value& value, VXDeviceBoolSuccess success,
                              VXDeviceFailure failure);
  void getOfflineReminderSupportStatusWithSuccess(VXDeviceBoolSuccess success, VXDeviceFailure failure);
  void getOfflineReminderStatusWithSuccess(VXDeviceBoolSuccess success, VXDeviceFailure failure);
  void setOfflineReminderStatus(bool enable, VXDeviceBoolSuccess success, VXDeviceFailure failure);
  // Removal and factory reset by device type; families override them with
  // their radio work.
  virtual void remove(VXDeviceSuccess success, VXDeviceFailure failure);
  virtual void resetFactory(VXDeviceSuccess success, VXDeviceFailure failure);

  // ---- Firmware

  void getFirmwareUpgradeInfo(VXDeviceFirmwareListSuccess success, VXDeviceFailure failure);
  void upgradeFirmware(std::int64_t type, VXDeviceSuccess success, VXDeviceFailure failure);
  void cancelUpgradeFirmware(std::int64_t type, VXDeviceSuccess success, VXDeviceFailure failure);
  void cancelFirmwareRequest();
  void updateDeviceVersion(const std::string& version, std::int64_t type, VXDeviceSuccess success,
                           VXDeviceFailure failure);
  void getAutoUpgradeSwitchInfoWithSuccess(VXDeviceValueSuccess success, VXDeviceFailure failure);
  void saveUpgradeInfoWithSwitchValue(std::int64_t value, VXDeviceSuccess success, VXDeviceFailure failure);

  // ---- Backup Wi-Fi (the device's reply reaches the success block)

  void getCurrentWifiInfoWithSuccess(VXDeviceDictionarySuccess success, VXDeviceFailure failure);
  void getBackupWifiListWithSuccess(VXDeviceDictionarySuccess success, VXDeviceFailure failure);
  void setBackupWifiList(const std::vector<VXBackupWifiModel>& list, VXDeviceDictionarySuccess success,
                         VXDeviceFailure failure);
  void switchToBackupWifiWithHash(const std::string& hash, VXDeviceDictionarySuccess success,
                                  VXDeviceFailure failure);
  void switchToBackupWifiWithSSID(const std::string& ssid, const std::string& password,
                                  VXDeviceDictionarySuccess success, VXDeviceFailure failure);

  // ---- Notification handlers (public so the notification center can call
  // them; the notification decides what they do)
  void dpsUpdate(const vx::Notification& notification);
  void removed(const vx::Notification& notification);
  void infoUpdate(const vx::Notification& notification);
  void firmwareUpgradeStatus(const vx::Notification& notification);
  void firmwareUpgradeProgress(const vx::Notification& notification);
  void signalStrength(const vx::Notification& notification);
  void warningInfoUpdate(const vx::Notification& notification);
  void mqttMessage(const vx::Notification& notification);
  void lanMessage(const vx::Notification& notification);

  // The shared service of the class-level sync operations (made on first use).
  static std::shared_ptr<VXDeviceService> sharedDeviceService();

 protected:
  // Wraps a publish's blocks so that, after the caller's block, the outcome
  // is recorded as a publish event of the channel (a failure with the
  // record's pv and {"dps", "pid"}).
  void trackPublishEvents(std::uint64_t pipelineType, const vx::Dictionary& dps, VXDeviceSuccess& success,
                          VXDeviceFailure& failure) const;

 private:
  std::shared_ptr<KavoSmartDevice> selfRef();
  std::weak_ptr<KavoSmartDevice> weakSelf();
  void observeMqttMessages();
  void observeAll();
  // The record's parentId when non-empty, else devId.
  std::string gatewayTarget() const;
  std::uint64_t deviceType() const;

  std::string devId_;
  mutable std::mutex mutex_;
  std::weak_ptr<KavoSmartDeviceDelegate> delegate_;
  struct MulticastEntry {
    std::int64_t protocol;
    std::vector<std::weak_ptr<KavoSmartDeviceDelegate>> members;
  };
  std::vector<MulticastEntry> delegateDict_;
  std::shared_ptr<VXDeviceService> deviceService_;
  std::shared_ptr<VXFirmwareUpgradeService> firmwareService_;
  std::shared_ptr<KavoSmartDevice> batchedDevice_;
  bool batchedDeviceLooked_ = false;
};

// Adds the class side a family class needs for the registry: its static
// canHandleMessage(deviceType) and deviceWithDeviceId(devId). Call from the
// family's defineClass().
template <class Family>
void vxDefineDeviceFamily(vx::ClassBuilder<Family>& builder) {
  static_assert(std::is_base_of_v<KavoSmartDevice, Family>, "a device family derives from KavoSmartDevice");
  builder.classMethod(kVXDeviceFamilyCanHandleSelector, [](const vx::ClassInfo&, const vx::Array& args) {
    std::int64_t type = -1;
    if (!args.empty() && args[0].isNumber()) type = args[0].asInt(-1);
    return vx::Value(type >= 0 && Family::canHandleMessage(static_cast<std::uint64_t>(type)));
  });
  builder.classMethod(kVXDeviceFamilyFactorySelector, [](const vx::ClassInfo&, const vx::Array& args) {
    if (args.empty() || !args[0].isString()) return vx::Value();
    return vx::Value(vx::ObjectRef(KavoSmartDevice::makeDevice<Family>(args[0].asString())));
  });
}
