#include "KavoSmartBaseKit/VXUserService.h"

#include <algorithm>
#include <ctime>
#include <utility>

#include "KavoSmartBaseKit/KavoApi.h"
#include "KavoSmartBaseKit/KavoSmartSDK.h"
#include "KavoSmartBaseKit/KavoUser.h"
#include "KavoSmartBaseKit/VXSDKLog.h"
#include "KavoSmartUtil/VXSDKCrypto.h"
#include "KavoSmartUtil/VXSDKUtil.h"
#include "KavoSmartUtil/VXSDKValue.h"
#include "core/VXApiErrors.h"
#include "user/VXUserCallSupport.h"
#include "user/VXUserErrors.h"
#include "user/VXUserPassword.h"
#include "vx/runtime/ValueCodec.h"
#include "vx/sys/Bundle.h"
#include "vx/sys/Clock.h"
#include "vx/sys/NotificationCenter.h"
#include "vx/sys/Random.h"

namespace {

constexpr const char* kUserServiceLogTag = "VXUserService";
// The analytics tag of the SDK's mark event.
constexpr const char* kVXUserMarkEventTag = "43bf56e76a062b460aaddcb92a562591";

using vx_user_calls::groupOptions;
using vx_user_calls::kPasswordEncrypted;
using vx_user_calls::useCountryCode;

std::string textOf(const vx::Value& value) {
  std::string text;
  vx::ValueCodec<std::string>::read(value, text);
  return text;
}

// Changes the current record (when there is one) and stores it.
template <class F>
void editSession(F edit) {
  if (auto user = KavoUser::sharedInstance()) edit(*user);
  KavoUser::synchronize();
}

// The token call's answer turned into the encrypted password digest.
VXApiSuccessBlock encryptingPassword(std::string password, VXUserPasswordSeal seal, VXUserTokenSuccess success,
                                     VXUserFailure failure) {
  return [password = std::move(password), seal, success = std::move(success),
          failure = std::move(failure)](const vx::Value& result) {
    const std::string publicKey = textOf(result["pbKey"]);
    const std::string token = textOf(result["token"]);
    auto encrypted = vxUserEncryptPasswordDigest(password, publicKey, seal);
    if (!encrypted) {
      if (failure) failure(encrypted.error());
      return;
    }
    if (success) success(encrypted.value(), publicKey, token);
  };
}

}  // namespace

// ---- Regions

void VXUserService::regionListWithCountryCode(std::string countryCode, VXUserRegionListSuccess success,
                                              VXUserFailure failure) {
  useCountryCode(countryCode);
  requestWithApiName(
      "kavo.m.user.region.list", {{"countryCode", vx::Value(countryCode)}}, "3.0",
      [success = std::move(success)](const vx::Value& result) {
        std::vector<VXRegionModel> regions;
        const vx::Value& servers = result["servers"];
        const std::string defaultServer = textOf(result["defaultServer"]);
        if (servers.isArray() && !defaultServer.empty()) {
          std::size_t lastDefault = servers.asArray().size();
          for (const vx::Value& entry : servers.asArray()) {
            auto model = vx::recordFromValue<VXRegionModel>(entry);
            if (!model) continue;
            model.value().isDefault = model.value().region == defaultServer;
            if (model.value().isDefault) lastDefault = regions.size();
            regions.push_back(std::move(model.value()));
          }
          if (lastDefault < regions.size()) {
            std::rotate(regions.begin(), regions.begin() + static_cast<std::ptrdiff_t>(lastDefault),
                        regions.begin() + static_cast<std::ptrdiff_t>(lastDefault) + 1);
          }
        }
        if (success) success(regions);
      },
      std::move(failure));
}

void VXUserService::requestSession(std::string apiName, vx::Dictionary postData, std::string version,
                                   std::uint64_t source, VXUserResultSuccess success, VXUserFailure failure) {
  VXApiSuccessBlock stored = [source, success = std::move(success), failure](const vx::Value& result) {
    if (auto error = sessionAnswerError(result)) {
      if (failure) failure(*error);
      return;
    }
    KavoUser::resetWithUserInfo(result, source);
    if (success) success(result);
  };
  requestWithApiName(std::move(apiName), std::move(postData), std::move(version), std::move(stored),
                     std::move(failure));
}

