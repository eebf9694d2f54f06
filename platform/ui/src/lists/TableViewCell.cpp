#include "vx/ui/TableViewCell.h"

#include <algorithm>
#include <cmath>

#include "vx/ui/Canvas.h"
#include "vx/ui/Screen.h"
#include "vx/ui/TableView.h"

namespace vx {

namespace {

constexpr double kHorizontalMargin = 15;
constexpr double kEditingControlWidth = 38;
constexpr double kReorderControlWidth = 38;
constexpr double kValue2TitleWidth = 67;

const char* accessoryName(TableViewCellAccessoryType type) {
  switch (type) {
    case TableViewCellAccessoryType::none: return "";
    case TableViewCellAccessoryType::disclosureIndicator: return "disclosure";
    case TableViewCellAccessoryType::detailDisclosureButton: return "detail disclosure";
    case TableViewCellAccessoryType::checkmark: return "checkmark";
    case TableViewCellAccessoryType::detailButton: return "detail";
  }
  return "";
}

void appendState(std::string& state, const std::string& part) {
  if (part.empty()) return;
  if (!state.empty()) state += ", ";
  state += part;
}

}  // namespace

// ---- TableViewCell

TableViewCell::TableViewCell() : TableViewCell(TableViewCellStyle::defaultStyle, {}) {}

TableViewCell::TableViewCell(TableViewCellStyle style, std::string reuseIdentifier)
    : View(Rect{0, 0, Screen::main()->bounds().width(), kDefaultRowHeight}),
      style_(style),
      reuseIdentifier_(std::move(reuseIdentifier)),
      contentView_(std::make_shared<View>()) {
  setBackgroundColor(Color::white());
  addSubview(contentView_);
}

TableViewCell::~TableViewCell() = default;

std::shared_ptr<Label> TableViewCell::textLabel() {
  if (!textLabel_) {
    textLabel_ = std::make_shared<Label>();
    if (style_ == TableViewCellStyle::value2) {
      textLabel_->setTextAlignment(TextAlignment::right);
      textLabel_->setFont(Font::boldSystemFont(12));
      textLabel_->setTextColor(tintColor());
    }
    contentView_->addSubview(textLabel_);
    setNeedsLayout();
  }
  return textLabel_;
}

std::shared_ptr<Label> TableViewCell::detailTextLabel() {
  if (style_ == TableViewCellStyle::defaultStyle) return nullptr;
  if (!detailTextLabel_) {
    detailTextLabel_ = std::make_shared<Label>();
    switch (style_) {
      case TableViewCellStyle::value1:
        detailTextLabel_->setTextColor(Color::gray());
        detailTextLabel_->setTextAlignment(TextAlignment::right);
        break;
      case TableViewCellStyle::subtitle:
        detailTextLabel_->setFont(Font::systemFont(12));
        break;
      default:
        break;
    }
    contentView_->addSubview(detailTextLabel_);
    setNeedsLayout();
  }
  return detailTextLabel_;
}

std::shared_ptr<ImageView> TableViewCell::imageView() {
  if (!imageView_) {
    imageView_ = std::make_shared<ImageView>();
    contentView_->addSubview(imageView_);
    setNeedsLayout();
  }
  return imageView_;
}

void TableViewCell::setAccessoryType(TableViewCellAccessoryType type) {
  accessoryType_ = type;
  setNeedsLayout();
  setNeedsDisplay();
}

void TableViewCell::setAccessoryView(std::shared_ptr<View> view) {
  if (accessoryView_) accessoryView_->removeFromSuperview();
  accessoryView_ = std::move(view);
  if (accessoryView_) addSubview(accessoryView_);
  setNeedsLayout();
}

void TableViewCell::setBackgroundView(std::shared_ptr<View> view) {
  if (backgroundView_) backgroundView_->removeFromSuperview();
  backgroundView_ = std::move(view);
  if (backgroundView_) insertSubview(backgroundView_, 0);
  setNeedsLayout();
}

void TableViewCell::setSelectedBackgroundView(std::shared_ptr<View> view) {
  if (selectedBackgroundView_) selectedBackgroundView_->removeFromSuperview();
  selectedBackgroundView_ = std::move(view);
  updateSelectionLook();
}

void TableViewCell::setSelected(bool selected, bool animated) {
  (void)animated;
  selected_ = selected;
  updateSelectionLook();
}

void TableViewCell::setHighlighted(bool highlighted, bool animated) {
  (void)animated;
  highlighted_ = highlighted;
  updateSelectionLook();
}

void TableViewCell::updateSelectionLook() {
  bool show = (selected_ || highlighted_) && selectionStyle_ != TableViewCellSelectionStyle::none;
  if (show && !selectedBackgroundView_) {
    selectedBackgroundView_ = std::make_shared<View>();
    selectedBackgroundView_->setBackgroundColor(Color::fromWhite(0.85));
  }
  if (selectedBackgroundView_) {
    if (show && selectedBackgroundView_->superview() != this) {
      insertSubviewBelow(selectedBackgroundView_, contentView_.get());
    } else if (!show && selectedBackgroundView_->superview() == this) {
      selectedBackgroundView_->removeFromSuperview();
    }
    selectedBackgroundView_->setFrame(bounds());
  }
  if (textLabel_) textLabel_->setHighlighted(show);
  if (detailTextLabel_) detailTextLabel_->setHighlighted(show);
}

void TableViewCell::setEditing(bool editing, bool animated) {
  (void)animated;
  if (editing == editing_) return;
  editing_ = editing;
  setNeedsLayout();
}

void TableViewCell::setShowsReorderControl(bool value) {
  showsReorderControl_ = value;
  setNeedsLayout();
}

void TableViewCell::prepareForReuse() {
  selected_ = false;
  highlighted_ = false;
  updateSelectionLook();
  setAlpha(1);
  setHidden(false);
}

TableView* TableViewCell::tableView() const { return dynamic_cast<TableView*>(superview()); }

double TableViewCell::accessoryWidth() const {
  if (editing_) return editingAccessoryType_ == TableViewCellAccessoryType::none ? 0 : kAccessoryWidth;
  if (accessoryView_) return accessoryView_->frame().width() + kHorizontalMargin * 2;
  return accessoryType_ == TableViewCellAccessoryType::none ? 0 : kAccessoryWidth;
}

void TableViewCell::layoutSubviews() {
  View::layoutSubviews();
  Rect b = bounds();
  double leading = 0;
  if (editing_ && editingStyle_ != TableViewCellEditingStyle::none && indentWhileEditing_) {
    leading = kEditingControlWidth;
  }
  double trailing = accessoryWidth();
  if (editing_ && showsReorderControl_) trailing += kReorderControlWidth;
  contentView_->setFrame({leading, 0, std::max(0.0, b.width() - leading - trailing), b.height()});
  if (backgroundView_) backgroundView_->setFrame(b);
  if (selectedBackgroundView_) selectedBackgroundView_->setFrame(b);
  if (accessoryView_) {
    Rect f = accessoryView_->frame();
    accessoryView_->setFrame({b.width() - trailing + kHorizontalMargin, (b.height() - f.height()) / 2, f.width(),
                              f.height()});
    accessoryView_->setHidden(editing_);
  }

  // The standard parts, in the content view.
  Rect content = contentView_->bounds();
  double x = kHorizontalMargin + indentationLevel_ * indentationWidth_;
  double right = content.width() - kHorizontalMargin;
  if (imageView_ && imageView_->image()) {
    Size s = imageView_->sizeThatFits({});
    s.height = std::min(s.height, content.height());
    imageView_->setFrame({x, (content.height() - s.height) / 2, s.width, s.height});
    x += s.width + kHorizontalMargin;
  } else if (imageView_) {
    imageView_->setFrame({x, 0, 0, 0});
  }
  double available = std::max(0.0, right - x);
  Size textSize = textLabel_ ? textLabel_->sizeThatFits({available, 0}) : Size{};
  Size detailSize = detailTextLabel_ ? detailTextLabel_->sizeThatFits({available, 0}) : Size{};
  switch (style_) {
    case TableViewCellStyle::defaultStyle:
      if (textLabel_) textLabel_->setFrame({x, 0, available, content.height()});
      break;
    case TableViewCellStyle::subtitle: {
      double total = textSize.height + detailSize.height;
      double y = (content.height() - total) / 2;
      if (textLabel_) textLabel_->setFrame({x, y, available, textSize.height});
      if (detailTextLabel_) detailTextLabel_->setFrame({x, y + textSize.height, available, detailSize.height});
      break;
    }
    case TableViewCellStyle::value1: {
      double detailWidth = std::min(detailSize.width, available);
      if (detailTextLabel_) detailTextLabel_->setFrame({right - detailWidth, 0, detailWidth, content.height()});
      if (textLabel_) textLabel_->setFrame({x, 0, std::max(0.0, available - detailWidth - 6), content.height()});
      break;
    }
    case TableViewCellStyle::value2: {
      if (textLabel_) textLabel_->setFrame({x, 0, kValue2TitleWidth, content.height()});
      double dx = x + kValue2TitleWidth + 6;
      if (detailTextLabel_) detailTextLabel_->setFrame({dx, 0, std::max(0.0, right - dx), content.height()});
      break;
    }
  }
}

Size TableViewCell::sizeThatFits(Size size) const {
  // The height of the standard parts at this width (custom cells answer
  // their own or use constraints).
  double height = kDefaultRowHeight;
  double width = size.width > 0 ? size.width : bounds().width();
  // A custom cell built with constraints in its content view is as tall
  // as they make the content view.
  if (!contentView_->constraints().empty()) {
    double contentWidth = std::max(0.0, width - accessoryWidth());
    return {width, contentView_->systemLayoutSizeFitting({contentWidth, 0}).height};
  }
  double available = std::max(0.0, width - 2 * kHorizontalMargin - accessoryWidth());
  if (style_ == TableViewCellStyle::subtitle) {
    double total = (textLabel_ ? textLabel_->sizeThatFits({available, 0}).height : 0) +
                   (detailTextLabel_ ? detailTextLabel_->sizeThatFits({available, 0}).height : 0);
    height = std::max(height, total + 2 * 11);
  } else if (textLabel_) {
    height = std::max(height, textLabel_->sizeThatFits({available, 0}).height + 2 * 11);
  }
  return {width, height};
}

void TableViewCell::drawContent(Canvas& canvas, const Rect& rect) const {
  (void)rect;
  if (!separatorVisible_) return;
  Rect b = bounds();
  double thickness = 1 / Screen::main()->scale();
  double left = separatorInset_.left;
  double width = b.width() - left - separatorInset_.right;
  if (width > 0) canvas.fill({left, b.maxY() - thickness, width, thickness}, separatorColor_.resolvedColor(traitCollection()));
}

std::string TableViewCell::visibleText() const { return {}; }

DumpDescription TableViewCell::debugDescriptionForDump() const {
  DumpDescription d = View::debugDescriptionForDump();
  appendState(d.state, selected_ ? "selected" : "");
  appendState(d.state, highlighted_ ? "highlighted" : "");
  appendState(d.state, editing_ ? "editing" : "");
  appendState(d.state, accessoryName(editing_ ? editingAccessoryType_ : accessoryType_));
  return d;
}

}  // namespace vx
