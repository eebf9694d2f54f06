#pragma once
// One HomeKit accessory as module services pass it around, with the
// characteristics of the maker's own HomeKit service picked out.
//
// The HomeKit objects themselves (accessory, service, characteristic) are
// the platform's; only the parts read here are modelled.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "vx/runtime/Value.h"

class VXHomeKitCharacteristic {
 public:
  VXHomeKitCharacteristic(std::string characteristicType, vx::Value value = {})
      : characteristicType_(std::move(characteristicType)), value_(std::move(value)) {}
  const std::string& characteristicType() const { return characteristicType_; }
  const vx::Value& value() const { return value_; }
  void setValue(vx::Value value) { value_ = std::move(value); }

 private:
  std::string characteristicType_;
  vx::Value value_;
};
using VXHomeKitCharacteristicRef = std::shared_ptr<VXHomeKitCharacteristic>;

struct VXHomeKitService {
  std::string serviceType;
  std::vector<VXHomeKitCharacteristicRef> characteristics;
};

class VXHomeKitAccessory {
 public:
  std::string name;
  bool reachable = false;
  std::vector<VXHomeKitService> services;
};
using VXHomeKitAccessoryRef = std::shared_ptr<VXHomeKitAccessory>;

// The maker's HomeKit service and its characteristics.
inline constexpr const char* kVXHomeKitKavoServiceType = "2E36328D-9B54-4884-B873-6AC8CD8D9241";
inline constexpr const char* kVXHomeKitActiveCharacteristic = "87F14350-E02D-4D77-9A96-0B4658C805F5";
inline constexpr const char* kVXHomeKitTokenCharacteristic = "8AAD42A0-CEC9-4542-B49F-1DBF4BD6AA04";
inline constexpr const char* kVXHomeKitPidCharacteristic = "7645A55F-9CD9-492F-BFFE-C28D9963BDDE";
inline constexpr const char* kVXHomeKitUuidCharacteristic = "E6608527-6537-41FB-A75F-823B2E96CC72";

class VXHomeKitDeviceModel {
 public:
  VXHomeKitDeviceModel() = default;
  static std::shared_ptr<VXHomeKitDeviceModel> homeKitDeviceWithAccessory(VXHomeKitAccessoryRef accessory);
  explicit VXHomeKitDeviceModel(VXHomeKitAccessoryRef accessory) { setAccessory(std::move(accessory)); }

  bool isReachable() const { return reachable_; }
  void setReachable(bool value) { reachable_ = value; }
  bool isKavoService() const { return kavoService_; }
  void setKavoService(bool value) { kavoService_ = value; }
  std::int64_t homeId() const { return homeId_; }
  void setHomeId(std::int64_t value) { homeId_ = value; }
  const std::string& icon() const { return icon_; }
  void setIcon(std::string value) { icon_ = std::move(value); }
  const std::string& name() const { return name_; }
  void setName(std::string value) { name_ = std::move(value); }

  const VXHomeKitAccessoryRef& accessory() const { return accessory_; }
  // Stores the accessory, takes its reachability and, where it has the
  // maker's service, that service's characteristics. Characteristics the
  // accessory does not provide keep their earlier values.
  void setAccessory(VXHomeKitAccessoryRef accessory);

  const VXHomeKitCharacteristicRef& token() const { return token_; }
  const VXHomeKitCharacteristicRef& active() const { return active_; }
  const VXHomeKitCharacteristicRef& pid() const { return pid_; }
  const VXHomeKitCharacteristicRef& uuid() const { return uuid_; }

 private:
  bool reachable_ = false;
  bool kavoService_ = false;
  std::int64_t homeId_ = 0;
  std::string icon_;
  std::string name_;
  VXHomeKitAccessoryRef accessory_;
  VXHomeKitCharacteristicRef token_;
  VXHomeKitCharacteristicRef active_;
  VXHomeKitCharacteristicRef pid_;
  VXHomeKitCharacteristicRef uuid_;
};