void VXUserService::requestSession(std::string apiName, vx::Dictionary postData, std::string version,
                                   std::uint64_t source, VXUserSuccess success, VXUserFailure failure) {
  requestSession(std::move(apiName), std::move(postData), std::move(version), source,
                 VXUserResultSuccess([success = std::move(success)](const vx::Value&) {
                   if (success) success();
                 }),
                 std::move(failure));
}

std::optional<vx::Error> VXUserService::sessionAnswerError(const vx::Value& answer) {
  if (answer.isDictionary() && answer["sid"].isString() && !answer["sid"].asString().empty()) return std::nullopt;
  return vxApiBaseKitError(kVXBaseKitErrorResponseType, "the answer carries no session");
}

void VXUserService::switchUserRegion(std::string region, VXUserSuccess success, VXUserFailure failure) {
  auto user = KavoUser::sharedInstance();
  const std::uint64_t source = user ? user->source() : 0;
  const std::string countryCode = VXAppEnvConfig::sharedInstance()->countryCode();
  VXApiSuccessBlock switched = [source, countryCode, success = std::move(success), failure](const vx::Value& result) {
    if (auto error = sessionAnswerError(result)) {
      if (failure) failure(*error);
      return;
    }
    KavoUser::clearUserInfo();
    useCountryCode(countryCode);
    KavoUser::resetWithUserInfo(result, source);
    if (success) success();
  };
  requestWithApiName("kavo.m.user.area.select", {{"server", vx::Value(region)}}, "1.0", std::move(switched),
                     std::move(failure));
}

// ---- Verification codes

void VXUserService::sendVerifyCodeWithUserName(std::string userName, std::optional<std::string> region,
                                               std::string countryCode, std::int64_t type, VXUserSuccess success,
                                               VXUserFailure failure) {
  useCountryCode(countryCode);
  vx::Dictionary post{{"username", vx::Value(userName)},
                      {"countryCode", vx::Value(countryCode)},
                      {"codeType", vx::Value(type)}};
  if (region) post["server"] = vx::Value(*region);
  requestWithApiName("kavo.m.user.username.code.get", std::move(post), "3.0", VXApiIgnoringResult(std::move(success)),
                     std::move(failure));
}

void VXUserService::checkCodeWithUserName(std::string userName, std::optional<std::string> region,
                                          std::string countryCode, std::string code, std::int64_t type,
                                          VXUserBoolSuccess success, VXUserFailure failure) {
  useCountryCode(countryCode);
  vx::Dictionary post{{"countryCode", vx::Value(countryCode)},
                      {"username", vx::Value(userName)},
                      {"code", vx::Value(code)},
                      {"codeType", vx::Value(type)}};
  if (region) post["server"] = vx::Value(*region);
  requestWithApiName(
      "kavo.m.user.username.code.verify", std::move(post), "1.0",
      [success = std::move(success)](const vx::Value& result) {
        bool verified = false;
        vx::ValueCodec<bool>::read(result, verified);
        if (success) success(verified);
      },
      std::move(failure));
}

void VXUserService::getUserPhoneCode(std::string countryCode, std::string phoneNumber, VXUserSuccess success,
                                     VXUserFailure failure) {
  useCountryCode(countryCode);
  requestWithApiName("kavo.m.user.mobile.sendcode",
                     {{"countryCode", vx::Value(countryCode)}, {"mobile", vx::Value(phoneNumber)}}, "1.0",
                     VXApiIgnoringResult(std::move(success)), std::move(failure));
}

