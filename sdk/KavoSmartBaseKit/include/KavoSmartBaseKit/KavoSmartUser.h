#pragma once
// The signed-in account as the application sees it. The session code fills
// it in when a session is restored or made, and empties it at sign-out.

#include <memory>
#include <mutex>
#include <optional>
#include <string>

class KavoSmartUser {
 public:
  static const std::shared_ptr<KavoSmartUser>& sharedInstance();

  // A stored session exists (it has a session id).
  bool isLogin() const;
  // The signed-in user's id; none when nobody is signed in.
  std::optional<std::string> uid() const;
  // The account's user name (e-mail address or phone number), when it has one.
  std::optional<std::string> userName() const;
  // The session id; never logged.
  std::optional<std::string> sid() const;

  void setUid(std::optional<std::string> uid);
  void setUserName(std::optional<std::string> userName);
  void setSid(std::optional<std::string> sid);
  // Forgets the session: no sid, uid or user name.
  void clearSession();

  void resetForTesting() { clearSession(); }

 private:
  mutable std::mutex mutex_;
  std::optional<std::string> uid_;
  std::optional<std::string> userName_;
  std::optional<std::string> sid_;
};
