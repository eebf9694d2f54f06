#include "VXLoginModuleDefaultUISkin/Social/VXAppleIDCredentialModel.h"

std::string VXAppleIDCredentialModel::nickname() const {
  if (!fullName) return {};
  const std::string& family = fullName->familyName;
  const std::string& given = fullName->givenName;
  if (family.empty()) return given;
  if (given.empty()) return family;
  return family + " " + given;
}

std::string VXAppleIDCredentialModel::description() const {
  return "<VXAppleIDCredentialModel userIdentifier=" + userIdentifier + " userStatus=" + std::to_string(userStatus) +
         " hasEmail=" + (email.empty() ? "NO" : "YES") + " hasName=" + (fullName ? "YES" : "NO") + ">";
}
