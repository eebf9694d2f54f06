#pragma once
// Picker views: spinning wheels (components) of rows given by a data source,
// titled by a delegate. One row of each component is selected; the
// selected row sits in the middle and two rows show above and below it.
// Selecting in code tells nobody; a person picking a row (a tap on a row
// shown, or pickRow for the test driver) tells the delegate.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vx/ui/AttributedString.h"
#include "vx/ui/View.h"

namespace vx {

class PickerView;

class PickerViewDataSource {
 public:
  virtual ~PickerViewDataSource() = default;
  virtual int numberOfComponents(PickerView& picker) = 0;
  virtual int numberOfRows(PickerView& picker, int component) = 0;
};

class PickerViewDelegate {
 public:
  virtual ~PickerViewDelegate() = default;
  virtual std::optional<std::string> pickerViewTitleForRow(PickerView& picker, int row, int component) {
    (void)picker; (void)row; (void)component;
    return std::nullopt;
  }
  // Wins over the plain title.
  virtual std::optional<AttributedString> pickerViewAttributedTitleForRow(PickerView& picker, int row, int component) {
    (void)picker; (void)row; (void)component;
    return std::nullopt;
  }
  // 0: the components share the width.
  virtual double pickerViewWidthForComponent(PickerView& picker, int component) {
    (void)picker; (void)component;
    return 0;
  }
  // 0: the default row height.
  virtual double pickerViewRowHeightForComponent(PickerView& picker, int component) {
    (void)picker; (void)component;
    return 0;
  }
  virtual void pickerViewDidSelectRow(PickerView& picker, int row, int component) {
    (void)picker; (void)row; (void)component;
  }
};

class PickerView : public View {
  VX_DECLARE_CLASS(PickerView, View)

 public:
  static constexpr double kDefaultHeight = 216;
  static constexpr double kDefaultRowHeight = 32;
  // Rows shown above and below the selected one.
  static constexpr int kRowsAround = 2;

  PickerView();

  std::shared_ptr<PickerViewDataSource> dataSource() const { return dataSource_.lock(); }
  void setDataSource(std::weak_ptr<PickerViewDataSource> dataSource);
  std::shared_ptr<PickerViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<PickerViewDelegate> delegate);

  // As last loaded from the data source (loaded on first use).
  int numberOfComponents() const;
  int numberOfRows(int component) const;
  void reloadAllComponents();
  void reloadComponent(int component);

  // -1 when the component has no rows.
  int selectedRow(int component) const;
  // Limited to the rows; tells nobody.
  void selectRow(int row, int component, bool animated = false);
  // As a person spinning the wheel: selects and tells the delegate.
  void pickRow(int row, int component);

  std::string titleForRow(int row, int component) const;
  Rect componentRect(int component) const;
  double rowHeight(int component) const;

  Size sizeThatFits(Size size) const override;
  Size intrinsicContentSize() const override { return {kNoIntrinsicMetric, kDefaultHeight}; }

  void touchesBegan(const TouchList& touches, const Event* event) override;
  void touchesEnded(const TouchList& touches, const Event* event) override;

  void drawContent(Canvas& canvas, const Rect& rect) const override;
  DumpDescription debugDescriptionForDump() const override;
  // The selected rows' titles, " " between them.
  std::string visibleText() const override;

 private:
  void loadIfNeeded() const;

  std::weak_ptr<PickerViewDataSource> dataSource_;
  std::weak_ptr<PickerViewDelegate> delegate_;
  mutable bool loaded_ = false;
  mutable std::vector<int> rows_;
  mutable std::vector<int> selected_;
  bool touchBegan_ = false;
};

using PickerViewRef = std::shared_ptr<PickerView>;

}  // namespace vx
