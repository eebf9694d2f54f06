#pragma once
// Sign-in with the phone maker's account through the system's authorization
// services: a request asks for scopes, a controller performs it over a
// window the caller names, and its delegate receives either an authorization
// carrying the account's credential or an error.
//
// The system sheet that asks the person is a hook of this layer: with none
// installed (no account service on this system) every request ends with
// AuthorizationError::notHandled. Tests install a sheet that answers as the
// person would. Completions reach the delegate on the main run loop, never
// inside performRequests().

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vx/runtime/Error.h"
#include "vx/runtime/Value.h"

namespace vx {

class Window;

inline constexpr const char kAuthorizationErrorDomain[] = "vx.ui.authorization";
enum class AuthorizationError : int {
  unknown = 1000,
  canceled = 1001,
  invalidResponse = 1002,
  notHandled = 1003,
  failed = 1004,
};

enum class AuthorizationScope { fullName, email };

// The account's real-user estimate.
enum class UserDetectionStatus : int { unsupported = 0, unknown = 1, likelyReal = 2 };

struct PersonNameComponents {
  std::string namePrefix;
  std::string givenName;
  std::string middleName;
  std::string familyName;
  std::string nameSuffix;
  std::string nickname;
  bool empty() const {
    return namePrefix.empty() && givenName.empty() && middleName.empty() && familyName.empty() &&
           nameSuffix.empty() && nickname.empty();
  }
};

struct AppleIDCredential {
  std::string user;  // stable identifier of the account for this application
  Bytes identityToken;
  Bytes authorizationCode;
  // Given only on the first authorization of the application; later ones
  // carry neither.
  std::string email;
  std::optional<PersonNameComponents> fullName;
  UserDetectionStatus realUserStatus = UserDetectionStatus::unknown;
  std::vector<AuthorizationScope> authorizedScopes;
};

inline constexpr const char kAuthorizationProviderAppleID[] = "AppleID";
inline constexpr const char kAuthorizationProviderPassword[] = "Password";

struct Authorization {
  std::string provider;  // kAuthorizationProviderAppleID for an account sign-in
  std::optional<AppleIDCredential> credential;  // absent for other kinds
};

struct AppleIDRequest {
  std::vector<AuthorizationScope> requestedScopes;
};

class AuthorizationController;

class AuthorizationControllerDelegate {
 public:
  virtual ~AuthorizationControllerDelegate() = default;
  virtual void authorizationControllerDidComplete(AuthorizationController& controller,
                                                  const Authorization& authorization) {
    (void)controller;
    (void)authorization;
  }
  virtual void authorizationControllerDidFail(AuthorizationController& controller, const Error& error) {
    (void)controller;
    (void)error;
  }
};

class AuthorizationPresentationContextProviding {
 public:
  virtual ~AuthorizationPresentationContextProviding() = default;
  virtual std::shared_ptr<Window> presentationAnchor(AuthorizationController& controller) = 0;
};

class AuthorizationController : public std::enable_shared_from_this<AuthorizationController> {
 public:
  // What the system sheet is shown: the requests and the window it covers;
  // it answers through `done` once, at any later time, with an
  // authorization or an error.
  using Sheet = std::function<void(const std::vector<AppleIDRequest>& requests, std::shared_ptr<Window> anchor,
                                   std::function<void(const Authorization&)> authorized,
                                   std::function<void(const Error&)> failed)>;
  static void setSystemSheet(Sheet sheet);
  static void resetForTesting();

  static std::shared_ptr<AuthorizationController> create(std::vector<AppleIDRequest> requests);

  const std::vector<AppleIDRequest>& requests() const { return requests_; }
  void setDelegate(std::weak_ptr<AuthorizationControllerDelegate> delegate) { delegate_ = std::move(delegate); }
  void setPresentationContextProvider(std::weak_ptr<AuthorizationPresentationContextProviding> provider) {
    provider_ = std::move(provider);
  }

  // Shows the sheet; the controller keeps itself alive until it answered.
  void performRequests();

  explicit AuthorizationController(std::vector<AppleIDRequest> requests) : requests_(std::move(requests)) {}

 private:
  void finish(const std::function<void(AuthorizationControllerDelegate&)>& call);

  std::vector<AppleIDRequest> requests_;
  std::weak_ptr<AuthorizationControllerDelegate> delegate_;
  std::weak_ptr<AuthorizationPresentationContextProviding> provider_;
  std::shared_ptr<AuthorizationController> selfWhilePerforming_;
  bool answered_ = false;
};

}  // namespace vx
