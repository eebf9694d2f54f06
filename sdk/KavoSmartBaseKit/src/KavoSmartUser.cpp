#include "KavoSmartBaseKit/KavoSmartUser.h"

const std::shared_ptr<KavoSmartUser>& KavoSmartUser::sharedInstance() {
  static const std::shared_ptr<KavoSmartUser> instance = std::make_shared<KavoSmartUser>();
  return instance;
}

bool KavoSmartUser::isLogin() const {
  std::lock_guard lock(mutex_);
  return sid_ && !sid_->empty();
}

std::optional<std::string> KavoSmartUser::uid() const {
  std::lock_guard lock(mutex_);
  return uid_;
}

std::optional<std::string> KavoSmartUser::userName() const {
  std::lock_guard lock(mutex_);
  return userName_;
}

std::optional<std::string> KavoSmartUser::sid() const {
  std::lock_guard lock(mutex_);
  return sid_;
}

void KavoSmartUser::setUid(std::optional<std::string> uid) {
  std::lock_guard lock(mutex_);
  uid_ = std::move(uid);
}

void KavoSmartUser::setUserName(std::optional<std::string> userName) {
  std::lock_guard lock(mutex_);
  userName_ = std::move(userName);
}

void KavoSmartUser::setSid(std::optional<std::string> sid) {
  std::lock_guard lock(mutex_);
  sid_ = std::move(sid);
}

void KavoSmartUser::clearSession() {
  std::lock_guard lock(mutex_);
  uid_.reset();
  userName_.reset();
  sid_.reset();
}
