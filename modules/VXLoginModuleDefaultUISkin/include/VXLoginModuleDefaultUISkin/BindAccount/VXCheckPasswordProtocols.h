#pragma once
// What the check-password page (the current password before the bound
// account changes), its presenter and its router ask of each other. Page
// type: any non-zero value is the e-mail address, 0 the mobile number.
#include <string>

#include "vx/runtime/Error.h"

class VXCheckPasswordPresenterProtocol {
 public:
  virtual ~VXCheckPasswordPresenterProtocol() = default;
  virtual void loadView() = 0;
  virtual void setViewType(int type) = 0;
  virtual void checkPassword() = 0;
  // Keeps the trimmed text as the password; the next button follows.
  virtual void changePasswordText(const std::string& text) = 0;
  virtual void gotoFgtPasswordPage() = 0;
};

class VXCheckPasswordViewProtocol {
 public:
  virtual ~VXCheckPasswordViewProtocol() = default;
  virtual void configureTitle(const std::string& title) = 0;
  virtual void configureSubTitle(const std::string& text) = 0;
  virtual void configureButtonTitle(const std::string& title) = 0;
  virtual void checkSucess() = 0;
  virtual void checkFailure(const vx::Error& error) = 0;
  virtual void checkButtonEnable(bool enabled) = 0;
  virtual void hideForgetButton(bool hidden) = 0;
};

class VXCheckPasswordRouterProtocol {
 public:
  virtual ~VXCheckPasswordRouterProtocol() = default;
  virtual void gotoFgtPasswordWithType(int type) = 0;
  // The code request page for the new account.
  virtual void gotoBindPageWithType(int type) = 0;
};
