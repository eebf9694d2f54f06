#pragma once
// The account facade's services for other services' accounts and for the
// object-storage upload: each made on first use and kept for the process.
// Installing them hands the facade its social-login and upload calls (its
// loginByQQ ... loginByAuth2WithType and updateHeadIcon go through them);
// the application installs them once at launch.

#include <memory>

#include "KavoSmartBaseKit/KavoSmartUser.h"
#include "KavoSmartBaseKit/VXStorageUploadService.h"
#include "KavoSmartBaseKit/VXThirdPartyLoginService.h"

std::shared_ptr<VXThirdPartyLoginService> KavoSmartUser_thirdPartyLoginService(KavoSmartUser& user);
std::shared_ptr<VXStorageUploadService> KavoSmartUser_storageUploadService(KavoSmartUser& user);
// Sets KavoSmartUser's social-login and upload calls to these services.
void KavoSmartUser_installSocialServices(KavoSmartUser& user);
// Drops the kept services (tests).
void KavoSmartUser_resetSocialServicesForTesting();
