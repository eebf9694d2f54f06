#pragma once
// Table views: a vertical list of sections and rows driven by a data source
// and a delegate (both held weakly). Only the rows in view have cells; a
// cell that scrolls out goes to a reuse pool of its identifier, from which
// dequeueReusableCell hands it out again (after prepareForReuse).
//
// Heights come from the delegate, else the table's rowHeight; a rowHeight of
// kAutomaticDimension measures each cell when it is shown
// (systemLayoutSizeFitting at the table's width) and uses the estimate for
// rows not yet seen. Changes of the data (insert, delete, move, reload of
// rows and sections) keep the cells of surviving rows, inside
// performBatchUpdates or one call at a time; animated changes finish on the
// clock and then call the batch's completion.
//
// The person-level calls (tapRow, swipe actions, moving a row by its grip)
// go through the same delegate questions as a finger would.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "vx/ui/IndexPath.h"
#include "vx/ui/ScrollView.h"
#include "vx/ui/TableViewCell.h"

namespace vx {

class TableView;
namespace lists {
struct ListUpdate;
}

enum class TableViewStyle { plain = 0, grouped = 1, insetGrouped = 2 };
enum class TableViewScrollPosition { none, top, middle, bottom };
enum class TableViewRowAnimation { fade, right, left, top, bottom, none, middle, automatic = 100 };
enum class TableViewCellSeparatorStyle { none, singleLine };

// A section header or footer with a text, reusable like cells.
class TableViewHeaderFooterView : public View {
  VX_DECLARE_CLASS(TableViewHeaderFooterView, View)

 public:
  TableViewHeaderFooterView();
  explicit TableViewHeaderFooterView(std::string reuseIdentifier);

  const std::string& reuseIdentifier() const { return reuseIdentifier_; }
  const std::shared_ptr<View>& contentView() const { return contentView_; }
  const std::shared_ptr<Label>& textLabel() const { return textLabel_; }
  virtual void prepareForReuse() {}

  void layoutSubviews() override;

 private:
  friend class TableView;
  std::string reuseIdentifier_;
  std::shared_ptr<View> contentView_;
  std::shared_ptr<Label> textLabel_;
};

// ---- Swipe actions

enum class ContextualActionStyle { normal, destructive };

class ContextualAction : public Object {
  VX_DECLARE_CLASS(ContextualAction, Object)

 public:
  // Called with the view that showed the action; the handler calls
  // `completion(true)` when the action was performed.
  using Handler = std::function<void(ContextualAction& action, View& sourceView, std::function<void(bool)> completion)>;

  ContextualAction() = default;
  ContextualAction(ContextualActionStyle style, std::string title, Handler handler)
      : style_(style), title_(std::move(title)), handler_(std::move(handler)) {}

  ContextualActionStyle style() const { return style_; }
  const std::string& title() const { return title_; }
  void setTitle(std::string title) { title_ = std::move(title); }
  Color backgroundColor() const;
  void setBackgroundColor(std::optional<Color> color) { backgroundColor_ = color; }
  ImageRef image() const { return image_; }
  void setImage(ImageRef image) { image_ = std::move(image); }
  const Handler& handler() const { return handler_; }

 private:
  ContextualActionStyle style_ = ContextualActionStyle::normal;
  std::string title_;
  std::optional<Color> backgroundColor_;
  ImageRef image_;
  Handler handler_;
};

class SwipeActionsConfiguration : public Object {
  VX_DECLARE_CLASS(SwipeActionsConfiguration, Object)

 public:
  SwipeActionsConfiguration() = default;
  explicit SwipeActionsConfiguration(std::vector<std::shared_ptr<ContextualAction>> actions)
      : actions_(std::move(actions)) {}

  const std::vector<std::shared_ptr<ContextualAction>>& actions() const { return actions_; }
  bool performsFirstActionWithFullSwipe() const { return fullSwipe_; }
  void setPerformsFirstActionWithFullSwipe(bool value) { fullSwipe_ = value; }

 private:
  std::vector<std::shared_ptr<ContextualAction>> actions_;
  bool fullSwipe_ = true;
};

// ---- Data source and delegate

class TableViewDataSource {
 public:
  virtual ~TableViewDataSource() = default;

