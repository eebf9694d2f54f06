#include "VXLoginModuleBizKit/UseCase/VXLoginUseCase.h"

#include "KavoSmartBaseKit/KavoSmartUser.h"
#include "KavoSmartBaseKit/KavoUser.h"
#include "KavoSmartUtil/VXSDKUtil.h"
#include "UseCase/VXUsecaseSupport.h"
#include "VXFoundationKit_iOS/VXStringHelpers.h"
#include "VXLoginModuleBizKit/KavoSmartUser+VXLogin.h"
#include "VXLoginModuleBizKit/UseCase/VXAuthCodeUsecase.h"
#include "VXLoginModuleBizKit/VXLoginModuleBiz.h"

namespace vx_login_usecase {

// The phone sign-in answer asks for an e-mail binding first:
// "extras" -> "checkItems" -> "need_email_bind" true.
bool needsEmailBinding(const vx::Value& result) {
  if (!result.isDictionary()) return false;
  const vx::Value& extras = result["extras"];
  if (!extras.isDictionary()) return false;
  const vx::Value& checkItems = extras["checkItems"];
  if (!checkItems.isDictionary()) return false;
  return vx_usecase::boolOf(checkItems["need_email_bind"]);
}

void postLoginSuccess() { vxsdk_postNotificationName(vx_usecase::kLoginSuccessNotification); }

}  // namespace vx_login_usecase

VXLoginUserInfoHolder& VXLoginUserInfoHolder::sharedInstance() {
  static VXLoginUserInfoHolder holder;
  return holder;
}

void VXLoginUserInfoHolder::resetForTesting() { sharedInstance().userInfo_ = vx::Value(); }

std::shared_ptr<VXUserService> VXLoginUseCase::service() {
  if (!service_) service_ = std::make_shared<VXUserService>();
  return service_;
}

std::shared_ptr<VXAuthCodeUsecase> VXLoginUseCase::codeUsecase() {
  if (!codeUsecase_) codeUsecase_ = std::make_shared<VXAuthCodeUsecase>();
  return codeUsecase_;
}

bool VXLoginUseCase::isLogin() { return KavoSmartUser::sharedInstance()->isLogin(); }
bool VXLoginUseCase::isOpenTwiceLoginVertify() { return VXLoginModuleBiz::isOpenTwiceLoginVertify(); }
bool VXLoginUseCase::isSupportTwiceLoginVertify() { return VXLoginModuleBiz::isSupportTwiceLoginVertify(); }

void VXLoginUseCase::loginWithRequest(const VXAuthCodeDataModel& request, VXUsecaseSuccess success,
                                      VXUsecaseFailure failure) {
  const auto ticket = pending_.begin(vx_usecase::adapt(std::move(success)), std::move(failure));
  const std::string account = vx_trimWithWhitespaceAndNewline(request.account().value_or(""));
  const std::string password = vx_trimWithWhitespaceAndNewline(request.password().value_or(""));
  const std::string countryCode = request.countryCode().value_or("");
  if (vx_usecase::isEmailAccount(account)) {
    startLoginByEmail(ticket, account, password, countryCode, request.authcode(), true);
  } else {
    startLoginByPhone(ticket, account, password, countryCode, request.authcode(), true);
  }
}

void VXLoginUseCase::loginByEmail(const std::string& email, const std::string& password,
                                  const std::string& countryCode, const std::optional<std::string>& code,
                                  VXUsecaseResultSuccess success, VXUsecaseFailure failure) {
  const auto ticket = pending_.begin(std::move(success), std::move(failure));
  startLoginByEmail(ticket, email, password, countryCode, code, false);
}

void VXLoginUseCase::loginByPhone(const std::string& phone, const std::string& password,
                                  const std::string& countryCode, const std::optional<std::string>& code,
                                  VXUsecaseResultSuccess success, VXUsecaseFailure failure) {
  const auto ticket = pending_.begin(std::move(success), std::move(failure));
  startLoginByPhone(ticket, phone, password, countryCode, code, false);
}

void VXLoginUseCase::startLoginByEmail(VXUsecasePendingRequest::Ticket ticket, const std::string& email,
                                       const std::string& password, const std::string& countryCode,
                                       const std::optional<std::string>& code, bool storeAsEmail) {
  auto weak = vx_usecase::weakSelf(this);
  ::loginByEmail(
      *KavoSmartUser::sharedInstance(), countryCode, email, password, code,
      [weak, ticket, storeAsEmail](const vx::Value& result) {
        auto self = weak.lock();
        if (!self || !self->pending_.isCurrent(ticket)) return;
        if (!storeAsEmail) {
          self->pending_.succeed(ticket, result);
          return;
        }
        // The account object stored this answer already; the use case
        // records it as an e-mail sign-in.
        self->finishWithSession(ticket, result, kVXUserSourceEmail);
      },
      [weak, ticket](const vx::Error& error) {
        if (auto self = weak.lock()) self->pending_.fail(ticket, error);
      });
}

