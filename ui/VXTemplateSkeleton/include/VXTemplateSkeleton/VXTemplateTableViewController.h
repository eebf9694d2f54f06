#pragma once
// List pages declared as a template configuration: every item (every element
// of a multiple-instance item) is one row of a single-section table showing
// one component view. Rows are built by VXTemplateCellBuilder after each
// request; component events go through VXTemplateCallbackProxy, which handles
// size and reload requests itself and hands every other event to the page's
// callback delegate.
#include <functional>
#include <memory>
#include <vector>

#include "VXTemplateSkeleton/VXTemplateConfig.h"
#include "VXTemplateSkeleton/VXTemplateProtocols.h"
#include "vx/ui/TableView.h"
#include "vx/ui/TableViewCell.h"
#include "vx/ui/ViewController.h"

class VXTemplateTableViewController;

class VXTemplateCellItem : public vx::Object {
  VX_DECLARE_CLASS(VXTemplateCellItem, vx::Object)

 public:
  static std::shared_ptr<VXTemplateCellItem> initWithEntity(vx::ObjectRef entity,
                                                            std::shared_ptr<VXTemplateConfigItem> cfgItem);
  const vx::ObjectRef& entity() const { return entity_; }
  const std::shared_ptr<VXTemplateConfigItem>& cfgItem() const { return cfgItem_; }

 private:
  vx::ObjectRef entity_;
  std::shared_ptr<VXTemplateConfigItem> cfgItem_;
};

class VXTemplateCellBuilder : public vx::Object {
  VX_DECLARE_CLASS(VXTemplateCellBuilder, vx::Object)

 public:
  // Stores both and builds the rows at once.
  static std::shared_ptr<VXTemplateCellBuilder> initWithEntity(std::shared_ptr<VXTemplateDataProvider> entity,
                                                               std::shared_ptr<VXTemplateConfig> cfg);

  void buildCellItems();
  std::size_t getCellItemCount() const { return cellItems_.size(); }
  double getCellHeightAtRowIndex(long row) const;
  std::shared_ptr<VXTemplateCellItem> getCellDataSourceAtRowIndex(long row) const;
  void addCellDataSource(const std::vector<std::shared_ptr<VXTemplateCellItem>>& items);
  void reBuildCellDataSource(std::shared_ptr<VXTemplateDataProvider> entity);

  const std::shared_ptr<VXTemplateDataProvider>& entity() const { return entity_; }
  const std::shared_ptr<VXTemplateConfig>& cfg() const { return cfg_; }
  const std::vector<std::shared_ptr<VXTemplateCellItem>>& cellItems() const { return cellItems_; }

 private:
  std::shared_ptr<VXTemplateDataProvider> entity_;
  std::shared_ptr<VXTemplateConfig> cfg_;
  std::vector<std::shared_ptr<VXTemplateCellItem>> cellItems_;
};

class VXTemplateComponentCell : public vx::TableViewCell {
  VX_DECLARE_CLASS(VXTemplateComponentCell, vx::TableViewCell)

 public:
  VXTemplateComponentCell() : VXTemplateComponentCell(std::string()) {}
  explicit VXTemplateComponentCell(std::string reuseIdentifier);

  void addComponentView(std::shared_ptr<vx::View> view);
  const std::shared_ptr<vx::View>& getComponentView() const { return componentView_; }
  const std::shared_ptr<vx::View>& componentView() const { return componentView_; }

  void prepareForReuse() override;
  void layoutSubviews() override;

 private:
  std::shared_ptr<vx::View> componentView_;
};

class VXTemplateCallbackProxy : public vx::Object, public VXTemplateCallbackDelegate {
  VX_DECLARE_CLASS(VXTemplateCallbackProxy, vx::Object)

 public:
  std::shared_ptr<VXTemplateTableViewController> tsVC() const { return tsVC_.lock(); }
  void setTsVC(std::weak_ptr<VXTemplateTableViewController> vc) { tsVC_ = std::move(vc); }
  std::shared_ptr<VXTemplateCallbackDelegate> outterCallbackHandler() const { return outter_.lock(); }
  void setOutterCallbackHandler(std::weak_ptr<VXTemplateCallbackDelegate> handler) { outter_ = std::move(handler); }

  void viewComponentNeedsUpdateSize(VXTemplateComponentView& component) override;
  void viewComponentNeedsReload(VXTemplateComponentView& component) override;

  // Screen-specific events: a component that holds a callback delegate asks
  // this for the receiver of its interface I. The delegate itself when it
  // implements I; through a proxy, the proxy's outer handler when that
  // implements I; otherwise null (the event is not claimed).
  template <class I>
  static std::shared_ptr<I> eventTarget(const std::shared_ptr<VXTemplateCallbackDelegate>& delegate) {
    if (auto direct = std::dynamic_pointer_cast<I>(delegate)) return direct;
    if (auto proxy = std::dynamic_pointer_cast<VXTemplateCallbackProxy>(delegate)) {
      return std::dynamic_pointer_cast<I>(proxy->outterCallbackHandler());
    }
    return nullptr;
  }

  // Events sent by name reach the outer handler when it answers them.
  vx::ObjectRef forwardingTarget(vx::Selector selector) override;

 private:
  std::weak_ptr<VXTemplateTableViewController> tsVC_;
  std::weak_ptr<VXTemplateCallbackDelegate> outter_;
};

class VXTemplateSelfSizingView : public vx::View {
  VX_DECLARE_CLASS(VXTemplateSelfSizingView, vx::View)

 public:
  using vx::View::View;
  double contentHeight() const { return contentHeight_; }
  void setContentHeight(double height) { contentHeight_ = height; }
  vx::Size intrinsicContentSize() const override { return {frame().size.width, contentHeight_}; }
  vx::Size sizeThatFits(vx::Size size) const override {
    (void)size;
    return intrinsicContentSize();
  }