  virtual int numberOfSections(TableView& tableView) { (void)tableView; return 1; }
  virtual int numberOfRowsInSection(TableView& tableView, int section) = 0;
  virtual std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) = 0;
  virtual std::optional<std::string> titleForHeaderInSection(TableView& tableView, int section) {
    (void)tableView, (void)section;
    return std::nullopt;
  }
  virtual std::optional<std::string> titleForFooterInSection(TableView& tableView, int section) {
    (void)tableView, (void)section;
    return std::nullopt;
  }
  virtual bool canEditRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) {
    (void)tableView, (void)indexPath;
    return true;
  }
  // Rows show a reorder grip while editing only when this answers true.
  virtual bool canMoveRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) {
    (void)tableView, (void)indexPath;
    return false;
  }
  virtual void commitEditingStyle(TableView& tableView, TableViewCellEditingStyle style, const IndexPath& indexPath) {
    (void)tableView, (void)style, (void)indexPath;
  }
  virtual void moveRowAtIndexPath(TableView& tableView, const IndexPath& from, const IndexPath& to) {
    (void)tableView, (void)from, (void)to;
  }
};

// Empty optionals mean "not answered": the table uses its own value.
class TableViewDelegate : public ScrollViewDelegate {
 public:
  virtual std::optional<double> heightForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) {
    (void)tableView, (void)indexPath;
    return std::nullopt;
  }
  virtual std::optional<double> estimatedHeightForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) {
    (void)tableView, (void)indexPath;
    return std::nullopt;
  }
  virtual std::optional<double> heightForHeaderInSection(TableView& tableView, int section) {
    (void)tableView, (void)section;
    return std::nullopt;
  }
  virtual std::optional<double> heightForFooterInSection(TableView& tableView, int section) {
    (void)tableView, (void)section;
    return std::nullopt;
  }
  virtual std::shared_ptr<View> viewForHeaderInSection(TableView& tableView, int section) {
    (void)tableView, (void)section;
    return nullptr;
  }
  virtual std::shared_ptr<View> viewForFooterInSection(TableView& tableView, int section) {
    (void)tableView, (void)section;
    return nullptr;
  }
  virtual void willDisplayCell(TableView& tableView, TableViewCell& cell, const IndexPath& indexPath) {
    (void)tableView, (void)cell, (void)indexPath;
  }
  virtual void didEndDisplayingCell(TableView& tableView, TableViewCell& cell, const IndexPath& indexPath) {
    (void)tableView, (void)cell, (void)indexPath;
  }
  virtual void willDisplayHeaderView(TableView& tableView, View& view, int section) {
    (void)tableView, (void)view, (void)section;
  }
  virtual void willDisplayFooterView(TableView& tableView, View& view, int section) {
    (void)tableView, (void)view, (void)section;
  }
  virtual bool shouldHighlightRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) {
    (void)tableView, (void)indexPath;
    return true;
  }
  virtual void didHighlightRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) {
    (void)tableView, (void)indexPath;
  }
  virtual void didUnhighlightRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) {
    (void)tableView, (void)indexPath;
  }
  // Answer another row to select that one, or nothing to refuse.
  virtual std::optional<IndexPath> willSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) {
    (void)tableView;
    return indexPath;
  }
  virtual std::optional<IndexPath> willDeselectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) {
    (void)tableView;
    return indexPath;
  }
  virtual void didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) {
    (void)tableView, (void)indexPath;
  }
  virtual void didDeselectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) {
    (void)tableView, (void)indexPath;
  }
  virtual void accessoryButtonTappedForRowWithIndexPath(TableView& tableView, const IndexPath& indexPath) {
    (void)tableView, (void)indexPath;
  }
  // Default: delete for rows the data source lets edit.
  virtual std::optional<TableViewCellEditingStyle> editingStyleForRowAtIndexPath(TableView& tableView,
                                                                                const IndexPath& indexPath) {
    (void)tableView, (void)indexPath;
    return std::nullopt;
  }
  virtual std::optional<std::string> titleForDeleteConfirmationButton(TableView& tableView,
                                                                      const IndexPath& indexPath) {
    (void)tableView, (void)indexPath;
    return std::nullopt;
  }
  virtual bool shouldIndentWhileEditingRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) {
    (void)tableView, (void)indexPath;
    return true;
  }
  // Null: the table's default (a delete action for rows whose editing style
  // is delete, trailing only).
  virtual std::shared_ptr<SwipeActionsConfiguration> trailingSwipeActionsConfigurationForRow(
      TableView& tableView, const IndexPath& indexPath) {
    (void)tableView, (void)indexPath;
    return nullptr;
  }
  virtual std::shared_ptr<SwipeActionsConfiguration> leadingSwipeActionsConfigurationForRow(
      TableView& tableView, const IndexPath& indexPath) {
    (void)tableView, (void)indexPath;
    return nullptr;
  }
  // Where a row dragged by its grip over `proposed` lands.
  virtual IndexPath targetIndexPathForMove(TableView& tableView, const IndexPath& source, const IndexPath& proposed) {
    (void)tableView, (void)source;
    return proposed;
  }
};

