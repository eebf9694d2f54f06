#pragma once
// A view that lines up its arranged subviews along an axis. Sizes along the
// axis come from each view's intrinsic content size (else sizeThatFits, else
// its current frame); the distribution decides what to do with the room
// left over, the alignment places views across the axis. Hidden arranged
// views take no room and no spacing.

#include <memory>
#include <vector>

#include "vx/ui/View.h"

namespace vx {

enum class StackDistribution { fill, fillEqually, fillProportionally, equalSpacing, equalCentering };
enum class StackAlignment { fill, leading, top = leading, firstBaseline, center, trailing, bottom = trailing, lastBaseline };

class StackView : public View {
  VX_DECLARE_CLASS(StackView, View)

 public:
  StackView();
  explicit StackView(std::vector<std::shared_ptr<View>> arrangedSubviews);

  LayoutAxis axis() const { return axis_; }
  void setAxis(LayoutAxis axis);
  StackDistribution distribution() const { return distribution_; }
  void setDistribution(StackDistribution distribution);
  StackAlignment alignment() const { return alignment_; }
  void setAlignment(StackAlignment alignment);
  double spacing() const { return spacing_; }
  void setSpacing(double spacing);
  // Extra space after one arranged view.
  void setCustomSpacing(double spacing, const View* after);
  double customSpacingAfter(const View* view) const;
  bool isLayoutMarginsRelativeArrangement() const { return marginsRelative_; }
  void setLayoutMarginsRelativeArrangement(bool value);

  const std::vector<std::shared_ptr<View>>& arrangedSubviews() const { return arranged_; }
  // Also adds the view as a subview.
  void addArrangedSubview(const std::shared_ptr<View>& view);
  void insertArrangedSubview(const std::shared_ptr<View>& view, std::size_t index);
  // Keeps it as a subview, as on the phone.
  void removeArrangedSubview(const View* view);

  void layoutSubviews() override;
  Size intrinsicContentSize() const override;
  Size sizeThatFits(Size size) const override;
  void willRemoveSubview(View* subview) override;

 private:
  struct Item;
  std::vector<Item> visibleItems(double crossAvailable) const;
  Size contentSize(double crossAvailable) const;

  std::vector<std::shared_ptr<View>> arranged_;
  std::vector<std::pair<const View*, double>> customSpacing_;
  LayoutAxis axis_ = LayoutAxis::horizontal;
  StackDistribution distribution_ = StackDistribution::fill;
  StackAlignment alignment_ = StackAlignment::fill;
  double spacing_ = 0;
  bool marginsRelative_ = false;
};

}  // namespace vx
