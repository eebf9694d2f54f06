#include "vx/ui/SegmentedControl.h"

#include <algorithm>

#include "vx/ui/Canvas.h"
#include "vx/ui/Label.h"
#include "vx/ui/TextLayout.h"

namespace vx {

SegmentedControl::SegmentedControl() : indicatorColor_(Color::rgba(0, 0.478, 1)) {
  normalAttributes_.font = Font::systemFont(13);
  normalAttributes_.foregroundColor = Color::black();
  selectedAttributes_ = normalAttributes_;
  setFrame({0, 0, 0, kDefaultHeight});
}

SegmentedControl::SegmentedControl(std::vector<std::string> titles) : SegmentedControl() {
  setTitles(std::move(titles));
  setFrame({0, 0, intrinsicContentSize().width, kDefaultHeight});
}

void SegmentedControl::changed() {
  invalidateIntrinsicContentSize();
  setNeedsDisplay();
}

void SegmentedControl::insertSegment(std::string title, std::size_t index, bool) {
  index = std::min(index, segments_.size());
  segments_.insert(segments_.begin() + static_cast<std::ptrdiff_t>(index), Segment{std::move(title), nullptr});
  if (selected_ >= static_cast<int>(index)) ++selected_;
  changed();
}

void SegmentedControl::insertSegment(ImageRef image, std::size_t index, bool) {
  index = std::min(index, segments_.size());
  segments_.insert(segments_.begin() + static_cast<std::ptrdiff_t>(index), Segment{{}, std::move(image)});
  if (selected_ >= static_cast<int>(index)) ++selected_;
  changed();
}

void SegmentedControl::removeSegment(std::size_t index, bool) {
  if (index >= segments_.size()) return;
  segments_.erase(segments_.begin() + static_cast<std::ptrdiff_t>(index));
  if (selected_ == static_cast<int>(index)) {
    selected_ = kNoSegment;
  } else if (selected_ > static_cast<int>(index)) {
    --selected_;
  }
  changed();
}

void SegmentedControl::removeAllSegments() {
  segments_.clear();
  selected_ = kNoSegment;
  changed();
}

void SegmentedControl::setTitles(std::vector<std::string> titles) {
  segments_.clear();
  for (auto& t : titles) segments_.push_back(Segment{std::move(t), nullptr});
  if (selected_ >= static_cast<int>(segments_.size())) selected_ = kNoSegment;
  changed();
}

std::vector<std::string> SegmentedControl::titles() const {
  std::vector<std::string> out;
  for (const auto& s : segments_) out.push_back(s.title);
  return out;
}

void SegmentedControl::setTitle(std::string title, std::size_t index) {
  if (index >= segments_.size()) return;
  segments_[index].title = std::move(title);
  segments_[index].image = nullptr;
  changed();
}

std::string SegmentedControl::titleForSegment(std::size_t index) const {
  return index < segments_.size() ? segments_[index].title : std::string();
}

void SegmentedControl::setImage(ImageRef image, std::size_t index) {
  if (index >= segments_.size()) return;
  segments_[index].image = std::move(image);
  segments_[index].title.clear();
  changed();
}

ImageRef SegmentedControl::imageForSegment(std::size_t index) const {
  return index < segments_.size() ? segments_[index].image : nullptr;
}

void SegmentedControl::setEnabled(bool enabled, std::size_t index) {
  if (index >= segments_.size()) return;
  segments_[index].enabled = enabled;
  setNeedsDisplay();
}

bool SegmentedControl::isEnabledForSegment(std::size_t index) const {
  return index < segments_.size() && segments_[index].enabled;
}

void SegmentedControl::setWidth(double width, std::size_t index) {
  if (index >= segments_.size()) return;
  segments_[index].width = std::max(0.0, width);
  changed();
}

double SegmentedControl::widthForSegment(std::size_t index) const {
  return index < segments_.size() ? segments_[index].width : 0;
}

void SegmentedControl::setSelectedSegmentIndex(int index, bool) {
  if (index < 0 || index >= static_cast<int>(segments_.size())) index = kNoSegment;
  if (index == selected_) return;
  selected_ = index;
  setNeedsDisplay();
}

void SegmentedControl::setApportionsSegmentWidthsByContent(bool value) {
  byContent_ = value;
  changed();
}

void SegmentedControl::setSegmentEdgeInset(const EdgeInsets& insets) {
  segmentInset_ = insets;
  changed();
}

void SegmentedControl::setTitleTextAttributes(TextAttributes attributes, ControlState state) {
  if (hasState(state, ControlState::selected)) {
    selectedAttributes_ = std::move(attributes);
  } else {
    normalAttributes_ = std::move(attributes);
    // The selected look starts from the normal one until set.
  }
  changed();
}

TextAttributes SegmentedControl::titleTextAttributes(ControlState state) const {
  return hasState(state, ControlState::selected) ? selectedAttributes_ : normalAttributes_;
}

void SegmentedControl::setTitleFormatter(TitleFormatter formatter) {
  formatter_ = std::move(formatter);
  changed();
}

AttributedString SegmentedControl::displayedTitle(std::size_t index) const {
  if (index >= segments_.size()) return {};
  bool selected = static_cast<int>(index) == selected_;
  if (formatter_) return formatter_(segments_[index].title, index, selected);
  return AttributedString(segments_[index].title, selected ? selectedAttributes_ : normalAttributes_);
}

void SegmentedControl::setSelectionStyle(SegmentSelectionStyle style) {
  selectionStyle_ = style;
  setNeedsDisplay();
}
void SegmentedControl::setSelectionIndicatorLocation(SegmentIndicatorLocation location) {
  indicatorLocation_ = location;
  setNeedsDisplay();
}
void SegmentedControl::setSelectionIndicatorColor(const Color& color) {
  indicatorColor_ = color;
  setNeedsDisplay();
}
void SegmentedControl::setSelectionIndicatorHeight(double height) {
  indicatorHeight_ = height;
  setNeedsDisplay();
}
void SegmentedControl::setSelectionIndicatorWidth(double width) {
  indicatorWidth_ = width;
  setNeedsDisplay();
}
void SegmentedControl::setSelectionIndicatorCornerRadius(double radius) {
  indicatorRadius_ = radius;
  setNeedsDisplay();
}
void SegmentedControl::setSelectionIndicatorEdgeInsets(const EdgeInsets& insets) {
  indicatorInsets_ = insets;
  setNeedsDisplay();
}
void SegmentedControl::setSelectedSegmentTintColor(std::optional<Color> color) {
  selectedTint_ = std::move(color);
  setNeedsDisplay();
}

Size SegmentedControl::contentSize(std::size_t index) const {
  const auto& s = segments_[index];
  if (s.image) return s.image->size();
  Size size = TextLayout::make(displayedTitle(index), TextContainer{}).size();
  return {ceilToPixel(size.width), ceilToPixel(size.height)};
}

std::vector<Rect> SegmentedControl::segmentFrames() const {
  std::vector<Rect> frames;
  Rect b = bounds();
  std::size_t n = segments_.size();
  if (n == 0) return frames;
  std::vector<double> widths(n, 0);
  if (byContent_) {
    for (std::size_t i = 0; i < n; ++i) {
      widths[i] = segments_[i].width > 0 ? segments_[i].width
                                         : contentSize(i).width + segmentInset_.left + segmentInset_.right;
    }
  } else {
    double fixed = 0;
    std::size_t automatic = 0;
    for (const auto& s : segments_) {
      if (s.width > 0) fixed += s.width;
      else ++automatic;
    }
    double share = automatic ? std::max(0.0, b.width() - fixed) / static_cast<double>(automatic) : 0;
    for (std::size_t i = 0; i < n; ++i) widths[i] = segments_[i].width > 0 ? segments_[i].width : share;
  }
  double total = 0;
  for (double w : widths) total += w;
  // Segments wider than the control together scroll so that the selected
  // one is in view, centred where the ends allow.
  double offset = 0;
  if (total > b.width() && selected_ != kNoSegment) {
    double mid = 0;
    for (int i = 0; i < selected_; ++i) mid += widths[static_cast<std::size_t>(i)];
    mid += widths[static_cast<std::size_t>(selected_)] / 2;
    offset = std::clamp(mid - b.width() / 2 + scrollAdjustment_, 0.0, total - b.width());
  }
  double x = b.minX() - offset;
  for (double w : widths) {
    frames.push_back({x, b.minY(), w, b.height()});
    x += w;
  }
  return frames;
}

double SegmentedControl::contentOffset() const {
  auto frames = segmentFrames();
  return frames.empty() ? 0 : bounds().minX() - frames.front().minX();
}

void SegmentedControl::setSelectionScrollAdjustment(double shift) {
  scrollAdjustment_ = shift;
  setNeedsDisplay();
}

int SegmentedControl::segmentAt(Point point) const {
  auto frames = segmentFrames();
  for (std::size_t i = 0; i < frames.size(); ++i) {
    if (frames[i].contains(point)) return static_cast<int>(i);
  }
  return kNoSegment;
}

Rect SegmentedControl::selectionIndicatorRect() const {
  if (selected_ == kNoSegment) return Rect::null();
  Rect seg = segmentFrames()[static_cast<std::size_t>(selected_)];
  if (selectionStyle_ == SegmentSelectionStyle::box) return seg.insetBy(indicatorInsets_);
  if (indicatorLocation_ == SegmentIndicatorLocation::none) return Rect::null();
  double width = indicatorWidth_ > 0 ? indicatorWidth_ : contentSize(static_cast<std::size_t>(selected_)).width;
  double x = seg.midX() - width / 2 + indicatorInsets_.left - indicatorInsets_.right;
  double y = indicatorLocation_ == SegmentIndicatorLocation::bottom
                 ? seg.maxY() - indicatorHeight_ - indicatorInsets_.bottom
                 : seg.minY() + indicatorInsets_.top;
  return {x, y, width, indicatorHeight_};
}

Size SegmentedControl::intrinsicContentSize() const {
  double width = 0;
  double widest = 0;
  for (std::size_t i = 0; i < segments_.size(); ++i) {
    double w = segments_[i].width > 0 ? segments_[i].width
                                      : contentSize(i).width + segmentInset_.left + segmentInset_.right;
    width += w;
    widest = std::max(widest, w);
  }
  if (!byContent_) width = widest * static_cast<double>(segments_.size());
  return {width, kDefaultHeight};
}

Size SegmentedControl::sizeThatFits(Size) const { return intrinsicContentSize(); }

void SegmentedControl::endTracking(const Touch* touch, const Event* event) {
  if (!touch) return;
  Point p = touch->locationInView(this);
  if (!bounds().contains(p)) return;
  int index = segmentAt(p);
  if (index == kNoSegment || !segments_[static_cast<std::size_t>(index)].enabled) return;
  if (momentary_) {
    selected_ = index;
    sendActions(ControlEvent::valueChanged, event);
    selected_ = kNoSegment;
    setNeedsDisplay();
    return;
  }
  if (index == selected_) return;
  setSelectedSegmentIndex(index, true);
  sendActions(ControlEvent::valueChanged, event);
}

void SegmentedControl::drawContent(Canvas& canvas, const Rect&) const {
  auto frames = segmentFrames();
  Rect indicator = selectionIndicatorRect();
  if (selectionStyle_ == SegmentSelectionStyle::box && !indicator.isNull()) {
    canvas.fill(Path::roundedRect(indicator, indicatorRadius_), selectedTint_.value_or(Color::white()));
  }
  for (std::size_t i = 0; i < frames.size(); ++i) {
    const auto& seg = segments_[i];
    Size content = contentSize(i);
    Rect r{frames[i].midX() - content.width / 2, frames[i].midY() - content.height / 2, content.width,
           content.height};
    if (!isEnabled() || !seg.enabled) canvas.beginTransparencyLayer(0.4);
    if (seg.image) {
      canvas.drawImage(*seg.image, r);
    } else {
      canvas.drawText(TextLayout::make(displayedTitle(i), TextContainer{}), r.origin);
    }
    if (!isEnabled() || !seg.enabled) canvas.endTransparencyLayer();
  }
  if (selectionStyle_ == SegmentSelectionStyle::stripe && !indicator.isNull()) {
    canvas.fill(Path::roundedRect(indicator, indicatorRadius_), indicatorColor_);
  }
}

std::string SegmentedControl::visibleText() const {
  std::string text;
  for (const auto& s : segments_) {
    if (s.title.empty()) continue;
    if (!text.empty()) text += " | ";
    text += s.title;
  }
  return text;
}

DumpDescription SegmentedControl::debugDescriptionForDump() const {
  DumpDescription d;
  d.kind = "SegmentedControl";
  d.text = visibleText();
  d.state = "selected=" + std::to_string(selected_);
  if (!isEnabled()) d.state += ",disabled";
  return d;
}

}  // namespace vx
