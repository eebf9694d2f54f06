// The ready-made rows of maker tables: date picker, text field, title.

#include <algorithm>

#include "PackagedResource.h"
#include "VXOEMConfig_iOS/VXTheme.h"
#include "VXOEMConfig_iOS/VXThemeHelpers.h"
#include "VXSmartBusinessLibrary/VXDatePickerTableViewCell.h"
#include "VXSmartBusinessLibrary/VXSHTitleTableViewCell.h"
#include "VXSmartBusinessLibrary/VXTextFieldTableViewCell.h"
#include "vx/sys/TimeZone.h"
#include "vx/ui/Font.h"
#include "vx/ui/Image.h"
#include "vx/ui/LayoutConstraint.h"

namespace {

// Text of the form rows: the N1 tone over the list-cell background.
vx::Color formRowTextColor() { return N1(VXTheme::theme()->list_cell_bg_color()); }

vx::Color formPickerSeparatorColor() { return N7(VXTheme::theme()->B6()); }

}  // namespace

// ---- Date picker row

VXDatePickerTableViewItem::VXDatePickerTableViewItem() {
  setHeight(200);
  setCellClass(&VXDatePickerTableViewCell::staticClass());
}

void VXDatePickerTableViewCell::initView() {
  setSelectionStyle(vx::TableViewCellSelectionStyle::none);
  vx::pinEdges(*picker(), *contentView());
}

const std::shared_ptr<vx::DatePicker>& VXDatePickerTableViewCell::picker() {
  if (picker_) return picker_;
  picker_ = std::make_shared<vx::DatePicker>();
  picker_->setDatePickerMode(vx::DatePickerMode::time);
  picker_->setTimeZone(vx::TimeZone::local());
  std::weak_ptr<vx::DatePicker> weakPicker = picker_;
  addThemeUIAction(
      *picker_,
      [weakPicker] {
        if (auto picker = weakPicker.lock()) picker->setTextColor(N1(VXTheme::theme()->B6()));
      },
      "textColor");
  picker_->setBackgroundColor(VXTheme::theme()->B6());
  setPickerSeparatorColor(picker_);
  std::weak_ptr<vx::Object> weakSelf = weak_from_this();
  picker_->addTarget(
      weakSelf,
      [weakSelf](vx::Control& sender) {
        auto self = std::dynamic_pointer_cast<VXDatePickerTableViewCell>(weakSelf.lock());
        auto* picker = dynamic_cast<vx::DatePicker*>(&sender);
        if (self && picker) self->dateChanged(*picker);
      },
      vx::ControlEvent::valueChanged);
  contentView()->addSubview(picker_);
  picker_->setPreferredDatePickerStyle(vx::DatePickerStyle::wheels);
  picker_->setHighlightsToday(false);
  return picker_;
}

const std::shared_ptr<vx::View>& VXDatePickerTableViewCell::pickerTopLine() {
  if (!pickerTopLine_) {
    pickerTopLine_ = std::make_shared<vx::View>();
    pickerTopLine_->setBackgroundColor(formPickerSeparatorColor());
  }
  return pickerTopLine_;
}

const std::shared_ptr<vx::View>& VXDatePickerTableViewCell::pickerBottomLine() {
  if (!pickerBottomLine_) {
    pickerBottomLine_ = std::make_shared<vx::View>();
    pickerBottomLine_->setBackgroundColor(formPickerSeparatorColor());
  }
  return pickerBottomLine_;
}

void VXDatePickerTableViewCell::setPickerSeparatorColor(const std::shared_ptr<vx::DatePicker>& picker) {
  if (!picker) return;
  // Two hairlines around the wheel's selection band, which sits a little
  // below the picker's centre.
  for (const auto& [line, offset] : {std::pair{pickerTopLine(), -17.5}, std::pair{pickerBottomLine(), 17.0}}) {
    picker->addSubview(line);
    line->setTranslatesAutoresizingMaskIntoConstraints(false);
    vx::LayoutConstraint::activate({
        line->leftAnchor().constraintEqualTo(picker->leftAnchor(), 0),
        line->rightAnchor().constraintEqualTo(picker->rightAnchor(), 0),
        line->heightAnchor().constraintEqualToConstant(0.5),
        line->centerYAnchor().constraintEqualTo(picker->centerYAnchor(), offset),
    });
  }
}

void VXDatePickerTableViewCell::cellWillAppear() {
  if (item() && item()->rawModel().isDate()) picker()->setDate(item()->rawModel().asDate());
}

void VXDatePickerTableViewCell::dateChanged(vx::DatePicker& picker) {
  auto row = std::dynamic_pointer_cast<VXDatePickerTableViewItem>(item());
  if (row && row->selectDate()) {
    auto block = row->selectDate();
    block(picker.date());
  }
}

// ---- Text field row

VXTextFieldTableViewItem::VXTextFieldTableViewItem() {
  setHeight(56);
  setCellClass(&VXTextFieldTableViewCell::staticClass());
}

const std::shared_ptr<vx::Label>& VXTextFieldTableViewCell::titleLabel() {
  if (!titleLabel_) {
    titleLabel_ = std::make_shared<vx::Label>();
    titleLabel_->setFont(vx::Font::systemFont(16));
    titleLabel_->setTextColor(formRowTextColor());
  }
  return titleLabel_;
}

