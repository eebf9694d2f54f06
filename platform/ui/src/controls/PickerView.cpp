#include "vx/ui/PickerView.h"

#include <algorithm>
#include <cmath>

#include "vx/ui/Canvas.h"
#include "vx/ui/TextLayout.h"

namespace vx {

PickerView::PickerView() { setFrame({0, 0, 320, kDefaultHeight}); }

void PickerView::setDataSource(std::weak_ptr<PickerViewDataSource> dataSource) {
  dataSource_ = std::move(dataSource);
  loaded_ = false;
  setNeedsDisplay();
}

void PickerView::setDelegate(std::weak_ptr<PickerViewDelegate> delegate) {
  delegate_ = std::move(delegate);
  setNeedsDisplay();
}

void PickerView::loadIfNeeded() const {
  if (loaded_) return;
  loaded_ = true;
  auto source = dataSource();
  auto& self = const_cast<PickerView&>(*this);
  int components = source ? std::max(0, source->numberOfComponents(self)) : 0;
  rows_.assign(static_cast<std::size_t>(components), 0);
  selected_.resize(static_cast<std::size_t>(components), 0);
  for (int c = 0; c < components; ++c) {
    int rows = std::max(0, source->numberOfRows(self, c));
    rows_[static_cast<std::size_t>(c)] = rows;
    auto& sel = selected_[static_cast<std::size_t>(c)];
    sel = rows == 0 ? -1 : std::clamp(sel < 0 ? 0 : sel, 0, rows - 1);
  }
}

int PickerView::numberOfComponents() const {
  loadIfNeeded();
  return static_cast<int>(rows_.size());
}

int PickerView::numberOfRows(int component) const {
  loadIfNeeded();
  if (component < 0 || component >= static_cast<int>(rows_.size())) return 0;
  return rows_[static_cast<std::size_t>(component)];
}

void PickerView::reloadAllComponents() {
  loaded_ = false;
  loadIfNeeded();
  setNeedsDisplay();
}

void PickerView::reloadComponent(int component) {
  loadIfNeeded();
  auto source = dataSource();
  if (!source || component < 0 || component >= static_cast<int>(rows_.size())) return;
  auto c = static_cast<std::size_t>(component);
  rows_[c] = std::max(0, source->numberOfRows(*this, component));
  selected_[c] = rows_[c] == 0 ? -1 : std::clamp(selected_[c] < 0 ? 0 : selected_[c], 0, rows_[c] - 1);
  setNeedsDisplay();
}

int PickerView::selectedRow(int component) const {
  loadIfNeeded();
  if (component < 0 || component >= static_cast<int>(selected_.size())) return -1;
  return selected_[static_cast<std::size_t>(component)];
}

void PickerView::selectRow(int row, int component, bool) {
  loadIfNeeded();
  if (component < 0 || component >= static_cast<int>(rows_.size())) return;
  auto c = static_cast<std::size_t>(component);
  if (rows_[c] == 0) return;
  selected_[c] = std::clamp(row, 0, rows_[c] - 1);
  setNeedsDisplay();
}

void PickerView::pickRow(int row, int component) {
  if (numberOfRows(component) == 0) return;
  selectRow(row, component);
  auto self = weak_from_this().lock();  // kept alive while callbacks run
  if (auto d = delegate()) d->pickerViewDidSelectRow(*this, selectedRow(component), component);
}

std::string PickerView::titleForRow(int row, int component) const {
  auto d = delegate();
  if (!d) return {};
  auto& self = const_cast<PickerView&>(*this);
  if (auto attributed = d->pickerViewAttributedTitleForRow(self, row, component)) return attributed->string();
  return d->pickerViewTitleForRow(self, row, component).value_or(std::string());
}

double PickerView::rowHeight(int component) const {
  auto d = delegate();
  double h = d ? d->pickerViewRowHeightForComponent(const_cast<PickerView&>(*this), component) : 0;
  return h > 0 ? h : kDefaultRowHeight;
}

Rect PickerView::componentRect(int component) const {
  Rect b = bounds();
  int n = numberOfComponents();
  if (component < 0 || component >= n) return Rect::null();
  auto d = delegate();
  std::vector<double> widths(static_cast<std::size_t>(n), 0);
  double fixed = 0;
  int automatic = 0;
  for (int c = 0; c < n; ++c) {
    double w = d ? d->pickerViewWidthForComponent(const_cast<PickerView&>(*this), c) : 0;
    widths[static_cast<std::size_t>(c)] = w;
    if (w > 0) fixed += w;
    else ++automatic;
  }
  double share = automatic ? std::max(0.0, b.width() - fixed) / automatic : 0;
  double total = 0;
  for (auto& w : widths) {
    if (w <= 0) w = share;
    total += w;
  }
  double x = b.minX() + std::max(0.0, (b.width() - total) / 2);
  for (int c = 0; c < component; ++c) x += widths[static_cast<std::size_t>(c)];
  return {x, b.minY(), widths[static_cast<std::size_t>(component)], b.height()};
}

Size PickerView::sizeThatFits(Size size) const {
  return {size.width > 0 ? size.width : bounds().width(), kDefaultHeight};
}

void PickerView::touchesBegan(const TouchList&, const Event*) { touchBegan_ = true; }

void PickerView::touchesEnded(const TouchList& touches, const Event*) {
  if (!touchBegan_ || touches.empty()) return;
  touchBegan_ = false;
  Point p = touches.front()->locationInView(this);
  for (int c = 0; c < numberOfComponents(); ++c) {
    Rect r = componentRect(c);
    if (!r.contains(p) || numberOfRows(c) == 0) continue;
    int offset = static_cast<int>(std::lround((p.y - r.midY()) / rowHeight(c)));
    if (std::abs(offset) > kRowsAround) return;
    int row = selectedRow(c) + offset;
    if (row < 0 || row >= numberOfRows(c)) return;
    pickRow(row, c);
    return;
  }
}

void PickerView::drawContent(Canvas& canvas, const Rect&) const {
  Rect b = bounds();
  for (int c = 0; c < numberOfComponents(); ++c) {
    Rect r = componentRect(c);
    double h = rowHeight(c);
    for (int offset = -kRowsAround; offset <= kRowsAround; ++offset) {
      int row = selectedRow(c) + offset;
      if (row < 0 || row >= numberOfRows(c)) continue;
      TextAttributes a;
      a.font = Font::systemFont(offset == 0 ? 21 : 18);
      a.foregroundColor = offset == 0 ? Color::black() : Color::fromWhite(0, 0.4);
      ParagraphStyle style;
      style.alignment = TextAlignment::center;
      style.lineBreakMode = LineBreakMode::byTruncatingTail;
      a.paragraphStyle = style;
      TextContainer container;
      container.size = {std::max(1.0, r.width()), kUnboundedLength};
      container.maximumNumberOfLines = 1;
      container.lineBreakMode = LineBreakMode::byTruncatingTail;
      TextLayout layout = TextLayout::make(AttributedString(titleForRow(row, c), a), container);
      double y = r.midY() + offset * h - layout.size().height / 2;
      canvas.drawText(layout, {r.minX(), y});
    }
  }
  double mid = b.midY();
  canvas.fill({b.minX(), mid - kDefaultRowHeight / 2, b.width(), 0.5}, Color::fromWhite(0.8));
  canvas.fill({b.minX(), mid + kDefaultRowHeight / 2, b.width(), 0.5}, Color::fromWhite(0.8));
}

std::string PickerView::visibleText() const {
  std::string text;
  for (int c = 0; c < numberOfComponents(); ++c) {
    int row = selectedRow(c);
    if (row < 0) continue;
    std::string title = titleForRow(row, c);
    if (title.empty()) continue;
    if (!text.empty()) text += " ";
    text += title;
  }
  return text;
}

DumpDescription PickerView::debugDescriptionForDump() const {
  DumpDescription d;
  d.kind = "PickerView";
  d.text = visibleText();
  std::string state;
  for (int c = 0; c < numberOfComponents(); ++c) {
    if (!state.empty()) state += ",";
    state += std::to_string(selectedRow(c));
  }
  d.state = "rows=" + state;
  return d;
}

}  // namespace vx
