#include "VXLoginModuleBizKit/UseCase/VXBindAccountUsecase.h"

#include <cmath>

#include "KavoSmartBaseKit/KavoSmartUser.h"
#include "KavoSmartBaseKit/KavoUser.h"
#include "KavoSmartBaseKit/VXUserService.h"
#include "KavoSmartUtil/VXSDKUtil.h"
#include "UseCase/VXUsecaseSupport.h"
#include "VXConfigHub/VXConfigValue.h"
#include "VXFoundationKit_iOS/VXSafeCollections.h"
#include "VXKVStorageLibrary/VXKVStorage.h"
#include "VXLoginModuleBizKit/UseCase/VXLoginUseCase.h"
#include "vx/sys/Clock.h"

namespace vx_bind_usecase {

std::string userKey(const char* prefix) {
  return std::string(prefix) + KavoSmartUser::sharedInstance()->uid().value_or("");
}

// Now, whole seconds since 1970 (the fraction dropped).
std::int64_t nowSeconds() {
  return static_cast<std::int64_t>(std::floor(vx::Clock::shared()->wallTime().secondsSince1970));
}

std::int64_t storedInteger(const std::string& key) {
  return VXKVStorage::integerValueForKey(key, vx::Value(std::int64_t{0})).asInt();
}

// Counts one change in the window of the signed-in user.
void countChange(const char* timerPrefix, const char* countPrefix) {
  const std::string timerKey = userKey(timerPrefix);
  const std::string countKey = userKey(countPrefix);
  const std::int64_t end = storedInteger(timerKey);
  const std::int64_t now = nowSeconds();
  if (end != 0 && end >= now) {
    VXKVStorage::setNumberValue(vx::Value(storedInteger(countKey) + 1), countKey);
    return;
  }
  // No window yet, or it has ended: this change opens a new one.
  VXKVStorage::setNumberValue(vx::Value(now + kVXChangeAccountWindowSeconds), timerKey);
  VXKVStorage::setNumberValue(vx::Value(std::int64_t{1}), countKey);
}

void countChangeOf(const std::string& account) {
  if (vx_usecase::isEmailAccount(account)) {
    countChange(kVXChangeEmailTimerKey, kVXChangeEmailCountKey);
  } else {
    countChange(kVXChangeMobileTimerKey, kVXChangeMobileCountKey);
  }
}

std::int64_t integerOf(const vx::Value& value) {
  if (value.isNumber()) return value.asInt();
  if (value.isString()) return vx_integerValue(value.asString());
  return 0;
}

}  // namespace vx_bind_usecase

VXNotifySubscriptionModel VXNotifySubscriptionModel::modelWithDictionary(const vx::Dictionary& dictionary) {
  const vx::Value value(dictionary);
  VXNotifySubscriptionModel model;
  model.remainingTimes = vx_bind_usecase::integerOf(value["remainingTimes"]);
  model.packageStatus = vx_bind_usecase::integerOf(value["packageStatus"]);
  model.expireDate = vx_bind_usecase::integerOf(value["expireDate"]);
  return model;
}

bool VXBindAccountUsecase::switchOfChangedAccount() {
  auto value = VXConfigValue::initWithPath(VXConfigKeyPath("LoginSDK", "ChangeBindSwitch", "ChangeBindSwitch"),
                                           VXConfigValueClass::number(), vx::Value(true), nullptr);
  return value ? value->value().asBool(true) : true;
}

bool VXBindAccountUsecase::isOverLimit(const char* timerPrefix, const char* countPrefix) {
  const std::int64_t end = vx_bind_usecase::storedInteger(vx_bind_usecase::userKey(timerPrefix));
  if (end == 0) return false;
  if (end < vx_bind_usecase::nowSeconds()) return false;
  return vx_bind_usecase::storedInteger(vx_bind_usecase::userKey(countPrefix)) >= kVXChangeAccountLimit;
}

bool VXBindAccountUsecase::isOverTimeOfEmailChangedIn24Hours() {
  return isOverLimit(kVXChangeEmailTimerKey, kVXChangeEmailCountKey);
}

