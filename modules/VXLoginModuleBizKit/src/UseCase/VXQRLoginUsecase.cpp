#include "VXLoginModuleBizKit/UseCase/VXQRLoginUsecase.h"

#include <charconv>
#include <cinttypes>
#include <cstdio>

#include "KavoSmartBaseKit/KavoSmartUser.h"
#include "KavoSmartUtil/VXSDKUtil.h"
#include "UseCase/VXUsecaseSupport.h"
#include "VXFoundationKit_iOS/VXSafeCollections.h"
#include "VXLoginModuleBizKit/VXLoginModuleRequestBiz.h"
#include "VXOEMConfig_iOS/VXCustomConfig.h"

namespace vx_qr_usecase {

vx::Error noTokenError() { return vxsdk_errorWithErrorCode(kVXQRLoginErrorNoToken, "The QR code carries no token"); }

}  // namespace vx_qr_usecase

std::optional<std::string> vxQRLoginTokenOf(const vx::Dictionary& codeInfo) {
  auto token = vx_stringForKey(vx::Value(codeInfo), "token");
  if (!token || token->empty()) return std::nullopt;
  return token;
}

VXQRLoginToken VXQRLoginToken::parse(std::string_view token) {
  VXQRLoginToken parsed;
  if (token.size() != kVXQRPlatformTokenLength) return parsed;
  if (token.substr(token.size() - 2) != kVXQRPlatformTokenSuffix) return parsed;
  parsed.isPlatformToken = true;
  const std::string_view digits = token.substr(kVXQRPlatformExpiryOffset, kVXQRPlatformExpiryLength);
  for (char c : digits) {
    // Anything but decimal digits (a sign, a blank, a letter) is no expiry:
    // the token counts as expired.
    if (c < '0' || c > '9') return parsed;
  }
  std::int64_t expiry = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), expiry);
  if (error == std::errc() && end == digits.data() + digits.size()) parsed.expiry = expiry;
  return parsed;
}

std::shared_ptr<vx::UserDefaults> VXQRLoginUsecase::groupUserDefault() {
  if (!groupUserDefault_) groupUserDefault_ = vx::UserDefaults::suite(VXCustomConfig::sharedInstance()->appGroupName());
  return groupUserDefault_;
}

std::optional<std::string> VXQRLoginUsecase::tokenOrFail(VXUsecasePendingRequest::Ticket ticket,
                                                       const vx::Dictionary& codeInfo) {
  auto token = vxQRLoginTokenOf(codeInfo);
  if (!token) {
    auto weak = vx_usecase::weakSelf(this);
    vxsdk_dispatch_async_on_main_thread([weak, ticket] {
      if (auto self = weak.lock()) self->pending_.fail(ticket, vx_qr_usecase::noTokenError());
    });
  }
  return token;
}

void VXQRLoginUsecase::fetchQRLoginWithInfo(const vx::Dictionary& codeInfo, VXUsecaseResultSuccess success,
                                            VXUsecaseFailure failure) {
  const auto ticket = pending_.begin(std::move(success), std::move(failure));
  auto weak = vx_usecase::weakSelf(this);
  auto token = tokenOrFail(ticket, codeInfo);
  if (!token) return;
  KavoSmartUser::sharedInstance()->userInfo(
      vx::Dictionary{{"token", vx::Value(*token)}},
      [weak, ticket](const vx::Value& result) {
        if (auto self = weak.lock()) self->pending_.succeed(ticket, result);
      },
      [weak, ticket](const vx::Error& error) {
        if (auto self = weak.lock()) self->pending_.fail(ticket, error);
      });
}

void VXQRLoginUsecase::loginPadByQRcode(const vx::Dictionary& codeInfo, VXUsecaseResultSuccess success,
                                        VXUsecaseFailure failure) {
  const auto ticket = pending_.begin(std::move(success), std::move(failure));
  auto weak = vx_usecase::weakSelf(this);
  auto token = tokenOrFail(ticket, codeInfo);
  if (!token) return;
  std::int64_t homeId = 0;
  if (auto defaults = groupUserDefault()) homeId = defaults->integerForKey(kVXCurrentHomeIdKey);
  char homeText[32];
  std::snprintf(homeText, sizeof homeText, "%" PRId64, homeId);
  vx::Dictionary info = codeInfo;
  info["token"] = vx::Value(*token);
  info["homeId"] = vx::Value(std::string(homeText));
  KavoSmartUser::sharedInstance()->loginByQRcode(
      info,
      [weak, ticket](const vx::Value& result) {
        if (auto self = weak.lock()) self->pending_.succeed(ticket, result);
      },
      [weak, ticket](const vx::Error& error) {
        if (auto self = weak.lock()) self->pending_.fail(ticket, error);
      });
}