void VXUserService::getBindUserPhoneCode(std::string countryCode, std::string phoneNumber, VXUserSuccess success,
                                         VXUserFailure failure) {
  useCountryCode(countryCode);
  requestWithApiName("kavo.m.user.bind.mobile.sendcode",
                     {{"countryCode", vx::Value(countryCode)}, {"mobile", vx::Value(phoneNumber)}}, "1.0",
                     VXApiIgnoringResult(std::move(success)), std::move(failure));
}

void VXUserService::getBindUserPhoneForVasCode(std::string countryCode, std::string phoneNumber,
                                               VXUserSuccess success, VXUserFailure failure) {
  useCountryCode(countryCode);
  requestWithApiName("kavo.m.user.vas.bind.mobile.sendcode",
                     {{"countryCode", vx::Value(countryCode)}, {"mobile", vx::Value(phoneNumber)}}, "1.0",
                     VXApiIgnoringResult(std::move(success)), std::move(failure));
}

void VXUserService::getUserCodeByEmail(std::string countryCode, std::string email, VXUserSuccess success,
                                       VXUserFailure failure) {
  useCountryCode(countryCode);
  // The mail's title is the application's display name.
  std::string title;
  if (auto bundle = vx::Bundle::main()) {
    title = textOf(bundle->objectForInfoDictionaryKey("CFBundleDisplayName"));
  }
  requestWithApiName(
      "kavo.m.user.email.code.send",
      {{"email", vx::Value(email)}, {"title", vx::Value(title)}, {"countryCode", vx::Value(countryCode)}}, "1.0",
      VXApiIgnoringResult(std::move(success)), std::move(failure));
}

void VXUserService::getUserAuthCodeByEmail(std::string countryCode, std::string email, VXUserSuccess success,
                                           VXUserFailure failure) {
  useCountryCode(countryCode);
  requestWithApiName("kavo.m.user.email.auth.code",
                     {{"email", vx::Value(email)}, {"countryCode", vx::Value(countryCode)}}, "1.0",
                     VXApiIgnoringResult(std::move(success)), std::move(failure));
}

// ---- Password tokens

void VXUserService::getUserNameToken(std::string userName, std::optional<std::string> region,
                                     std::string countryCode, std::string password, VXUserTokenSuccess success,
                                     VXUserFailure failure) {
  useCountryCode(countryCode);
  vx::Dictionary post{
      {"username", vx::Value(userName)}, {"countryCode", vx::Value(countryCode)}, {"isUid", vx::Value(false)}};
  if (region && !region->empty()) post["server"] = vx::Value(*region);
  VXApiSuccessBlock onToken =
      encryptingPassword(std::move(password), VXUserPasswordSeal::Padded, std::move(success), failure);
  requestWithApiName("kavo.m.user.username.token.get", std::move(post), "2.0", std::move(onToken),
                     std::move(failure));
}

void VXUserService::getUidToken(std::string countryCode, std::string uid, std::string password,
                                VXUserTokenSuccess success, VXUserFailure failure) {
  useCountryCode(countryCode);
  VXApiSuccessBlock onToken =
      encryptingPassword(std::move(password), VXUserPasswordSeal::Unpadded, std::move(success), failure);
  requestWithApiName("kavo.m.user.uid.token.create",
                     {{"uid", vx::Value(uid)}, {"countryCode", vx::Value(countryCode)}}, "1.0", std::move(onToken),
                     std::move(failure));
}

// ---- Logins and registrations

void VXUserService::loginWithEmail(std::string email, std::string countryCode, std::string code,
                                   VXUserSuccess success, VXUserFailure failure) {
  useCountryCode(countryCode);
  requestSession("kavo.m.user.email.code.login",
                 {{"countryCode", vx::Value(countryCode)}, {"email", vx::Value(email)}, {"code", vx::Value(code)}},
                 "3.0", kVXUserSourceEmail, std::move(success), std::move(failure));
}

void VXUserService::loginWithMobile(std::string mobile, std::string countryCode, std::string code,
                                    VXUserSuccess success, VXUserFailure failure) {
  useCountryCode(countryCode);
  requestSession("kavo.m.user.mobile.code.login",
                 {{"countryCode", vx::Value(countryCode)}, {"mobile", vx::Value(mobile)}, {"code", vx::Value(code)}},
                 "3.0", kVXUserSourceMobile, std::move(success), std::move(failure));
}

