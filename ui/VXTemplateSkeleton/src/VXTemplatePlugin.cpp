#include "VXTemplateSkeleton/VXTemplatePlugin.h"

#include "VXTemplateSkeleton/VXTemplateContainerView.h"
#include "VXTemplateSkeleton/VXTemplateViewController.h"

// ---- Plugin

void VXTemplatePlugin::setViewModel(vx::ObjectRef viewModel) {
  auto old = std::move(viewModel_);
  viewModel_ = std::move(viewModel);
  if (auto vc = bindVc()) vc->pluginViewModelDidChange(old, viewModel_);
}

std::shared_ptr<VXTemplateConfig> VXTemplatePlugin::bindConfig() const {
  if (auto vc = bindVc()) {
    if (auto configDelegate = vc->configDelegate()) return configDelegate->getViewConfig();
  }
  if (auto view = bindView()) {
    if (view->viewConfig()) return view->viewConfig();
  }
  return nullptr;
}

void VXTemplatePlugin::overrideViewEventDelegatesByViewIndentify(const std::string& identifier) {
  auto config = bindConfig();
  if (!config) return;
  for (const auto& item : config->cfgs()) {
    if (item && item->viewIndentify() == identifier) item->setIsCallBackByPlugin(true);
  }
}

// ---- Registry

VXTemplatePluginRegistry& VXTemplatePluginRegistry::shareInstance() {
  static VXTemplatePluginRegistry* registry = new VXTemplatePluginRegistry();
  return *registry;
}

void VXTemplatePluginRegistry::registerPluginCls(const vx::ClassInfo* pluginCls, const vx::ClassInfo* vcClass) {
  if (vcClass && vcClass->isSubclassOf(VXTemplateViewController::staticClass())) _registerPluginCls(pluginCls, vcClass);
}

void VXTemplatePluginRegistry::registerPluginClsForViewClass(const vx::ClassInfo* pluginCls,
                                                             const vx::ClassInfo* viewClass) {
  if (viewClass && viewClass->isSubclassOf(VXTemplateContainerView::staticClass())) {
    _registerPluginCls(pluginCls, viewClass);
  }
}

void VXTemplatePluginRegistry::_registerPluginCls(const vx::ClassInfo* pluginCls, const vx::ClassInfo* hostClass) {
  if (!pluginCls || !hostClass || !pluginCls->isSubclassOf(VXTemplatePlugin::staticClass())) return;
  // Plugins are made by name through the class registry, which knows only
  // the classes registered with it.
  if (!vx::ClassRegistry::shared().registerClass(*pluginCls)) return;
  pluginClsMap_[hostClass->name()] = pluginCls->name();
}

std::string VXTemplatePluginRegistry::pluginClsNameForVcClassName(const std::string& className) const {
  auto it = pluginClsMap_.find(className);
  return it == pluginClsMap_.end() ? std::string() : it->second;
}

std::shared_ptr<VXTemplatePlugin> VXTemplatePluginRegistry::pluginForVc(const vx::ObjectRef& page) {
  if (!page || !page->isKindOf(VXTemplateViewController::staticClass())) return nullptr;
  return _pluginForInstance(page);
}

std::shared_ptr<VXTemplatePlugin> VXTemplatePluginRegistry::pluginForView(const vx::ObjectRef& view) {
  if (!view || !view->isKindOf(VXTemplateContainerView::staticClass())) return nullptr;
  return _pluginForInstance(view);
}

std::shared_ptr<VXTemplatePlugin> VXTemplatePluginRegistry::_pluginForInstance(const vx::ObjectRef& host) {
  if (!host) return nullptr;
  // Entries whose host or plugin has gone are dropped, so a new object at a
  // reused address never inherits a plugin.
  std::erase_if(pluginInstanceMap_,
                [](const auto& entry) { return entry.second.host.expired() || entry.second.plugin.expired(); });
  auto known = pluginInstanceMap_.find(host.get());
  if (known != pluginInstanceMap_.end()) return known->second.plugin.lock();
  const std::string pluginName = pluginClsNameForVcClassName(std::string(host->classInfo().name()));
  if (pluginName.empty()) return nullptr;
  auto plugin = std::dynamic_pointer_cast<VXTemplatePlugin>(vx::ClassRegistry::shared().createInstance(pluginName));
  if (!plugin) return nullptr;
  pluginInstanceMap_[host.get()] = Instance{host, plugin};
  return plugin;
}

