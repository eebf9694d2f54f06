#include <mutex>
#include <utility>

#include "KavoSmartBaseKit/KavoSmartUser+Social.h"

namespace {

struct SocialServices {
  std::mutex mutex;
  std::shared_ptr<VXThirdPartyLoginService> login;
  std::shared_ptr<VXStorageUploadService> upload;
};
SocialServices& socialServices() {
  static SocialServices services;
  return services;
}

}  // namespace

std::shared_ptr<VXThirdPartyLoginService> KavoSmartUser_thirdPartyLoginService(KavoSmartUser&) {
  auto& services = socialServices();
  std::lock_guard lock(services.mutex);
  if (!services.login) services.login = std::make_shared<VXThirdPartyLoginService>();
  return services.login;
}

std::shared_ptr<VXStorageUploadService> KavoSmartUser_storageUploadService(KavoSmartUser&) {
  auto& services = socialServices();
  std::lock_guard lock(services.mutex);
  if (!services.upload) services.upload = std::make_shared<VXStorageUploadService>();
  return services.upload;
}

void KavoSmartUser_installSocialServices(KavoSmartUser& user) {
  // The calls reach the services through the facade each time, so they use
  // the kept services also after a test dropped them.
  KavoSmartUser::setSocialLoginCall(
      [&user](std::optional<std::string> type, std::optional<std::string> countryCode,
              std::optional<std::string> accessToken, std::optional<vx::Dictionary> extraInfo,
              VXUserSuccess success, VXUserFailure failure) {
        KavoSmartUser_thirdPartyLoginService(user)->loginByAuth2WithType(
            std::move(type), std::move(countryCode), std::move(accessToken), std::move(extraInfo),
            std::move(success), std::move(failure));
      });
  KavoSmartUser::setUploadCall([&user](std::string fileName, std::string biz, std::string type, vx::Bytes data,
                                       std::function<void(const std::string& path)> success,
                                       VXUserFailure failure) {
    KavoSmartUser_storageUploadService(user)->uploadToServe(std::move(fileName), std::move(biz), std::move(type),
                                                            std::move(data), std::move(success), std::move(failure));
  });
}

void KavoSmartUser_resetSocialServicesForTesting() {
  auto& services = socialServices();
  std::lock_guard lock(services.mutex);
  services.login.reset();
  services.upload.reset();
}
