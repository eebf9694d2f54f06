#pragma once
// The row of social sign-in buttons under the login and register forms:
// one button per platform the login facade offers on this phone, in a fixed
// order (QQ, WeChat, Facebook, Twitter, Google, Apple, LINE). Empty when the
// configuration switches social sign-in off; owners add the row only when
// it has entries. Built once, at creation. Main thread only.
#include <memory>
#include <vector>

#include "VXLoginModuleBizKit/UseCase/VXLoginUsecaseProtocols.h"
#include "VXLoginModuleDefaultUISkin/Social/VXSocialLoginButton.h"
#include "vx/runtime/Value.h"
#include "vx/ui/View.h"



class VXSocialLoginViewDelegate {
 public:
  virtual ~VXSocialLoginViewDelegate() = default;
  virtual void handleSocialLogin(int socialType) = 0;
};

class VXSocialLoginView : public vx::View {
  VX_DECLARE_CLASS(VXSocialLoginView, vx::View)

 public:
  VXSocialLoginView();

  // Entries {"name" (localized, QQ, WeChat, Facebook and Twitter only),
  // "image" (picture name), "type" (number)}.
  const vx::Array& socialDataArray() const { return socialDataArray_; }
  const std::vector<std::shared_ptr<VXSocialLoginButton>>& buttons() const { return buttons_; }

  void setDelegate(std::weak_ptr<VXSocialLoginViewDelegate> delegate) { delegate_ = std::move(delegate); }
  std::shared_ptr<VXSocialLoginViewDelegate> delegate() const { return delegate_.lock(); }

  void socialButtonTapped(VXSocialLoginButton& button);
  void didMoveToSuperview() override;

 private:
  void buildEntries();
  void buildButtons();
  void sideBySideWithViewArray(const std::vector<std::shared_ptr<VXSocialLoginButton>>& views);

  vx::Array socialDataArray_;
  std::vector<std::shared_ptr<VXSocialLoginButton>> buttons_;
  std::weak_ptr<VXSocialLoginViewDelegate> delegate_;
  bool targetsAttached_ = false;
};
