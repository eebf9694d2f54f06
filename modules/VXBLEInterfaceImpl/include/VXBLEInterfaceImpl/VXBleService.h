#pragma once
// The one Bluetooth entry of app pages: options set here are kept (callers
// read them back) and handed to the Bluetooth LE back-end when it takes that
// option. The back-end proper comes with the Bluetooth stack; until then
// the default back-end takes and keeps "bwAutoResetEnable".

#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "vx/runtime/Value.h"

// Switch (number, Boolean) for the automatic reset of Bluetooth-plus-Wi-Fi
// devices when they are unbound.
inline constexpr std::string_view kVXBleOptionBwAutoResetEnable = "bwAutoResetEnable";

class VXBleBackEnd {
 public:
  virtual ~VXBleBackEnd() = default;
  // Whether the back-end takes this option.
  virtual bool respondsToOption(std::string_view key) const = 0;
  virtual void setOption(const vx::Value& value, std::string_view key) = 0;
};

// Takes "bwAutoResetEnable" and keeps it (on by default).
class VXBleDefaultBackEnd : public VXBleBackEnd {
 public:
  bool respondsToOption(std::string_view key) const override;
  void setOption(const vx::Value& value, std::string_view key) override;
  bool bwAutoResetEnable() const;

 private:
  mutable std::mutex mutex_;
  bool bwAutoResetEnable_ = true;
};

class VXBleService {
 public:
  static const std::shared_ptr<VXBleService>& sharedInstance();
  VXBleService();

  // Keeps the option (a null value removes it) and passes it to the back-end
  // when the back-end takes it. Any thread.
  void setValue(const vx::Value& value, std::string_view key);
  vx::Value valueForKey(std::string_view key) const;

  std::shared_ptr<VXBleBackEnd> backEnd() const;
  // Null restores the default back-end.
  void setBackEnd(std::shared_ptr<VXBleBackEnd> backEnd);
  void resetForTesting();

 private:
  mutable std::mutex mutex_;
  vx::Dictionary options_;
  std::shared_ptr<VXBleBackEnd> backEnd_;
};
