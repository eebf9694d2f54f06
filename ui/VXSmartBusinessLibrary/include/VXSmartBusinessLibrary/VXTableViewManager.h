#pragma once
// Answers every data-source and delegate question of a maker table from its
// sections and rows (VXTableViewItem.h), and routes selection, swipe
// actions, editing, moving and actions raised inside cells back to the
// rows' blocks or to the screen. One manager per table; the table owns it.
//
// Modes: normal; edit status (enterEditStatus .. finishEdit: only the
// sections shown while editing, the table editing); reordering
// (beginReordering .. finishReordering: grips only, no edit controls).
// Main thread only.

#include <map>
#include <set>
#include <memory>
#include <string>
#include <vector>

#include "vx/runtime/Class.h"
#include "vx/runtime/Object.h"
#include "vx/runtime/Value.h"
#include "vx/ui/TableView.h"

#include "VXSmartBusinessLibrary/VXTableViewItem.h"

inline constexpr const char* kVXTableViewBeginReorderNotification = "VXTableViewBeginReorderNotification";
inline constexpr const char* kVXTableViewFinishReorderNotification = "VXTableViewFinishReorderNotification";

// The screen behind a maker table. Both operations are optional: the
// defaults drop the event.
class VXTableViewManagerDelegate {
 public:
  virtual ~VXTableViewManagerDelegate() = default;
  // An action a cell raised with sendActionWithName.
  virtual void tableView(const std::shared_ptr<VXMakerTableView>& tableView, const std::string& actionName,
                         const vx::Value& param) {
    (void)tableView, (void)actionName, (void)param;
  }
  // The table's own reorder (grip drag while editing) moved a row.
  virtual void VXtableView(const std::shared_ptr<VXMakerTableView>& tableView, const vx::IndexPath& from,
                           const vx::IndexPath& to) {
    (void)tableView, (void)from, (void)to;
  }
};

class VXTableViewManager : public vx::Object, public vx::TableViewDataSource, public vx::TableViewDelegate {
  VX_DECLARE_CLASS(VXTableViewManager, vx::Object)

 public:
  VXTableViewManager() = default;
  // Becomes the table's data source and delegate and gives the table the
  // maker look (no separators, no indicator, model heights only, theme
  // background, an empty footer).
  static std::shared_ptr<VXTableViewManager> initWithTableView(const std::shared_ptr<VXMakerTableView>& tableView);

