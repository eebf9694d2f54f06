#pragma once
// The application's side of an end-to-end flow against the cloud stand-in on
// 127.0.0.1: the stand-in started and trusted, the SDK configured and
// started the way the application's launch does it (credential image,
// options, start), and a "process restart" that drops what the process
// holds in memory while the sandbox's files stay, so that the next start
// restores from the stores as a new process would.
//
// Every endpoint the SDK could reach is the stand-in: the API address
// ("baseApiUrl", which also keeps HTTP DNS out of the way) and the
// certificate service. Nothing is sent anywhere else.
//
// Threads: the flow runs on the test's main thread and drives the main run
// loop while the network threads work (waitFor); it never sleeps for timing.

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include "vx/runtime/Result.h"
#include "vx/testing/CloudStandIn.h"

namespace vx::testing {

class SdkFlow {
 public:
  struct Options {
    CloudStandIn::Options cloud;
    // The app group whose defaults hold the shared copy of the session.
    std::string appGroupId = "group.com.kavo.flow";
  };

  // `sandboxRoot`: the test's sandbox; the credential image is written there.
  explicit SdkFlow(std::filesystem::path sandboxRoot);
  SdkFlow(std::filesystem::path sandboxRoot, Options options);
  ~SdkFlow();  // stop()
  SdkFlow(const SdkFlow&) = delete;
  SdkFlow& operator=(const SdkFlow&) = delete;

  // Starts the stand-in and trusts its throw-away CA.
  Status startCloud();
  // The launch's SDK set-up, in its order: environment 2, app group, channel
  // "oem", pinning on, "baseApiUrl" = the stand-in, "bundleId", the
  // credential image ("configPath") for the stand-in's app key and image
  // secret, the certificate service = the stand-in, then startWithAppKey.
  // An error when the start did not load the credentials.
  Status startSdk();
  // What the end of a process takes along: the session record in memory,
  // the SDK configuration, the account facade, the environment, the
  // credential stores, the user-defaults instances (their files stay), the
  // certificate manager, the device cache, the home cache and the MQTT
  // channel (its engine too). Call startSdk() for the next launch.
  void dropProcessState();
  // Stops the stand-in, lets running calls end, forgets the trust anchors.
  // Safe to call twice.
  void stop();

  CloudStandIn& cloud() { return cloud_; }
  const std::filesystem::path& credentialImagePath() const { return imagePath_; }

  // Drives the main loop until the condition holds; false after the guard
  // (a wall-clock guard against a hang, not a timing assumption).
  static bool waitFor(const std::function<bool()>& condition,
                      std::chrono::seconds guard = std::chrono::seconds(15));
  // Waits until no cloud call is running, then runs the main loop dry.
  static void settle();
  static void drain();

 private:
  Options options_;
  std::filesystem::path sandboxRoot_;
  std::filesystem::path imagePath_;
  CloudStandIn cloud_;
  bool trusted_ = false;
};

}  // namespace vx::testing
