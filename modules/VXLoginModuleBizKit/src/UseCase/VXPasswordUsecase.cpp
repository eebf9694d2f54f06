#include "VXLoginModuleBizKit/UseCase/VXPasswordUsecase.h"

#include "KavoSmartBaseKit/KavoSmartUser.h"
#include "KavoSmartUtil/VXSDKUtil.h"
#include "UseCase/VXUsecaseSupport.h"
#include "VXFoundationKit_iOS/VXCrypto.h"
#include "VXLoginModuleBizKit/UseCase/VXLoginUsecaseCenter.h"
#include "VXLoginModuleBizKit/VXLoginModuleBiz.h"

namespace vx_password_usecase {

vx::Error badTokenError() {
  return vxsdk_errorWithErrorCode(kVXPasswordUsecaseErrorBadToken, "The password could not be protected");
}

vx::Error notSignedInError() {
  return vxsdk_errorWithErrorCode(kVXPasswordUsecaseErrorNotSignedIn, "No account is signed in");
}

std::optional<std::string> signedInUid() {
  auto uid = KavoSmartUser::sharedInstance()->uid();
  if (!uid || uid->empty()) return std::nullopt;
  return uid;
}

}  // namespace vx_password_usecase

std::shared_ptr<VXRegisterUsecaseProtocol> VXPasswordUsecase::registerUsecase() {
  if (!registerUsecase_) registerUsecase_ = VXLoginUsecaseCenter::sharedInstance()->registerUsecase();
  return registerUsecase_;
}

std::shared_ptr<VXAnonymousUsecaseProtocol> VXPasswordUsecase::anonymouseUsecase() {
  if (!anonymouseUsecase_) anonymouseUsecase_ = VXLoginUsecaseCenter::sharedInstance()->anonymousUsecase();
  return anonymouseUsecase_;
}

std::optional<std::string> VXPasswordUsecase::protectedPassword(const std::string& password,
                                                                const std::string& publicKey) {
  if (publicKey.empty()) return std::nullopt;
  auto cipher = vx_hexRSAEncryptWithPublicKey(vx_md5String(std::string_view(password)), publicKey);
  if (!cipher || cipher->empty()) return std::nullopt;
  return cipher;
}

void VXPasswordUsecase::settingPasswordWithData(const VXAuthCodeDataModel& data, VXUsecaseBoolSuccess success,
                                                VXUsecaseFailure failure) {
  const auto ticket = pending_.begin(vx_usecase::adaptBool(std::move(success)), std::move(failure));
  auto weak = vx_usecase::weakSelf(this);
  auto yes = [weak, ticket] {
    if (auto self = weak.lock()) self->pending_.succeed(ticket, vx::Value(true));
  };
  auto fail = [weak, ticket](const vx::Error& error) {
    if (auto self = weak.lock()) self->pending_.fail(ticket, error);
  };
  const std::string account = data.account().value_or("");
  const std::string countryCode = data.countryCode().value_or("");
  const std::string code = data.authcode().value_or("");
  const std::string password = data.password().value_or("");
  switch (data.viewType()) {
    case VXAuthCodeViewTypeRegister:
      registerUsecase()->registerWithWithData(data, [yes](bool) { yes(); }, fail);
      return;
    case VXAuthCodeViewTypeChangePassword:
      runResetPassword(ticket, countryCode, account, code, password);
      return;
    case VXAuthCodeViewTypeCompleteInfo:
      anonymouseUsecase()->compeletionUseInfoWithData(data, yes, fail);
      return;
    case VXAuthCodeViewTypeBindAccount:
      runSetPassword(ticket, password, [yes](const vx::Value&) { yes(); });
      return;
    default:
      // No flow of that number: nothing is sent and nobody is answered.
      pending_.cancel();
      return;
  }
}

void VXPasswordUsecase::resetPasswordWithAccount(const std::string& account, const std::optional<std::string>&,
                                                 const std::string& countryCode, const std::string& code,
                                                 const std::string& password, VXUsecaseBoolSuccess success,
                                                 VXUsecaseFailure failure) {
  const auto ticket = pending_.begin(vx_usecase::adaptBool(std::move(success)), std::move(failure));
  runResetPassword(ticket, countryCode, account, code, password);
}

