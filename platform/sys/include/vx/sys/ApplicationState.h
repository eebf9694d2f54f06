#pragma once
// The application's life-cycle state and the notifications that announce
// its changes on the default notification center (posted with no object).
//
// States move along Active <-> Inactive <-> Background; a jump across
// Inactive passes through it. Each step posts its notification: the "will"
// notifications while the old state is still current, the "did"
// notifications once the new state is current:
//   Active -> Inactive:     kApplicationWillResignActiveNotification, then the change
//   Inactive -> Background: the change, then kApplicationDidEnterBackgroundNotification
//   Background -> Inactive: kApplicationWillEnterForegroundNotification, then the change
//   Inactive -> Active:     the change, then kApplicationDidBecomeActiveNotification
// The state starts as Inactive (launching); the application shell sets it.
// setState() is meant for one thread (the main thread); state() may be read
// from any thread.

namespace vx {

inline constexpr const char* kApplicationDidBecomeActiveNotification = "VXApplicationDidBecomeActiveNotification";
inline constexpr const char* kApplicationWillResignActiveNotification = "VXApplicationWillResignActiveNotification";
inline constexpr const char* kApplicationDidEnterBackgroundNotification =
    "VXApplicationDidEnterBackgroundNotification";
inline constexpr const char* kApplicationWillEnterForegroundNotification =
    "VXApplicationWillEnterForegroundNotification";
inline constexpr const char* kApplicationWillTerminateNotification = "VXApplicationWillTerminateNotification";
inline constexpr const char* kApplicationDidReceiveMemoryWarningNotification =
    "VXApplicationDidReceiveMemoryWarningNotification";

enum class ApplicationState { Active, Inactive, Background };

class ApplicationLifecycle {
 public:
  static ApplicationState state() noexcept;
  static void setState(ApplicationState next);
  // Posts kApplicationWillTerminateNotification (the process is about to end).
  static void willTerminate();
  // Posts kApplicationDidReceiveMemoryWarningNotification.
  static void didReceiveMemoryWarning();
  // Back to Inactive without notifications.
  static void resetForTesting() noexcept;
};

}  // namespace vx
