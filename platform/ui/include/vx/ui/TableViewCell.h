#pragma once
// Table cells: a content view that holds what the row shows, the parts of
// the standard styles (text, detail text, image), an accessory at the
// trailing edge, selection and highlight states, and the editing look.
//
// The text parts are labels and the image part an image view of the
// controls, created on first use.

#include <memory>
#include <optional>
#include <string>

#include "vx/ui/AttributedString.h"
#include "vx/ui/Color.h"
#include "vx/ui/Font.h"
#include "vx/ui/Image.h"
#include "vx/ui/ImageView.h"
#include "vx/ui/Label.h"
#include "vx/ui/View.h"

namespace vx {

class TableView;

enum class TableViewCellStyle { defaultStyle, value1, value2, subtitle };
enum class TableViewCellAccessoryType { none, disclosureIndicator, detailDisclosureButton, checkmark, detailButton };
enum class TableViewCellSelectionStyle { none, blue, gray, defaultStyle };
enum class TableViewCellEditingStyle { none = 0, remove = 1, insert = 2 };

class TableViewCell : public View {
  VX_DECLARE_CLASS(TableViewCell, View)

 public:
  // Width of the accessory area at the trailing edge.
  static constexpr double kAccessoryWidth = 38;
  static constexpr double kDefaultRowHeight = 44;

  TableViewCell();
  TableViewCell(TableViewCellStyle style, std::string reuseIdentifier);
  ~TableViewCell() override;

  TableViewCellStyle style() const { return style_; }
  const std::string& reuseIdentifier() const { return reuseIdentifier_; }

  // ---- Parts. The content view fills the cell less the accessory and the
  // editing controls; custom cells add their views to it.
  const std::shared_ptr<View>& contentView() const { return contentView_; }
  // Created on first use (and then shown by the style's layout).
  std::shared_ptr<Label> textLabel();
  // Null for the default style, as on the phone.
  std::shared_ptr<Label> detailTextLabel();
  std::shared_ptr<ImageView> imageView();

  TableViewCellAccessoryType accessoryType() const { return accessoryType_; }
  void setAccessoryType(TableViewCellAccessoryType type);
  // A custom accessory replaces the standard one.
  std::shared_ptr<View> accessoryView() const { return accessoryView_; }
  void setAccessoryView(std::shared_ptr<View> view);
  TableViewCellAccessoryType editingAccessoryType() const { return editingAccessoryType_; }
  void setEditingAccessoryType(TableViewCellAccessoryType type) { editingAccessoryType_ = type; }

  std::shared_ptr<View> backgroundView() const { return backgroundView_; }
  void setBackgroundView(std::shared_ptr<View> view);
  // Shown behind the content while selected or highlighted.
  std::shared_ptr<View> selectedBackgroundView() const { return selectedBackgroundView_; }
  void setSelectedBackgroundView(std::shared_ptr<View> view);

  // ---- States
  TableViewCellSelectionStyle selectionStyle() const { return selectionStyle_; }
  void setSelectionStyle(TableViewCellSelectionStyle style) { selectionStyle_ = style; }
  bool isSelected() const { return selected_; }
  void setSelected(bool selected) { setSelected(selected, false); }
  virtual void setSelected(bool selected, bool animated);
  bool isHighlighted() const { return highlighted_; }
  void setHighlighted(bool highlighted) { setHighlighted(highlighted, false); }
  virtual void setHighlighted(bool highlighted, bool animated);
  bool isEditing() const { return editing_; }
  void setEditing(bool editing) { setEditing(editing, false); }
  virtual void setEditing(bool editing, bool animated);
  // What the table's editing shows for this row (a delete or insert
  // control at the leading edge, a reorder grip at the trailing edge).
  TableViewCellEditingStyle editingStyle() const { return editingStyle_; }
  bool showsReorderControl() const { return showsReorderControl_; }
  void setShowsReorderControl(bool value);
  bool shouldIndentWhileEditing() const { return indentWhileEditing_; }
  void setShouldIndentWhileEditing(bool value) { indentWhileEditing_ = value; }

  EdgeInsets separatorInset() const { return separatorInset_; }
  void setSeparatorInset(const EdgeInsets& insets) { separatorInset_ = insets; setNeedsDisplay(); }
  int indentationLevel() const { return indentationLevel_; }
  void setIndentationLevel(int level) { indentationLevel_ = level; setNeedsLayout(); }
  double indentationWidth() const { return indentationWidth_; }
  void setIndentationWidth(double width) { indentationWidth_ = width; setNeedsLayout(); }

  // Called before the table hands a reused cell out again; the base clears
  // the selection and highlight and the editing look.
  virtual void prepareForReuse();

  // The table that shows the cell (its superview), if any.
  TableView* tableView() const;

  // ---- View
  void layoutSubviews() override;
  Size sizeThatFits(Size size) const override;
  void drawContent(Canvas& canvas, const Rect& rect) const override;
  std::string visibleText() const override;
  DumpDescription debugDescriptionForDump() const override;

 private:
  friend class TableView;
  void setTableEditingStyle(TableViewCellEditingStyle style) { editingStyle_ = style; setNeedsLayout(); }
  void updateSelectionLook();
  double accessoryWidth() const;
  // Separator drawing by the table (style, colour) and whether this is the
  // last row of its section.
  void setSeparator(bool visible, const Color& color) { separatorVisible_ = visible; separatorColor_ = color; }

  TableViewCellStyle style_ = TableViewCellStyle::defaultStyle;
  std::string reuseIdentifier_;
  std::shared_ptr<View> contentView_;
  std::shared_ptr<Label> textLabel_;
  std::shared_ptr<Label> detailTextLabel_;
  std::shared_ptr<ImageView> imageView_;
  std::shared_ptr<View> accessoryView_;
  std::shared_ptr<View> backgroundView_;
  std::shared_ptr<View> selectedBackgroundView_;
  TableViewCellAccessoryType accessoryType_ = TableViewCellAccessoryType::none;
  TableViewCellAccessoryType editingAccessoryType_ = TableViewCellAccessoryType::none;
  TableViewCellSelectionStyle selectionStyle_ = TableViewCellSelectionStyle::defaultStyle;
  TableViewCellEditingStyle editingStyle_ = TableViewCellEditingStyle::none;
  bool selected_ = false;
  bool highlighted_ = false;
  bool editing_ = false;
  bool showsReorderControl_ = false;
  bool indentWhileEditing_ = true;
  EdgeInsets separatorInset_{0, 15, 0, 0};
  int indentationLevel_ = 0;
  double indentationWidth_ = 10;
  bool separatorVisible_ = false;
  Color separatorColor_ = Color::fromWhite(0.78);
};

using TableViewCellRef = std::shared_ptr<TableViewCell>;

}  // namespace vx
