#include "VXTemplateSkeleton/VXTemplateContainerView.h"

void VXTemplateContainerView::setUpWithViewModel(vx::ObjectRef viewModel, std::shared_ptr<VXTemplateConfig> config) {
  plugin_ = VXTemplatePluginRegistry::shareInstance().pluginForView(shared_from_this());
  // The plugin learns its view so that its bindConfig sees this view's
  // configuration.
  if (plugin_) plugin_->setBindView(std::static_pointer_cast<VXTemplateContainerView>(shared_from_this()));
  viewModel_ = std::move(viewModel);
  setUpWithDataProvider(std::dynamic_pointer_cast<VXTemplateDataProvider>(viewModel_), std::move(config),
                        std::dynamic_pointer_cast<VXTemplateRequestDelegate>(viewModel_),
                        std::dynamic_pointer_cast<VXTemplateCallbackDelegate>(viewModel_));
}

void VXTemplateContainerView::addConfigToView(vx::View& view, const VXTemplateConfigItem& item) {
  if (!item.isCallBackByPlugin() || !plugin_) return;
  auto pluginCallback = std::dynamic_pointer_cast<VXTemplateCallbackDelegate>(plugin_->viewModel());
  auto* component = vxts_component(&view);
  if (component && pluginCallback) component->setEventDelegate(pluginCallback);
}

void VXTemplateContainerView::startLoadData() {
  vxts_plugin_steps::onRequestbefore(viewModel_, plugin_);
  doRequestByType(0);
}

void VXTemplateContainerView::doRequestByType(int type) {
  auto pageFetch = std::dynamic_pointer_cast<VXTemplateRequestDelegate>(viewModel_);
  if ((plugin_ && plugin_->isOverrideOnRequest) || !pageFetch) {
    pluginDoRequestByType(type);
    return;
  }
  std::weak_ptr<VXTemplateContainerView> weakSelf = std::static_pointer_cast<VXTemplateContainerView>(selfRef());
  auto next = [weakSelf, type] {
    if (auto self = weakSelf.lock()) self->pluginDoRequestByType(type);
  };
  pageFetch->fetchDataByType(type, [next](const vx::Value&) { next(); }, [next](const vx::Error&) { next(); });
}

void VXTemplateContainerView::pluginDoRequestByType(int type) {
  auto pluginFetch = plugin_ ? std::dynamic_pointer_cast<VXTemplateRequestDelegate>(plugin_->viewModel()) : nullptr;
  if (!pluginFetch) {
    requestFinish();
    return;
  }
  std::weak_ptr<VXTemplateContainerView> weakSelf = std::static_pointer_cast<VXTemplateContainerView>(selfRef());
  auto next = [weakSelf] {
    if (auto self = weakSelf.lock()) self->requestFinish();
  };
  pluginFetch->fetchDataByType(type, [next](const vx::Value&) { next(); }, [next](const vx::Error&) { next(); });
}

void VXTemplateContainerView::requestFinish() {
  vxts_plugin_steps::onRequestAfter(viewModel_, plugin_);
  vxts_plugin_steps::reloadSteps(
      plugin_, [this] { afterRequestBeforeReload(); }, [this] { innerReloadData(); },
      [this] { afterRequestFinshed(); });
}