 private:
  double contentHeight_ = 0;
};

class VXTemplateTableViewController : public vx::ViewController,
                                      public vx::TableViewDataSource,
                                      public vx::TableViewDelegate {
  VX_DECLARE_CLASS(VXTemplateTableViewController, vx::ViewController)

 public:
  VXTemplateTableViewController();

  const std::shared_ptr<vx::TableView>& tableView();
  const std::shared_ptr<VXTemplateCallbackProxy>& callbackHandler() const { return callbackHandler_; }
  const std::shared_ptr<VXTemplateCellBuilder>& ds() const { return ds_; }

  bool resetVisibleCellHierarchy() const { return resetVisibleCellHierarchy_; }
  void setResetVisibleCellHierarchy(bool value) { resetVisibleCellHierarchy_ = value; }
  bool disableFirstAutoRequst() const { return disableFirstAutoRequst_; }
  void setDisableFirstAutoRequst(bool value) { disableFirstAutoRequst_ = value; }

  std::shared_ptr<VXTemplateConfigDelegate> configDelegate() const { return configDelegate_.lock(); }
  void setConfigDelegate(std::weak_ptr<VXTemplateConfigDelegate> d) { configDelegate_ = std::move(d); }
  std::shared_ptr<VXTemplateRequestDelegate> requestDelegate() const { return requestDelegate_.lock(); }
  void setRequestDelegate(std::weak_ptr<VXTemplateRequestDelegate> d) { requestDelegate_ = std::move(d); }
  std::shared_ptr<VXTemplateDataProviderDelegate> dataProviderDelegate() const { return dataProviderDelegate_.lock(); }
  void setDataProviderDelegate(std::weak_ptr<VXTemplateDataProviderDelegate> d) {
    dataProviderDelegate_ = std::move(d);
  }
  std::shared_ptr<VXTemplateCallbackDelegate> callbackDelegate() const { return callbackDelegate_.lock(); }
  // Also makes it the outer handler of the callback proxy.
  void setCallbackDelegate(std::weak_ptr<VXTemplateCallbackDelegate> d);

  virtual void startLoadData();
  virtual void doRequestByType(int type);
  virtual void requestFinish();
  virtual void forceReloadData() { startLoadData(); }
  virtual void forceReload();

  // Hooks for subclasses.
  virtual void beforeViewDidLoad() {}
  virtual void afterViewDidLoad() {}
  virtual void afterRequestFinshed() {}
  virtual void afterRequestBeforeReload() {}
  virtual void vx_tableView(vx::TableView& tableView, vx::TableViewCell& cell, const vx::IndexPath& indexPath) {
    (void)tableView, (void)cell, (void)indexPath;
  }

  void viewDidLoad() override;

  // ---- Table answers
  int numberOfSections(vx::TableView& tableView) override;
  int numberOfRowsInSection(vx::TableView& tableView, int section) override;
  std::shared_ptr<vx::TableViewCell> cellForRowAtIndexPath(vx::TableView& tableView,
                                                           const vx::IndexPath& indexPath) override;
  std::optional<double> heightForRowAtIndexPath(vx::TableView& tableView, const vx::IndexPath& indexPath) override;
  void willDisplayCell(vx::TableView& tableView, vx::TableViewCell& cell, const vx::IndexPath& indexPath) override;
  void didEndDisplayingCell(vx::TableView& tableView, vx::TableViewCell& cell,
                            const vx::IndexPath& indexPath) override;
  void didSelectRowAtIndexPath(vx::TableView& tableView, const vx::IndexPath& indexPath) override;

 protected:
  virtual void addTableView();
  // The table as it is made on first use; subclasses adjust it.
  virtual std::shared_ptr<vx::TableView> makeTableView();
  // Rebuilds the rows from the delegates' provider and configuration and
  // reloads the table.
  void rebuildRowsAndReload();
  std::shared_ptr<VXTemplateTableViewController> selfRef() {
    return std::dynamic_pointer_cast<VXTemplateTableViewController>(shared_from_this());
  }

 private:
  std::shared_ptr<vx::TableView> tableView_;
  std::shared_ptr<VXTemplateCallbackProxy> callbackHandler_;
  bool resetVisibleCellHierarchy_ = false;
  bool disableFirstAutoRequst_ = false;
  std::weak_ptr<VXTemplateConfigDelegate> configDelegate_;
  std::weak_ptr<VXTemplateRequestDelegate> requestDelegate_;
  std::weak_ptr<VXTemplateDataProviderDelegate> dataProviderDelegate_;
  std::weak_ptr<VXTemplateCallbackDelegate> callbackDelegate_;
  std::shared_ptr<VXTemplateCellBuilder> ds_;
};

// A variant that does not scroll and takes the height of its content.
class VXTemplateEmbeddedTableViewController : public VXTemplateTableViewController {
  VX_DECLARE_CLASS(VXTemplateEmbeddedTableViewController, VXTemplateTableViewController)

 public:
  using SizeCallback = std::function<void(vx::Size)>;
  VXTemplateEmbeddedTableViewController();

  void setViewSizeUpate(SizeCallback callback) { viewSizeUpate_ = std::move(callback); }
  const SizeCallback& viewSizeUpate() const { return viewSizeUpate_; }

  void loadView() override;
  void afterRequestFinshed() override;

  // The table's content size changed: the root view takes its height.
  void tableContentSizeDidChange(vx::Size size);

 protected:
  std::shared_ptr<vx::TableView> makeTableView() override;

 private:
  SizeCallback viewSizeUpate_;
  vx::Size lastContentSize_{-1, -1};
};
