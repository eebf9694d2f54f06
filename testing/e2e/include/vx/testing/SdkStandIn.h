#pragma once
// The SDK's cloud client pointed at the cloud stand-in on 127.0.0.1, for
// tests that drive real cloud calls: the stand-in started, its throw-away CA
// trusted, the environment, key store and session record cleared, the base
// API address set to the stand-in, the SDK started with the stand-in's app
// key, and the key store given the credentials the security image would
// hold. stop() undoes it in the reverse order, letting running calls end
// before the trust anchors go.
//
// Unlike SdkFlow this skips the launch's credential image and options; it
// is the shortest set-up under which a cloud call is signed and accepted.
// Other shared state (the SDK instance, the account facade, clocks) stays
// the caller's to reset around start() and stop().

#include <chrono>
#include <functional>

#include "vx/runtime/Result.h"
#include "vx/testing/CloudStandIn.h"

namespace vx::testing {

class SdkStandIn {
 public:
  SdkStandIn();
  explicit SdkStandIn(CloudStandIn::Options options);
  ~SdkStandIn();  // stop()
  SdkStandIn(const SdkStandIn&) = delete;
  SdkStandIn& operator=(const SdkStandIn&) = delete;

  // Ends with the main loop run dry and the stand-in's call record empty,
  // so a test sees only its own calls. An error when the stand-in did not
  // start or its CA could not be trusted.
  Status start();
  // Stops the stand-in, waits until no cloud call is running, forgets the
  // trust anchors and clears the environment, key store and session record.
  // Safe to call twice, and after a failed start().
  void stop();

  CloudStandIn& cloud() { return cloud_; }

  // Drives the main loop until the condition holds; false after the guard
  // (a wall-clock guard against a hang; virtual time does not move).
  static bool waitFor(const std::function<bool()>& condition,
                      std::chrono::seconds guard = std::chrono::seconds(15));
  // Waits until no cloud call is running.
  static void waitForNoRunningCalls();

 private:
  static void resetSdkState();

  CloudStandIn cloud_;
  bool started_ = false;
};

}  // namespace vx::testing
