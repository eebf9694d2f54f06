#include "VXLoginModuleBizKit/UseCase/VXAuthCodeUsecase.h"

#include "KavoSmartBaseKit/KavoSmartUser.h"
#include "KavoSmartBaseKit/VXAppEnvConfig.h"
#include "KavoSmartUtil/VXSDKUtil.h"
#include "UseCase/VXUsecaseSupport.h"
#include "VXFoundationKit_iOS/VXLocalizedBundleManager.h"

namespace vx_authcode_usecase {

using Operation = void (VXAuthCodeUsecase::*)();

struct Entry {
  const char* name;
  Operation operation;
};

const std::map<std::int64_t, Entry>& table() {
  static const std::map<std::int64_t, Entry> entries = {
      {VXAuthCodeViewTypeRegister, {"getRegisterAuthCode", &VXAuthCodeUsecase::getRegisterAuthCode}},
      {VXAuthCodeViewTypeCompleteInfo, {"getCompleteInfoAuthCode", &VXAuthCodeUsecase::getCompleteInfoAuthCode}},
      {VXAuthCodeViewTypeChangePassword,
       {"getChangePasswordAuthCode", &VXAuthCodeUsecase::getChangePasswordAuthCode}},
      {VXAuthCodeViewTypeBindAccount, {"getBindAccountAuthCode", &VXAuthCodeUsecase::getBindAccountAuthCode}},
      {VXAuthCodeViewTypeTwiceLogin,
       {"getAuthCodeTwiceLoginVertify", &VXAuthCodeUsecase::getAuthCodeTwiceLoginVertify}},
      {VXAuthCodeViewTypeChangeBindAccount,
       {"getChangeBindAccountAuthCode", &VXAuthCodeUsecase::getChangeBindAccountAuthCode}},
      {VXAuthCodeViewTypeBindAccountForVas,
       {"getBindAccountAuthCodeForVar", &VXAuthCodeUsecase::getBindAccountAuthCodeForVar}},
  };
  return entries;
}

}  // namespace vx_authcode_usecase

std::shared_ptr<VXUserService> VXAuthCodeUsecase::service() {
  if (!service_) service_ = std::make_shared<VXUserService>();
  return service_;
}

const std::map<std::int64_t, std::string>& VXAuthCodeUsecase::authcodeImpDic() {
  if (authcodeImpDic_.empty()) {
    for (const auto& [viewType, entry] : vx_authcode_usecase::table()) authcodeImpDic_[viewType] = entry.name;
  }
  return authcodeImpDic_;
}

void VXAuthCodeUsecase::getAuthCodeWithData(const VXAuthCodeDataModel& data, VXUsecaseSuccess success,
                                            VXUsecaseFailure failure) {
  viewData_ = data;
  pending_.begin(vx_usecase::adapt(std::move(success)), std::move(failure));
  authcodeImpDic();
  const auto& entries = vx_authcode_usecase::table();
  const auto found = entries.find(data.viewType());
  if (found == entries.end()) {
    // No purpose of that number: nothing is sent and nobody is answered.
    pending_.cancel();
    return;
  }
  (this->*(found->second.operation))();
}

VXUsecaseSuccess VXAuthCodeUsecase::finishSuccess(Ticket ticket) {
  auto weak = vx_usecase::weakSelf(this);
  return [weak, ticket] {
    if (auto self = weak.lock()) self->pending_.succeed(ticket);
  };
}

VXUsecaseFailure VXAuthCodeUsecase::finishFailure(Ticket ticket) {
  auto weak = vx_usecase::weakSelf(this);
  return [weak, ticket](const vx::Error& error) {
    if (auto self = weak.lock()) self->pending_.fail(ticket, error);
  };
}

void VXAuthCodeUsecase::getRegisterAuthCode() {
  const auto ticket = pending_.currentTicket();
  getAuthCodeWithUserName(viewData_.account().value_or(""), viewData_.region(), viewData_.countryCode().value_or(""),
                          VXAuthCodeTypeRegister, finishSuccess(ticket), finishFailure(ticket));
}

void VXAuthCodeUsecase::getCompleteInfoAuthCode() {
  const auto ticket = pending_.currentTicket();
  // A guest completes the account in the region it already lives in.
  getAuthCodeWithUserName(viewData_.account().value_or(""), KavoSmartUser::sharedInstance()->regionCode(),
                          viewData_.countryCode().value_or(""), VXAuthCodeTypeCompleteInfo, finishSuccess(ticket),
                          finishFailure(ticket));
}

void VXAuthCodeUsecase::getChangePasswordAuthCode() {
  const auto ticket = pending_.currentTicket();
  getAuthCodeWithUserName(viewData_.account().value_or(""), viewData_.region(), viewData_.countryCode().value_or(""),
                          VXAuthCodeTypeResetPassword, finishSuccess(ticket), finishFailure(ticket));
}

