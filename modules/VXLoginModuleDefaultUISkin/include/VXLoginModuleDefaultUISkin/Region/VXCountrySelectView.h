#pragma once
// The small country chooser of the anonymous-mode pages: the chosen
// country's name, right-aligned, and a drop-down arrow; a tap anywhere
// opens the country picker. Starts with the phone's country. Main thread
// only.
#include <memory>
#include <string>

#include "VXSmartBusinessLibrary/ZDSelectCountryViewController.h"
#include "vx/runtime/Value.h"
#include "vx/ui/ImageView.h"
#include "vx/ui/Label.h"
#include "vx/ui/View.h"

// Style keys of setStyle.
inline constexpr const char* kNaviLabelFontSize = "kNaviLabelFontSize";
inline constexpr const char* kNaviImageIcon = "kNaviImageIcon";
inline constexpr const char* kNaviLabelTextColor = "kNaviLabelTextColor";

class VXCountrySelectView : public vx::View, public ATSelectCountryDelegate {
  VX_DECLARE_CLASS(VXCountrySelectView, vx::View)

 public:
  VXCountrySelectView();

  const std::string& countryCode() const { return countryCode_; }
  const std::string& countryAbb() const { return countryAbb_; }
  const std::string& countryName() const { return countryName_; }
  const std::shared_ptr<vx::Label>& label() const { return label_; }
  const std::shared_ptr<vx::ImageView>& imageView() const { return imageView_; }

  // Applies "kNaviLabelFontSize" (a number) and "kNaviImageIcon" (an image
  // name) at once; keeps nothing.
  void setStyle(const vx::Dictionary& style);
  void setCountryModel(const ZDCountryModel& model);
  void showSelectCountryVC();
  void didSelectCountry(ZDSelectCountryViewController& picker, const ZDCountryModel& model) override;

 private:
  void layoutArrow();

  std::string countryCode_;
  std::string countryAbb_;
  std::string countryName_;
  std::shared_ptr<vx::Label> label_;
  std::shared_ptr<vx::ImageView> imageView_;
};