void VXPasswordUsecase::runResetPassword(Ticket ticket, const std::string& countryCode, const std::string& account,
                                         const std::string& code, const std::string& password) {
  auto weak = vx_usecase::weakSelf(this);
  auto yes = [weak, ticket] {
    if (auto self = weak.lock()) self->pending_.succeed(ticket, vx::Value(true));
  };
  auto fail = [weak, ticket](const vx::Error& error) {
    if (auto self = weak.lock()) self->pending_.fail(ticket, error);
  };
  if (vx_usecase::isEmailAccount(account)) {
    KavoSmartUser::sharedInstance()->resetPasswordByEmail(countryCode, account, password, code, yes, fail);
  } else {
    KavoSmartUser::sharedInstance()->resetPasswordByPhone(countryCode, account, password, code, yes, fail);
  }
}

void VXPasswordUsecase::bindAccountSettingPassword(const std::string& password, const std::string&,
                                                   VXUsecaseResultSuccess success, VXUsecaseFailure failure) {
  const auto ticket = pending_.begin(std::move(success), std::move(failure));
  auto weak = vx_usecase::weakSelf(this);
  runSetPassword(ticket, password, [weak, ticket](const vx::Value& result) {
    if (auto self = weak.lock()) self->pending_.succeed(ticket, result);
  });
}

void VXPasswordUsecase::runSetPassword(Ticket ticket, const std::string& password, VXUsecaseResultSuccess next) {
  auto weak = vx_usecase::weakSelf(this);
  runTokenStep(ticket, TokenKind::ByUid, password,
               [weak, ticket, next](const std::string& encryptedPassword, const std::string&,
                                    const std::string& token) {
                 auto self = weak.lock();
                 if (!self || !self->pending_.isCurrent(ticket)) return;
                 auto uid = vx_password_usecase::signedInUid();
                 if (!uid) {
                   self->pending_.fail(ticket, vx_password_usecase::notSignedInError());
                   return;
                 }
                 vx::Dictionary postData{{"passwd", vx::Value(encryptedPassword)},
                                         {"token", vx::Value(token)},
                                         {"ifencrypt", vx::Value(std::int64_t{1})},
                                         {"uid", vx::Value(*uid)}};
                 self->requestWithApiName(
                     "kavo.m.user.uid.passwd.set", std::move(postData), "1.0",
                     [weak, ticket, next](const vx::Value& result) {
                       auto inner = weak.lock();
                       if (inner && inner->pending_.isCurrent(ticket)) next(result);
                     },
                     [weak, ticket](const vx::Error& error) {
                       if (auto inner = weak.lock()) inner->pending_.fail(ticket, error);
                     });
               });
}

void VXPasswordUsecase::runTokenStep(Ticket ticket, TokenKind kind, const std::string& password,
                                     VXUsecaseTokenSuccess next) {
  auto weak = vx_usecase::weakSelf(this);
  auto user = KavoSmartUser::sharedInstance();
  auto uid = vx_password_usecase::signedInUid();
  if (!uid) {
    // Without a user id there is no token to ask for; answered on a later
    // turn like any other answer.
    vxsdk_dispatch_async_on_main_thread([weak, ticket] {
      if (auto self = weak.lock()) self->pending_.fail(ticket, vx_password_usecase::notSignedInError());
    });
    return;
  }
  std::string apiName;
  vx::Dictionary postData;
  if (kind == TokenKind::ByUid) {
    apiName = "kavo.m.user.password.check.token.create";
    postData = {{"uid", vx::Value(*uid)}};
  } else {
    apiName = "kavo.m.user.username.token.get";
    postData = {{"username", vx::Value(*uid)},
                {"countryCode", vx::Value(user->countryCode().value_or(""))},
                {"isUid", vx::Value(true)}};
  }
  requestWithApiName(
      std::move(apiName), std::move(postData), "2.0",
      [weak, ticket, password, next](const vx::Value& result) {
        auto self = weak.lock();
        if (!self || !self->pending_.isCurrent(ticket)) return;
        const std::string publicKey = result["pbKey"].asString();
        const std::string token = result["token"].asString();
        auto encrypted = protectedPassword(password, publicKey);
        if (!encrypted || token.empty()) {
          self->pending_.fail(ticket, vx_password_usecase::badTokenError());
          return;
        }
        next(*encrypted, publicKey, token);
      },
      [weak, ticket](const vx::Error& error) {
        if (auto self = weak.lock()) self->pending_.fail(ticket, error);
      });
}