void VXAuthCodeUsecase::getChangeBindAccountAuthCode() {
  const auto ticket = pending_.currentTicket();
  getAuthCodeWithUserName(viewData_.account().value_or(""), viewData_.region(), viewData_.countryCode().value_or(""),
                          VXAuthCodeTypeChangeBindAccount, finishSuccess(ticket), finishFailure(ticket));
}

void VXAuthCodeUsecase::getBindAccountAuthCode() {
  const auto ticket = pending_.currentTicket();
  const std::string account = viewData_.account().value_or("");
  const std::string countryCode = viewData_.countryCode().value_or("");
  if (vx_usecase::isEmailAccount(account)) {
    getAuthCodeWithEmail(account, countryCode, finishSuccess(ticket), finishFailure(ticket));
    return;
  }
  auto fail = finishFailure(ticket);
  getAuthCodeWithPhone(account, countryCode, finishSuccess(ticket), [fail](const vx::Error& error) {
    if (error.code() == kVXAuthCodeErrorSmsNotOffered) {
      fail(vxsdk_errorWithErrorCode(kVXAuthCodeErrorSmsNotOffered, vx_localized("vx_message_limit")));
      return;
    }
    fail(error);
  });
}

void VXAuthCodeUsecase::getAuthCodeTwiceLoginVertify() {
  const auto ticket = pending_.currentTicket();
  auto succeed = finishSuccess(ticket);
  sendTwiceLoginCode(viewData_, [succeed](const vx::Value&) { succeed(); }, finishFailure(ticket));
}

void VXAuthCodeUsecase::getBindAccountAuthCodeForVar() {
  const auto ticket = pending_.currentTicket();
  KavoSmartUser::sharedInstance()->sendBindVasVerifyCode(viewData_.countryCode().value_or(""),
                                                         viewData_.account().value_or(""), finishSuccess(ticket),
                                                         finishFailure(ticket));
}

void VXAuthCodeUsecase::getTwiceLoginAuthCodeWithData(const VXAuthCodeDataModel& data, VXUsecaseResultSuccess success,
                                                      VXUsecaseFailure failure) {
  // The caller's own callbacks; the pending request of the table stays.
  auto weak = vx_usecase::weakSelf(this);
  sendTwiceLoginCode(
      data,
      [weak, success = std::move(success)](const vx::Value& result) {
        if (weak.lock() && success) success(result);
      },
      [weak, failure = std::move(failure)](const vx::Error& error) {
        if (weak.lock() && failure) failure(error);
      });
}

void VXAuthCodeUsecase::sendTwiceLoginCode(const VXAuthCodeDataModel& data, VXUsecaseResultSuccess success,
                                           VXUsecaseFailure failure) {
  const std::string account = data.account().value_or("");
  const std::string countryCode = data.countryCode().value_or("");
  auto weak = vx_usecase::weakSelf(this);
  service()->getUserNameToken(
      account, std::nullopt, countryCode, data.password().value_or(""),
      [weak, account, countryCode, success, failure](const std::string& encryptedPassword, const std::string&,
                                                     const std::string& token) {
        auto self = weak.lock();
        if (!self) return;
        VXAppEnvConfig::sharedInstance()->setCountryCode(countryCode);
        vx::Dictionary postData{
            {"countryCode", vx::Value(countryCode)},
            {"username", vx::Value(account)},
            {"passwd", vx::Value(encryptedPassword)},
            {"token", vx::Value(token)},
            {"ifencrypt", vx::Value(std::int64_t{1})},
            {"options", vx::Value(vx::Dictionary{{"group", vx::Value(std::int64_t{1})}})},
        };
        self->requestWithApiName("kavo.m.user.username.mfa.code.get", std::move(postData), "1.0", success, failure);
      },
      failure);
}

void VXAuthCodeUsecase::getAuthCodeWithUserName(const std::string& userName, const std::optional<std::string>& region,
                                                const std::string& countryCode, std::int64_t type,
                                                VXUsecaseSuccess success, VXUsecaseFailure failure) {
  KavoSmartUser::sharedInstance()->sendVerifyCodeWithUserName(userName, region, countryCode, type, std::move(success),
                                                              std::move(failure));
}

void VXAuthCodeUsecase::getAuthCodeWithEmail(const std::string& email, const std::string& countryCode,
                                             VXUsecaseSuccess success, VXUsecaseFailure failure) {
  requestWithApiName("kavo.m.user.email.bind.code.send",
                     vx::Dictionary{{"countryCode", vx::Value(countryCode)}, {"email", vx::Value(email)}}, "1.0",
                     VXApiIgnoringResult(std::move(success)), std::move(failure));
}

void VXAuthCodeUsecase::getAuthCodeWithPhone(const std::string& phone, const std::string& countryCode,
                                             VXUsecaseSuccess success, VXUsecaseFailure failure) {
  KavoSmartUser::sharedInstance()->sendBindVerifyCode(countryCode, phone, std::move(success), std::move(failure));
}

void VXAuthCodeUsecase::doneSuccess() { pending_.succeedCurrent(); }
void VXAuthCodeUsecase::doneFailure(const vx::Error& error) { pending_.failCurrent(error); }
