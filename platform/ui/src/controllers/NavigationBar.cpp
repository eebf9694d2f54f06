#include "vx/ui/NavigationBar.h"

#include <algorithm>

#include "vx/ui/Canvas.h"
#include "vx/ui/Font.h"
#include "vx/ui/TextLayout.h"

namespace vx {

namespace {

constexpr double kItemFontSize = 17;
constexpr double kTitleFontSize = 17;
constexpr double kSideMargin = 8;
constexpr double kItemSpacing = 8;
constexpr double kItemPadding = 8;
constexpr double kBackChevronWidth = 14;
constexpr double kHairline = 1.0 / 3;

Font itemFont(const TextAttributes& attributes, bool done) {
  if (attributes.font) return *attributes.font;
  return done ? Font::systemFont(kItemFontSize, FontWeight::semibold) : Font::systemFont(kItemFontSize);
}

TextLayout layoutLine(const std::string& text, const Font& font) {
  TextContainer container;
  container.maximumNumberOfLines = 1;
  return TextLayout::make(text, font, container);
}

// Draws one line of text centred vertically at `x` in `bounds`.
void drawLine(Canvas& canvas, const TextLayout& layout, const Rect& bounds, double x, const Color& color) {
  double y = bounds.origin.y + (bounds.height() - layout.size().height) / 2;
  canvas.drawText(layout, {x, y}, color);
}

}  // namespace

// ---- BarButtonView

void BarButtonView::setItem(BarButtonItemRef item) {
  item_ = std::move(item);
  backAction_ = nullptr;
  if (item_) {
    setAccessibilityIdentifier(item_->accessibilityIdentifier());
    setAccessibilityLabel(item_->accessibilityLabel());
    setAccessibilityHint(item_->accessibilityHint());
    setAccessibilityValue(item_->accessibilityValue());
    setIsAccessibilityElement(item_->isAccessibilityElement());
    if (const auto& custom = item_->customView(); custom && custom->superview() != this) {
      for (auto& sub : std::vector<std::shared_ptr<View>>(subviews())) sub->removeFromSuperview();
      addSubview(custom);
    }
  }
  setNeedsLayout();
  setNeedsDisplay();
}

void BarButtonView::setBackButton(std::string title, std::function<void()> onTap) {
  item_ = nullptr;
  backTitle_ = std::move(title);
  backAction_ = std::move(onTap);
  setNeedsDisplay();
}

bool BarButtonView::isEnabled() const { return item_ ? item_->isEnabled() : true; }

std::string BarButtonView::title() const {
  if (backAction_) return backTitle_;
  return item_ && !item_->customView() ? item_->displayTitle() : std::string();
}

bool BarButtonView::performTap() {
  if (backAction_) {
    auto action = backAction_;
    action();
    return true;
  }
  return item_ && item_->performAction();
}

Color BarButtonView::contentColor() const {
  if (!isEnabled()) return Color::gray();
  Color color = item_ && item_->tintColor() ? *item_->tintColor() : tintColor();
  if (attributes_.foregroundColor) color = *attributes_.foregroundColor;
  if (item_ && item_->titleTextAttributes().foregroundColor) color = *item_->titleTextAttributes().foregroundColor;
  return highlighted_ ? color.withAlphaComponent(0.2) : color;
}

Size BarButtonView::sizeThatFits(Size size) const {
  double height = std::min(size.height > 0 ? size.height : 44.0, 44.0);
  if (item_ && item_->customView()) {
    Size custom = item_->customView()->frame().size;
    if (custom.width <= 0 || custom.height <= 0) custom = item_->customView()->sizeThatFits(size);
    return custom;
  }
  if (item_ && item_->isSpace()) return {item_->width(), height};
  double width = 0;
  std::string text = title();
  if (!text.empty()) {
    bool done = item_ && item_->style() == BarButtonItemStyle::done;
    width = layoutLine(text, itemFont(item_ ? item_->titleTextAttributes() : attributes_, done)).size().width;
  } else if (item_ && item_->image()) {
    width = item_->image()->size().width;
  }
  if (backAction_) width += kBackChevronWidth;
  if (item_ && item_->width() > 0) width = item_->width();
  return {width + 2 * kItemPadding, height};
}

void BarButtonView::layoutSubviews() {
  if (item_ && item_->customView()) {
    Size size = item_->customView()->frame().size;
    Rect bounds = this->bounds();
    item_->customView()->setFrame(
        {(bounds.width() - size.width) / 2, (bounds.height() - size.height) / 2, size.width, size.height});
  }
}

void BarButtonView::drawContent(Canvas& canvas, const Rect& /*rect*/) const {
  if (item_ && (item_->customView() || item_->isSpace())) return;
  Rect bounds = this->bounds();
  Color color = contentColor();
  double x = kItemPadding;
  if (backAction_) {
    // A chevron drawn as text keeps the output free of image assets.
    auto chevron = layoutLine("\xE2\x80\xB9", Font::systemFont(kItemFontSize + 8));
    drawLine(canvas, chevron, bounds, x - 4, color);
    x += kBackChevronWidth;
  }
  std::string text = title();
  if (!text.empty()) {
    bool done = item_ && item_->style() == BarButtonItemStyle::done;
    auto layout = layoutLine(text, itemFont(item_ ? item_->titleTextAttributes() : attributes_, done));
    drawLine(canvas, layout, bounds, x, color);
  } else if (item_ && item_->image()) {
    Size size = item_->image()->size();
    Rect target{x, (bounds.height() - size.height) / 2, size.width, size.height};
    canvas.drawImage(*item_->image(), target, color);
  }
}

DumpDescription BarButtonView::debugDescriptionForDump() const {
  DumpDescription d{backAction_ ? "BackButton" : "BarButton", title(), {}};
  if (!isEnabled()) d.state = "disabled";
  if (highlighted_) d.state = d.state.empty() ? "highlighted" : d.state + " highlighted";
  return d;
}

std::string BarButtonView::visibleText() const { return title(); }

void BarButtonView::touchesBegan(const TouchList& /*touches*/, const Event* /*event*/) {
  if (!isEnabled()) return;
  highlighted_ = true;
  setNeedsDisplay();
}

void BarButtonView::touchesEnded(const TouchList& touches, const Event* /*event*/) {
  bool wasHighlighted = highlighted_;
  highlighted_ = false;
  setNeedsDisplay();
  if (!wasHighlighted || touches.empty()) return;
  if (pointInside(touches.front()->locationInView(this), nullptr)) performTap();
}

void BarButtonView::touchesCancelled(const TouchList& /*touches*/, const Event* /*event*/) {
  highlighted_ = false;
  setNeedsDisplay();
}

// ---- BarTitleView

void BarTitleView::setText(std::string text) {
  if (text == text_) return;
  text_ = std::move(text);
  setNeedsDisplay();
  invalidateIntrinsicContentSize();
}

void BarTitleView::setAttributes(TextAttributes attributes) {
  attributes_ = std::move(attributes);
  setNeedsDisplay();
}

Font BarTitleView::font() const {
  return attributes_.font ? *attributes_.font : Font::systemFont(kTitleFontSize, FontWeight::semibold);
}

Size BarTitleView::sizeThatFits(Size size) const {
  Size text = layoutLine(text_, font()).size();
  return {std::min(text.width, size.width > 0 ? size.width : text.width), text.height};
}

void BarTitleView::drawContent(Canvas& canvas, const Rect& /*rect*/) const {
  TextContainer container;
  container.maximumNumberOfLines = 1;
  container.size = {bounds().width(), kUnboundedLength};
  container.lineBreakMode = LineBreakMode::byTruncatingTail;
  auto layout = TextLayout::make(text_, font(), container);
  double x = std::max(0.0, (bounds().width() - layout.size().width) / 2);
  drawLine(canvas, layout, bounds(), x, attributes_.foregroundColor.value_or(Color::black()));
}

DumpDescription BarTitleView::debugDescriptionForDump() const { return {"NavigationTitle", text_, {}}; }

// ---- NavigationBar

NavigationBar::NavigationBar()
    : backgroundView_(std::make_shared<View>()),
      shadowView_(std::make_shared<View>()),
      backView_(std::make_shared<BarButtonView>()),
      titleLabel_(std::make_shared<BarTitleView>()) {
  setFrame({0, 0, 375, kDefaultHeight});
  backgroundView_->setUserInteractionEnabled(false);
  backgroundView_->setBackgroundColor(Color::fromWhite(0.97, 0.94));
  shadowView_->setUserInteractionEnabled(false);
  shadowView_->setBackgroundColor(Color::fromWhite(0, 0.3));
  addSubview(backgroundView_);
  addSubview(shadowView_);
  backView_->setAccessibilityIdentifier("navigation_back");
  titleLabel_->setAccessibilityIdentifier("navigation_title");
}

NavigationBar::~NavigationBar() {
  for (auto& item : items_) item->setChangeListener(nullptr);
}

void NavigationBar::listen(const NavigationItemRef& item) {
  std::weak_ptr<Object> weak = weak_from_this();
  item->setChangeListener([weak] {
    if (auto self = std::static_pointer_cast<NavigationBar>(weak.lock())) self->itemsChanged();
  });
}

void NavigationBar::setItems(std::vector<NavigationItemRef> items, bool /*animated*/) {
  std::erase(items, nullptr);
  for (auto& old : items_) {
    if (std::find(items.begin(), items.end(), old) == items.end()) old->setChangeListener(nullptr);
  }
  items_ = std::move(items);
  for (auto& item : items_) listen(item);
  itemsChanged();
}

void NavigationBar::pushItem(NavigationItemRef item, bool animated) {
  if (!item) return;
  auto items = items_;
  items.push_back(std::move(item));
  setItems(std::move(items), animated);
}

NavigationItemRef NavigationBar::popItem(bool animated) {
  if (items_.empty()) return nullptr;
  auto items = items_;
  auto popped = items.back();
  items.pop_back();
  setItems(std::move(items), animated);
  return popped;
}

void NavigationBar::itemsChanged() {
  // The views follow at once so that what a test reads is current.
  rebuild();
  setNeedsLayout();
}

std::shared_ptr<View> NavigationBar::viewForItem(const BarButtonItemRef& item) {
  for (auto* list : {&left_, &right_}) {
    for (auto& [known, view] : *list) {
      if (known == item) {
        std::static_pointer_cast<BarButtonView>(view)->setItem(item);
        return view;
      }
    }
  }
  auto view = std::make_shared<BarButtonView>();
  view->setItem(item);
  return view;
}

void NavigationBar::rebuild() {
  if (rebuilding_) return;
  rebuilding_ = true;
  auto top = topItem();
  std::vector<std::pair<BarButtonItemRef, std::shared_ptr<View>>> left, right;
  if (top) {
    for (auto& item : top->leftBarButtonItems()) left.emplace_back(item, viewForItem(item));
    for (auto& item : top->rightBarButtonItems()) right.emplace_back(item, viewForItem(item));
  }
  // Drop the views of items no longer shown.
  auto keep = [&](const std::shared_ptr<View>& view) {
    for (auto* list : {&left, &right}) {
      for (auto& entry : *list) {
        if (entry.second == view) return true;
      }
    }
    return false;
  };
  for (auto* list : {&left_, &right_}) {
    for (auto& [item, view] : *list) {
      if (!keep(view)) {
        view->removeFromSuperview();
        if (item->view() == view) item->setView(nullptr);
      }
    }
  }
  left_ = std::move(left);
  right_ = std::move(right);
  for (auto* list : {&left_, &right_}) {
    for (auto& [item, view] : *list) {
      item->setView(view);
      if (view->superview() != this) addSubview(view);
    }
  }

  // Back button: titled after the item below, unless hidden or replaced.
  auto back = backItem();
  bool showBack = top && back && !top->hidesBackButton() &&
                  (top->leftBarButtonItems().empty() || top->leftItemsSupplementBackButton());
  if (showBack) {
    std::string title = "Back";
    if (back->backBarButtonItem() && !back->backBarButtonItem()->title().empty()) {
      title = back->backBarButtonItem()->title();
    } else if (back->backButtonTitle()) {
      title = *back->backButtonTitle();
    } else if (!back->title().empty()) {
      title = back->title();
    }
    std::weak_ptr<Object> weak = weak_from_this();
    backView_->setBackButton(title, [weak] {
      auto self = std::static_pointer_cast<NavigationBar>(weak.lock());
      if (self && self->backHandler_) {
        auto handler = self->backHandler_;
        handler();
      }
    });
    backView_->setTitleAttributes(back->backBarButtonItem() ? back->backBarButtonItem()->titleTextAttributes()
                                                            : TextAttributes{});
    if (backView_->superview() != this) addSubview(backView_);
  } else {
    backView_->removeFromSuperview();
  }

  // Title or title view.
  auto custom = top ? top->titleView() : nullptr;
  if (customTitleView_ && customTitleView_ != custom) customTitleView_->removeFromSuperview();
  customTitleView_ = custom;
  if (custom) {
    titleLabel_->removeFromSuperview();
    if (custom->superview() != this) addSubview(custom);
  } else {
    titleLabel_->setText(top ? top->title() : std::string());
    titleLabel_->setAttributes(titleAttributes_);
    if (top && titleLabel_->superview() != this) addSubview(titleLabel_);
    if (!top) titleLabel_->removeFromSuperview();
  }
  rebuilding_ = false;
}

std::shared_ptr<View> NavigationBar::titleView() const {
  if (customTitleView_) return customTitleView_;
  return titleLabel_->superview() == this ? std::static_pointer_cast<View>(titleLabel_) : nullptr;
}

std::vector<std::shared_ptr<View>> NavigationBar::leftItemViews() const {
  std::vector<std::shared_ptr<View>> views;
  for (auto& entry : left_) views.push_back(entry.second);
  return views;
}

std::vector<std::shared_ptr<View>> NavigationBar::rightItemViews() const {
  std::vector<std::shared_ptr<View>> views;
  for (auto& entry : right_) views.push_back(entry.second);
  return views;
}

Size NavigationBar::sizeThatFits(Size size) const { return {size.width, kDefaultHeight}; }

void NavigationBar::layoutSubviews() {
  Rect bounds = this->bounds();
  double height = bounds.height();
  // The background reaches up under the status bar.
  double above = frame().origin.y;
  backgroundView_->setFrame({0, -above, bounds.width(), height + above});
  backgroundView_->setBackgroundColor(barTint_ ? *barTint_
                                               : (translucent_ ? Color::fromWhite(0.97, 0.94) : Color::white()));
  shadowView_->setFrame({0, height, bounds.width(), kHairline});
  shadowView_->setHidden(shadowImage_ && shadowImage_->size().height <= 0);

  double left = kSideMargin;
  if (backView_->superview() == this) {
    Size size = backView_->sizeThatFits({bounds.width() / 3, height});
    backView_->setFrame({left, 0, size.width, height});
    left += size.width + kItemSpacing;
  }
  for (auto& [item, view] : left_) {
    Size size = std::static_pointer_cast<BarButtonView>(view)->sizeThatFits({bounds.width() / 3, height});
    view->setFrame({left, (height - std::min(size.height, height)) / 2, size.width, std::min(size.height, height)});
    left += size.width + kItemSpacing;
  }
  double right = bounds.width() - kSideMargin;
  for (auto& [item, view] : right_) {
    Size size = std::static_pointer_cast<BarButtonView>(view)->sizeThatFits({bounds.width() / 3, height});
    right -= size.width;
    view->setFrame({right, (height - std::min(size.height, height)) / 2, size.width, std::min(size.height, height)});
    right -= kItemSpacing;
  }
  // The title is centred on the bar when it fits between the items, else
  // centred in the room left.
  if (auto title = titleView()) {
    double room = std::max(0.0, right - left);
    Size size = title->frame().size;
    if (title == titleLabel_ || size.width <= 0 || size.height <= 0) size = title->sizeThatFits({room, height});
    size.width = std::min(size.width, room);
    size.height = std::min(size.height, height);
    double x = (bounds.width() - size.width) / 2;
    if (x < left) x = left;
    if (x + size.width > right) x = right - size.width;
    title->setFrame({x, (height - size.height) / 2, size.width, size.height});
  }
}

void NavigationBar::tintColorDidChange() {
  for (auto& sub : subviews()) sub->setNeedsDisplay();
}

void NavigationBar::setTranslucent(bool translucent) {
  translucent_ = translucent;
  setNeedsLayout();
  if (auto* s = superview()) s->setNeedsLayout();
}

void NavigationBar::setBarTintColor(std::optional<Color> color) {
  barTint_ = std::move(color);
  setNeedsLayout();
}

void NavigationBar::setBackgroundImage(ImageRef image) {
  backgroundImage_ = std::move(image);
  setNeedsDisplay();
}

void NavigationBar::setShadowImage(ImageRef image) {
  shadowImage_ = std::move(image);
  setNeedsLayout();
}

void NavigationBar::setTitleTextAttributes(TextAttributes attributes) {
  titleAttributes_ = std::move(attributes);
  titleLabel_->setAttributes(titleAttributes_);
}

DumpDescription NavigationBar::debugDescriptionForDump() const {
  auto top = topItem();
  // The class name, so a bar subclass that declares its own shows as such.
  DumpDescription d{std::string(className()), top ? top->title() : std::string(), {}};
  if (top && !top->prompt().empty()) d.text = top->prompt() + " / " + d.text;
  return d;
}

std::string NavigationBar::visibleText() const {
  auto top = topItem();
  return top ? top->prompt() : std::string();
}

void NavigationBar::drawContent(Canvas& canvas, const Rect& /*rect*/) const {
  if (backgroundImage_) canvas.drawImage(*backgroundImage_, bounds(), ContentMode::ScaleToFill, true);
}

// ---- Toolbar

void Toolbar::setItems(std::vector<BarButtonItemRef> items, bool /*animated*/) {
  std::erase(items, nullptr);
  for (auto& view : views_) view->removeFromSuperview();
  views_.clear();
  items_ = std::move(items);
  for (auto& item : items_) {
    auto view = std::make_shared<BarButtonView>();
    view->setItem(item);
    item->setView(view);
    std::weak_ptr<View> weakView = view;
    item->setChangeListener([weakView] {
      if (auto v = weakView.lock()) {
        v->setNeedsDisplay();
        if (auto* bar = v->superview()) bar->setNeedsLayout();
      }
    });
    addSubview(view);
    views_.push_back(view);
  }
  setNeedsLayout();
}

void Toolbar::setBarTintColor(std::optional<Color> color) {
  barTint_ = std::move(color);
  setBackgroundColor(barTint_.value_or(Color::clear()));
}

void Toolbar::layoutSubviews() {
  Rect bounds = this->bounds();
  double height = std::min(bounds.height(), kDefaultHeight);
  // Flexible spaces share what the other items leave.
  double fixed = 0;
  std::size_t flexible = 0;
  std::vector<Size> sizes;
  for (std::size_t i = 0; i < items_.size(); ++i) {
    Size size = std::static_pointer_cast<BarButtonView>(views_[i])->sizeThatFits({bounds.width(), height});
    if (items_[i]->systemItem() == BarButtonSystemItem::flexibleSpace) {
      ++flexible;
      size.width = 0;
    }
    sizes.push_back(size);
    fixed += size.width;
  }
  double spare = std::max(0.0, bounds.width() - 2 * kSideMargin - fixed);
  double x = kSideMargin;
  for (std::size_t i = 0; i < items_.size(); ++i) {
    double width = sizes[i].width;
    if (items_[i]->systemItem() == BarButtonSystemItem::flexibleSpace) width = spare / static_cast<double>(flexible);
    views_[i]->setFrame({x, 0, width, height});
    x += width;
  }
}

}  // namespace vx