class TableView : public ScrollView {
  VX_DECLARE_CLASS(TableView, ScrollView)

 public:
  static constexpr double kAutomaticDimension = -1;
  static constexpr double kDefaultRowHeight = 44;
  static constexpr double kDefaultHeaderHeight = 28;
  static constexpr double kGroupedPadding = 18;
  // Duration of animated row changes.
  static constexpr double kRowAnimationDuration = 0.3;

  using CellFactory = std::function<std::shared_ptr<TableViewCell>(const std::string& reuseIdentifier)>;
  using HeaderFooterFactory = std::function<std::shared_ptr<TableViewHeaderFooterView>(const std::string& reuseIdentifier)>;

  TableView();
  explicit TableView(TableViewStyle style);
  explicit TableView(const Rect& frame, TableViewStyle style = TableViewStyle::plain);
  ~TableView() override;

  TableViewStyle style() const { return style_; }

  // ---- Data source and delegate (weak; the delegate is also the scroll
  // view's delegate)
  std::shared_ptr<TableViewDataSource> dataSource() const { return dataSource_.lock(); }
  void setDataSource(std::weak_ptr<TableViewDataSource> dataSource);
  std::shared_ptr<TableViewDelegate> tableDelegate() const { return tableDelegate_.lock(); }
  void setDelegate(std::weak_ptr<TableViewDelegate> delegate);

  // ---- Metrics
  double rowHeight() const { return rowHeight_; }
  void setRowHeight(double height);
  double estimatedRowHeight() const { return estimatedRowHeight_; }
  void setEstimatedRowHeight(double height) { estimatedRowHeight_ = height; }
  // kAutomaticDimension: from the title or view (0 without either in the
  // plain style).
  double sectionHeaderHeight() const { return sectionHeaderHeight_; }
  void setSectionHeaderHeight(double height);
  double sectionFooterHeight() const { return sectionFooterHeight_; }
  void setSectionFooterHeight(double height);
  double estimatedSectionHeaderHeight() const { return estimatedHeaderHeight_; }
  void setEstimatedSectionHeaderHeight(double height) { estimatedHeaderHeight_ = height; }
  double estimatedSectionFooterHeight() const { return estimatedFooterHeight_; }
  void setEstimatedSectionFooterHeight(double height) { estimatedFooterHeight_ = height; }

  std::shared_ptr<View> tableHeaderView() const { return tableHeaderView_; }
  void setTableHeaderView(std::shared_ptr<View> view);
  std::shared_ptr<View> tableFooterView() const { return tableFooterView_; }
  void setTableFooterView(std::shared_ptr<View> view);
  std::shared_ptr<View> backgroundView() const { return backgroundView_; }
  void setBackgroundView(std::shared_ptr<View> view);

  TableViewCellSeparatorStyle separatorStyle() const { return separatorStyle_; }
  void setSeparatorStyle(TableViewCellSeparatorStyle style);
  Color separatorColor() const { return separatorColor_; }
  void setSeparatorColor(const Color& color);
  // Given to the cells shown once set.
  EdgeInsets separatorInset() const { return separatorInset_.value_or(EdgeInsets{0, 15, 0, 0}); }
  void setSeparatorInset(const EdgeInsets& insets);

  // ---- Cells
  void registerCell(CellFactory factory, const std::string& reuseIdentifier);
  // A cell class of the class registry, created by name.
  bool registerCellClass(const std::string& className, const std::string& reuseIdentifier);
  template <class Cell>
  void registerCell(const std::string& reuseIdentifier) {
    registerCell([](const std::string& id) { return std::make_shared<Cell>(TableViewCellStyle::defaultStyle, id); },
                 reuseIdentifier);
  }
  // A pooled cell of the identifier, else a new one from the registered
  // factory; null when neither.
  std::shared_ptr<TableViewCell> dequeueReusableCell(const std::string& reuseIdentifier);
  // Never null: an unregistered identifier gives a default cell.
  std::shared_ptr<TableViewCell> dequeueReusableCell(const std::string& reuseIdentifier, const IndexPath& indexPath);
  void registerHeaderFooter(HeaderFooterFactory factory, const std::string& reuseIdentifier);
  std::shared_ptr<TableViewHeaderFooterView> dequeueReusableHeaderFooterView(const std::string& reuseIdentifier);
  // Cells waiting in the reuse pools (for tests of reuse).
  std::size_t reusePoolSize() const;

