#pragma once
// The kinds of owner check before an account is terminated, and what the
// check page, its presenter and its router ask of each other.
#include <memory>
#include <string>

#include "vx/runtime/Error.h"

enum VXLogOffCheckType : int {
  VXLogOffCheckTypeEmailCode = 1,  // a code sent to the account's e-mail address
  VXLogOffCheckTypePhoneCode = 2,  // a code sent by SMS to the account's phone number
  VXLogOffCheckTypePassword = 3,   // the account password
};

class VXLogOffRouterProtocol {
 public:
  virtual ~VXLogOffRouterProtocol() = default;
  // Opens the code page for a code kind; nothing for another kind.
  virtual void gotoAuthCodePageWithType(int type) = 0;
  // Pushes the final confirmation page.
  virtual void gotoLogOffPage() = 0;
};

class VXLogOffViewProtocol {
 public:
  virtual ~VXLogOffViewProtocol() = default;
  virtual void refreshButtonState(bool enabled) = 0;
  virtual void configureMessageText(const std::string& text) = 0;
  virtual void configureHeader(const std::string& url) = 0;
  virtual void configureAccountText(const std::string& text) = 0;
  virtual void checkSucess() = 0;
  virtual void checkFailure(const vx::Error& error) = 0;
  virtual int type() const = 0;
  virtual void setType(int type) = 0;
};

class VXLogOffPresenterProtocol {
 public:
  virtual ~VXLogOffPresenterProtocol() = default;
  // Keeps the trimmed text as the password; the Continue button follows.
  virtual void checkButtonEnable(const std::string& text) = 0;
  virtual void viewLoadWithType(int type) = 0;
  virtual void routerAuthcodeWithType(int type) = 0;
  virtual void checkPassword() = 0;
  virtual std::shared_ptr<VXLogOffRouterProtocol> router() const = 0;
  virtual void setRouter(std::shared_ptr<VXLogOffRouterProtocol> router) = 0;
};
