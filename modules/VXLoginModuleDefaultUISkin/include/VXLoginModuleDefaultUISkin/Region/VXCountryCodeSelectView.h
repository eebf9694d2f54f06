#pragma once
// The country row of the login, code, register and forgot-password forms:
// the chosen country's name (optionally "+" and its calling code), an arrow,
// and an underline. A tap opens the country picker. When the application
// fixes a calling code, the row shows that country, has no arrow and
// ignores taps and changes. Main thread only.
#include <memory>
#include <string>

#include "VXSmartBusinessLibrary/ZDSelectCountryViewController.h"
#include "vx/ui/ImageView.h"
#include "vx/ui/Label.h"
#include "vx/ui/TapGestureRecognizer.h"
#include "vx/ui/View.h"

// Told when the user picks another country, before the row changes (use
// the arguments, not the row's fields).
class VXCountryCodeSelectViewDelegate {
 public:
  virtual ~VXCountryCodeSelectViewDelegate() = default;
  virtual void countryAbbDidChanged(const std::string& countryAbb) { (void)countryAbb; }
  virtual void countryAbbDidChanged(const std::string& countryAbb, const std::string& countryCode) {
    (void)countryAbb;
    (void)countryCode;
  }
};

class VXCountryCodeSelectView : public vx::View, public ATSelectCountryDelegate {
  VX_DECLARE_CLASS(VXCountryCodeSelectView, vx::View)

 public:
  // 41 points high.
  static constexpr double kRowHeight = 41;

  VXCountryCodeSelectView();

  const std::string& countryCode() const { return countryCode_; }
  // Looks the code up in the country list (empty fields for an unknown
  // code); ignored with a fixed calling code.
  void setCountryCode(const std::string& countryCode);
  const std::string& countryAbb() const { return countryAbb_; }
  // Looks the abbreviation up; ignored with a fixed calling code.
  void setCountryAbb(const std::string& countryAbb);
  const std::string& countryName() const { return countryName_; }

  bool showCountryCode() const { return showCountryCode_; }
  void setShowCountryCode(bool show);
  // YES shows the arrow and takes taps again; NO hides it and ignores taps.
  void setEnable(bool enable);

  std::shared_ptr<VXCountryCodeSelectViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<VXCountryCodeSelectViewDelegate> delegate) { delegate_ = std::move(delegate); }

  const std::shared_ptr<vx::Label>& countryLabel() const { return countryLabel_; }
  const std::shared_ptr<vx::ImageView>& arrowImageView() const { return arrowImageView_; }
  const std::shared_ptr<vx::View>& line() const { return line_; }
  const std::shared_ptr<vx::TapGestureRecognizer>& tapGestureRecognizer() const { return tapGestureRecognizer_; }

  // Presents the country picker in its own navigation controller from the
  // topmost page.
  void showSelectCountryVC();
  // ATSelectCountryDelegate: closes the picker and takes the country.
  void didSelectCountry(ZDSelectCountryViewController& picker, const ZDCountryModel& model) override;

  // Whether the application fixes the calling code (read at creation).
  bool hasFixedCountryCode() const { return fixed_; }
  vx::Size intrinsicContentSize() const override;

 private:
  void loadData();
  void addTapGesture();

  std::string countryCode_;
  std::string countryAbb_;
  std::string countryName_;
  bool showCountryCode_ = false;
  bool fixed_ = false;
  std::weak_ptr<VXCountryCodeSelectViewDelegate> delegate_;
  std::shared_ptr<vx::Label> countryLabel_;
  std::shared_ptr<vx::ImageView> arrowImageView_;
  std::shared_ptr<vx::View> line_;
  std::shared_ptr<vx::TapGestureRecognizer> tapGestureRecognizer_;
};
