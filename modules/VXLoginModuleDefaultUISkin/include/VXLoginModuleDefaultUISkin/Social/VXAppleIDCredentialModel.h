#pragma once
// The result of one sign-in with the phone maker's account.
#include <cstdint>
#include <optional>
#include <string>

#include "vx/ui/AuthorizationController.h"

struct VXAppleIDCredentialModel {
  std::int64_t userStatus = 0;
  std::string userIdentifier;
  std::string identityToken;
  std::string authorizationCode;
  std::string email;
  std::optional<vx::PersonNameComponents> fullName;

  // "family given" as the cloud's nickname; empty when both are missing,
  // the one part alone when the other is.
  std::string nickname() const;
  // A description for logs: the identifier and status only (the tokens,
  // address and name are never written out).
  std::string description() const;
};
