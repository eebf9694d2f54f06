#pragma once
// A template section view bound to a view model, with the plugin of its
// class taking part in its requests.
#include <memory>

#include "VXTemplateSkeleton/VXTemplatePlugin.h"
#include "VXTemplateSkeleton/VXTemplateView.h"

class VXTemplateContainerView : public VXTemplateView {
  VX_DECLARE_CLASS(VXTemplateContainerView, VXTemplateView)

 public:
  VXTemplateContainerView() = default;

  // A view of class T (VXTemplateContainerView or a subclass) over the view
  // model, which serves as data provider, request delegate and callback
  // delegate.
  template <class T = VXTemplateContainerView>
  static std::shared_ptr<T> initWithViewModel(vx::ObjectRef viewModel, std::shared_ptr<VXTemplateConfig> config) {
    auto view = std::make_shared<T>();
    view->setUpWithViewModel(std::move(viewModel), std::move(config));
    return view;
  }
  void setUpWithViewModel(vx::ObjectRef viewModel, std::shared_ptr<VXTemplateConfig> config);

  const vx::ObjectRef& viewModel() const { return viewModel_; }
  const std::shared_ptr<VXTemplatePlugin>& plugin() const { return plugin_; }

  void addConfigToView(vx::View& view, const VXTemplateConfigItem& item) override;
  void startLoadData() override;
  void doRequestByType(int type) override;
  void requestFinish() override;
  virtual void pluginDoRequestByType(int type);

  virtual void afterRequestBeforeReload() {}
  virtual void afterRequestFinshed() {}

 private:
  vx::ObjectRef viewModel_;
  std::shared_ptr<VXTemplatePlugin> plugin_;
};