bool VXBindAccountUsecase::isOverTimeOfMobileChangedIn24Hours() {
  return isOverLimit(kVXChangeMobileTimerKey, kVXChangeMobileCountKey);
}

void VXBindAccountUsecase::countChange(const char* timerPrefix, const char* countPrefix) {
  vx_bind_usecase::countChange(timerPrefix, countPrefix);
}

void VXBindAccountUsecase::countEmailNumber() { countChange(kVXChangeEmailTimerKey, kVXChangeEmailCountKey); }
void VXBindAccountUsecase::countPhoneNumber() { countChange(kVXChangeMobileTimerKey, kVXChangeMobileCountKey); }

void VXBindAccountUsecase::checkPartyInfoSuccess(PartyInfoSuccess success, VXUsecaseFailure failure) {
  VXUsecaseResultSuccess onResult;
  if (success) {
    onResult = [success = std::move(success)](const vx::Value& quotas) {
      success(quotas[std::size_t{0}].asInt(), quotas[std::size_t{1}].asInt());
    };
  }
  const auto ticket = pending_.begin(std::move(onResult), std::move(failure));
  auto weak = vx_usecase::weakSelf(this);
  requestWithApiName(
      "kavo.m.notification.subscribe.all.info", vx::Dictionary{}, "1.0",
      [weak, ticket](const vx::Value& result) {
        auto self = weak.lock();
        if (!self) return;
        std::int64_t sms = 0;
        std::int64_t phone = 0;
        if (result.isDictionary()) {
          if (const auto* entry = result["sms_notification"].dictPtr()) {
            sms = VXNotifySubscriptionModel::modelWithDictionary(*entry).remainingTimes;
          }
          if (const auto* entry = result["phone_notify_serve"].dictPtr()) {
            phone = VXNotifySubscriptionModel::modelWithDictionary(*entry).remainingTimes;
          }
        }
        self->pending_.succeed(ticket, vx::Value(vx::Array{vx::Value(sms), vx::Value(phone)}));
      },
      [weak, ticket](const vx::Error& error) {
        if (auto self = weak.lock()) self->pending_.fail(ticket, error);
      });
}

void VXBindAccountUsecase::changeBindAccount(const std::string& account, const std::string& code,
                                             VXUsecaseSuccess success, VXUsecaseFailure failure) {
  const auto ticket = pending_.begin(vx_usecase::adapt(std::move(success)), std::move(failure));
  auto weak = vx_usecase::weakSelf(this);
  sendChange(ticket, account, KavoSmartUser::sharedInstance()->countryCode().value_or(""), code, [weak, ticket] {
    KavoSmartUser::sharedInstance()->updateUserInfo(
        [weak, ticket] {
          auto self = weak.lock();
          if (!self || !self->pending_.isCurrent(ticket)) return;
          vxsdk_postNotificationName(kVXLoginChangeAccountSuccess);
          self->pending_.succeed(ticket);
        },
        [weak, ticket](const vx::Error& error) {
          if (auto self = weak.lock()) self->pending_.fail(ticket, error);
        });
  });
}

void VXBindAccountUsecase::bindAccountWithCode(const std::string& account, const std::string& countryCode,
                                               const std::string& code, VXUsecaseSuccess success,
                                               VXUsecaseFailure failure) {
  const auto ticket = pending_.begin(vx_usecase::adapt(std::move(success)), std::move(failure));
  auto weak = vx_usecase::weakSelf(this);
  sendChange(ticket, account, countryCode, code, [weak, ticket] {
    if (auto self = weak.lock()) self->pending_.succeed(ticket);
  });
}

void VXBindAccountUsecase::sendChange(Ticket ticket, const std::string& account, const std::string& countryCode,
                                      const std::string& code, VXUsecaseSuccess next) {
  auto weak = vx_usecase::weakSelf(this);
  vx::Dictionary postData{{"countryCode", vx::Value(countryCode)},
                          {"username", vx::Value(account)},
                          {"code", vx::Value(code)}};
  requestWithApiName(
      "kavo.m.user.username.change", std::move(postData), "1.0",
      [weak, ticket, account, next](const vx::Value&) {
        // The cloud made the change: it counts even when nobody waits for
        // the answer any more.
        vx_bind_usecase::countChangeOf(account);
        auto self = weak.lock();
        if (self && self->pending_.isCurrent(ticket)) next();
      },
      [weak, ticket](const vx::Error& error) {
        if (auto self = weak.lock()) self->pending_.fail(ticket, error);
      });
}

