#include "vx/loc/LocationProvider.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <numbers>

#include "vx/sys/DispatchQueue.h"

namespace vx {

double Location::distanceFromLocation(const Location& other) const {
  constexpr double kEarthRadiusMeters = 6371009;
  constexpr double kRadians = std::numbers::pi / 180;
  const double lat1 = latitude * kRadians;
  const double lat2 = other.latitude * kRadians;
  const double dLat = lat2 - lat1;
  const double dLon = (other.longitude - longitude) * kRadians;
  // Haversine: stays exact for the short distances a distance filter sees.
  const double h = std::sin(dLat / 2) * std::sin(dLat / 2) +
                   std::cos(lat1) * std::cos(lat2) * std::sin(dLon / 2) * std::sin(dLon / 2);
  return 2 * kEarthRadiusMeters * std::asin(std::sqrt(std::min(1.0, h)));
}

namespace {

class NoLocationProvider : public LocationProvider {
 public:
  void requestLocation(LocationCompletion completion) override {
    if (!completion) return;
    DispatchQueue::main()->async([completion = std::move(completion)] {
      completion(Error(kLocationErrorDomain, kLocationErrorLocationUnknown, "no location source"));
    });
  }
};

struct SharedProvider {
  std::mutex mutex;
  std::shared_ptr<LocationProvider> provider;
};

SharedProvider& sharedProvider() {
  static SharedProvider shared;
  return shared;
}

}  // namespace

std::shared_ptr<LocationProvider> LocationProvider::shared() {
  auto& shared = sharedProvider();
  std::lock_guard lock(shared.mutex);
  if (!shared.provider) shared.provider = std::make_shared<NoLocationProvider>();
  return shared.provider;
}

void LocationProvider::setShared(std::shared_ptr<LocationProvider> provider) {
  auto& shared = sharedProvider();
  std::lock_guard lock(shared.mutex);
  shared.provider = std::move(provider);
}

void ManualLocationProvider::requestLocation(LocationCompletion completion) {
  ++requests_;
  if (completion) pending_.push_back(std::move(completion));
}

void ManualLocationProvider::deliver(const Location& location) { answerAll(location); }

void ManualLocationProvider::fail(const Error& error) { answerAll(error); }

void ManualLocationProvider::answerAll(const Result<Location>& answer) {
  // Taken out first: an answer may ask again, and that request waits for
  // the next deliver or fail.
  auto waiting = std::exchange(pending_, {});
  for (auto& completion : waiting) {
    DispatchQueue::main()->async([completion = std::move(completion), answer] { completion(answer); });
  }
}

}  // namespace vx
