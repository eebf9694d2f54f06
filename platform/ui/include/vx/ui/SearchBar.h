#pragma once
// Search bars: a search field, an optional cancel button at its right, and
// a delegate told about editing, text changes, the search key and the
// cancel button. The field and the cancel button are the bar's own
// subviews; they can be reached by key ("searchField", "cancelButton") as
// screens that restyle them expect. The cancel button is made the first
// time it is shown.

#include <memory>
#include <optional>
#include <string>

#include "vx/runtime/Value.h"
#include "vx/ui/Button.h"
#include "vx/ui/Image.h"
#include "vx/ui/ImageView.h"
#include "vx/ui/TextField.h"

namespace vx {

class SearchBar;

class SearchBarDelegate {
 public:
  virtual ~SearchBarDelegate() = default;
  virtual bool searchBarShouldBeginEditing(SearchBar& bar) { (void)bar; return true; }
  virtual void searchBarTextDidBeginEditing(SearchBar& bar) { (void)bar; }
  virtual bool searchBarShouldEndEditing(SearchBar& bar) { (void)bar; return true; }
  virtual void searchBarTextDidEndEditing(SearchBar& bar) { (void)bar; }
  virtual bool searchBarShouldChangeText(SearchBar& bar, Range range, const std::string& replacement) {
    (void)bar; (void)range; (void)replacement;
    return true;
  }
  virtual void searchBarTextDidChange(SearchBar& bar, const std::string& text) { (void)bar; (void)text; }
  virtual void searchBarSearchButtonClicked(SearchBar& bar) { (void)bar; }
  virtual void searchBarCancelButtonClicked(SearchBar& bar) { (void)bar; }
};

enum class SearchBarStyle { defaultStyle, prominent, minimal };

class SearchBar : public View {
  VX_DECLARE_CLASS(SearchBar, View)

 public:
  static constexpr double kHeight = 56;

  SearchBar();
  explicit SearchBar(const Rect& frame);
  ~SearchBar() override;

  // Setting the text in code tells nobody.
  const std::string& text() const { return field_->text(); }
  void setText(std::string text) { field_->setText(std::move(text)); }
  std::optional<std::string> placeholder() const { return field_->placeholder(); }
  void setPlaceholder(std::optional<std::string> placeholder) { field_->setPlaceholder(std::move(placeholder)); }

  const std::shared_ptr<TextField>& searchTextField() const { return field_; }
  // Null until the cancel button is first shown.
  const std::shared_ptr<Button>& cancelButton() const { return cancelButton_; }
  // The magnifier, the field's left view.
  const std::shared_ptr<ImageView>& searchIconView() const { return icon_; }
  bool showsCancelButton() const { return showsCancel_; }
  void setShowsCancelButton(bool shows, bool animated = false);

  std::shared_ptr<SearchBarDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<SearchBarDelegate> delegate) { delegate_ = std::move(delegate); }

  // ---- Look
  SearchBarStyle searchBarStyle() const { return style_; }
  void setSearchBarStyle(SearchBarStyle style) { style_ = style; setNeedsDisplay(); }
  std::optional<Color> barTintColor() const { return barTint_; }
  void setBarTintColor(std::optional<Color> color) { barTint_ = std::move(color); setNeedsDisplay(); }
  bool isTranslucent() const { return translucent_; }
  void setTranslucent(bool value) { translucent_ = value; }
  // An empty image means no background drawn.
  const ImageRef& backgroundImage() const { return backgroundImage_; }
  void setBackgroundImage(ImageRef image) { backgroundImage_ = std::move(image); setNeedsDisplay(); }
  Offset searchTextPositionAdjustment() const { return textOffset_; }
  void setSearchTextPositionAdjustment(Offset offset);

  // ---- Focus: the field's.
  bool becomeFirstResponder() override { return field_->becomeFirstResponder(); }
  bool resignFirstResponder() override { return field_->resignFirstResponder(); }
  // The bar's field has the keyboard focus.
  bool isEditing() const { return field_->isEditing(); }

  Rect searchFieldRect(const Rect& bounds) const;
  Rect cancelButtonRect(const Rect& bounds) const;
  Size sizeThatFits(Size size) const override;
  Size intrinsicContentSize() const override { return {kNoIntrinsicMetric, kHeight}; }
  void layoutSubviews() override;

  void drawContent(Canvas& canvas, const Rect& rect) const override;
  DumpDescription debugDescriptionForDump() const override;

 private:
  class FieldDelegate;
  static void defineClass(ClassBuilder<SearchBar>& builder);
  Value searchFieldValue() const;
  Value cancelButtonValue() const;
  void cancelTapped();

  std::shared_ptr<TextField> field_;
  std::shared_ptr<ImageView> icon_;
  std::shared_ptr<Button> cancelButton_;
  std::shared_ptr<FieldDelegate> fieldDelegate_;
  std::weak_ptr<SearchBarDelegate> delegate_;
  bool showsCancel_ = false;
  SearchBarStyle style_ = SearchBarStyle::defaultStyle;
  std::optional<Color> barTint_;
  bool translucent_ = true;
  ImageRef backgroundImage_;
  Offset textOffset_;
};

using SearchBarRef = std::shared_ptr<SearchBar>;

}  // namespace vx
