// The phone facts this machine lacks, kept as process-wide values.
#include <mutex>

#include "vx/device/LocationAuthorization.h"
#include "vx/device/SystemVersion.h"
#include "vx/device/Telephony.h"

namespace vx {
namespace {

constexpr int kDefaultSystemMajorVersion = 16;

struct Facts {
  std::mutex mutex;
  std::optional<RadioAccessTechnology> radio;
  std::string carrierCountry;
  CellularDataRestrictedState cellularData = CellularDataRestrictedState::Unknown;
  bool locationServices = false;
  LocationAuthorizationStatus location = LocationAuthorizationStatus::NotDetermined;
  int systemMajorVersion = kDefaultSystemMajorVersion;
};

Facts& facts() {
  static Facts f;
  return f;
}

template <class F>
auto withFacts(F&& f) {
  Facts& x = facts();
  std::lock_guard lock(x.mutex);
  return f(x);
}

}  // namespace

std::optional<RadioAccessTechnology> Telephony::currentRadioAccessTechnology() {
  return withFacts([](Facts& f) { return f.radio; });
}
std::string Telephony::carrierISOCountryCode() {
  return withFacts([](Facts& f) { return f.carrierCountry; });
}
CellularDataRestrictedState Telephony::cellularDataRestrictedState() {
  return withFacts([](Facts& f) { return f.cellularData; });
}
void Telephony::setCurrentRadioAccessTechnology(std::optional<RadioAccessTechnology> technology) {
  withFacts([&](Facts& f) { f.radio = technology; });
}
void Telephony::setCarrierISOCountryCode(std::string code) {
  withFacts([&](Facts& f) { f.carrierCountry = std::move(code); });
}
void Telephony::setCellularDataRestrictedState(CellularDataRestrictedState state) {
  withFacts([&](Facts& f) { f.cellularData = state; });
}
void Telephony::resetForTesting() {
  withFacts([](Facts& f) {
    f.radio.reset();
    f.carrierCountry.clear();
    f.cellularData = CellularDataRestrictedState::Unknown;
  });
}

bool LocationAuthorization::locationServicesEnabled() {
  return withFacts([](Facts& f) { return f.locationServices; });
}
LocationAuthorizationStatus LocationAuthorization::authorizationStatus() {
  return withFacts([](Facts& f) { return f.location; });
}
void LocationAuthorization::setLocationServicesEnabled(bool enabled) {
  withFacts([&](Facts& f) { f.locationServices = enabled; });
}
void LocationAuthorization::setAuthorizationStatus(LocationAuthorizationStatus status) {
  withFacts([&](Facts& f) { f.location = status; });
}
void LocationAuthorization::resetForTesting() {
  withFacts([](Facts& f) {
    f.locationServices = false;
    f.location = LocationAuthorizationStatus::NotDetermined;
  });
}

int SystemVersion::majorVersion() {
  return withFacts([](Facts& f) { return f.systemMajorVersion; });
}
void SystemVersion::setMajorVersion(int version) {
  withFacts([&](Facts& f) { f.systemMajorVersion = version; });
}
void SystemVersion::resetForTesting() {
  withFacts([](Facts& f) { f.systemMajorVersion = kDefaultSystemMajorVersion; });
}

}  // namespace vx
