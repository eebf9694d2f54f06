#pragma once
// The view-model-bound template list page: the page owns its configuration
// and a view model that is data provider, request delegate and callback
// delegate at once; binding happens when the view model first arrives. A
// plugin registered for the page's own class joins every request.
//
// Page classes declare themselves with VX_DECLARE_CLASS, since plugins and
// page names are registered per class name.
#include <memory>

#include "VXNavigationController/VXNaviRender.h"
#include "VXTemplateSkeleton/VXTemplatePlugin.h"
#include "VXTemplateSkeleton/VXTemplateTableViewController.h"

class VXTemplateViewController : public VXTemplateTableViewController,
                                 public VXTemplateDataProviderDelegate,
                                 public VXTemplateConfigDelegate,
                                 public VXTemplateDataProvider,
                                 public VXNaviRenderScreen {
  VX_DECLARE_CLASS(VXTemplateViewController, VXTemplateTableViewController)

 public:
  VXTemplateViewController();

  const std::shared_ptr<VXTemplateConfig>& viewConfig() const { return viewConfig_; }
  void setViewConfig(std::shared_ptr<VXTemplateConfig> config) { viewConfig_ = std::move(config); }
  const vx::ObjectRef& viewModel() const { return viewModel_; }
  // The first view model binds the page (set in a constructor: on the
  // page's first use); later ones are only stored.
  void setViewModel(vx::ObjectRef viewModel);
  // The plugin of the page's class, made on first use and then fixed.
  const std::shared_ptr<VXTemplatePlugin>& plugin();
  const std::shared_ptr<VXTemplateDataProxy>& dataProxy() const { return dataProxy_; }

  std::shared_ptr<VXTemplateDataProvider> getDataProvider() override { return dataProxy_; }
  std::shared_ptr<VXTemplateConfig> getViewConfig() override { return viewConfig_; }
  vx::ObjectRef getViewData(vx::ProtocolId dataProtocol, const std::string& viewIdentifier) override;
  std::vector<vx::ObjectRef> getGroupViewData(vx::ProtocolId dataProtocol, const std::string& viewIdentifier) override;

  virtual void bindWithViewModel();
  virtual void bindViewModelWithPlugin();
  virtual void pluginDoRequestByType(int type);

  // The plugin's view model changed (told by the plugin).
  void pluginViewModelDidChange(const vx::ObjectRef& oldValue, const vx::ObjectRef& newValue);

  void startLoadData() override;
  void forceReload() override;
  void doRequestByType(int type) override;
  void requestFinish() override;

  void beforeViewDidLoad() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void viewDidDisappear(bool animated) override;
  void viewWillLayoutSubviews() override;
  void viewDidLayoutSubviews() override;
  void vx_tableView(vx::TableView& tableView, vx::TableViewCell& cell, const vx::IndexPath& indexPath) override;

  bool vx_enableVXNaviRender() override;
  bool shouldAutorotate() const override { return true; }
  unsigned supportedInterfaceOrientations() const override;
  vx::InterfaceOrientation preferredInterfaceOrientationForPresentation() const override {
    return vx::InterfaceOrientation::portrait;
  }

 private:
  std::shared_ptr<VXTemplateConfig> viewConfig_;
  vx::ObjectRef viewModel_;
  std::shared_ptr<VXTemplatePlugin> plugin_;
  bool pluginResolved_ = false;
  bool bindPending_ = false;
  std::shared_ptr<VXTemplateDataProxy> dataProxy_;
};
