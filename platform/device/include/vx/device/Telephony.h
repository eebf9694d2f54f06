#pragma once
// The cellular facts of the phone: the carrier's country, the radio access
// technology in use and whether the user restricted the application's
// cellular data. This machine has no modem: the facts are process-wide values
// that start as "no SIM card, no radio, restriction unknown" and that the
// application or a test sets.

#include <cstdint>
#include <optional>
#include <string>

namespace vx {

enum class RadioAccessTechnology {
  GPRS,
  Edge,
  CDMA1x,
  WCDMA,
  HSDPA,
  HSUPA,
  CDMAEVDORev0,
  CDMAEVDORevA,
  CDMAEVDORevB,
  eHRPD,
  LTE,
  NR,
};

enum class CellularDataRestrictedState : std::uint32_t { Unknown = 0, Restricted = 1, NotRestricted = 2 };

class Telephony {
 public:
  // Nullopt without a cellular radio in use.
  static std::optional<RadioAccessTechnology> currentRadioAccessTechnology();
  // ISO 3166 code of the carrier ("cn", "de"), as the carrier gives it; empty without a SIM card.
  static std::string carrierISOCountryCode();
  static CellularDataRestrictedState cellularDataRestrictedState();

  static void setCurrentRadioAccessTechnology(std::optional<RadioAccessTechnology> technology);
  static void setCarrierISOCountryCode(std::string code);
  static void setCellularDataRestrictedState(CellularDataRestrictedState state);
  static void resetForTesting();
};

}  // namespace vx
