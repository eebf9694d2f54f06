#include "vx/ui/SearchBar.h"

#include <algorithm>

#include "vx/ui/Canvas.h"

namespace vx {

// Hands the field's delegate questions to the bar's delegate.
class SearchBar::FieldDelegate : public TextFieldDelegate {
 public:
  explicit FieldDelegate(SearchBar* bar) : bar_(bar) {}
  void detach() { bar_ = nullptr; }

  bool textFieldShouldBeginEditing(TextField&) override {
    auto d = delegate();
    return !d || d->searchBarShouldBeginEditing(*bar_);
  }
  void textFieldDidBeginEditing(TextField&) override {
    if (auto d = delegate()) d->searchBarTextDidBeginEditing(*bar_);
  }
  bool textFieldShouldEndEditing(TextField&) override {
    auto d = delegate();
    return !d || d->searchBarShouldEndEditing(*bar_);
  }
  void textFieldDidEndEditing(TextField&) override {
    if (auto d = delegate()) d->searchBarTextDidEndEditing(*bar_);
  }
  bool textFieldShouldChangeCharacters(TextField&, Range range, const std::string& replacement) override {
    auto d = delegate();
    return !d || d->searchBarShouldChangeText(*bar_, range, replacement);
  }
  // The search key searches; it does not end editing.
  bool textFieldShouldReturn(TextField&) override {
    if (auto d = delegate()) d->searchBarSearchButtonClicked(*bar_);
    return false;
  }

 private:
  std::shared_ptr<SearchBarDelegate> delegate() const { return bar_ ? bar_->delegate() : nullptr; }
  SearchBar* bar_;
};

SearchBar::SearchBar() {
  field_ = std::make_shared<TextField>();
  field_->setBorderStyle(TextBorderStyle::roundedRect);
  field_->setReturnKeyType(ReturnKeyType::search);
  field_->setClearButtonMode(TextFieldViewMode::whileEditing);
  field_->setPlaceholder(std::string("Search"));
  icon_ = std::make_shared<ImageView>(Rect{0, 0, 28, 20});
  icon_->setContentMode(ContentMode::Center);
  field_->setLeftView(icon_);
  field_->setLeftViewMode(TextFieldViewMode::always);
  fieldDelegate_ = std::make_shared<FieldDelegate>(this);
  field_->setDelegate(fieldDelegate_);
  field_->addAction(
      [](Control& field) {
        auto* bar = dynamic_cast<SearchBar*>(field.superview());
        if (!bar) return;
        auto keep = bar->weak_from_this().lock();
        if (auto d = bar->delegate()) d->searchBarTextDidChange(*bar, bar->text());
      },
      ControlEvent::editingChanged);
  addSubview(field_);
  setFrame({0, 0, 320, kHeight});
}

SearchBar::SearchBar(const Rect& frame) : SearchBar() { setFrame(frame); }

SearchBar::~SearchBar() { fieldDelegate_->detach(); }

void SearchBar::setShowsCancelButton(bool shows, bool) {
  showsCancel_ = shows;
  if (shows && !cancelButton_) {
    cancelButton_ = Button::withType(ButtonType::system);
    cancelButton_->setTitle(std::string("Cancel"));
    cancelButton_->titleLabel()->setFont(Font::systemFont(17));
    cancelButton_->addAction(
        [](Control& button) {
          if (auto* bar = dynamic_cast<SearchBar*>(button.superview())) bar->cancelTapped();
        },
        ControlEvent::touchUpInside);
    addSubview(cancelButton_);
  }
  if (cancelButton_) cancelButton_->setHidden(!shows);
  setNeedsLayout();
}

void SearchBar::cancelTapped() {
  auto keep = weak_from_this().lock();
  if (auto d = delegate()) d->searchBarCancelButtonClicked(*this);
}

void SearchBar::setSearchTextPositionAdjustment(Offset offset) {
  textOffset_ = offset;
  setNeedsLayout();
}

Rect SearchBar::cancelButtonRect(const Rect& b) const {
  if (!cancelButton_ || !showsCancel_) return Rect::null();
  Size s = cancelButton_->intrinsicContentSize();
  double width = s.width + 8;
  return {b.maxX() - 8 - width, b.midY() - 18, width, 36};
}

Rect SearchBar::searchFieldRect(const Rect& b) const {
  double right = b.maxX() - 8;
  Rect cancel = cancelButtonRect(b);
  if (!cancel.isNull()) right = cancel.minX();
  return {b.minX() + 8, b.midY() - 18, std::max(0.0, right - b.minX() - 8), 36};
}

Size SearchBar::sizeThatFits(Size size) const {
  return {size.width > 0 ? size.width : bounds().width(), kHeight};
}

void SearchBar::layoutSubviews() {
  Rect b = bounds();
  field_->setFrame(searchFieldRect(b));
  if (cancelButton_ && showsCancel_) cancelButton_->setFrame(cancelButtonRect(b));
}

void SearchBar::drawContent(Canvas& canvas, const Rect&) const {
  if (backgroundImage_) {
    canvas.drawImage(*backgroundImage_, bounds());
  } else if (barTint_) {
    canvas.fill(bounds(), *barTint_);
  }
}

DumpDescription SearchBar::debugDescriptionForDump() const {
  DumpDescription d;
  d.kind = "SearchBar";
  if (isEditing()) d.state = "editing";
  return d;
}

Value SearchBar::searchFieldValue() const { return Value(ObjectRef(field_)); }
Value SearchBar::cancelButtonValue() const { return cancelButton_ ? Value(ObjectRef(cancelButton_)) : Value(); }

void SearchBar::defineClass(ClassBuilder<SearchBar>& builder) {
  builder.property("searchField", &SearchBar::searchFieldValue)
      .property("cancelButton", &SearchBar::cancelButtonValue);
}

}  // namespace vx