  // ---- Data
  void reloadData();
  int numberOfSections() const;
  int numberOfRowsInSection(int section) const;
  void reloadRows(const std::vector<IndexPath>& indexPaths, TableViewRowAnimation animation);
  void reloadSections(const std::vector<int>& sections, TableViewRowAnimation animation);
  void insertRows(const std::vector<IndexPath>& indexPaths, TableViewRowAnimation animation);
  void deleteRows(const std::vector<IndexPath>& indexPaths, TableViewRowAnimation animation);
  void moveRow(const IndexPath& from, const IndexPath& to);
  void insertSections(const std::vector<int>& sections, TableViewRowAnimation animation);
  void deleteSections(const std::vector<int>& sections, TableViewRowAnimation animation);
  void moveSection(int from, int to);
  // Changes made in `updates` are applied together (deletes and reloads by
  // the old positions, inserts by the new ones); `completion` runs when the
  // animations end (finished = true).
  void performBatchUpdates(const std::function<void()>& updates, std::function<void(bool)> completion = nullptr);
  void beginUpdates();
  void endUpdates();

  // ---- Geometry (content coordinates)
  Rect rectForSection(int section) const;
  Rect rectForRowAtIndexPath(const IndexPath& indexPath) const;
  Rect rectForHeaderInSection(int section) const;
  Rect rectForFooterInSection(int section) const;
  std::optional<IndexPath> indexPathForRowAtPoint(Point point) const;
  std::vector<IndexPath> indexPathsForRowsInRect(const Rect& rect) const;

  // ---- Visible cells (lays out first)
  std::shared_ptr<TableViewCell> cellForRowAtIndexPath(const IndexPath& indexPath);
  std::optional<IndexPath> indexPathForCell(const TableViewCell& cell) const;
  std::vector<std::shared_ptr<TableViewCell>> visibleCells();
  std::vector<IndexPath> indexPathsForVisibleRows();
  std::shared_ptr<View> headerViewForSection(int section);
  std::shared_ptr<View> footerViewForSection(int section);

  void scrollToRow(const IndexPath& indexPath, TableViewScrollPosition position, bool animated);

  // ---- Selection (programmatic calls do not ask the delegate)
  bool allowsSelection() const { return allowsSelection_; }
  void setAllowsSelection(bool value) { allowsSelection_ = value; }
  bool allowsMultipleSelection() const { return allowsMultipleSelection_; }
  void setAllowsMultipleSelection(bool value) { allowsMultipleSelection_ = value; }
  bool allowsSelectionDuringEditing() const { return allowsSelectionDuringEditing_; }
  void setAllowsSelectionDuringEditing(bool value) { allowsSelectionDuringEditing_ = value; }
  bool allowsMultipleSelectionDuringEditing() const { return allowsMultipleSelectionDuringEditing_; }
  void setAllowsMultipleSelectionDuringEditing(bool value) { allowsMultipleSelectionDuringEditing_ = value; }
  void selectRow(const std::optional<IndexPath>& indexPath, bool animated, TableViewScrollPosition position);
  void deselectRow(const IndexPath& indexPath, bool animated);
  std::optional<IndexPath> indexPathForSelectedRow() const;
  std::vector<IndexPath> indexPathsForSelectedRows() const;

  // ---- Editing
  bool isEditing() const { return editing_; }
  void setEditing(bool editing) { setEditing(editing, false); }
  void setEditing(bool editing, bool animated);
  // The editing style the delegate gives the row (delete by default for
  // rows the data source lets edit).
  TableViewCellEditingStyle editingStyleForRow(const IndexPath& indexPath);

