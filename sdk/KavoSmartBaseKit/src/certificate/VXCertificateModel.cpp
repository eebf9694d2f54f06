#include <algorithm>
#include <cctype>

#include "KavoSmartBaseKit/KavoCertificateManager.h"
#include "vx/sys/Clock.h"

namespace {
// A pinned certificate this close to its end no longer decides: the cloud may
// already have moved to its successor.
constexpr double kRenewalWindowSeconds = 2592000;  // 30 days
}  // namespace

const vx::RecordTable<VXCertificateEntryModel>& VXCertificateEntryModel::recordTable() {
  static const vx::RecordTable<VXCertificateEntryModel> table(
      "VXCertificateEntryModel",
      {vx::field(&VXCertificateEntryModel::sha256, "sha256"), vx::field(&VXCertificateEntryModel::eTime, "eTime")});
  return table;
}

const vx::RecordTable<VXCertificateModel>& VXCertificateModel::recordTable() {
  static const vx::RecordTable<VXCertificateModel> table(
      "VXCertificateModel",
      {vx::field(&VXCertificateModel::domain, "domain"), vx::field(&VXCertificateModel::certs, "certs")});
  return table;
}

std::vector<std::string> VXCertificateModel::sha256s() const {
  std::vector<std::string> out;
  out.reserve(certs.size());
  for (const auto& cert : certs) {
    std::string lower = cert.sha256;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    out.push_back(std::move(lower));
  }
  return out;
}

bool VXCertificateModel::isOutOfDate() const {
  const double now = vx::Clock::shared()->wallTime().secondsSince1970;
  return std::any_of(certs.begin(), certs.end(),
                     [now](const VXCertificateEntryModel& cert) { return cert.eTime - now < kRenewalWindowSeconds; });
}
