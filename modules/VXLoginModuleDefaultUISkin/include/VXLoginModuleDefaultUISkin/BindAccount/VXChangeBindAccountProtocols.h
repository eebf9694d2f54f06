#pragma once
// What the change-bound-account page, its presenter and its router ask of
// each other. Page type: 1 = e-mail address, 0 = mobile number.
#include <string>

class VXChangeBindAccountPresenterProtocol {
 public:
  virtual ~VXChangeBindAccountPresenterProtocol() = default;
  virtual void loadView() = 0;
  virtual void setViewType(int type) = 0;
  // The change button: limit test, then (for a mobile number) the notice
  // about paid notification services, then the check-password page.
  virtual void didClickChangedButton() = 0;
  virtual void gotoCheckPagewordPage() = 0;
};

class VXChangeBindAccountViewProtocol {
 public:
  virtual ~VXChangeBindAccountViewProtocol() = default;
  virtual void configureTitle(const std::string& title) = 0;
  virtual void configureIcon(const std::string& imageName) = 0;
  virtual void configureSubTitle(const std::string& text) = 0;
  virtual void configureAccount(const std::string& account) = 0;
  virtual void configureButtonTitle(const std::string& title) = 0;
  virtual void configureContent(const std::string& text) = 0;
  // The change limit of the day is reached.
  virtual void overTimesInday() = 0;
  // The notice about the paid notification services; Continue goes on.
  virtual void showSubscribedInfoWithText(const std::string& text) = 0;
};

class VXChangeBindAccountRouterProtocol {
 public:
  virtual ~VXChangeBindAccountRouterProtocol() = default;
  virtual void gotoCheckPasswordPageWithType(int type) = 0;
};