void VXUserService::registerWithUserName(std::string userName, std::optional<std::string> region,
                                         std::string countryCode, std::string code, std::string encryptedPassword,
                                         std::string token, VXUserResultSuccess success, VXUserFailure failure) {
  useCountryCode(countryCode);
  vx::Dictionary post{{"countryCode", vx::Value(countryCode)},
                      {"username", vx::Value(userName)},
                      {"passwd", vx::Value(encryptedPassword)},
                      {"authCode", vx::Value(code)},
                      {"token", vx::Value(token)},
                      {"ifencrypt", vx::Value(kPasswordEncrypted)},
                      {"options", groupOptions()}};
  if (region) post["server"] = vx::Value(*region);
  requestSession("kavo.m.user.username.register", std::move(post), "3.0", kVXUserSourceMobile, std::move(success),
                 std::move(failure));
}

void VXUserService::signIn(std::string countryCode, std::string phoneNumber, std::string code,
                           VXUserResultSuccess success, VXUserFailure failure) {
  useCountryCode(countryCode);
  requestSession("kavo.m.user.code.login",
                 {{"countryCode", vx::Value(countryCode)},
                  {"mobile", vx::Value(phoneNumber)},
                  {"code", vx::Value(code)},
                  {"options", groupOptions()}},
                 "1.0", kVXUserSourceMobile, std::move(success), std::move(failure));
}

void VXUserService::registerByPhone(std::string countryCode, std::string phoneNumber, std::string password,
                                    std::string code, VXUserResultSuccess success, VXUserFailure failure) {
  useCountryCode(countryCode);
  requestSession("kavo.m.user.mobile.register",
                 {{"countryCode", vx::Value(countryCode)},
                  {"mobile", vx::Value(phoneNumber)},
                  {"passwd", vx::Value(vxsdk_md5String(password))},
                  {"code", vx::Value(code)},
                  {"options", groupOptions()}},
                 "1.0", kVXUserSourceMobile, std::move(success), std::move(failure));
}

void VXUserService::registerByEmail(std::string countryCode, std::string email, std::string encryptedPassword,
                                    std::string code, std::string token, VXUserResultSuccess success,
                                    VXUserFailure failure) {
  useCountryCode(countryCode);
  requestSession("kavo.m.user.email.register",
                 {{"authCode", vx::Value(code)},
                  {"countryCode", vx::Value(countryCode)},
                  {"email", vx::Value(email)},
                  {"passwd", vx::Value(encryptedPassword)},
                  {"token", vx::Value(token)},
                  {"ifencrypt", vx::Value(kPasswordEncrypted)},
                  {"options", groupOptions()}},
                 "2.0", kVXUserSourceEmail, std::move(success), std::move(failure));
}

void VXUserService::registerByEmail(std::string countryCode, std::string email, std::string encryptedPassword,
                                    std::string token, VXUserResultSuccess success, VXUserFailure failure) {
  useCountryCode(countryCode);
  requestSession("kavo.m.user.email.register",
                 {{"countryCode", vx::Value(countryCode)},
                  {"email", vx::Value(email)},
                  {"passwd", vx::Value(encryptedPassword)},
                  {"token", vx::Value(token)},
                  {"ifencrypt", vx::Value(kPasswordEncrypted)},
                  {"options", groupOptions()}},
                 "1.0", kVXUserSourceEmail, std::move(success), std::move(failure));
}

void VXUserService::registerByUid(std::string uid, std::string encryptedPassword, std::string countryCode,
                                  std::string token, VXUserResultSuccess success, VXUserFailure failure) {
  useCountryCode(countryCode);
  requestSession("kavo.m.user.uid.register",
                 {{"countryCode", vx::Value(countryCode)},
                  {"uid", vx::Value(uid)},
                  {"passwd", vx::Value(encryptedPassword)},
                  {"token", vx::Value(token)},
                  {"ifencrypt", vx::Value(kPasswordEncrypted)},
                  {"options", groupOptions()}},
                 "1.0", kVXUserSourceUid, std::move(success), std::move(failure));
}

