#pragma once
// The module implementation of VXLoginModuleBizKit: it follows the user
// notifications of the module framework and, while a user is signed in,
// watches for the cloud invalidating the session, which ends in the forced
// sign-out (alerts closed, the sign-out announced, the root rebuilt and the
// reason shown).

#include <memory>
#include <string>

#include "vx/runtime/Class.h"
#include "vx/runtime/Object.h"
#include "vx/runtime/Result.h"
#include "vx/runtime/Value.h"
#include "vx/sys/NotificationCenter.h"

class VXLoginModuleBizKitImpl : public vx::Object {
  VX_DECLARE_CLASS(VXLoginModuleBizKitImpl, vx::Object)

 public:
  VXLoginModuleBizKitImpl() = default;
  ~VXLoginModuleBizKitImpl() override;

  // The module notifications this module answers, in order.
  vx::Array registRespondsNotifies() const;

  void userDidLoginSuccess(const vx::Value& userInfo);
  void userDidAutoLoginSuccess(const vx::Value& userInfo);
  void userDidLogOut(const vx::Value& userInfo);
  void userDidForcedLogOut(const vx::Value& userInfo);

  // Observes the session-invalid notification, at most once.
  void registSessionNotification();
  void removeSessionNotification();
  bool observesSessionInvalid() const;
  // The forced sign-out. Runs on the main thread: a notification posted on
  // another thread is handed to the main queue first.
  void sessionInvalid(const vx::Notification& notification);

  // The message key shown for a session-invalid notification's object (a
  // dictionary whose "from" names the reason); empty when none is shown.
  static std::string forcedLogOutMessageKey(const vx::Value& object);

 private:
  static void defineClass(vx::ClassBuilder<VXLoginModuleBizKitImpl>& c);
  void forcedSignOut(const vx::Value& object);

  vx::ObserverToken sessionInvalidToken_;
};

// Registers the module's classes for lookup by name (the module list names
// them).
vx::Status VXLoginModuleBizKitRegisterClasses();
