#pragma once
// The wheel date-picker row of maker tables: 200 points high, showing the
// date in the row's rawModel and reporting each turn of the wheel to the
// row's selectDate block.

#include <functional>
#include <memory>

#include "vx/ui/DatePicker.h"
#include "vx/ui/View.h"

#include "VXSmartBusinessLibrary/VXMakerTableViewCell.h"
#include "VXSmartBusinessLibrary/VXTableViewItem.h"

class VXDatePickerTableViewItem : public VXTableViewItem {
  VX_DECLARE_CLASS(VXDatePickerTableViewItem, VXTableViewItem)

 public:
  VXDatePickerTableViewItem();
  const std::function<void(vx::Date date)>& selectDate() const { return selectDate_; }
  void setSelectDate(std::function<void(vx::Date date)> block) { selectDate_ = std::move(block); }

 private:
  std::function<void(vx::Date date)> selectDate_;
};

class VXDatePickerTableViewCell : public VXMakerTableViewCell {
  VX_DECLARE_CLASS(VXDatePickerTableViewCell, VXMakerTableViewCell)

 public:
  VXDatePickerTableViewCell() = default;

  // Time mode, wheels, the system time zone, themed text and separators.
  const std::shared_ptr<vx::DatePicker>& picker();
  const std::shared_ptr<vx::View>& pickerTopLine();
  const std::shared_ptr<vx::View>& pickerBottomLine();
  // Lays the two separator lines over the picker's selection band.
  void setPickerSeparatorColor(const std::shared_ptr<vx::DatePicker>& picker);

  void initView() override;
  void cellWillAppear() override;
  void dateChanged(vx::DatePicker& picker);

 private:
  std::shared_ptr<vx::DatePicker> picker_;
  std::shared_ptr<vx::View> pickerTopLine_;
  std::shared_ptr<vx::View> pickerBottomLine_;
};