void VXUserService::signInByUid(std::string uid, std::string encryptedPassword, std::string countryCode,
                                std::string token, VXUserResultSuccess success, VXUserFailure failure) {
  useCountryCode(countryCode);
  requestSession("kavo.m.user.uid.password.login",
                 {{"countryCode", vx::Value(countryCode)},
                  {"uid", vx::Value(uid)},
                  {"passwd", vx::Value(encryptedPassword)},
                  {"token", vx::Value(token)},
                  {"ifencrypt", vx::Value(kPasswordEncrypted)},
                  {"options", groupOptions()}},
                 "1.0", kVXUserSourceUid, std::move(success), std::move(failure));
}

void VXUserService::loginRegisterByPhone(std::string countryCode, std::string uid, std::string encryptedPassword,
                                         std::string token, bool createHome, VXUserResultSuccess success,
                                         VXUserFailure failure) {
  useCountryCode(countryCode);
  requestSession("kavo.m.user.uid.password.login.reg",
                 {{"countryCode", vx::Value(countryCode)},
                  {"uid", vx::Value(uid)},
                  {"passwd", vx::Value(encryptedPassword)},
                  {"token", vx::Value(token)},
                  {"ifencrypt", vx::Value(kPasswordEncrypted)},
                  {"createGroup", vx::Value(createHome)},
                  {"options", groupOptions()}},
                 "1.0", kVXUserSourceMobile, std::move(success), std::move(failure));
}

void VXUserService::signInByPasswd(std::string countryCode, std::string userAccount, std::string encryptedPassword,
                                   std::string token, VXUserResultSuccess success, VXUserFailure failure) {
  useCountryCode(countryCode);
  requestSession("kavo.m.user.mobile.passwd.login",
                 {{"countryCode", vx::Value(countryCode)},
                  {"mobile", vx::Value(userAccount)},
                  {"passwd", vx::Value(encryptedPassword)},
                  {"token", vx::Value(token)},
                  {"ifencrypt", vx::Value(kPasswordEncrypted)},
                  {"options", groupOptions()}},
                 "3.0", kVXUserSourceMobile, std::move(success), std::move(failure));
}

void VXUserService::signInEmailByEmail(std::string countryCode, std::string email, std::string encryptedPassword,
                                       std::string token, VXUserResultSuccess success, VXUserFailure failure) {
  useCountryCode(countryCode);
  requestSession("kavo.m.user.email.password.login",
                 {{"email", vx::Value(email)},
                  {"passwd", vx::Value(encryptedPassword)},
                  {"token", vx::Value(token)},
                  {"ifencrypt", vx::Value(kPasswordEncrypted)},
                  {"countryCode", vx::Value(countryCode)},
                  {"options", groupOptions()}},
                 "3.0", kVXUserSourceMobile, std::move(success), std::move(failure));
}

// ---- Bindings, resets, profile

void VXUserService::mobileBinding(std::string countryCode, std::string phoneNumber, std::string code,
                                  VXUserSuccess success, VXUserFailure failure) {
  useCountryCode(countryCode);
  requestWithApiName(
      "s.m.user.bind.mobile",
      {{"countryCode", vx::Value(countryCode)}, {"mobile", vx::Value(phoneNumber)}, {"code", vx::Value(code)}},
      "1.0",
      [countryCode, phoneNumber, success = std::move(success)](const vx::Value&) {
        editSession([&](KavoUser& user) {
          user.setPhoneCode(countryCode);
          user.setMobile(countryCode + "-" + phoneNumber);
        });
        vxsdk_postNotificationName(kZDNotificationUpdateUserInfo);
        if (success) success();
      },
      std::move(failure));
}

