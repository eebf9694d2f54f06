#pragma once
// The one-line agreement row of the sign-up pages: a check box and a
// sentence whose "service agreement" and "privacy policy" parts are links
// to those documents. The owner reads `agree` and hears of every change
// through one block. Main thread only.
#include <functional>
#include <memory>
#include <string>

#include "vx/ui/ImageView.h"
#include "vx/ui/View.h"

class VXLinkTextView;

inline constexpr const char* kVXAgreementLink = "agreement://";
inline constexpr const char* kVXPrivacyLink = "privacy://";

class VXPrivacyAgreementView : public vx::View {
  VX_DECLARE_CLASS(VXPrivacyAgreementView, vx::View)

 public:
  VXPrivacyAgreementView();

  const std::shared_ptr<vx::ImageView>& selectImageView() const { return selectImageView_; }
  const std::shared_ptr<vx::View>& selectImageBgView() const { return selectImageBgView_; }
  const std::shared_ptr<VXLinkTextView>& textView() const { return textView_; }

  bool agree() const { return agree_; }
  // Stores the state, redraws the check box and calls the block.
  void setAgree(bool agree);
  // Replaces the block called after every change; does not call it.
  void agreeButtonTapped(std::function<void()> block) { tappedBlock_ = std::move(block); }
  // A tap on the check box.
  void handleAgree() { setAgree(!agree_); }
  // What a tap on a link of the sentence does.
  static void openLink(const std::string& link);

 private:
  void initView();
  void makeConstraint();
  void applyColors();

  std::shared_ptr<vx::ImageView> selectImageView_;
  std::shared_ptr<vx::View> selectImageBgView_;
  std::shared_ptr<VXLinkTextView> textView_;
  bool agree_ = false;
  std::function<void()> tappedBlock_;
};
