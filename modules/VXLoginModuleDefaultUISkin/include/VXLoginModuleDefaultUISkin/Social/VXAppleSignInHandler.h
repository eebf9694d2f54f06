#pragma once
// Sign-in with the phone maker's account: asks the system for the account's
// credential (full name and e-mail), and keeps the e-mail address and the
// name that only the first authorization carries in a keychain record of
// the account, so later sign-ins send them again.
//
// The record (keychain service "com.apple.kavo", account = the account's
// user identifier) holds the JSON {"email", "fullName": {name parts}}
// sealed with AES-GCM under a key bound to this installation, so the
// keychain file never shows them in the clear. Main thread only.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "VXLoginModuleDefaultUISkin/Social/VXAppleIDCredentialModel.h"
#include "vx/runtime/Error.h"
#include "vx/runtime/Object.h"
#include "vx/ui/AuthorizationController.h"

inline constexpr const char* kVXAppleSignInKeychainService = "com.apple.kavo";

class VXAppleSignInHandler : public vx::Object,
                             public vx::AuthorizationControllerDelegate,
                             public vx::AuthorizationPresentationContextProviding {
  VX_DECLARE_CLASS(VXAppleSignInHandler, vx::Object)

 public:
  using Success = std::function<void(const VXAppleIDCredentialModel& model)>;
  // The error, or none for an authorization error of an unexpected code.
  using Failure = std::function<void(const std::optional<vx::Error>& error)>;

  static std::shared_ptr<VXAppleSignInHandler> sharedInstance();
  static void resetForTesting();

  // Keeps the blocks (replacing earlier ones) and asks the system.
  void handleAppleIDVerificationWithSuccess(Success success, Failure failure);

  void authorizationControllerDidComplete(vx::AuthorizationController& controller,
                                          const vx::Authorization& authorization) override;
  void authorizationControllerDidFail(vx::AuthorizationController& controller, const vx::Error& error) override;
  std::shared_ptr<vx::Window> presentationAnchor(vx::AuthorizationController& controller) override;

  // The keychain record of an account: e-mail and name, when kept.
  struct Record {
    std::string email;
    std::optional<vx::PersonNameComponents> fullName;
  };
  static std::optional<Record> readRecord(std::string_view userIdentifier);
  static bool writeRecord(std::string_view userIdentifier, const Record& record);

 private:
  Success success_;
  Failure failure_;
};
