#pragma once
// The titled text-field row of maker tables. rawModel is a dictionary with
// "title" (the label) and "content" (the field's initial text); the row's
// `text` follows every change of the field.

#include <memory>
#include <string>

#include "vx/ui/Label.h"
#include "vx/ui/TextField.h"

#include "VXSmartBusinessLibrary/VXMakerTableViewCell.h"
#include "VXSmartBusinessLibrary/VXTableViewItem.h"

class VXTextFieldTableViewItem : public VXTableViewItem {
  VX_DECLARE_CLASS(VXTextFieldTableViewItem, VXTableViewItem)

 public:
  VXTextFieldTableViewItem();
  const std::string& text() const { return text_; }
  void setText(std::string text) { text_ = std::move(text); }

 private:
  std::string text_;
};

class VXTextFieldTableViewCell : public VXMakerTableViewCell, public vx::TextFieldDelegate {
  VX_DECLARE_CLASS(VXTextFieldTableViewCell, VXMakerTableViewCell)

 public:
  VXTextFieldTableViewCell() = default;

  const std::shared_ptr<vx::Label>& titleLabel();
  const std::shared_ptr<vx::TextField>& textField();

  void initView() override;
  void cellWillAppear() override;

  // ---- TextFieldDelegate
  void textFieldDidBeginEditing(vx::TextField& field) override;
  bool textFieldShouldChangeCharacters(vx::TextField& field, vx::Range range, const std::string& replacement) override;
  void textFieldDidEndEditing(vx::TextField& field) override;

 private:
  std::shared_ptr<VXTextFieldTableViewItem> textItem() const;

  std::shared_ptr<vx::Label> titleLabel_;
  std::shared_ptr<vx::TextField> textField_;
};
