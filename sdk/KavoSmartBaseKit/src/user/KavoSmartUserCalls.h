#pragma once
// The installed social-login and upload calls of the account facade.

#include <mutex>

#include "KavoSmartBaseKit/KavoSmartUser.h"

class KavoSmartUserCalls {
 public:
  void setSocialLogin(KavoSmartUserSocialLoginCall call) {
    std::lock_guard lock(mutex_);
    socialLogin_ = std::move(call);
  }
  void setUpload(KavoSmartUserUploadCall call) {
    std::lock_guard lock(mutex_);
    upload_ = std::move(call);
  }
  KavoSmartUserSocialLoginCall socialLogin() const {
    std::lock_guard lock(mutex_);
    return socialLogin_;
  }
  KavoSmartUserUploadCall upload() const {
    std::lock_guard lock(mutex_);
    return upload_;
  }
  void reset() {
    std::lock_guard lock(mutex_);
    socialLogin_ = nullptr;
    upload_ = nullptr;
  }

 private:
  mutable std::mutex mutex_;
  KavoSmartUserSocialLoginCall socialLogin_;
  KavoSmartUserUploadCall upload_;
};

KavoSmartUserCalls& kavoSmartUserCalls();