  std::shared_ptr<VXMakerTableView> tableView() const { return tableView_.lock(); }
  std::vector<std::shared_ptr<VXTableViewSection>>& sections() { return sections_; }
  const std::vector<std::shared_ptr<VXTableViewSection>>& sections() const { return sections_; }
  // Every section by name, held while in edit status.
  const std::map<std::string, std::shared_ptr<VXTableViewSection>>& sourceSectionsDict() const {
    return sourceSectionsDict_;
  }
  bool isReordering() const { return isReordering_; }
  // The screen module's resource bundle; kept for the screen, not read here.
  const std::string& bundleName() const { return bundleName_; }
  void setBundleName(std::string name) { bundleName_ = std::move(name); }
  std::shared_ptr<VXTableViewManagerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<VXTableViewManagerDelegate> delegate) { delegate_ = std::move(delegate); }

  // ---- Model
  std::shared_ptr<VXTableViewSection> sectionAtIndex(int index) const;
  std::shared_ptr<VXTableViewSection> sectionWithName(const std::string& name) const;
  // A named section replaces the one of the same name in place; others
  // are appended. The section learns the table.
  void addSection(const std::shared_ptr<VXTableViewSection>& section);
  void addSections(const std::vector<std::shared_ptr<VXTableViewSection>>& sections);
  void addItem(const std::shared_ptr<VXTableViewItem>& item, const std::string& sectionName);
  // Nothing for a path outside the model.
  void deleteItemAtIndexpath(const vx::IndexPath& indexPath);
  // Moves the row at `from` to `to` (the long-press reorder's step); the
  // row learns its new place. Paths outside the model change nothing.
  void replaceItemAtIndexPath(const vx::IndexPath& from, const vx::IndexPath& to);
  void removeAllSections() { sections_.clear(); }

  // Registers the cell class of that name under the same reuse identifier.
  // False for a name that is no registered VXMakerTableViewCell class.
  bool registerCellClass(const std::string& className);
  void registerCells(const std::vector<std::string>& classNames);

  // ---- Modes
  void enterEditStatus();
  void finishEdit();
  void beginReordering();
  void finishReordering();

  void invokeActionWithName(const std::string& name, const vx::Value& param);

  // ---- TableViewDataSource
  int numberOfSections(vx::TableView& tableView) override;
  int numberOfRowsInSection(vx::TableView& tableView, int section) override;
  std::shared_ptr<vx::TableViewCell> cellForRowAtIndexPath(vx::TableView& tableView,
                                                           const vx::IndexPath& indexPath) override;
  bool canEditRowAtIndexPath(vx::TableView& tableView, const vx::IndexPath& indexPath) override;
  bool canMoveRowAtIndexPath(vx::TableView& tableView, const vx::IndexPath& indexPath) override;
  void commitEditingStyle(vx::TableView& tableView, vx::TableViewCellEditingStyle style,
                          const vx::IndexPath& indexPath) override;
  void moveRowAtIndexPath(vx::TableView& tableView, const vx::IndexPath& from, const vx::IndexPath& to) override;

  // ---- TableViewDelegate
  std::optional<double> heightForRowAtIndexPath(vx::TableView& tableView, const vx::IndexPath& indexPath) override;
  std::optional<double> heightForHeaderInSection(vx::TableView& tableView, int section) override;
  std::optional<double> heightForFooterInSection(vx::TableView& tableView, int section) override;
  std::shared_ptr<vx::View> viewForHeaderInSection(vx::TableView& tableView, int section) override;
  std::shared_ptr<vx::View> viewForFooterInSection(vx::TableView& tableView, int section) override;
  std::optional<vx::TableViewCellEditingStyle> editingStyleForRowAtIndexPath(vx::TableView& tableView,
                                                                            const vx::IndexPath& indexPath) override;
  bool shouldIndentWhileEditingRowAtIndexPath(vx::TableView& tableView, const vx::IndexPath& indexPath) override;
  std::optional<std::string> titleForDeleteConfirmationButton(vx::TableView& tableView,
                                                              const vx::IndexPath& indexPath) override;
  std::shared_ptr<vx::SwipeActionsConfiguration> trailingSwipeActionsConfigurationForRow(
      vx::TableView& tableView, const vx::IndexPath& indexPath) override;
  vx::IndexPath targetIndexPathForMove(vx::TableView& tableView, const vx::IndexPath& source,
                                       const vx::IndexPath& proposed) override;
  void didSelectRowAtIndexPath(vx::TableView& tableView, const vx::IndexPath& indexPath) override;

 private:
  // The row at the path, or null when the path is outside the model.
  std::shared_ptr<VXTableViewItem> itemAt(const vx::IndexPath& indexPath) const;
  std::shared_ptr<vx::View> sectionView(int section, bool footer);

  std::weak_ptr<VXMakerTableView> tableView_;
  std::vector<std::shared_ptr<VXTableViewSection>> sections_;
  std::map<std::string, std::shared_ptr<VXTableViewSection>> sourceSectionsDict_;
  // The sections before edit status, in order, and those shown during it.
  std::vector<std::shared_ptr<VXTableViewSection>> editSourceOrder_;
  std::set<const VXTableViewSection*> shownWhileEditing_;
  bool isReordering_ = false;
  std::string bundleName_ = "kavo";
  std::weak_ptr<VXTableViewManagerDelegate> delegate_;
};
