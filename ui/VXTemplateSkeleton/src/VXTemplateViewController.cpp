#include "VXTemplateSkeleton/VXTemplateViewController.h"

VXTemplateViewController::VXTemplateViewController() = default;

const std::shared_ptr<VXTemplatePlugin>& VXTemplateViewController::plugin() {
  // Not while the page is being constructed: the plugin is made for the
  // page object, which does not exist as a shared object yet.
  if (!pluginResolved_ && !weak_from_this().expired()) {
    pluginResolved_ = true;
    plugin_ = VXTemplatePluginRegistry::shareInstance().pluginForVc(shared_from_this());
    if (plugin_) plugin_->setBindVc(std::dynamic_pointer_cast<VXTemplateViewController>(shared_from_this()));
  }
  if (bindPending_ && pluginResolved_) {
    bindPending_ = false;
    bindWithViewModel();
    if (plugin_ && plugin_->viewModel()) bindViewModelWithPlugin();
  }
  return plugin_;
}

void VXTemplateViewController::setViewModel(vx::ObjectRef viewModel) {
  const bool hadNone = !viewModel_;
  viewModel_ = std::move(viewModel);
  if (!hadNone || !viewModel_) return;
  // A page subclass may set its view model in its constructor; the binding
  // then happens on the page's first use.
  bindPending_ = true;
  (void)plugin();
}

void VXTemplateViewController::pluginViewModelDidChange(const vx::ObjectRef& oldValue,
                                                        const vx::ObjectRef& newValue) {
  if (!oldValue && newValue && viewModel_ && plugin_) bindViewModelWithPlugin();
}

void VXTemplateViewController::bindWithViewModel() {
  auto self = std::dynamic_pointer_cast<VXTemplateViewController>(shared_from_this());
  setDataProviderDelegate(std::static_pointer_cast<VXTemplateDataProviderDelegate>(self));
  setConfigDelegate(std::static_pointer_cast<VXTemplateConfigDelegate>(self));
  setRequestDelegate(std::dynamic_pointer_cast<VXTemplateRequestDelegate>(viewModel_));
  setCallbackDelegate(std::dynamic_pointer_cast<VXTemplateCallbackDelegate>(viewModel_));
  dataProxy_ = std::make_shared<VXTemplateDataProxy>(viewModel_, plugin());
}

void VXTemplateViewController::bindViewModelWithPlugin() {
  if (!plugin_) return;
  const auto& pluginViewModel = plugin_->viewModel();
  if (plugin_->isOverrideCallBack && pluginViewModel) {
    setCallbackDelegate(std::dynamic_pointer_cast<VXTemplateCallbackDelegate>(pluginViewModel));
  }
  if (auto bind = std::dynamic_pointer_cast<VXTemplateBindViewModelProtocol>(pluginViewModel)) {
    bind->setBindViewModel(viewModel_);
  }
}

vx::ObjectRef VXTemplateViewController::getViewData(vx::ProtocolId dataProtocol, const std::string& viewIdentifier) {
  return VXTemplateDataProxy::viewDataByRule(viewModel_, plugin(), dataProtocol, viewIdentifier);
}

std::vector<vx::ObjectRef> VXTemplateViewController::getGroupViewData(vx::ProtocolId dataProtocol,
                                                                      const std::string& viewIdentifier) {
  return VXTemplateDataProxy::groupViewDataByRule(viewModel_, plugin(), dataProtocol, viewIdentifier);
}

// ---- Request cycle

void VXTemplateViewController::startLoadData() {
  vxts_plugin_steps::onRequestbefore(viewModel_, plugin());
  doRequestByType(0);
}

void VXTemplateViewController::forceReload() {
  (void)plugin();
  VXTemplateTableViewController::forceReload();
}

void VXTemplateViewController::doRequestByType(int type) {
  auto pageFetch = std::dynamic_pointer_cast<VXTemplateRequestDelegate>(viewModel_);
  if ((plugin() && plugin_->isOverrideOnRequest) || !pageFetch) {
    pluginDoRequestByType(type);
    return;
  }
  std::weak_ptr<VXTemplateViewController> weakSelf =
      std::dynamic_pointer_cast<VXTemplateViewController>(shared_from_this());
  auto next = [weakSelf, type] {
    if (auto self = weakSelf.lock()) self->pluginDoRequestByType(type);
  };
  pageFetch->fetchDataByType(type, [next](const vx::Value&) { next(); }, [next](const vx::Error&) { next(); });
}

