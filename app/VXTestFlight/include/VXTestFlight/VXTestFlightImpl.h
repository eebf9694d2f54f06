#pragma once
// The beta invitation: asks the cloud whether a beta of the application is
// open to this user and, at most once a day and only at the third check of
// that day, invites the user to join it. A user who declines is not asked
// again for more than four days.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "VXModuleManager/VXModuleCenter.h"
#include "VXModuleManager/VXModuleLoader.h"
#include "vx/runtime/Class.h"
#include "vx/runtime/Error.h"
#include "vx/runtime/Object.h"
#include "vx/runtime/Result.h"
#include "vx/runtime/Value.h"

class VXApiRequest;

inline constexpr const char* kVXTestflightTimeKey = "kVXTestflightTimeKey";
inline constexpr const char* kVXTestflightKey = "kVXTestflightKey";
inline constexpr const char* kVXTestflightCancel = "kVXTestflightCancel";
inline constexpr const char* kVXTestFlightApiName = "kavo.m.app.test.flight";
inline constexpr const char* kVXTestFlightApiVersion = "1.1";
// A decline pauses the invitation for more than this many seconds.
inline constexpr double kVXTestFlightPauseSeconds = 345600;

class VXTestFlightProtocol {
 public:
  static constexpr std::string_view kProtocolName = "VXTestFlightProtocol";
  virtual ~VXTestFlightProtocol() = default;
  virtual void checkIfShowTestFlightDialog() = 0;
  virtual void showTestFlightDialog() = 0;
  virtual bool cacheCanShowTestFlight() const = 0;
  virtual void setCacheCanShowTestFlight(bool value) = 0;
};

class VXTestFlightImpl : public vx::Object, public VXTestFlightProtocol, public VXModuleServicesProtocol {
  VX_DECLARE_CLASS(VXTestFlightImpl, vx::Object)

 public:
  using Callback = std::function<void(bool isFlight, const std::optional<std::string>& address)>;
  using Failure = std::function<void(const vx::Error& error)>;

  VXTestFlightImpl() = default;

  vx::Array registModuleServices() const;

  void checkIfShowTestFlightDialog() override;
  // Counts the check; YES only at the third counted check of a day.
  bool canShowTestFlightDialog();
  void requestNeedShowTestFlightWithCallback(Callback callback, Failure failure);
  void showTestFlightDialog() override;
  bool cacheCanShowTestFlight() const override { return cacheCanShowTestFlight_; }
  void setCacheCanShowTestFlight(bool value) override { cacheCanShowTestFlight_ = value; }
  const std::optional<std::string>& address() const { return address_; }

  static bool isTodayWithDate(vx::Date date);
  // More than four days from now, either way; none counts as 1970.
  static bool isTenDayWithDate(std::optional<vx::Date> date);

 private:
  static void defineClass(vx::ClassBuilder<VXTestFlightImpl>& c);

  std::shared_ptr<VXApiRequest> request_;
  std::optional<std::string> address_;
  bool cacheCanShowTestFlight_ = false;
};

// Registers the module class; the module list names it "VXTestFlightImpl".
vx::Status VXTestFlightRegisterClasses();