  // ---- What a person does
  // Highlight, will-select, select and did-select (or deselect a selected
  // row with multiple selection), as a tap on the row would. False when the
  // row cannot be tapped (no such row, selection off).
  bool tapRow(const IndexPath& indexPath);
  void tapAccessoryButton(const IndexPath& indexPath);
  // The actions a swipe on the row reveals (trailing: from the right).
  std::vector<std::shared_ptr<ContextualAction>> swipeActionsForRow(const IndexPath& indexPath, bool trailing);
  // Runs the action's handler as a tap on it would; false when there is no
  // such action. The default delete action commits the delete through the
  // data source.
  bool performSwipeAction(const IndexPath& indexPath, std::size_t index, bool trailing);
  // The delete / insert control of an editing row pressed (and confirmed).
  bool commitEditing(const IndexPath& indexPath);
  // Drags a row by its reorder grip to `proposed` while editing: asks the
  // delegate for the target, tells the data source and moves the row.
  // Answers where it landed (empty when the row cannot move).
  std::optional<IndexPath> dragRowToIndexPath(const IndexPath& from, const IndexPath& proposed);

  // ---- View
  void layoutSubviews() override;
  void touchesBegan(const TouchList& touches, const Event* event) override;
  void touchesEnded(const TouchList& touches, const Event* event) override;
  void touchesCancelled(const TouchList& touches, const Event* event) override;
  DumpDescription debugDescriptionForDump() const override;

 protected:
  void contentOffsetDidChange() override;

 private:
  struct SectionGeometry {
    double top = 0;
    double headerHeight = 0;
    std::vector<double> rowTops;
    std::vector<double> rowHeights;
    std::vector<bool> rowMeasured;
    double footerHeight = 0;
    double bottom = 0;
  };
  struct PendingBatch;

  void rebuildGeometry();
  void restack(std::size_t fromSection);
  double headerHeightFor(int section, bool footer);
  double heightForRow(const IndexPath& indexPath, bool& measured);
  void tile();
  void showCell(const IndexPath& indexPath, const Rect& frame);
  void recycleCell(const IndexPath& indexPath, std::shared_ptr<TableViewCell> cell, bool notify);
  void tileSupplementary(bool footer, const Rect& visible);
  void configureCell(TableViewCell& cell, const IndexPath& indexPath);
  bool validIndexPath(const IndexPath& indexPath) const;
  void setRowSelected(const IndexPath& indexPath, bool selected);
  void record(lists::ListUpdate update);
  void applyBatch(PendingBatch batch);
  Rect visibleRect() const;

  TableViewStyle style_ = TableViewStyle::plain;
  std::weak_ptr<TableViewDataSource> dataSource_;
  std::weak_ptr<TableViewDelegate> tableDelegate_;
  double rowHeight_ = kDefaultRowHeight;
  double estimatedRowHeight_ = kAutomaticDimension;
  double sectionHeaderHeight_ = kAutomaticDimension;
  double sectionFooterHeight_ = kAutomaticDimension;
  double estimatedHeaderHeight_ = kAutomaticDimension;
  double estimatedFooterHeight_ = kAutomaticDimension;
  std::shared_ptr<View> tableHeaderView_;
  std::shared_ptr<View> tableFooterView_;
  std::shared_ptr<View> backgroundView_;
  TableViewCellSeparatorStyle separatorStyle_ = TableViewCellSeparatorStyle::singleLine;
  Color separatorColor_ = Color::fromWhite(0.78);
  std::optional<EdgeInsets> separatorInset_;

  std::map<std::string, CellFactory> cellFactories_;
  std::map<std::string, HeaderFooterFactory> headerFactories_;
  std::map<std::string, std::vector<std::shared_ptr<TableViewCell>>> cellPool_;
  std::map<std::string, std::vector<std::shared_ptr<TableViewHeaderFooterView>>> headerPool_;

  bool loaded_ = false;
  std::vector<SectionGeometry> sections_;
  std::map<IndexPath, std::shared_ptr<TableViewCell>> visibleCells_;
  std::map<int, std::shared_ptr<View>> visibleHeaders_;
  std::map<int, std::shared_ptr<View>> visibleFooters_;
  std::set<IndexPath> selected_;
  std::optional<IndexPath> highlighted_;
  bool tiling_ = false;

  bool allowsSelection_ = true;
  bool allowsMultipleSelection_ = false;
  bool allowsSelectionDuringEditing_ = false;
  bool allowsMultipleSelectionDuringEditing_ = false;
  bool editing_ = false;

  std::unique_ptr<PendingBatch> batch_;
  int batchDepth_ = 0;
};

using TableViewRef = std::shared_ptr<TableView>;

}  // namespace vx