void VXUserService::resetPasswordByPhone(std::string countryCode, std::string phoneNumber, std::string code,
                                         std::string newPassword, VXUserSuccess success, VXUserFailure failure) {
  useCountryCode(countryCode);
  requestWithApiName("kavo.m.user.mobile.passwd.reset",
                     {{"mobile", vx::Value(phoneNumber)},
                      {"countryCode", vx::Value(countryCode)},
                      {"code", vx::Value(code)},
                      {"newPasswd", vx::Value(vxsdk_md5String(newPassword))}},
                     "1.0", VXApiIgnoringResult(std::move(success)), std::move(failure));
}

void VXUserService::resetPasswordByEmail(std::string countryCode, std::string email, std::string code,
                                         std::string newPassword, VXUserSuccess success, VXUserFailure failure) {
  useCountryCode(countryCode);
  requestWithApiName("kavo.m.user.email.password.reset",
                     {{"email", vx::Value(email)},
                      {"emailCode", vx::Value(code)},
                      {"newPasswd", vx::Value(vxsdk_md5String(newPassword))},
                      {"countryCode", vx::Value(countryCode)}},
                     "1.0", VXApiIgnoringResult(std::move(success)), std::move(failure));
}

void VXUserService::userUpdate(std::string nickname, VXUserSuccess success, VXUserFailure failure) {
  requestWithApiName(
      "kavo.m.user.update", {{"nickname", vx::Value(nickname)}}, "3.1",
      [nickname, success = std::move(success)](const vx::Value&) {
        editSession([&](KavoUser& user) { user.setNickname(nickname); });
        if (success) success();
      },
      std::move(failure));
}

void VXUserService::updateHeadIcon(std::string path, VXUserSuccess success, VXUserFailure failure) {
  auto user = KavoUser::sharedInstance();
  const std::string nickname = user ? user->nickname().value_or("") : std::string();
  const std::size_t slash = path.rfind('/');
  const std::string fileName = slash == std::string::npos ? path : path.substr(slash + 1);
  requestWithApiName(
      "kavo.m.user.update", {{"nickname", vx::Value(nickname)}, {"headImg", vx::Value(fileName)}}, "3.1",
      [success = std::move(success)](const vx::Value& result) {
        const std::string headPic = textOf(result);
        editSession([&](KavoUser& user) { user.setHeadPic(headPic); });
        if (success) success();
      },
      std::move(failure));
}

void VXUserService::updateUserInfo(VXUserSuccess success, VXUserFailure failure) {
  requestWithApiName(
      "kavo.m.user.info.get", {}, "1.0",
      [success = std::move(success)](const vx::Value& result) {
        KavoUser::updateUserInfo(result);
        if (success) success();
      },
      std::move(failure));
}

void VXUserService::upgradeVersion(VXUserSuccess success, VXUserFailure failure) {
  requestWithApiName(
      "kavo.m.user.data.upgrade", {{"dataVersion", vx::Value(1)}}, "1.0",
      [success = std::move(success)](const vx::Value&) {
        editSession([](KavoUser& user) { user.setDataVersion(1); });
        if (success) success();
      },
      std::move(failure));
}

// ---- Session end

void VXUserService::signOut(VXUserSuccess success, VXUserFailure failure) {
  requestWithApiName("kavo.m.user.loginout", {}, "1.0", VXApiIgnoringResult(std::move(success)), std::move(failure));
}

void VXUserService::disableUser(VXUserSuccess success, VXUserFailure failure) {
  requestWithApiName("kavo.m.user.apply.logout", {}, "1.0", VXApiIgnoringResult(std::move(success)),
                     std::move(failure));
}

// ---- Other calls

void VXUserService::getServiceTimerWithSuccess(VXUserResultSuccess success, std::function<void()> failure) {
  requestWithApiName("kavo.p.time.get", {}, "1.0", std::move(success), [failure = std::move(failure)](const vx::Error&) {
    if (failure) failure();
  });
}