void VXPasswordUsecase::runCheck(Ticket ticket, const std::string& token, const std::string& encryptedPassword,
                                 VXUsecaseResultSuccess next) {
  auto weak = vx_usecase::weakSelf(this);
  vx::Dictionary postData{{"passwd", vx::Value(encryptedPassword)},
                          {"token", vx::Value(token)},
                          {"ifencrypt", vx::Value(std::int64_t{1})}};
  requestWithApiName(
      "kavo.m.user.password.check", std::move(postData), "1.0",
      [weak, ticket, next](const vx::Value& result) {
        auto self = weak.lock();
        if (self && self->pending_.isCurrent(ticket)) next(result);
      },
      [weak, ticket](const vx::Error& error) {
        if (auto self = weak.lock()) self->pending_.fail(ticket, error);
      });
}

void VXPasswordUsecase::runCheckFlow(TokenKind kind, const std::string& password, VXUsecaseBoolSuccess success,
                                     VXUsecaseFailure failure) {
  const auto ticket = pending_.begin(vx_usecase::adaptBool(std::move(success)), std::move(failure));
  auto weak = vx_usecase::weakSelf(this);
  runTokenStep(ticket, kind, password,
               [weak, ticket](const std::string& encryptedPassword, const std::string&, const std::string& token) {
                 auto self = weak.lock();
                 if (!self) return;
                 self->runCheck(ticket, token, encryptedPassword, [weak, ticket](const vx::Value&) {
                   if (auto inner = weak.lock()) inner->pending_.succeed(ticket, vx::Value(true));
                 });
               });
}

void VXPasswordUsecase::checkPassword(const std::string& password, VXUsecaseBoolSuccess success,
                                      VXUsecaseFailure failure) {
  runCheckFlow(TokenKind::ByUid, password, std::move(success), std::move(failure));
}

void VXPasswordUsecase::oldCheckPassword(const std::string& password, VXUsecaseBoolSuccess success,
                                         VXUsecaseFailure failure) {
  runCheckFlow(TokenKind::ByUserName, password, std::move(success), std::move(failure));
}

void VXPasswordUsecase::checkAccountToken(const std::string& token, const std::string& encryptedPassword,
                                          VXUsecaseResultSuccess success, VXUsecaseFailure failure) {
  const auto ticket = pending_.begin(std::move(success), std::move(failure));
  auto weak = vx_usecase::weakSelf(this);
  runCheck(ticket, token, encryptedPassword, [weak, ticket](const vx::Value& result) {
    if (auto self = weak.lock()) self->pending_.succeed(ticket, result);
  });
}

void VXPasswordUsecase::runTokenFlow(TokenKind kind, const std::string& password, VXUsecaseTokenSuccess success,
                                     VXUsecaseFailure failure) {
  const auto ticket = pending_.begin({}, std::move(failure));
  auto weak = vx_usecase::weakSelf(this);
  runTokenStep(ticket, kind, password,
               [weak, ticket, success](const std::string& encrypted, const std::string& key, const std::string& token) {
                 auto self = weak.lock();
                 if (!self || !self->pending_.isCurrent(ticket)) return;
                 self->pending_.succeed(ticket);
                 if (success) success(encrypted, key, token);
               });
}

void VXPasswordUsecase::checkPasswordToken(const std::string& password, VXUsecaseTokenSuccess success,
                                           VXUsecaseFailure failure) {
  runTokenFlow(TokenKind::ByUid, password, std::move(success), std::move(failure));
}

void VXPasswordUsecase::oldCheckPasswordToken(const std::string& password, VXUsecaseTokenSuccess success,
                                              VXUsecaseFailure failure) {
  runTokenFlow(TokenKind::ByUserName, password, std::move(success), std::move(failure));
}

bool VXPasswordUsecase::isPasswordFormat(const std::optional<std::string>& password) {
  return VXLoginModuleBiz::isPasswordFormat(password);
}
std::int64_t VXPasswordUsecase::passwordRegular() { return VXLoginModuleBiz::passwordRegular(); }
std::map<std::int64_t, std::string> VXPasswordUsecase::passwordRegularDic() {
  return VXLoginModuleBiz::passwordRegularDic();
}
std::string VXPasswordUsecase::passwordMessage() { return VXLoginModuleBiz::passwordMessage(); }
bool VXPasswordUsecase::isRegularOnePasswordFormat(const std::optional<std::string>& password) {
  return VXLoginModuleBiz::isRegularOnePasswordFormat(password);
}
bool VXPasswordUsecase::isRegularTwoPasswordFormat(const std::optional<std::string>& password) {
  return VXLoginModuleBiz::isRegularTwoPasswordFormat(password);
}
bool VXPasswordUsecase::isRegularThreePasswordFormat(const std::optional<std::string>& password) {
  return VXLoginModuleBiz::isRegularThreePasswordFormat(password);
}