void VXBindAccountUsecase::bindAccount(const std::string& account, const std::string& countryCode,
                                       const std::string& authCode, VXUsecaseSuccess success,
                                       VXUsecaseFailure failure) {
  const auto ticket = pending_.begin(vx_usecase::adapt(std::move(success)), std::move(failure));
  auto weak = vx_usecase::weakSelf(this);
  if (!vx_usecase::isEmailAccount(account)) {
    KavoSmartUser::sharedInstance()->mobileBinding(
        countryCode, account, authCode,
        [weak, ticket] {
          if (auto self = weak.lock()) self->pending_.succeed(ticket);
        },
        [weak, ticket](const vx::Error& error) {
          if (auto self = weak.lock()) self->pending_.fail(ticket, error);
        });
    return;
  }
  sendBindEmail(ticket, account, countryCode, authCode, [weak, ticket] {
    auto self = weak.lock();
    if (!self || !self->pending_.isCurrent(ticket)) return;
    // A phone sign-in waiting for this binding becomes the session now.
    auto& holder = VXLoginUserInfoHolder::sharedInstance();
    const vx::Value held = holder.userInfo();
    if (!held.isNull()) {
      if (auto error = VXUserService::sessionAnswerError(held)) {
        self->pending_.fail(ticket, *error);
        return;
      }
      KavoUser::resetWithUserInfo(held, kVXUserSourceMobile);
      holder.setUserInfo(vx::Value());
    }
    self->pending_.succeed(ticket);
  });
}

void VXBindAccountUsecase::bindEmail(const std::string& email, const std::string& countryCode,
                                     const std::string& code, VXUsecaseSuccess success, VXUsecaseFailure failure) {
  const auto ticket = pending_.begin(vx_usecase::adapt(std::move(success)), std::move(failure));
  auto weak = vx_usecase::weakSelf(this);
  sendBindEmail(ticket, email, countryCode, code, [weak, ticket] {
    if (auto self = weak.lock()) self->pending_.succeed(ticket);
  });
}

void VXBindAccountUsecase::sendBindEmail(Ticket ticket, const std::string& email, const std::string& countryCode,
                                         const std::string& code, VXUsecaseSuccess next) {
  vx::Dictionary postData{{"email", vx::Value(email)},
                          {"countryCode", vx::Value(countryCode)},
                          {"code", vx::Value(code)}};
  const vx::Value& held = VXLoginUserInfoHolder::sharedInstance().userInfo();
  if (const vx::Value* sid = held.find("sid"); sid && sid->isString() && !sid->asString().empty()) {
    postData["sId"] = *sid;
  }
  auto weak = vx_usecase::weakSelf(this);
  requestWithApiName(
      "kavo.m.user.bind.email", std::move(postData), "1.0",
      [weak, ticket, next](const vx::Value&) {
        auto self = weak.lock();
        if (self && self->pending_.isCurrent(ticket)) next();
      },
      [weak, ticket](const vx::Error& error) {
        if (auto self = weak.lock()) self->pending_.fail(ticket, error);
      });
}

void VXBindAccountUsecase::bindMobile(const std::string& mobile, const std::string& countryCode,
                                      const std::string& code, VXUsecaseSuccess success, VXUsecaseFailure failure) {
  const auto ticket = pending_.begin(vx_usecase::adapt(std::move(success)), std::move(failure));
  auto weak = vx_usecase::weakSelf(this);
  KavoSmartUser::sharedInstance()->mobileBinding(
      countryCode, mobile, code,
      [weak, ticket] {
        if (auto self = weak.lock()) self->pending_.succeed(ticket);
      },
      [weak, ticket](const vx::Error& error) {
        if (auto self = weak.lock()) self->pending_.fail(ticket, error);
      });
}
