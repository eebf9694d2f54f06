#pragma once
// A label that draws its text against the edges a short alignment list
// names (top, left, bottom, right, centre), built with VXLabelAlignment:
//   label->textAlign([](VXLabelAlignment& a) { a.top()().center()(); });

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "vx/ui/Label.h"

class VXLabelAlignment {
 public:
  enum : std::uint64_t { kTop = 1, kLeft = 2, kBottom = 3, kRight = 4, kCenter = 5 };
  using Append = std::function<VXLabelAlignment&(std::uint64_t)>;
  using Step = std::function<VXLabelAlignment&()>;

  std::vector<std::uint64_t>& typeArray() { return typeArray_; }
  const std::vector<std::uint64_t>& typeArray() const { return typeArray_; }

  Append addAlignType();
  Step top();
  Step left();
  Step bottom();
  Step right();
  Step center();

 private:
  std::vector<std::uint64_t> typeArray_;
};

class VXEdgeAlignedLabel : public vx::Label {
  VX_DECLARE_CLASS(VXEdgeAlignedLabel, vx::Label)

 public:
  using vx::Label::Label;

  // Replaces the list; does not redraw.
  void textAlign(const std::function<void(VXLabelAlignment&)>& builder);
  const std::optional<std::vector<std::uint64_t>>& typeArray() const { return typeArray_; }
  void setTypeArray(std::optional<std::vector<std::uint64_t>> list) { typeArray_ = std::move(list); }

  // Remembered across lists: a label once aligned to the top keeps reading
  // a centre entry as horizontal centring.
  bool hasTop() const { return hasTop_; }
  bool hasLeft() const { return hasLeft_; }
  bool hasBottom() const { return hasBottom_; }
  bool hasRight() const { return hasRight_; }

  vx::Rect textRectForBounds(const vx::Rect& bounds, int numberOfLines) const override;
  void drawTextInRect(vx::Canvas& canvas, const vx::Rect& rect) const override;

 private:
  std::optional<std::vector<std::uint64_t>> typeArray_;
  // Written while a rectangle is worked out, which the platform asks for
  // from const paths.
  mutable bool hasTop_ = false;
  mutable bool hasLeft_ = false;
  mutable bool hasBottom_ = false;
  mutable bool hasRight_ = false;
};
