#pragma once
// Plugins extend a template page class (or section view class) with a view
// model of their own that takes part in every request, may answer data for
// any item and take over component events, and with steps around the
// reload. A plugin class is attached to a host class through the plugin
// registry, by class name; only classes of the runtime's class registry
// resolve.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "VXTemplateSkeleton/VXTemplateConfig.h"
#include "VXTemplateSkeleton/VXTemplateProtocols.h"

class VXTemplateViewController;
class VXTemplateContainerView;

// The page's view model, handed to the plugin's view model.
class VXTemplateBindViewModelProtocol {
 public:
  static constexpr std::string_view kProtocolName = "VXTemplateBindViewModelProtocol";
  virtual ~VXTemplateBindViewModelProtocol() = default;
  virtual vx::ObjectRef bindViewModel() const = 0;
  virtual void setBindViewModel(const vx::ObjectRef& viewModel) = 0;
};

class VXTemplatePlugin : public vx::Object {
  VX_DECLARE_CLASS(VXTemplatePlugin, vx::Object)

 public:
  VXTemplatePlugin() = default;

  // The view model: data provider, request delegate, callback delegate and
  // VXTemplateBindViewModelProtocol. Setting it tells the page it serves.
  const vx::ObjectRef& viewModel() const { return viewModel_; }
  void setViewModel(vx::ObjectRef viewModel);

  std::shared_ptr<VXTemplateViewController> bindVc() const { return bindVc_.lock(); }
  void setBindVc(std::weak_ptr<VXTemplateViewController> vc) { bindVc_ = std::move(vc); }
  std::shared_ptr<VXTemplateContainerView> bindView() const { return bindView_.lock(); }
  void setBindView(std::weak_ptr<VXTemplateContainerView> view) { bindView_ = std::move(view); }

  bool isOverrideOnRequestbefore = false;
  bool isOverrideOnRequest = false;
  bool isOverrideOnRequestAfter = false;
  bool isOverrideAfterRequestBeforeReload = false;
  bool isOverrideAfterRequestFinshed = false;
  bool isOverrideCallBack = false;

  // The configuration it works on: the bound page's, else the bound
  // container view's, else null.
  std::shared_ptr<VXTemplateConfig> bindConfig() const;
  std::shared_ptr<VXTemplateDataProvider> getDataProvider() const {
    return std::dynamic_pointer_cast<VXTemplateDataProvider>(viewModel_);
  }
  void overrideViewEventDelegatesByViewIndentify(const std::string& identifier);

  virtual void afterRequestBeforeReload() {}
  virtual void afterRequestFinshed() {}

  // Life-cycle hooks of the host page (VXTemplatePluginLifecycle).
  virtual void viewWillLayoutSubviews() {}
  virtual void viewDidLayoutSubviews() {}
  virtual void beforeViewDidLoad() {}
  virtual void viewDidLoad() {}
  virtual void viewWillAppear(bool animated) { (void)animated; }
  virtual void viewDidAppear(bool animated) { (void)animated; }
  virtual void viewWillDisappear(bool animated) { (void)animated; }
  virtual void viewDidDisappear(bool animated) { (void)animated; }

 private:
  vx::ObjectRef viewModel_;
  std::weak_ptr<VXTemplateViewController> bindVc_;
  std::weak_ptr<VXTemplateContainerView> bindView_;
};

class VXTemplatePluginRegistry {
 public:
  static VXTemplatePluginRegistry& shareInstance();

  // Recorded only for VXTemplateViewController and its subclasses.
  void registerPluginCls(const vx::ClassInfo* pluginCls, const vx::ClassInfo* vcClass);
  // Recorded only for VXTemplateContainerView and its subclasses.
  void registerPluginClsForViewClass(const vx::ClassInfo* pluginCls, const vx::ClassInfo* viewClass);
  // Recorded when the plugin class is VXTemplatePlugin or derives from it; a
  // later registration for the same host replaces the earlier.
  void _registerPluginCls(const vx::ClassInfo* pluginCls, const vx::ClassInfo* hostClass);
  // Empty when none is registered.
  std::string pluginClsNameForVcClassName(const std::string& className) const;

  std::shared_ptr<VXTemplatePlugin> pluginForVc(const vx::ObjectRef& page);
  std::shared_ptr<VXTemplatePlugin> pluginForView(const vx::ObjectRef& view);
  // The plugin made for this host before; else a new one of the class
  // registered for the host's own class (not a superclass's).
  std::shared_ptr<VXTemplatePlugin> _pluginForInstance(const vx::ObjectRef& host);

  void resetForTesting();

 private:
  struct Instance {
    std::weak_ptr<vx::Object> host;
    std::weak_ptr<VXTemplatePlugin> plugin;
  };
  std::map<std::string, std::string, std::less<>> pluginClsMap_;
  std::map<const vx::Object*, Instance> pluginInstanceMap_;
};

// The data-proxy rule: the plugin's view model's non-null answer wins over
// the page view model's.
class VXTemplateDataProxy : public vx::Object, public VXTemplateDataProvider {
  VX_DECLARE_CLASS(VXTemplateDataProxy, vx::Object)

 public:
  VXTemplateDataProxy() = default;
  VXTemplateDataProxy(std::weak_ptr<vx::Object> viewModel, std::weak_ptr<VXTemplatePlugin> plugin)
      : viewModel_(std::move(viewModel)), plugin_(std::move(plugin)) {}

  vx::ObjectRef getViewData(vx::ProtocolId dataProtocol, const std::string& viewIdentifier) override;
  std::vector<vx::ObjectRef> getGroupViewData(vx::ProtocolId dataProtocol, const std::string& viewIdentifier) override;

  static vx::ObjectRef viewDataByRule(const vx::ObjectRef& viewModel, const std::shared_ptr<VXTemplatePlugin>& plugin,
                                      vx::ProtocolId dataProtocol, const std::string& viewIdentifier);
  static std::vector<vx::ObjectRef> groupViewDataByRule(const vx::ObjectRef& viewModel,
                                                        const std::shared_ptr<VXTemplatePlugin>& plugin,
                                                        vx::ProtocolId dataProtocol, const std::string& viewIdentifier);

 private:
  std::weak_ptr<vx::Object> viewModel_;
  std::weak_ptr<VXTemplatePlugin> plugin_;
};

// The two view-model steps shared by the page and the container view.
namespace vxts_plugin_steps {
void onRequestbefore(const vx::ObjectRef& pageViewModel, const std::shared_ptr<VXTemplatePlugin>& plugin);
void onRequestAfter(const vx::ObjectRef& pageViewModel, const std::shared_ptr<VXTemplatePlugin>& plugin);
// The host steps around the reload: before-reload, the reload, finished;
// each step is the plugin's alone when the plugin says it replaces the
// host's, else the host's followed by the plugin's.
void reloadSteps(const std::shared_ptr<VXTemplatePlugin>& plugin, const std::function<void()>& ownBeforeReload,
                 const std::function<void()>& reload, const std::function<void()>& ownFinished);
}  // namespace vxts_plugin_steps
