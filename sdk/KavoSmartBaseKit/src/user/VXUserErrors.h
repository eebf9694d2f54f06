#pragma once
// The error values the account code makes itself.

#include <cstdint>
#include <string>

#include "KavoSmartBaseKit/VXApiRequest.h"
#include "KavoSmartBaseKit/VXUserService.h"

inline vx::Error vxUserPasswordNotEncryptedError() {
  return vx::Error(kKavoSmartSDKErrorDomain, kVXUserErrorPasswordNotEncrypted,
                   "The password could not be encrypted with the key of the password token.");
}

inline vx::Error vxUserUnexpectedAnswerError(const std::string& apiName) {
  vx::Error error(kKavoSmartSDKErrorDomain, kVXUserErrorUnexpectedAnswer, "The answer of " + apiName + " was not usable.");
  error.setUserInfo("apiName", vx::Value(apiName));
  return error;
}