void VXLoginUseCase::startLoginByPhone(VXUsecasePendingRequest::Ticket ticket, const std::string& phone,
                                       const std::string& password, const std::string& countryCode,
                                       const std::optional<std::string>& code, bool checkEmailBinding) {
  auto weak = vx_usecase::weakSelf(this);
  ::loginByPhone(
      *KavoSmartUser::sharedInstance(), countryCode, phone, password, code,
      [weak, ticket, checkEmailBinding](const vx::Value& result) {
        auto self = weak.lock();
        if (!self || !self->pending_.isCurrent(ticket)) return;
        if (!checkEmailBinding) {
          self->pending_.succeed(ticket, result);
          return;
        }
        if (vx_login_usecase::needsEmailBinding(result)) {
          // Not a session yet: it becomes one once an e-mail address is bound.
          VXLoginUserInfoHolder::sharedInstance().setUserInfo(result);
          self->pending_.fail(ticket, vx::Error(kVXLoginNeedBindEmailDomain, kVXLoginNeedBindEmailCode));
          return;
        }
        self->finishWithSession(ticket, result, kVXUserSourceMobile);
      },
      [weak, ticket](const vx::Error& error) {
        if (auto self = weak.lock()) self->pending_.fail(ticket, error);
      });
}

void VXLoginUseCase::loginWithTwiceData(const VXAuthCodeDataModel& request, VXUsecaseSuccess success,
                                        VXUsecaseFailure failure) {
  const auto ticket = pending_.begin(vx_usecase::adapt(std::move(success)), std::move(failure));
  const std::string account = request.account().value_or("");
  const bool email = vx_usecase::isEmailAccount(account);
  // The phone answer is stored here, before the login is announced, so the
  // listeners of the announcement read the new session.
  startLoginTwice(ticket, email, account, request.countryCode().value_or(""), request.password().value_or(""),
                  request.authcode(), !email);
}

void VXLoginUseCase::loginTwiceByEmail(const std::string& email, const std::string& countryCode,
                                       const std::string& password, const std::optional<std::string>& code,
                                       VXUsecaseSuccess success, VXUsecaseFailure failure) {
  const auto ticket = pending_.begin(vx_usecase::adapt(std::move(success)), std::move(failure));
  startLoginTwice(ticket, true, email, countryCode, password, code, false);
}

void VXLoginUseCase::loginTwiceByPhone(const std::string& phone, const std::string& countryCode,
                                       const std::string& password, const std::optional<std::string>& code,
                                       VXUsecaseResultSuccess success, VXUsecaseFailure failure) {
  const auto ticket = pending_.begin(std::move(success), std::move(failure));
  startLoginTwice(ticket, false, phone, countryCode, password, code, false);
}

void VXLoginUseCase::startLoginTwice(VXUsecasePendingRequest::Ticket ticket, bool email, const std::string& account,
                                     const std::string& countryCode, const std::string& password,
                                     const std::optional<std::string>& code, bool storePhoneResult) {
  auto weak = vx_usecase::weakSelf(this);
  auto fail = [weak, ticket](const vx::Error& error) {
    if (auto self = weak.lock()) self->pending_.fail(ticket, error);
  };
  service()->getUserNameToken(
      account, std::nullopt, countryCode, password,
      [weak, ticket, email, account, countryCode, code, storePhoneResult, fail](
          const std::string& encryptedPassword, const std::string&, const std::string& token) {
        auto self = weak.lock();
        if (!self || !self->pending_.isCurrent(ticket)) return;
        std::optional<vx::Dictionary> options;
        if (code) options = vx::Dictionary{{"mfaCode", vx::Value(*code)}};
        if (email) {
          ::signInEmailByEmail(
              *self->service(), countryCode, account, encryptedPassword, token, options,
              [weak, ticket](const vx::Value&) {
                auto inner = weak.lock();
                if (!inner || !inner->pending_.isCurrent(ticket)) return;
                vx_login_usecase::postLoginSuccess();
                inner->pending_.succeed(ticket);
              },
              fail);
          return;
        }
        ::signInByPasswd(
            *self->service(), countryCode, account, encryptedPassword, token, options,
            [weak, ticket, storePhoneResult](const vx::Value& result) {
              auto inner = weak.lock();
              if (!inner || !inner->pending_.isCurrent(ticket)) return;
              if (storePhoneResult) {
                inner->finishWithSession(ticket, result, kVXUserSourceMobile);
                return;
              }
              // The caller stores the answer; the announcement follows it.
              inner->pending_.succeed(ticket, result);
              vx_login_usecase::postLoginSuccess();
            },
            fail);
      },
      fail);
}

void VXLoginUseCase::finishWithSession(VXUsecasePendingRequest::Ticket ticket, const vx::Value& result,
                                       std::uint64_t source) {
  if (auto error = VXUserService::sessionAnswerError(result)) {
    pending_.fail(ticket, *error);
    return;
  }
  KavoUser::resetWithUserInfo(result, source);
  vx_login_usecase::postLoginSuccess();
  pending_.succeed(ticket, result);
}

void VXLoginUseCase::logoutWithSuccess(VXUsecaseSuccess success, VXUsecaseFailure failure) {
  const auto ticket = pending_.begin(vx_usecase::adapt(std::move(success)), std::move(failure));
  auto weak = vx_usecase::weakSelf(this);
  KavoSmartUser::sharedInstance()->loginOut(
      [weak, ticket] {
        auto self = weak.lock();
        if (!self || !self->pending_.isCurrent(ticket)) return;
        self->pending_.succeed(ticket);
        self->logoutCompleted();
      },
      [weak, ticket](const vx::Error& error) {
        if (auto self = weak.lock()) self->pending_.fail(ticket, error);
      });
}

void VXLoginUseCase::logoutCompleted() { VXLoginModuleBiz::signOutCompleted(); }
