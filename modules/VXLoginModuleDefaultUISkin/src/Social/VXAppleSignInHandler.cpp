#include "VXLoginModuleDefaultUISkin/Social/VXAppleSignInHandler.h"

#include "KavoSmartUtil/VXSDKCrypto.h"
#include "KavoSmartUtil/VXSDKUtil.h"
#include "VXFoundationKit_iOS/VXLocalizedBundleManager.h"
#include "VXUIKit/VXViewControllerHelpers.h"
#include "vx/runtime/Json.h"
#include "vx/sys/InstallationSecret.h"
#include "vx/sys/Keychain.h"
#include "vx/sys/RunLoop.h"
#include "vx/ui/ViewController.h"
#include "vx/ui/Window.h"

namespace {

// Where the key that seals the records comes from.
constexpr const char* kVXAppleRecordKeyMaterial = "VXAppleSignInRecord";
constexpr const char* kVXAppleRecordKeyService = "com.kavo.login";
constexpr const char* kVXAppleRecordKeyAccount = "appleid.record.key";

std::shared_ptr<VXAppleSignInHandler>& vxAppleSignInHandlerSlot() {
  static std::shared_ptr<VXAppleSignInHandler> instance;
  return instance;
}

vx::Bytes vxAppleRecordKey() {
  return vx::installationBoundKey(kVXAppleRecordKeyMaterial, kVXAppleRecordKeyService, kVXAppleRecordKeyAccount, 32);
}

vx::Dictionary vxAppleNameToDictionary(const vx::PersonNameComponents& name) {
  vx::Dictionary out;
  auto put = [&out](const char* key, const std::string& value) {
    if (!value.empty()) out[key] = value;
  };
  put("namePrefix", name.namePrefix);
  put("givenName", name.givenName);
  put("middleName", name.middleName);
  put("familyName", name.familyName);
  put("nameSuffix", name.nameSuffix);
  put("nickname", name.nickname);
  return out;
}

vx::PersonNameComponents vxAppleNameFromValue(const vx::Value& value) {
  vx::PersonNameComponents name;
  name.namePrefix = value["namePrefix"].asString();
  name.givenName = value["givenName"].asString();
  name.middleName = value["middleName"].asString();
  name.familyName = value["familyName"].asString();
  name.nameSuffix = value["nameSuffix"].asString();
  name.nickname = value["nickname"].asString();
  return name;
}

std::string vxAppleText(const vx::Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

}  // namespace

std::shared_ptr<VXAppleSignInHandler> VXAppleSignInHandler::sharedInstance() {
  auto& slot = vxAppleSignInHandlerSlot();
  if (!slot) slot = std::make_shared<VXAppleSignInHandler>();
  return slot;
}

void VXAppleSignInHandler::resetForTesting() { vxAppleSignInHandlerSlot().reset(); }

void VXAppleSignInHandler::handleAppleIDVerificationWithSuccess(Success success, Failure failure) {
  auto self = std::static_pointer_cast<VXAppleSignInHandler>(shared_from_this());
  auto start = [self, success = std::move(success), failure = std::move(failure)]() mutable {
    self->success_ = std::move(success);
    self->failure_ = std::move(failure);
    vx::AppleIDRequest request;
    request.requestedScopes = {vx::AuthorizationScope::fullName, vx::AuthorizationScope::email};
    auto controller = vx::AuthorizationController::create({request});
    controller->setDelegate(self);
    controller->setPresentationContextProvider(self);
    controller->performRequests();
  };
  if (vx::RunLoop::isMainThread()) {
    start();
  } else {
    vx::RunLoop::main().post(std::move(start));
  }
}

std::shared_ptr<vx::Window> VXAppleSignInHandler::presentationAnchor(vx::AuthorizationController&) {
  auto top = vxTopViewController();
  if (!top || !top->isViewLoaded()) return nullptr;
  vx::Window* window = top->view()->window();
  return window ? std::static_pointer_cast<vx::Window>(window->shared_from_this()) : nullptr;
}

void VXAppleSignInHandler::authorizationControllerDidComplete(vx::AuthorizationController&,
                                                              const vx::Authorization& authorization) {
  if (authorization.provider != vx::kAuthorizationProviderAppleID || !authorization.credential) return;
  const vx::AppleIDCredential& credential = *authorization.credential;
  VXAppleIDCredentialModel model;
  model.identityToken = vxAppleText(credential.identityToken);
  model.authorizationCode = vxAppleText(credential.authorizationCode);
  model.userIdentifier = credential.user;
  model.userStatus = static_cast<std::int64_t>(credential.realUserStatus);

  const bool carriesName =
      credential.fullName && (!credential.fullName->givenName.empty() || !credential.fullName->familyName.empty());
  if (!credential.email.empty() || carriesName) {
    model.email = credential.email;
    model.fullName = credential.fullName;
    writeRecord(credential.user, Record{credential.email, credential.fullName});
  } else if (auto record = readRecord(credential.user)) {
    model.email = record->email;
    model.fullName = record->fullName;
  }
  if (success_) success_(model);
}

void VXAppleSignInHandler::authorizationControllerDidFail(vx::AuthorizationController&, const vx::Error& error) {
  std::optional<vx::Error> mapped;
  switch (error.code()) {
    case 1001:
      mapped = vxsdk_errorWithErrorCode(1501, vx_localized("vx_authorize_cancel"));
      break;
    case 1:
    case 1002:
    case 1003:
    case 1004:
      mapped = vxsdk_errorWithErrorCode(1501, vx_localized("vx_authorize_failed"));
      break;
    default:
      break;
  }
  if (failure_) failure_(mapped);
}

std::optional<VXAppleSignInHandler::Record> VXAppleSignInHandler::readRecord(std::string_view userIdentifier) {
  if (userIdentifier.empty()) return std::nullopt;
  auto item = vx::Keychain::shared()->copy(kVXAppleSignInKeychainService, userIdentifier);
  if (!item) return std::nullopt;
  const vx::Bytes key = vxAppleRecordKey();
  if (key.empty()) return std::nullopt;
  auto plain = vxsdk_aes256DecryptWithKeyData(item.value().data, key);
  if (!plain) return std::nullopt;  // sealed under another installation's key, or damaged
  auto json = vx::parseJson(vxAppleText(*plain));
  if (!json || !json.value().isDictionary()) return std::nullopt;
  Record record;
  record.email = json.value()["email"].asString();
  if (json.value()["fullName"].isDictionary()) record.fullName = vxAppleNameFromValue(json.value()["fullName"]);
  return record;
}

bool VXAppleSignInHandler::writeRecord(std::string_view userIdentifier, const Record& record) {
  if (userIdentifier.empty()) return false;
  vx::Dictionary object;
  if (!record.email.empty()) object["email"] = record.email;
  if (record.fullName) object["fullName"] = vxAppleNameToDictionary(*record.fullName);
  const std::string json = vx::toJson(vx::Value(std::move(object)), vx::JsonStyle::Pretty);
  const vx::Bytes key = vxAppleRecordKey();
  // Without a key bound to this installation nothing is kept: the record
  // must never reach the keychain file readable.
  if (key.empty()) return false;
  auto sealed = vxsdk_aes256EncryptWithKeyData(vx::Bytes(json.begin(), json.end()), key);
  if (!sealed) return false;
  auto keychain = vx::Keychain::shared();
  (void)keychain->remove(kVXAppleSignInKeychainService, userIdentifier);
  vx::KeychainItem item;
  item.service = kVXAppleSignInKeychainService;
  item.account = std::string(userIdentifier);
  item.data = *sealed;
  return keychain->add(item).ok();
}
