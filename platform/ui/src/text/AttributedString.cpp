#include "vx/ui/AttributedString.h"

#include <algorithm>

namespace vx {

AttributedString::AttributedString(std::string text, TextAttributes attributes) : text_(std::move(text)) {
  if (!text_.empty()) runs_.push_back({{0, text_.size()}, std::move(attributes)});
}

std::size_t AttributedString::runIndexAt(std::size_t index) const {
  auto it = std::upper_bound(runs_.begin(), runs_.end(), index,
                             [](std::size_t i, const Run& r) { return i < r.range.end(); });
  return static_cast<std::size_t>(it - runs_.begin());
}

const TextAttributes& AttributedString::attributesAt(std::size_t index, Range* effectiveRange) const {
  static const TextAttributes kNone;
  const std::size_t i = runIndexAt(index);
  if (i >= runs_.size()) {
    if (effectiveRange) *effectiveRange = Range::notFound();
    return kNone;
  }
  if (effectiveRange) *effectiveRange = runs_[i].range;
  return runs_[i].attributes;
}

void AttributedString::append(const AttributedString& other) {
  const std::size_t base = text_.size();
  text_ += other.text_;
  for (const Run& r : other.runs_) runs_.push_back({{base + r.range.location, r.range.length}, r.attributes});
  coalesce();
}

void AttributedString::append(std::string_view text, const TextAttributes& attributes) {
  if (text.empty()) return;
  const std::size_t base = text_.size();
  text_ += text;
  runs_.push_back({{base, text.size()}, attributes});
  coalesce();
}

Range AttributedString::clamp(Range range) const {
  if (range.location >= text_.size()) return {text_.size(), 0};
  return {range.location, std::min(range.length, text_.size() - range.location)};
}

void AttributedString::splitAt(std::size_t offset) {
  const std::size_t i = runIndexAt(offset);
  if (i >= runs_.size() || runs_[i].range.location == offset) return;
  Run tail = runs_[i];
  const std::size_t headLength = offset - runs_[i].range.location;
  tail.range = {offset, runs_[i].range.length - headLength};
  runs_[i].range.length = headLength;
  runs_.insert(runs_.begin() + static_cast<std::ptrdiff_t>(i) + 1, std::move(tail));
}

void AttributedString::coalesce() {
  std::vector<Run> merged;
  merged.reserve(runs_.size());
  for (Run& r : runs_) {
    if (r.range.length == 0) continue;
    if (!merged.empty() && merged.back().attributes == r.attributes) {
      merged.back().range.length += r.range.length;
    } else {
      merged.push_back(std::move(r));
    }
  }
  runs_ = std::move(merged);
}

void AttributedString::modifyAttributes(Range range, const std::function<void(TextAttributes&)>& change) {
  range = clamp(range);
  if (range.length == 0 || !change) return;
  splitAt(range.location);
  splitAt(range.end());
  for (Run& r : runs_) {
    if (r.range.location >= range.location && r.range.end() <= range.end()) change(r.attributes);
  }
  coalesce();
}

void AttributedString::setAttributes(const TextAttributes& attributes, Range range) {
  modifyAttributes(range, [&](TextAttributes& a) { a = attributes; });
}
void AttributedString::setFont(const Font& font, Range range) {
  modifyAttributes(range, [&](TextAttributes& a) { a.font = font; });
}
void AttributedString::setForegroundColor(const Color& color, Range range) {
  modifyAttributes(range, [&](TextAttributes& a) { a.foregroundColor = color; });
}
void AttributedString::setBackgroundColor(const Color& color, Range range) {
  modifyAttributes(range, [&](TextAttributes& a) { a.backgroundColor = color; });
}
void AttributedString::setUnderlineStyle(UnderlineStyle style, Range range) {
  modifyAttributes(range, [&](TextAttributes& a) { a.underlineStyle = style; });
}
void AttributedString::setStrikethroughStyle(UnderlineStyle style, Range range) {
  modifyAttributes(range, [&](TextAttributes& a) { a.strikethroughStyle = style; });
}
void AttributedString::setParagraphStyle(const ParagraphStyle& style, Range range) {
  modifyAttributes(range, [&](TextAttributes& a) { a.paragraphStyle = style; });
}
void AttributedString::setLink(std::string link, Range range) {
  modifyAttributes(range, [&](TextAttributes& a) { a.link = link; });
}

AttributedString AttributedString::substring(Range range) const {
  range = clamp(range);
  AttributedString out;
  out.text_ = text_.substr(range.location, range.length);
  for (const Run& r : runs_) {
    const Range part = r.range.intersection(range);
    if (part.length == 0) continue;
    out.runs_.push_back({{part.location - range.location, part.length}, r.attributes});
  }
  return out;
}

}  // namespace vx
