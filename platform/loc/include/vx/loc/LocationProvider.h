#pragma once
// Where location fixes come from. A phone has a positioning chip behind the
// system's location manager; here a provider answers each request with one
// fix or one error. The process has one shared provider, replaceable so the
// application (or a test) can feed fixes and failures. The default provider
// knows no position and fails every request.
//
// Answers always arrive on the main run loop, never inside the request.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>

#include "vx/runtime/Error.h"
#include "vx/runtime/Result.h"
#include "vx/runtime/Value.h"

namespace vx {

inline constexpr const char* kLocationErrorDomain = "kCLErrorDomain";
// No fix could be had (no source, or none at the moment).
inline constexpr std::int64_t kLocationErrorLocationUnknown = 0;
// The user refused location access.
inline constexpr std::int64_t kLocationErrorDenied = 1;

struct Location {
  double latitude = 0;
  double longitude = 0;
  // Metres; negative means the fix is not valid.
  double horizontalAccuracy = 0;
  Date timestamp;

  // Metres along the earth's surface (a sphere of the mean radius) to the
  // other point, as the system measures the distance between two fixes.
  double distanceFromLocation(const Location& other) const;
};

using LocationCompletion = std::function<void(Result<Location>)>;

class LocationProvider {
 public:
  virtual ~LocationProvider() = default;
  // Answers once, later, on the main run loop.
  virtual void requestLocation(LocationCompletion completion) = 0;

  // The process's provider (never null).
  static std::shared_ptr<LocationProvider> shared();
  // Null restores the default, which fails every request.
  static void setShared(std::shared_ptr<LocationProvider> provider);
};

// A provider that keeps requests until told what to answer: deliver() and
// fail() answer every waiting request (on the main run loop).
class ManualLocationProvider : public LocationProvider {
 public:
  void requestLocation(LocationCompletion completion) override;
  std::size_t pendingCount() const { return pending_.size(); }
  std::size_t requestCount() const { return requests_; }
  void deliver(const Location& location);
  void fail(const Error& error);

 private:
  void answerAll(const Result<Location>& answer);
  std::deque<LocationCompletion> pending_;
  std::size_t requests_ = 0;
};

}  // namespace vx
