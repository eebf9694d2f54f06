#pragma once
// The base cell of maker tables and the section header and footer views.
//
// A cell is made in two steps: the constructor (which the class registry's
// factory runs), then prepareMakerCell(), which calls the initView hook once
// the cell is owned by a shared pointer, so subclasses can hand themselves
// out (as a text-field delegate, a control target). The manager does the
// second step for every cell it dequeues.

#include <memory>
#include <string>

#include "vx/runtime/Class.h"
#include "vx/runtime/Value.h"
#include "vx/ui/Label.h"
#include "vx/ui/TableViewCell.h"
#include "vx/ui/View.h"

#include "VXSmartBusinessLibrary/VXTableViewItem.h"

class VXTableViewManager;

class VXMakerTableViewCell : public vx::TableViewCell {
  VX_DECLARE_CLASS(VXMakerTableViewCell, vx::TableViewCell)

 public:
  VXMakerTableViewCell();
  VXMakerTableViewCell(vx::TableViewCellStyle style, std::string reuseIdentifier);

  // Runs initView once; later calls do nothing.
  void prepareMakerCell();

  const std::shared_ptr<VXTableViewItem>& item() const { return item_; }
  void setItem(std::shared_ptr<VXTableViewItem> item) { item_ = std::move(item); }
  std::shared_ptr<VXTableViewManager> manager() const { return manager_.lock(); }
  void setManager(const std::weak_ptr<VXTableViewManager>& manager) { manager_ = manager; }

  // ---- Hooks
  // Builds the subviews; empty in the base.
  virtual void initView() {}
  // Binds `item` to the views. The base names the table's editing controls
  // among the cell's subviews ("vx_edit", "vx_reorder") and tints the grip.
  virtual void cellWillAppear();
  // Selection of a row without a select block; empty in the base.
  virtual void didSelectRow() {}

  // Reports a tap on one of the cell's own controls to the screen.
  void sendActionWithName(const std::string& name, const vx::Value& param);

 private:
  void applyBaseLook();

  std::shared_ptr<VXTableViewItem> item_;
  std::weak_ptr<VXTableViewManager> manager_;
  bool prepared_ = false;
};

class VXMakerSectionHeaderView : public vx::View {
  VX_DECLARE_CLASS(VXMakerSectionHeaderView, vx::View)

 public:
  VXMakerSectionHeaderView() = default;

  const std::shared_ptr<VXTableViewSection>& sectionItem() const { return sectionItem_; }
  void setSectionItem(std::shared_ptr<VXTableViewSection> section) { sectionItem_ = std::move(section); }
  // Called after sectionItem is set; empty in the base.
  virtual void willAppear() {}

 private:
  std::shared_ptr<VXTableViewSection> sectionItem_;
};

// The default header: the section's header title 16 points in from the
// leading edge, 8 points above the bottom.
class VXMakerTextHeaderView : public VXMakerSectionHeaderView {
  VX_DECLARE_CLASS(VXMakerTextHeaderView, VXMakerSectionHeaderView)

 public:
  VXMakerTextHeaderView();
  const std::shared_ptr<vx::Label>& textLabel();
  void willAppear() override;

 private:
  std::shared_ptr<vx::Label> textLabel_;
};

// The default footer: the footer title 8 points below the top.
class VXMakerTextFooterView : public VXMakerSectionHeaderView {
  VX_DECLARE_CLASS(VXMakerTextFooterView, VXMakerSectionHeaderView)

 public:
  VXMakerTextFooterView();
  const std::shared_ptr<vx::Label>& textLabel();
  void willAppear() override;

 private:
  std::shared_ptr<vx::Label> textLabel_;
};
