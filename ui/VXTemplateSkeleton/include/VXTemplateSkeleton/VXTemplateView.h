#pragma once
// A plain view that stacks one component view per configuration item (one
// per element for multiple-instance items), fills them from a data provider
// and takes the size of its content. Component views are kept by key across
// reloads and refreshed in place; one is created when its item first reports
// a height, and removed when the height returns to 0.
#include <map>
#include <memory>
#include <string>

#include "VXTemplateSkeleton/VXTemplateConfig.h"
#include "VXTemplateSkeleton/VXTemplateProtocols.h"

class VXTemplateView : public vx::View {
  VX_DECLARE_CLASS(VXTemplateView, vx::View)

 public:
  VXTemplateView();

  // A new view, built at once from what the provider holds.
  static std::shared_ptr<VXTemplateView> initWithDataProvider(
      std::shared_ptr<VXTemplateDataProvider> dataProvider, std::shared_ptr<VXTemplateConfig> config,
      std::weak_ptr<VXTemplateRequestDelegate> requestDelegate,
      std::weak_ptr<VXTemplateCallbackDelegate> callbackDelegate);
  // The initialiser's work, for factories of subclasses: stores the four
  // references and builds the components.
  void setUpWithDataProvider(std::shared_ptr<VXTemplateDataProvider> dataProvider,
                             std::shared_ptr<VXTemplateConfig> config,
                             std::weak_ptr<VXTemplateRequestDelegate> requestDelegate,
                             std::weak_ptr<VXTemplateCallbackDelegate> callbackDelegate);

  std::shared_ptr<vx::View> getViewByViewIndentify(const std::string& identifier) const;
  std::shared_ptr<vx::View> getGroupViewByViewIndentify(const std::string& identifier, long index) const;
  // The key of one element of a multiple-instance item.
  static std::string groupKey(const std::string& identifier, long index);

  void buildSubViews() { reloadData(); }
  virtual void reloadData();
  virtual void fetchAndReloadData();

  bool autoResizeAfterDataReload() const { return autoResizeAfterDataReload_; }
  void setAutoResizeAfterDataReload(bool value) { autoResizeAfterDataReload_ = value; }
  bool isRefresh() const { return isRefresh_; }

  const std::shared_ptr<VXTemplateDataProvider>& dataProvider() const { return dataProvider_; }
  void setDataProvider(std::shared_ptr<VXTemplateDataProvider> provider) { dataProvider_ = std::move(provider); }
  const std::shared_ptr<VXTemplateConfig>& viewConfig() const { return viewConfig_; }
  void setViewConfig(std::shared_ptr<VXTemplateConfig> config) { viewConfig_ = std::move(config); }
  std::shared_ptr<VXTemplateRequestDelegate> requestDelegate() const { return requestDelegate_.lock(); }
  void setRequestDelegate(std::weak_ptr<VXTemplateRequestDelegate> d) { requestDelegate_ = std::move(d); }
  std::shared_ptr<VXTemplateCallbackDelegate> callbackDelegate() const { return callbackDelegate_.lock(); }
  void setCallbackDelegate(std::weak_ptr<VXTemplateCallbackDelegate> d) { callbackDelegate_ = std::move(d); }
  const std::map<std::string, std::shared_ptr<vx::View>>& indentify2View() const { return indentify2View_; }

  vx::Size sizeThatFits(vx::Size size) const override;
  vx::Size intrinsicContentSize() const override { return getExpectSize(); }
  void layoutSubviews() override;

  // Gives a view its data: setData then refreshWithData.
  static void refreshWithData(const vx::ObjectRef& data, vx::View* view);

  // ---- Steps subclasses override
  virtual void startLoadData();
  virtual void doRequestByType(int type);
  virtual void requestFinish();
  virtual void innerReloadData();
  virtual std::shared_ptr<vx::View> createView(const vx::ObjectRef& data, const VXTemplateConfigItem& item,
                                               const std::string& viewIndentify);
  virtual void addConfigToView(vx::View& view, const VXTemplateConfigItem& item) { (void)view, (void)item; }
  // Places the view at y and answers the next y.
  virtual double layoutViewFrame(vx::View* view, double originHeight, const vx::ObjectRef& data,
                                 const vx::ClassInfo* viewClass);
  virtual vx::Size getExpectSize() const;

 protected:
  std::shared_ptr<VXTemplateView> selfRef() {
    return std::static_pointer_cast<VXTemplateView>(shared_from_this());
  }
  void setIsRefresh(bool value) { isRefresh_ = value; }

 private:
  void showComponent(const vx::ObjectRef& data, const VXTemplateConfigItem& item, const std::string& key,
                     std::map<std::string, std::shared_ptr<vx::View>>& stale);

  std::map<std::string, std::shared_ptr<vx::View>> indentify2View_;
  std::shared_ptr<VXTemplateDataProvider> dataProvider_;
  std::shared_ptr<VXTemplateConfig> viewConfig_;
  std::weak_ptr<VXTemplateRequestDelegate> requestDelegate_;
  std::weak_ptr<VXTemplateCallbackDelegate> callbackDelegate_;
  bool isRefresh_ = false;
  bool autoResizeAfterDataReload_ = true;
};
