#include "vx/ui/Button.h"

#include <algorithm>

#include "vx/ui/Canvas.h"

namespace vx {

namespace {
std::uint32_t key(ControlState s) { return static_cast<std::uint32_t>(s); }
bool isSet(const std::optional<std::string>& v) { return v.has_value(); }
bool isSet(const std::optional<AttributedString>& v) { return v.has_value(); }
bool isSet(const std::optional<Color>& v) { return v.has_value(); }
bool isSet(const ImageRef& v) { return v != nullptr; }
}  // namespace

template <class T>
T Button::pick(T Looks::*member, ControlState state) const {
  auto it = looks_.find(key(state));
  if (it != looks_.end() && isSet(it->second.*member)) return it->second.*member;
  it = looks_.find(key(ControlState::normal));
  if (it != looks_.end()) return it->second.*member;
  return T{};
}

Button::Button() : Button(ButtonType::custom) {}

Button::Button(ButtonType type) : type_(type) {
  titleLabel_ = std::make_shared<Label>();
  titleLabel_->setFont(Font::systemFont(type == ButtonType::custom ? 18 : 15));
  titleLabel_->setTextAlignment(TextAlignment::center);
  titleLabel_->setHidden(true);
  imageView_ = std::make_shared<ImageView>();
  imageView_->setContentMode(ContentMode::Center);
  imageView_->setHidden(true);
  addSubview(imageView_);
  addSubview(titleLabel_);
  updateLooks();
}

Button::Button(const Rect& frame) : Button() { setFrame(frame); }

void Button::setTitle(std::optional<std::string> title, ControlState state) {
  looks_[key(state)].title = std::move(title);
  updateLooks();
}

std::optional<std::string> Button::title(ControlState state) const {
  auto it = looks_.find(key(state));
  return it == looks_.end() ? std::nullopt : it->second.title;
}

void Button::setAttributedTitle(std::optional<AttributedString> title, ControlState state) {
  looks_[key(state)].attributedTitle = std::move(title);
  updateLooks();
}

std::optional<AttributedString> Button::attributedTitle(ControlState state) const {
  auto it = looks_.find(key(state));
  return it == looks_.end() ? std::nullopt : it->second.attributedTitle;
}

void Button::setTitleColor(std::optional<Color> color, ControlState state) {
  looks_[key(state)].titleColor = std::move(color);
  updateLooks();
}

Color Button::titleColor(ControlState state) const {
  if (auto color = pick(&Looks::titleColor, state)) return *color;
  if (type_ == ButtonType::custom) return Color::white();
  Color tint = tintColor();
  if (hasState(state, ControlState::disabled)) return Color::fromWhite(0.56, 0.8);
  if (hasState(state, ControlState::highlighted)) return tint.withAlphaComponent(0.2);
  return tint;
}

void Button::setImage(ImageRef image, ControlState state) {
  looks_[key(state)].image = std::move(image);
  updateLooks();
}

ImageRef Button::image(ControlState state) const {
  auto it = looks_.find(key(state));
  return it == looks_.end() ? nullptr : it->second.image;
}

void Button::setBackgroundImage(ImageRef image, ControlState state) {
  looks_[key(state)].backgroundImage = std::move(image);
  updateLooks();
}

ImageRef Button::backgroundImage(ControlState state) const {
  auto it = looks_.find(key(state));
  return it == looks_.end() ? nullptr : it->second.backgroundImage;
}

// The focus bit plays no part in the looks.
static ControlState looksState(ControlState s) {
  return static_cast<ControlState>(static_cast<std::uint32_t>(s) & ~static_cast<std::uint32_t>(ControlState::focused));
}

std::string Button::currentTitle() const {
  if (auto attributed = currentAttributedTitle()) return attributed->string();
  return pick(&Looks::title, looksState(state())).value_or(std::string());
}

std::optional<AttributedString> Button::currentAttributedTitle() const {
  return pick(&Looks::attributedTitle, looksState(state()));
}

Color Button::currentTitleColor() const { return titleColor(looksState(state())); }
ImageRef Button::currentImage() const { return pick(&Looks::image, looksState(state())); }
ImageRef Button::currentBackgroundImage() const { return pick(&Looks::backgroundImage, looksState(state())); }

void Button::updateLooks() {
  if (!titleLabel_) return;
  if (auto attributed = currentAttributedTitle()) {
    titleLabel_->setAttributedText(*attributed);
  } else {
    titleLabel_->setText(currentTitle());
  }
  titleLabel_->setTextColor(currentTitleColor());
  titleLabel_->setHidden(titleLabel_->text().empty());
  auto img = currentImage();
  imageView_->setImage(img);
  imageView_->setHidden(img == nullptr);
  // Without an image of its own for the state, a pressed button dims its
  // image, as a finger on it would show.
  bool dim = isHighlighted() && adjustsImageWhenHighlighted_ && image(ControlState::highlighted) == nullptr;
  imageView_->setAlpha(dim ? 0.5 : 1);
  invalidateIntrinsicContentSize();
  setNeedsLayout();
  setNeedsDisplay();
}

void Button::stateDidChange() { updateLooks(); }
void Button::tintColorDidChange() { updateLooks(); }

void Button::setContentEdgeInsets(const EdgeInsets& insets) {
  contentInsets_ = insets;
  invalidateIntrinsicContentSize();
  setNeedsLayout();
}

void Button::setTitleEdgeInsets(const EdgeInsets& insets) {
  titleInsets_ = insets;
  setNeedsLayout();
}

void Button::setImageEdgeInsets(const EdgeInsets& insets) {
  imageInsets_ = insets;
  setNeedsLayout();
}

Size Button::titleSize() const {
  if (titleLabel_->text().empty()) return {};
  return titleLabel_->sizeThatFits({0, 0});
}

Size Button::imageSize() const {
  auto img = currentImage();
  return img ? img->size() : Size{};
}

Rect Button::contentRect(const Rect& b) const {
  Rect r{b.minX() + contentInsets_.left, b.minY() + contentInsets_.top,
         std::max(0.0, b.width() - contentInsets_.left - contentInsets_.right),
         std::max(0.0, b.height() - contentInsets_.top - contentInsets_.bottom)};
  return r;
}

void Button::placeContent(const Rect& content, Rect* imageOut, Rect* titleOut) const {
  Size is = imageSize();
  Size ts = titleSize();
  ts.width = std::min(ts.width, std::max(0.0, content.width() - is.width));
  double total = is.width + ts.width;
  double x = content.minX();
  switch (contentHorizontalAlignment()) {
    case ControlContentHorizontalAlignment::center: x += (content.width() - total) / 2; break;
    case ControlContentHorizontalAlignment::right:
    case ControlContentHorizontalAlignment::trailing: x = content.maxX() - total; break;
    case ControlContentHorizontalAlignment::fill:
      ts.width = std::max(0.0, content.width() - is.width);
      break;
    default: break;
  }
  auto placeV = [&](double h) {
    switch (contentVerticalAlignment()) {
      case ControlContentVerticalAlignment::top: return std::pair{content.minY(), h};
      case ControlContentVerticalAlignment::bottom: return std::pair{content.maxY() - h, h};
      case ControlContentVerticalAlignment::fill: return std::pair{content.minY(), content.height()};
      default: return std::pair{content.minY() + (content.height() - h) / 2, h};
    }
  };
  auto [iy, ih] = placeV(is.height);
  auto [ty, th] = placeV(ts.height);
  if (imageOut) *imageOut = {x, iy, is.width, ih};
  if (titleOut) *titleOut = {x + is.width, ty, ts.width, th};
}

namespace {
// How an element's edge insets move it: centred content moves by half the
// difference of opposite insets, content pinned to an edge by that edge's
// inset.
Point insetShift(const EdgeInsets& in, ControlContentHorizontalAlignment h, ControlContentVerticalAlignment v) {
  Point d;
  switch (h) {
    case ControlContentHorizontalAlignment::left:
    case ControlContentHorizontalAlignment::leading:
    case ControlContentHorizontalAlignment::fill: d.x = in.left; break;
    case ControlContentHorizontalAlignment::right:
    case ControlContentHorizontalAlignment::trailing: d.x = -in.right; break;
    default: d.x = (in.left - in.right) / 2; break;
  }
  switch (v) {
    case ControlContentVerticalAlignment::top:
    case ControlContentVerticalAlignment::fill: d.y = in.top; break;
    case ControlContentVerticalAlignment::bottom: d.y = -in.bottom; break;
    default: d.y = (in.top - in.bottom) / 2; break;
  }
  return d;
}
}  // namespace

Rect Button::titleRect(const Rect& content) const {
  Rect title;
  placeContent(content, nullptr, &title);
  Point d = insetShift(titleInsets_, contentHorizontalAlignment(), contentVerticalAlignment());
  return title.offsetBy(d.x, d.y);
}

Rect Button::imageRect(const Rect& content) const {
  Rect img;
  placeContent(content, &img, nullptr);
  Point d = insetShift(imageInsets_, contentHorizontalAlignment(), contentVerticalAlignment());
  return img.offsetBy(d.x, d.y);
}

Size Button::intrinsicContentSize() const {
  Size is = imageSize();
  Size ts = titleSize();
  return {is.width + ts.width + contentInsets_.left + contentInsets_.right,
          std::max(is.height, ts.height) + contentInsets_.top + contentInsets_.bottom};
}

Size Button::sizeThatFits(Size) const { return intrinsicContentSize(); }

void Button::layoutSubviews() {
  Rect content = contentRect(bounds());
  imageView_->setFrame(imageRect(content));
  titleLabel_->setFrame(titleRect(content));
}

void Button::drawContent(Canvas& canvas, const Rect&) const {
  if (auto background = currentBackgroundImage()) canvas.drawImage(*background, bounds());
}

std::string Button::visibleText() const {
  std::string title = currentTitle();
  return title.empty() ? accessibilityLabel() : title;
}

DumpDescription Button::debugDescriptionForDump() const {
  DumpDescription d;
  d.kind = "Button";
  d.text = visibleText();
  d.state = stateWords();
  return d;
}

}  // namespace vx
