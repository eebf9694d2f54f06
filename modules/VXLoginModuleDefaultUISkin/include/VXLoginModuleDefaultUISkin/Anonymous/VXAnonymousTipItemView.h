#pragma once
// One bulleted item (title and explanation) of the guest-mode pages.
#include <memory>
#include <string>
#include <vector>

#include "VXUIKit/VXSpacingLabel.h"
#include "vx/ui/View.h"

class VXAnonymousTipItemView : public vx::View {
  VX_DECLARE_CLASS(VXAnonymousTipItemView, vx::View)

 public:
  VXAnonymousTipItemView();

  const std::shared_ptr<VXSpacingLabel>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<VXSpacingLabel>& contentLabel() const { return contentLabel_; }
  const std::shared_ptr<vx::View>& bigCircle() const { return bigCircle_; }
  const std::shared_ptr<vx::View>& littleCircle() const { return littleCircle_; }
  // The height the item needs at this width (title, and content when it
  // has any).
  double preferredHeight(double width) const;

 private:
  std::shared_ptr<VXSpacingLabel> titleLabel_;
  std::shared_ptr<VXSpacingLabel> contentLabel_;
  std::shared_ptr<vx::View> bigCircle_;
  std::shared_ptr<vx::View> littleCircle_;
};

// The parts of a tip text cut at each "<&&>" and grouped in twos (title,
// then content when there is one).
std::vector<std::vector<std::string>> vxAnonymousTipGroups(const std::string& text);
