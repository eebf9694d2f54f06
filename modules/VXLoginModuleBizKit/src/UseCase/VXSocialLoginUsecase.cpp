#include "VXLoginModuleBizKit/UseCase/VXSocialLoginUsecase.h"

#include "KavoSmartBaseKit/KavoSmartUser.h"
#include "UseCase/VXUsecaseSupport.h"
#include "VXFoundationKit_iOS/VXSafeCollections.h"
#include "VXHybridContainer/VXHybridContainerProtocol.h"
#include "VXLoginModuleBizKit/VXLoginModuleBiz.h"
#include "VXLoginModuleBizKit/VXLoginModuleRequestBiz.h"
#include "VXModuleManager/VXModuleCenter.h"
#include "VXModuleServices/VXModuleServiceModels.h"
#include "VXOEMConfig_iOS/VXCustomConfig.h"

namespace vx_social_usecase {

std::int64_t bindMode(const std::string& text) { return vx_integerValue(text); }

}  // namespace vx_social_usecase

std::shared_ptr<VXSocialModuleProtocol> VXSocialLoginUsecase::socialImpl() {
  if (!socialImpl_) socialImpl_ = VXModuleCenter::typedServiceOf<VXSocialModuleProtocol>();
  return socialImpl_;
}

// The availability rules are the login facade's, so the pages and the
// channel handlers always offer the same platforms.
bool VXSocialLoginUsecase::isQQValid() { return VXLoginModuleBiz::isQQValid(); }
bool VXSocialLoginUsecase::isWXVaild() { return VXLoginModuleBiz::isWXVaild(); }
bool VXSocialLoginUsecase::isFBVaild() { return VXLoginModuleBiz::isFBVaild(); }
bool VXSocialLoginUsecase::isTWVaild() { return VXLoginModuleBiz::isTWVaild(); }
bool VXSocialLoginUsecase::isGoogleVaild() { return VXLoginModuleBiz::isGoogleVaild(); }
bool VXSocialLoginUsecase::isLineVaild() { return VXLoginModuleBiz::isLineVaild(); }
bool VXSocialLoginUsecase::isAppleLoginVaild() { return VXLoginModuleBiz::isAppleLoginVaild(); }
bool VXSocialLoginUsecase::_isCN() { return VXLoginModuleBiz::_isCN(); }

bool VXSocialLoginUsecase::isRequestBindInfoWithMode(std::int64_t mode) { return mode == 2 || mode == 3; }

bool VXSocialLoginUsecase::isAppBindWeChat() {
  return vx_social_usecase::bindMode(VXCustomConfig::sharedInstance()->isBindedWechat()) == 2;
}

bool VXSocialLoginUsecase::isAppBindLine() {
  return vx_social_usecase::bindMode(VXCustomConfig::sharedInstance()->isBindedLine()) == 2;
}

std::string VXSocialLoginUsecase::bindTypeString(std::int64_t type) {
  if (type == VXSocialTypeWeChat) return "wx";
  if (type == VXSocialTypeLine) return "line";
  return "";
}

void VXSocialLoginUsecase::loginWithSocialType(std::int64_t type, VXUsecaseSuccess getTokenSuccess,
                                               VXUsecaseSuccess loginSuccess, VXUsecaseFailure failure) {
  const auto ticket = pending_.begin(vx_usecase::adapt(std::move(loginSuccess)), std::move(failure));
  if (!loginRequest_) loginRequest_ = std::make_shared<VXLoginModuleRequestBiz>();
  auto weak = vx_usecase::weakSelf(this);
  loginRequest_->loginWithSocialType(
      static_cast<int>(type),
      [weak, ticket, getTokenSuccess] {
        auto self = weak.lock();
        if (self && self->pending_.isCurrent(ticket) && getTokenSuccess) getTokenSuccess();
      },
      [weak, ticket] {
        if (auto self = weak.lock()) self->pending_.succeed(ticket);
      },
      [weak, ticket](const vx::Error& error) {
        if (auto self = weak.lock()) self->pending_.fail(ticket, error);
      });
}

void VXSocialLoginUsecase::fetchSocailBindInfo(VXUsecaseResultSuccess success, VXUsecaseFailure failure) {
  auto config = VXCustomConfig::sharedInstance();
  std::string types;
  if (isRequestBindInfoWithMode(vx_social_usecase::bindMode(config->isBindedWechat()))) types = "wx";
  if (isRequestBindInfoWithMode(vx_social_usecase::bindMode(config->isBindedLine()))) {
    types += types.empty() ? "line" : ",line";
  }
  // No bind type asked for: nothing to ask the cloud and nothing to answer.
  if (types.empty()) return;
  const auto ticket = pending_.begin(std::move(success), std::move(failure));
  auto weak = vx_usecase::weakSelf(this);
  requestWithApiName(
      "kavo.m.user.third.bind.info", vx::Dictionary{{"types", vx::Value(types)}}, "1.0",
      [weak, ticket](const vx::Value& result) {
        if (auto self = weak.lock()) self->pending_.succeed(ticket, result);
      },
      [weak, ticket](const vx::Error& error) {
        if (auto self = weak.lock()) self->pending_.fail(ticket, error);
      });
}

void VXSocialLoginUsecase::bindWithSocialType(std::int64_t type, VXUsecaseSuccess success, VXUsecaseFailure failure) {
  const auto ticket = pending_.begin(vx_usecase::adapt(std::move(success)), std::move(failure));
  const std::string countryCode = KavoSmartUser::sharedInstance()->countryCode().value_or("");
  auto social = socialImpl();
  if (!social) {
    // No social module: the platform cannot be asked, so nothing happens.
    pending_.cancel();
    return;
  }
  auto weak = vx_usecase::weakSelf(this);
  social->loginAction(
      static_cast<int>(type),
      [weak, ticket, type, countryCode](const ZDSocialLoginModel& model) {
        auto self = weak.lock();
        if (!self || !self->pending_.isCurrent(ticket)) return;
        std::string token;
        if (type == VXSocialTypeWeChat) token = model.code.value_or("");
        if (type == VXSocialTypeLine) token = model.accessToken.value_or("");
        vx::Dictionary postData{{"type", vx::Value(bindTypeString(type))},
                                {"countryCode", vx::Value(countryCode)},
                                {"accessToken", vx::Value(token)}};
        self->requestWithApiName(
            "kavo.m.user.third.bind", std::move(postData), "1.0",
            [weak, ticket](const vx::Value&) {
              if (auto inner = weak.lock()) inner->pending_.succeed(ticket);
            },
            [weak, ticket](const vx::Error& error) {
              if (auto inner = weak.lock()) inner->pending_.fail(ticket, error);
            });
      },
      [weak, ticket](const vx::Error& error) {
        if (auto self = weak.lock()) self->pending_.fail(ticket, error);
      });
}

void VXSocialLoginUsecase::unbindWithSocialType(std::int64_t type, VXUsecaseSuccess success,
                                                VXUsecaseFailure failure) {
  const auto ticket = pending_.begin(vx_usecase::adapt(std::move(success)), std::move(failure));
  auto weak = vx_usecase::weakSelf(this);
  requestWithApiName(
      "kavo.m.user.third.unbind", vx::Dictionary{{"type", vx::Value(bindTypeString(type))}}, "1.0",
      [weak, ticket](const vx::Value&) {
        if (auto self = weak.lock()) self->pending_.succeed(ticket);
      },
      [weak, ticket](const vx::Error& error) {
        if (auto self = weak.lock()) self->pending_.fail(ticket, error);
      });
}