const std::shared_ptr<vx::TextField>& VXTextFieldTableViewCell::textField() {
  if (!textField_) {
    textField_ = std::make_shared<vx::TextField>();
    textField_->setClearsOnBeginEditing(true);
    textField_->setClearButtonMode(vx::TextFieldViewMode::whileEditing);
    textField_->setFont(vx::Font::systemFont(16));
    textField_->setTextColor(formRowTextColor());
  }
  return textField_;
}

void VXTextFieldTableViewCell::initView() {
  setSelectionStyle(vx::TableViewCellSelectionStyle::none);
  auto& content = *contentView();
  content.addSubview(titleLabel());
  content.addSubview(textField());
  textField()->setDelegate(std::dynamic_pointer_cast<VXTextFieldTableViewCell>(shared_from_this()));
  titleLabel()->setTranslatesAutoresizingMaskIntoConstraints(false);
  textField()->setTranslatesAutoresizingMaskIntoConstraints(false);
  vx::LayoutConstraint::activate({
      titleLabel()->leftAnchor().constraintEqualTo(content.leftAnchor(), 16),
      titleLabel()->centerYAnchor().constraintEqualTo(content.centerYAnchor(), 0),
      titleLabel()->widthAnchor().constraintEqualToConstant(96),
      textField()->leftAnchor().constraintEqualTo(content.leftAnchor(), 112),
      textField()->centerYAnchor().constraintEqualTo(content.centerYAnchor(), 0),
      textField()->rightAnchor().constraintEqualTo(content.rightAnchor(), -16),
  });
  // The keyboard comes up as soon as the row is built (a field outside a
  // window cannot take the focus; the platform refuses it then).
  textField()->becomeFirstResponder();
}

std::shared_ptr<VXTextFieldTableViewItem> VXTextFieldTableViewCell::textItem() const {
  return std::dynamic_pointer_cast<VXTextFieldTableViewItem>(item());
}

void VXTextFieldTableViewCell::cellWillAppear() {
  if (!item()) return;
  const vx::Value& model = item()->rawModel();
  titleLabel()->setText(model["title"].asString());
  textField()->setText(model["content"].asString());
  if (auto row = textItem()) row->setText(textField()->text());
}

void VXTextFieldTableViewCell::textFieldDidBeginEditing(vx::TextField& field) {
  // The field clears itself on begin; the row's text is what it shows.
  if (auto row = textItem()) field.setText(row->text());
}

bool VXTextFieldTableViewCell::textFieldShouldChangeCharacters(vx::TextField& field, vx::Range range,
                                                                const std::string& replacement) {
  if (auto row = textItem()) {
    std::string text = field.text();
    std::size_t start = std::min(range.location, text.size());
    std::size_t length = std::min(range.length, text.size() - start);
    text.replace(start, length, replacement);
    row->setText(std::move(text));
  }
  return true;
}

void VXTextFieldTableViewCell::textFieldDidEndEditing(vx::TextField& field) {
  if (auto row = textItem()) row->setText(field.text());
}

// ---- Title row

VXSHTitleTableViewItem::VXSHTitleTableViewItem() {
  setHeight(56);
  setCellClass(&VXSHTitleTableViewCell::staticClass());
  setIsEditable(true);
  setIsMoveable(true);
  setEditStyle(vx::TableViewCellEditingStyle::none);
}

VXSHTitleTableViewCell::VXSHTitleTableViewCell() {
  auto& content = *contentView();
  content.addSubview(titleLabel());
  content.addSubview(arrowImageView());
  titleLabel()->setTranslatesAutoresizingMaskIntoConstraints(false);
  arrowImageView()->setTranslatesAutoresizingMaskIntoConstraints(false);
  vx::LayoutConstraint::activate({
      titleLabel()->leftAnchor().constraintEqualTo(content.leftAnchor(), 16),
      titleLabel()->centerYAnchor().constraintEqualTo(content.centerYAnchor(), 0),
      titleLabel()->rightAnchor().constraintEqualTo(content.rightAnchor(), -32),
      arrowImageView()->rightAnchor().constraintEqualTo(content.rightAnchor(), -16),
      arrowImageView()->centerYAnchor().constraintEqualTo(content.centerYAnchor(), 0),
      arrowImageView()->widthAnchor().constraintEqualToConstant(8),
      arrowImageView()->heightAnchor().constraintEqualToConstant(24),
  });
}

const std::shared_ptr<vx::Label>& VXSHTitleTableViewCell::titleLabel() {
  if (!titleLabel_) {
    titleLabel_ = std::make_shared<vx::Label>();
    titleLabel_->setFont(vx::Font::systemFont(16));
    titleLabel_->setTextColor(formRowTextColor());
  }
  return titleLabel_;
}

const std::shared_ptr<vx::ImageView>& VXSHTitleTableViewCell::arrowImageView() {
  if (!arrowImageView_) {
    arrowImageView_ = std::make_shared<vx::ImageView>();
    arrowImageView_->setContentMode(vx::ContentMode::Center);
    auto image = vx_business::packagedImage("VXSmartBusinessLibraryRes.bundle/vx_grey_arrow");
    if (image) arrowImageView_->setImage(image->withRenderingMode(vx::ImageRenderingMode::AlwaysTemplate));
    arrowImageView_->setTintColor(N6(VXTheme::theme()->list_cell_bg_color()));
  }
  return arrowImageView_;
}

void VXSHTitleTableViewCell::cellWillAppear() {
  if (item()) titleLabel()->setText(item()->rawModel().asString());
}
