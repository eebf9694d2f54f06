#pragma once
// The scene tab's first-use guides: a full-screen container that shows a
// paged banner of scene tips, then the guide to the tab's add button, and
// goes away when both are done. Each step is shown at most once per
// installation (recorded in the key-value store).

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vx/runtime/Result.h"
#include "vx/runtime/Value.h"
#include "vx/ui/ScrollView.h"
#include "vx/ui/View.h"

namespace vx {
class Button;
class ImageView;
class Label;
class PageControl;
}  // namespace vx
class VXSceneAddGuideView;

inline constexpr const char* kVXSmartIsShowSceneBannerNewMASkView = "VXSmartIsShowSceneBannerNewMASkView";
inline constexpr const char* kVXSmartIsShowSceneAddNewMASkView = "VXSmartIsShowSceneAddNewMASkView";

// Whether a guide's "shown" flag of the key store is set.
bool VXGuideShownFlag(const char* key);

// One scene tip: its text and the address of its picture.
struct VXLeadTipModel {
  std::optional<std::string> context;
  std::optional<std::string> iconUrl;
};

// The lead-tip answer of the cloud.
struct VXLeadTipListModel {
  std::vector<VXLeadTipModel> bannerLeadList;
  bool hasBannerLeadList = false;  // the answer carried the key

  // An answer that is no dictionary, or whose "bannerLeadList" is no list,
  // is refused with an error; tips that are no dictionary are left out and
  // text fields of another kind read as absent.
  static vx::Result<VXLeadTipListModel> modelWithJSON(const vx::Value& json);
};

// One card of the banner: a picture above up to four lines of text.
class VXSceneBannerPageView : public vx::View {
  VX_DECLARE_CLASS(VXSceneBannerPageView, vx::View)

 public:
  VXSceneBannerPageView();
  const VXLeadTipModel& model() const { return model_; }
  void setModel(VXLeadTipModel model);
  const std::shared_ptr<vx::ImageView>& imgView() const { return imgView_; }
  const std::shared_ptr<vx::Label>& desLabel() const { return desLabel_; }
  void layoutSubviews() override;

 private:
  VXLeadTipModel model_;
  std::shared_ptr<vx::ImageView> imgView_;
  std::shared_ptr<vx::Label> desLabel_;
};

// The paged tip banner with its next/close button and page dots.
class VXSceneBannerGuideView : public vx::View, public vx::ScrollViewDelegate {
  VX_DECLARE_CLASS(VXSceneBannerGuideView, vx::View)

 public:
  VXSceneBannerGuideView() = default;
  explicit VXSceneBannerGuideView(const vx::Rect& frame) : vx::View(frame) {}

  // Stores the tips and builds the content.
  void setBannerData(std::vector<VXLeadTipModel> tips);
  const std::vector<VXLeadTipModel>& bannerData() const { return bannerData_; }

  // Turns to the next page, or on the last page runs dismissAction.
  void skipBtnClicked();
  void scrollViewDidEndDecelerating(vx::ScrollView& scrollView) override;
  void scrollViewDidEndScrollingAnimation(vx::ScrollView& scrollView) override;

  std::function<void()> dismissAction;

  const std::shared_ptr<vx::ScrollView>& scrollView() const { return scrollView_; }
  const std::shared_ptr<vx::Button>& skipBtn() const { return skipBtn_; }
  const std::shared_ptr<vx::PageControl>& control() const { return control_; }
  // Whether the button shows the close picture (last page) rather than
  // the next one.
  bool showsCloseImage() const { return showsClose_; }

 private:
  void setup();

  std::vector<VXLeadTipModel> bannerData_;
  std::shared_ptr<vx::ScrollView> scrollView_;
  std::shared_ptr<vx::Button> skipBtn_;
  std::shared_ptr<vx::PageControl> control_;
  bool showsClose_ = false;
};

class VXSceneMaskView : public vx::View {
  VX_DECLARE_CLASS(VXSceneMaskView, vx::View)

 public:
  explicit VXSceneMaskView(const vx::Rect& frame);

  // Hands the tips (none: no banner) to the banner and starts the steps.
  void setBannerData(std::optional<std::vector<VXLeadTipModel>> tips);
  void showMaskView();
  void showAddMaskView();
  void selfDismiss();

  std::function<void()> dismissAction;
  const std::shared_ptr<VXSceneBannerGuideView>& bannerView() const { return bannerView_; }
  const std::shared_ptr<VXSceneAddGuideView>& addView() const { return addView_; }

 private:
  std::shared_ptr<VXSceneBannerGuideView> bannerView_;
  std::shared_ptr<VXSceneAddGuideView> addView_;
};