void VXTemplateViewController::pluginDoRequestByType(int type) {
  auto pluginFetch = plugin() ? std::dynamic_pointer_cast<VXTemplateRequestDelegate>(plugin_->viewModel()) : nullptr;
  if (!pluginFetch) {
    requestFinish();
    return;
  }
  std::weak_ptr<VXTemplateViewController> weakSelf =
      std::dynamic_pointer_cast<VXTemplateViewController>(shared_from_this());
  auto next = [weakSelf] {
    if (auto self = weakSelf.lock()) self->requestFinish();
  };
  pluginFetch->fetchDataByType(type, [next](const vx::Value&) { next(); }, [next](const vx::Error&) { next(); });
}

void VXTemplateViewController::requestFinish() {
  const auto& pagePlugin = plugin();
  vxts_plugin_steps::onRequestAfter(viewModel_, pagePlugin);
  vxts_plugin_steps::reloadSteps(
      pagePlugin, [this] { afterRequestBeforeReload(); }, [this] { rebuildRowsAndReload(); },
      [this] { afterRequestFinshed(); });
}

// ---- Life cycle

void VXTemplateViewController::beforeViewDidLoad() {
  VXTemplateTableViewController::beforeViewDidLoad();
  if (plugin()) plugin_->beforeViewDidLoad();
}

void VXTemplateViewController::viewDidLoad() {
  VXTemplateTableViewController::viewDidLoad();
  tableView()->setContentInsetAdjustmentBehavior(vx::ContentInsetAdjustmentBehavior::never);
  setAutomaticallyAdjustsScrollViewInsets(false);
  setEdgesForExtendedLayout(vx::kRectEdgeNone);
  if (plugin()) plugin_->viewDidLoad();
}

void VXTemplateViewController::viewWillAppear(bool animated) {
  VXTemplateTableViewController::viewWillAppear(animated);
  if (plugin()) plugin_->viewWillAppear(animated);
}

void VXTemplateViewController::viewDidAppear(bool animated) {
  VXTemplateTableViewController::viewDidAppear(animated);
  if (plugin()) plugin_->viewDidAppear(animated);
}

void VXTemplateViewController::viewWillDisappear(bool animated) {
  VXTemplateTableViewController::viewWillDisappear(animated);
  if (plugin()) plugin_->viewWillDisappear(animated);
}

void VXTemplateViewController::viewDidDisappear(bool animated) {
  VXTemplateTableViewController::viewDidDisappear(animated);
  if (plugin()) plugin_->viewDidDisappear(animated);
}

void VXTemplateViewController::viewWillLayoutSubviews() {
  if (plugin()) plugin_->viewWillLayoutSubviews();
}

void VXTemplateViewController::viewDidLayoutSubviews() {
  if (plugin()) plugin_->viewDidLayoutSubviews();
}

void VXTemplateViewController::vx_tableView(vx::TableView& tableView, vx::TableViewCell& cell,
                                            const vx::IndexPath& indexPath) {
  VXTemplateTableViewController::vx_tableView(tableView, cell, indexPath);
  auto* componentCell = dynamic_cast<VXTemplateComponentCell*>(&cell);
  auto* component = componentCell ? vxts_component(componentCell->componentView().get()) : nullptr;
  auto cellItem = ds() ? ds()->getCellDataSourceAtRowIndex(indexPath.row) : nullptr;
  if (!component || !cellItem || !cellItem->cfgItem() || !cellItem->cfgItem()->isCallBackByPlugin()) return;
  auto pluginCallback = plugin() ? std::dynamic_pointer_cast<VXTemplateCallbackDelegate>(plugin_->viewModel()) : nullptr;
  if (pluginCallback) component->setEventDelegate(pluginCallback);
}

bool VXTemplateViewController::vx_enableVXNaviRender() {
  return vx_storedEnableVXNaviRender(*this).value_or(true);
}

unsigned VXTemplateViewController::supportedInterfaceOrientations() const { return vx::kOrientationMaskPortrait; }
