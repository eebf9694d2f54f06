#include "vx/ui/StackView.h"

#include <algorithm>
#include <cmath>

namespace vx {

// One visible arranged view and the sizes the arrangement starts from.
struct StackView::Item {
  View* view = nullptr;
  double length = 0;  // along the axis
  double cross = 0;   // across the axis (its natural size)
  double spacingAfter = 0;
};

StackView::StackView() = default;

StackView::StackView(std::vector<std::shared_ptr<View>> arrangedSubviews) {
  for (auto& view : arrangedSubviews) {
    if (!view || std::find(arranged_.begin(), arranged_.end(), view) != arranged_.end()) continue;
    arranged_.push_back(view);
    addSubview(view);
  }
}

void StackView::setAxis(LayoutAxis axis) {
  if (axis == axis_) return;
  axis_ = axis;
  invalidateIntrinsicContentSize();
}

void StackView::setDistribution(StackDistribution distribution) {
  distribution_ = distribution;
  setNeedsLayout();
}

void StackView::setAlignment(StackAlignment alignment) {
  alignment_ = alignment;
  setNeedsLayout();
}

void StackView::setSpacing(double spacing) {
  spacing_ = spacing;
  invalidateIntrinsicContentSize();
}

void StackView::setCustomSpacing(double spacing, const View* after) {
  for (auto& entry : customSpacing_) {
    if (entry.first == after) {
      entry.second = spacing;
      invalidateIntrinsicContentSize();
      return;
    }
  }
  customSpacing_.emplace_back(after, spacing);
  invalidateIntrinsicContentSize();
}

double StackView::customSpacingAfter(const View* view) const {
  for (const auto& entry : customSpacing_) {
    if (entry.first == view) return entry.second;
  }
  return spacing_;
}

void StackView::setLayoutMarginsRelativeArrangement(bool value) {
  marginsRelative_ = value;
  invalidateIntrinsicContentSize();
}

void StackView::addArrangedSubview(const std::shared_ptr<View>& view) { insertArrangedSubview(view, arranged_.size()); }

void StackView::insertArrangedSubview(const std::shared_ptr<View>& view, std::size_t index) {
  if (!view || view.get() == this) return;
  auto it = std::find(arranged_.begin(), arranged_.end(), view);
  if (it != arranged_.end()) arranged_.erase(it);
  index = std::min(index, arranged_.size());
  arranged_.insert(arranged_.begin() + static_cast<std::ptrdiff_t>(index), view);
  if (view->superview() != this) addSubview(view);
  invalidateIntrinsicContentSize();
}

void StackView::removeArrangedSubview(const View* view) {
  auto it = std::find_if(arranged_.begin(), arranged_.end(), [view](const auto& v) { return v.get() == view; });
  if (it == arranged_.end()) return;
  arranged_.erase(it);
  std::erase_if(customSpacing_, [view](const auto& e) { return e.first == view; });
  invalidateIntrinsicContentSize();
}

void StackView::willRemoveSubview(View* subview) {
  // A view removed from the stack leaves the arrangement too.
  removeArrangedSubview(subview);
}

namespace {
// A required "width (or height) == constant" on the view itself.
std::optional<double> fixedLength(const View& view, LayoutAttribute attribute) {
  for (const auto& c : view.constraints()) {
    if (c->firstItem().view == &view && c->firstAttribute() == attribute && c->secondItem().isNull() &&
        c->relation() == LayoutRelation::equal && c->priority() >= LayoutPriority::required) {
      return c->constant();
    }
  }
  return std::nullopt;
}

// The natural size of an arranged view: a size it is constrained to, else
// intrinsic where it has one, else what it says fits, else its frame.
Size naturalSize(const View& view, Size available) {
  Size intrinsic = view.intrinsicContentSize();
  if (auto width = fixedLength(view, LayoutAttribute::width)) intrinsic.width = *width;
  if (auto height = fixedLength(view, LayoutAttribute::height)) intrinsic.height = *height;
  Size fits{-1, -1};
  if (intrinsic.width < 0 || intrinsic.height < 0) fits = view.sizeThatFits(available);
  Size frame = view.frame().size;
  Size result;
  result.width = intrinsic.width >= 0 ? intrinsic.width : (fits.width >= 0 ? fits.width : frame.width);
  result.height = intrinsic.height >= 0 ? intrinsic.height : (fits.height >= 0 ? fits.height : frame.height);
  return result;
}
}  // namespace

std::vector<StackView::Item> StackView::visibleItems(double crossAvailable) const {
  std::vector<Item> items;
  bool horizontal = axis_ == LayoutAxis::horizontal;
  for (const auto& view : arranged_) {
    if (view->isHidden()) continue;
    Size available = horizontal ? Size{1e9, crossAvailable} : Size{crossAvailable, 1e9};
    Size natural = naturalSize(*view, available);
    Item item;
    item.view = view.get();
    item.length = horizontal ? natural.width : natural.height;
    item.cross = horizontal ? natural.height : natural.width;
    item.spacingAfter = customSpacingAfter(view.get());
    items.push_back(item);
  }
  if (!items.empty()) items.back().spacingAfter = 0;
  return items;
}

Size StackView::contentSize(double crossAvailable) const {
  auto items = visibleItems(crossAvailable);
  double length = 0, cross = 0;
  bool equal = distribution_ == StackDistribution::fillEqually;
  double largest = 0;
  for (const auto& item : items) {
    length += item.length + item.spacingAfter;
    largest = std::max(largest, item.length);
    cross = std::max(cross, item.cross);
  }
  if (equal && !items.empty()) {
    double spacing = 0;
    for (const auto& item : items) spacing += item.spacingAfter;
    length = largest * static_cast<double>(items.size()) + spacing;
  }
  EdgeInsets m = marginsRelative_ ? layoutMargins() : EdgeInsets{};
  if (axis_ == LayoutAxis::horizontal) return {length + m.left + m.right, cross + m.top + m.bottom};
  return {cross + m.left + m.right, length + m.top + m.bottom};
}

Size StackView::intrinsicContentSize() const { return contentSize(1e9); }

Size StackView::sizeThatFits(Size size) const {
  EdgeInsets m = marginsRelative_ ? layoutMargins() : EdgeInsets{};
  double cross = axis_ == LayoutAxis::horizontal ? size.height - m.top - m.bottom : size.width - m.left - m.right;
  return contentSize(cross > 0 ? cross : 1e9);
}

void StackView::layoutSubviews() {
  bool horizontal = axis_ == LayoutAxis::horizontal;
  Rect area = bounds();
  if (marginsRelative_) {
    Rect inset = area.insetBy(layoutMargins());
    area = inset.isNull() ? Rect{area.midX(), area.midY(), 0, 0} : inset;
  }
  double total = horizontal ? area.width() : area.height();
  double crossTotal = horizontal ? area.height() : area.width();
  auto items = visibleItems(crossTotal);
  if (items.empty()) return;
  std::size_t n = items.size();

  double spacingSum = 0;
  for (const auto& item : items) spacingSum += item.spacingAfter;
  double naturalSum = 0;
  for (const auto& item : items) naturalSum += item.length;

  std::vector<double> lengths(n);
  std::vector<double> gaps(n);
  for (std::size_t i = 0; i < n; ++i) {
    lengths[i] = items[i].length;
    gaps[i] = items[i].spacingAfter;
  }
  double extra = total - naturalSum - spacingSum;

  switch (distribution_) {
    case StackDistribution::fill: {
      // The room left (or missing) goes to the view that hugs its content
      // least (ties: the last one), as a single stretchable view is the
      // usual design.
      std::size_t target = n - 1;
      float lowest = 1e9f;
      LayoutAxis axis = horizontal ? LayoutAxis::horizontal : LayoutAxis::vertical;
      for (std::size_t i = 0; i < n; ++i) {
        float priority = extra >= 0 ? items[i].view->contentHuggingPriority(axis)
                                    : items[i].view->contentCompressionResistancePriority(axis);
        if (priority <= lowest) {
          lowest = priority;
          target = i;
        }
      }
      lengths[target] = std::max(0.0, lengths[target] + extra);
      break;
    }
    case StackDistribution::fillEqually: {
      double each = std::max(0.0, (total - spacingSum) / static_cast<double>(n));
      std::fill(lengths.begin(), lengths.end(), each);
      break;
    }
    case StackDistribution::fillProportionally: {
      double available = std::max(0.0, total - spacingSum);
      for (std::size_t i = 0; i < n; ++i) {
        lengths[i] = naturalSum > 0 ? available * items[i].length / naturalSum : available / static_cast<double>(n);
      }
      break;
    }
    case StackDistribution::equalSpacing: {
      if (n > 1 && extra > 0) {
        double add = extra / static_cast<double>(n - 1);
        for (std::size_t i = 0; i + 1 < n; ++i) gaps[i] += add;
      }
      break;
    }
    case StackDistribution::equalCentering: {
      if (n > 1) {
        // Centres equally apart: from the first centre to the last.
        double first = lengths[0] / 2;
        double last = total - lengths[n - 1] / 2;
        double step = (last - first) / static_cast<double>(n - 1);
        double previousEnd = 0;
        for (std::size_t i = 0; i + 1 < n; ++i) {
          double centre = first + step * static_cast<double>(i);
          double nextCentre = first + step * static_cast<double>(i + 1);
          previousEnd = centre + lengths[i] / 2;
          gaps[i] = std::max(items[i].spacingAfter, nextCentre - lengths[i + 1] / 2 - previousEnd);
        }
      }
      break;
    }
  }

  double cursor = horizontal ? area.minX() : area.minY();
  for (std::size_t i = 0; i < n; ++i) {
    double cross = items[i].cross;
    double crossLength = std::min(cross, crossTotal);
    double crossStart = horizontal ? area.minY() : area.minX();
    switch (alignment_) {
      case StackAlignment::fill:
        crossLength = crossTotal;
        break;
      case StackAlignment::leading:
      case StackAlignment::firstBaseline:
        break;
      case StackAlignment::center:
        crossStart += (crossTotal - crossLength) / 2;
        break;
      case StackAlignment::trailing:
      case StackAlignment::lastBaseline:
        crossStart += crossTotal - crossLength;
        break;
    }
    Rect frame = horizontal ? Rect{cursor, crossStart, lengths[i], crossLength}
                            : Rect{crossStart, cursor, crossLength, lengths[i]};
    items[i].view->setFrame(frame);
    cursor += lengths[i] + gaps[i];
  }
}

}  // namespace vx
