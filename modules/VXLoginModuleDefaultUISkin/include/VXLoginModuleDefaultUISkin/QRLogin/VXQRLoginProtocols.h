#pragma once
// What the QR login confirmation page, its presenter and its router ask of
// each other.
#include <string>

#include "vx/runtime/Error.h"

class VXQRLoginPresenterProtocol {
 public:
  virtual ~VXQRLoginPresenterProtocol() = default;
  // Fills the page from the scanned code.
  virtual void viewLoad() = 0;
  // The user confirmed the other client's sign-in.
  virtual void handleQRLogin() = 0;
  virtual void handleCancel() = 0;
};

class VXQRLoginViewProtocol {
 public:
  virtual ~VXQRLoginViewProtocol() = default;
  // Drops the expired view when shown and shows the message.
  virtual void configureWithQRText(const std::string& text) = 0;
  // Covers the page with the expired view.
  virtual void configureOutTimeView() = 0;
  virtual void configureLoginButtonTitle(const std::string& title) = 0;
  virtual void loginSuccess() = 0;
  virtual void loginFailure(const vx::Error& error) = 0;
  // Whether the confirm button is offered: only once the client that asks
  // to be signed in is known.
  virtual void configureLoginAvailable(bool available) = 0;
  // Shows why the sign-in cannot be confirmed (under the message).
  virtual void configureErrorText(const std::string& text) = 0;
};

class VXQRLoginRouterProtocol {
 public:
  virtual ~VXQRLoginRouterProtocol() = default;
  virtual void popViewController() = 0;
  virtual void popToHomeViewController() = 0;
};
