#include "VXLoginModuleBizKit/UseCase/VXVerifyCodeUsecase.h"

#include "KavoSmartBaseKit/KavoSmartUser.h"
#include "KavoSmartUtil/VXSDKUtil.h"
#include "UseCase/VXUsecaseSupport.h"
#include "VXFoundationKit_iOS/VXLocalizedBundleManager.h"
#include "VXLoginModuleBizKit/UseCase/VXBindAccountUsecase.h"
#include "VXLoginModuleBizKit/UseCase/VXLoginUsecaseCenter.h"

namespace vx_verify_usecase {

using Operation = void (VXVerifyCodeUsecase::*)();

struct Entry {
  const char* name;
  Operation operation;
};

const std::map<std::int64_t, Entry>& table() {
  static const std::map<std::int64_t, Entry> entries = {
      {VXAuthCodeViewTypeRegister, {"verifyRegisterAuthCode", &VXVerifyCodeUsecase::verifyRegisterAuthCode}},
      {VXAuthCodeViewTypeCompleteInfo,
       {"verifyCompeleteInfoAuthCode", &VXVerifyCodeUsecase::verifyCompeleteInfoAuthCode}},
      {VXAuthCodeViewTypeChangePassword,
       {"verifyChangePasswordAuthCode", &VXVerifyCodeUsecase::verifyChangePasswordAuthCode}},
      {VXAuthCodeViewTypeBindAccount, {"verifyBindAccount", &VXVerifyCodeUsecase::verifyBindAccount}},
      {VXAuthCodeViewTypeTwiceLogin, {"verifyTwiceLogin", &VXVerifyCodeUsecase::verifyTwiceLogin}},
      {VXAuthCodeViewTypeChangeBindAccount, {"verifyChangeBind", &VXVerifyCodeUsecase::verifyChangeBind}},
  };
  return entries;
}

}  // namespace vx_verify_usecase

const std::map<std::int64_t, std::string>& VXVerifyCodeUsecase::authcodeImpDic() {
  if (authcodeImpDic_.empty()) {
    for (const auto& [viewType, entry] : vx_verify_usecase::table()) authcodeImpDic_[viewType] = entry.name;
  }
  return authcodeImpDic_;
}

std::shared_ptr<VXLoginUsecaseProtocol> VXVerifyCodeUsecase::loginUsecase() {
  return VXLoginUsecaseCenter::sharedInstance()->loginUsecase();
}

std::shared_ptr<VXBindAccountUsecase> VXVerifyCodeUsecase::bindUsecase() {
  if (!bindUsecase_) bindUsecase_ = std::make_shared<VXBindAccountUsecase>();
  return bindUsecase_;
}

void VXVerifyCodeUsecase::verifyAuthCodeWithData(const VXAuthCodeDataModel& data, VXUsecaseBoolSuccess success,
                                                 VXUsecaseFailure failure) {
  viewData_ = data;
  pending_.begin(vx_usecase::adaptBool(std::move(success)), std::move(failure));
  authcodeImpDic();
  const auto& entries = vx_verify_usecase::table();
  const auto found = entries.find(data.viewType());
  if (found == entries.end()) {
    pending_.cancel();
    return;
  }
  (this->*(found->second.operation))();
}

VXUsecaseSuccess VXVerifyCodeUsecase::finishYes(Ticket ticket) {
  auto weak = vx_usecase::weakSelf(this);
  return [weak, ticket] {
    if (auto self = weak.lock()) self->pending_.succeed(ticket, vx::Value(true));
  };
}

VXUsecaseFailure VXVerifyCodeUsecase::finishFailure(Ticket ticket) {
  auto weak = vx_usecase::weakSelf(this);
  return [weak, ticket](const vx::Error& error) {
    if (auto self = weak.lock()) self->pending_.fail(ticket, error);
  };
}

void VXVerifyCodeUsecase::verifyByCodeType(std::optional<std::string> region, std::int64_t type) {
  const auto ticket = pending_.currentTicket();
  auto yes = finishYes(ticket);
  auto fail = finishFailure(ticket);
  verifyAuthCodeWithAccount(
      viewData_.account().value_or(""), viewData_.countryCode().value_or(""), region,
      viewData_.authcode().value_or(""), type,
      [yes, fail](bool right) {
        if (right) {
          yes();
          return;
        }
        // A wrong code carries no cloud code, only the message.
        fail(vxsdk_errorWithCodeString("", vx_localized("login_error_verify_code")));
      },
      fail);
}

void VXVerifyCodeUsecase::verifyRegisterAuthCode() { verifyByCodeType(std::nullopt, VXAuthCodeTypeRegister); }

void VXVerifyCodeUsecase::verifyCompeleteInfoAuthCode() {
  verifyByCodeType(KavoSmartUser::sharedInstance()->regionCode(), VXAuthCodeTypeCompleteInfo);
}

void VXVerifyCodeUsecase::verifyChangePasswordAuthCode() {
  verifyByCodeType(std::nullopt, VXAuthCodeTypeResetPassword);
}

void VXVerifyCodeUsecase::verifyBindAccount() {
  const auto ticket = pending_.currentTicket();
  bindUsecase()->bindAccount(viewData_.account().value_or(""), viewData_.countryCode().value_or(""),
                             viewData_.authcode().value_or(""), finishYes(ticket), finishFailure(ticket));
}

void VXVerifyCodeUsecase::verifyTwiceLogin() {
  const auto ticket = pending_.currentTicket();
  if (auto login = loginUsecase()) login->loginWithTwiceData(viewData_, finishYes(ticket), finishFailure(ticket));
}

void VXVerifyCodeUsecase::verifyChangeBind() {
  const auto ticket = pending_.currentTicket();
  bindUsecase()->changeBindAccount(viewData_.account().value_or(""), viewData_.authcode().value_or(""),
                                   finishYes(ticket), finishFailure(ticket));
}

void VXVerifyCodeUsecase::verifyAuthCodeWithAccount(const std::string& account, const std::string& countryCode,
                                                    const std::optional<std::string>& regionCode,
                                                    const std::string& code, std::int64_t type,
                                                    VXUsecaseBoolSuccess success, VXUsecaseFailure failure) {
  KavoSmartUser::sharedInstance()->checkCodeWithUserName(account, regionCode, countryCode, code, type,
                                                         std::move(success), std::move(failure));
}

void VXVerifyCodeUsecase::doneSuccessWithResult(bool result) { pending_.succeedCurrent(vx::Value(result)); }
void VXVerifyCodeUsecase::doneFailure(const vx::Error& error) { pending_.failCurrent(error); }