void VXTemplatePluginRegistry::resetForTesting() {
  pluginClsMap_.clear();
  pluginInstanceMap_.clear();
}

// ---- Data proxy

vx::ObjectRef VXTemplateDataProxy::viewDataByRule(const vx::ObjectRef& viewModel,
                                                  const std::shared_ptr<VXTemplatePlugin>& plugin,
                                                  vx::ProtocolId dataProtocol, const std::string& viewIdentifier) {
  vx::ObjectRef pageAnswer;
  if (auto provider = std::dynamic_pointer_cast<VXTemplateDataProvider>(viewModel)) {
    pageAnswer = provider->getViewData(dataProtocol, viewIdentifier);
  }
  if (auto pluginProvider = plugin ? plugin->getDataProvider() : nullptr) {
    if (auto answer = pluginProvider->getViewData(dataProtocol, viewIdentifier)) return answer;
  }
  return pageAnswer;
}

std::vector<vx::ObjectRef> VXTemplateDataProxy::groupViewDataByRule(const vx::ObjectRef& viewModel,
                                                                    const std::shared_ptr<VXTemplatePlugin>& plugin,
                                                                    vx::ProtocolId dataProtocol,
                                                                    const std::string& viewIdentifier) {
  std::vector<vx::ObjectRef> pageAnswer;
  if (auto provider = std::dynamic_pointer_cast<VXTemplateDataProvider>(viewModel)) {
    pageAnswer = provider->getGroupViewData(dataProtocol, viewIdentifier);
  }
  if (auto pluginProvider = plugin ? plugin->getDataProvider() : nullptr) {
    auto answer = pluginProvider->getGroupViewData(dataProtocol, viewIdentifier);
    if (!answer.empty()) return answer;
  }
  return pageAnswer;
}

vx::ObjectRef VXTemplateDataProxy::getViewData(vx::ProtocolId dataProtocol, const std::string& viewIdentifier) {
  return viewDataByRule(viewModel_.lock(), plugin_.lock(), dataProtocol, viewIdentifier);
}

std::vector<vx::ObjectRef> VXTemplateDataProxy::getGroupViewData(vx::ProtocolId dataProtocol,
                                                                 const std::string& viewIdentifier) {
  return groupViewDataByRule(viewModel_.lock(), plugin_.lock(), dataProtocol, viewIdentifier);
}

// ---- View-model steps

namespace {

template <class Hook, class Call>
void viewModelStep(const vx::ObjectRef& pageViewModel, const std::shared_ptr<VXTemplatePlugin>& plugin,
                   bool overrideFlag, Call call) {
  auto pluginHook = plugin ? std::dynamic_pointer_cast<Hook>(plugin->viewModel()) : nullptr;
  if (plugin && overrideFlag && pluginHook) {
    call(*pluginHook);
    return;
  }
  if (auto pageHook = std::dynamic_pointer_cast<Hook>(pageViewModel)) call(*pageHook);
  if (pluginHook) call(*pluginHook);
}

}  // namespace

namespace vxts_plugin_steps {

void onRequestbefore(const vx::ObjectRef& pageViewModel, const std::shared_ptr<VXTemplatePlugin>& plugin) {
  viewModelStep<VXTemplateOnRequestbefore>(pageViewModel, plugin, plugin && plugin->isOverrideOnRequestbefore,
                                           [](VXTemplateOnRequestbefore& hook) { hook.onRequestbefore(); });
}

void onRequestAfter(const vx::ObjectRef& pageViewModel, const std::shared_ptr<VXTemplatePlugin>& plugin) {
  viewModelStep<VXTemplateOnRequestAfter>(pageViewModel, plugin, plugin && plugin->isOverrideOnRequestAfter,
                                          [](VXTemplateOnRequestAfter& hook) { hook.onRequestAfter(); });
}

void reloadSteps(const std::shared_ptr<VXTemplatePlugin>& plugin, const std::function<void()>& ownBeforeReload,
                 const std::function<void()>& reload, const std::function<void()>& ownFinished) {
  if (plugin && plugin->isOverrideAfterRequestBeforeReload) {
    plugin->afterRequestBeforeReload();
  } else {
    ownBeforeReload();
    if (plugin) plugin->afterRequestBeforeReload();
  }
  reload();
  if (plugin && plugin->isOverrideAfterRequestFinshed) {
    plugin->afterRequestFinshed();
  } else {
    ownFinished();
    if (plugin) plugin->afterRequestFinshed();
  }
}

}  // namespace vxts_plugin_steps
