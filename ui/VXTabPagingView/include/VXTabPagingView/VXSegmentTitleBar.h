#pragma once
// A bar of tab titles, one segment per title, with an optional view at its
// right end and an optional hairline separator. Reports the segment the
// user picks through pageDidChanged; selecting in code reports nothing.
// Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "vx/runtime/Class.h"
#include "vx/ui/Color.h"
#include "vx/ui/SegmentedControl.h"
#include "vx/ui/View.h"

class VXSegmentTitleBar : public vx::View {
  VX_DECLARE_CLASS(VXSegmentTitleBar, vx::View)

 public:
  static constexpr double kBarHeight = 52;
  static constexpr double kLineInset = 20;
  static constexpr std::uint32_t kLineColor = 0xE5E5E5;
  static constexpr std::uint32_t kIndicatorColor = 0xFF4800;
  static constexpr std::uint32_t kTitleColor = 0x444444;
  static constexpr std::uint32_t kSelectedTitleColor = 0x22242C;
  // Segmentation style 2 puts the separator at the top of the bar; any
  // other non-zero style at the bottom; 0 has none.
  static constexpr std::uint64_t kSegmentationLineTop = 2;

  VXSegmentTitleBar() : VXSegmentTitleBar({}, nullptr, 0) {}
  VXSegmentTitleBar(std::vector<std::string> titles, std::shared_ptr<vx::View> rightView,
                    std::uint64_t segmentation = 0);
  static std::shared_ptr<VXSegmentTitleBar> initWithTitles(std::vector<std::string> titles,
                                                           std::shared_ptr<vx::View> rightView,
                                                           std::uint64_t segmentation = 0);

  const std::shared_ptr<vx::SegmentedControl>& segmentControl();
  const std::shared_ptr<vx::View>& rightView() const { return rightView_; }
  // Never empty: no titles are kept as one blank title.
  const std::vector<std::string>& titles() const { return titles_; }
  const std::shared_ptr<vx::View>& lineView() const { return lineView_; }

  void updateTitles(std::vector<std::string> titles);
  // Selects with animation when the index is a title's; reports nothing.
  void segmentIndex(std::int64_t index);

  vx::Color indicatorColor() const { return indicatorColor_; }
  void setIndicatorColor(const vx::Color& color);
  bool hideLine() const { return hideLine_; }
  void setHideLine(bool hide);

  // Called with the index the user picked.
  std::function<void(std::int64_t index)> pageDidChanged;

  void layoutSubviews() override;

 private:
  void storeTitles(std::vector<std::string> titles);
  double rightViewWidth() const { return rightView_ ? rightView_->frame().width() : 0; }

  std::shared_ptr<vx::SegmentedControl> segmentControl_;
  std::shared_ptr<vx::View> rightView_;
  std::vector<std::string> titles_;
  std::shared_ptr<vx::View> lineView_;
  vx::Color indicatorColor_;
  bool hideLine_ = false;
  // Gone with the bar: the control's action (the control may be held
  // elsewhere) checks it before reaching the bar.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