void VXUserService::loginByQRcode(std::string token, std::string homeId, VXUserResultSuccess success,
                                  VXUserFailure failure) {
  vx::Dictionary post;
  if (!token.empty()) post["token"] = vx::Value(token);
  if (!homeId.empty()) post["homeId"] = vx::Value(homeId);
  requestWithApiName("kavo.m.user.qr.token.login", std::move(post), "2.0", std::move(success), std::move(failure));
}

void VXUserService::userInfoByToken(std::string token, VXUserResultSuccess success, VXUserFailure failure) {
  requestWithApiName("kavo.m.user.qr.token.info", {{"token", vx::Value(token)}}, "1.0", std::move(success),
                     std::move(failure));
}

void VXUserService::getWhiteListWithSuccess(VXUserResultSuccess success, VXUserFailure failure) {
  requestWithApiName(
      "kavo.m.user.mobile.sendcode.whitelist", {}, "2.0",
      [success = std::move(success), failure](const vx::Value& result) {
        // An answer that is no dictionary ends the call as a failure rather
        // than leaving the caller waiting.
        if (!result.isDictionary()) {
          if (failure) failure(vxUserUnexpectedAnswerError("kavo.m.user.mobile.sendcode.whitelist"));
          return;
        }
        if (success) success(result["countryCodes"]);
      },
      failure);
}

void VXUserService::uploadSDKMarkInfoWithMarkDic(vx::Dictionary markDic, VXUserSuccess success,
                                                VXUserFailure failure) {
  const double nowMilliseconds = vx::Clock::shared()->wallTime().secondsSince1970 * 1000.0;
  vx::Dictionary event{
      {"infos", vx::Value::dict({{"env", KavoSmartSDK::sharedInstance()->debugMode() ? "Debug" : "Release"},
                                 {"utc", utcStr(nowMilliseconds)}})},
      {"timestamp", vx::Value(static_cast<std::int64_t>(nowMilliseconds))},
      {"eventTag", vx::Value(kVXUserMarkEventTag)},
      {"eventID", vx::Value(vx_apm_identifierWithStr(std::nullopt))},
      {"event", vx::Value("Event")},
      {"attributes", vx::Value(markDic)},
  };
  VXSDKLogInfo(kUserServiceLogTag, "sdk and biz version: %s",
               vxsdk_JSONString(vx::Value(markDic)).value_or("").c_str());
  const std::string data = vxsdk_JSONString(vx::Value(vx::Array{vx::Value(std::move(event))})).value_or("");
  requestPostDataEncryptWithApiName("m.vorta.app.real.time.log", {{"data", vx::Value(data)}}, "1.0",
                                    VXApiIgnoringResult(std::move(success)), std::move(failure));
}

// ---- Local operations

bool VXUserService::checkVersionUpgrade() {
  auto user = KavoUser::sharedInstance();
  return user && user->hasSession() && user->dataVersion() < 1;
}

std::string VXUserService::utcStr(double milliseconds) {
  const auto seconds = static_cast<std::time_t>(milliseconds / 1000.0);
  std::tm parts{};
  if (gmtime_r(&seconds, &parts) == nullptr) return {};
  char text[32];
  const std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts);
  return std::string(text, length);
}

std::string vx_randomStringWithSet(std::string_view characterSet, std::size_t length) {
  std::string out;
  if (characterSet.empty()) return out;
  out.reserve(length);
  auto random = vx::Random::shared();
  const auto last = static_cast<std::int64_t>(characterSet.size()) - 1;
  for (std::size_t i = 0; i < length; ++i) {
    out.push_back(characterSet[static_cast<std::size_t>(random->uniformInt(0, last))]);
  }
  return out;
}

std::string vx_apm_identifierWithStr(const std::optional<std::string>& text) {
  static constexpr std::string_view kAlphabet =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  const auto seconds = static_cast<unsigned long>(vx::Clock::shared()->wallTime().secondsSince1970);
  const std::string suffix = std::to_string(seconds) + "-" + vx_randomStringWithSet(kAlphabet, 4);
  return text && !text->empty() ? "eid-" + *text + "-" + suffix : "eid-" + suffix;
}
