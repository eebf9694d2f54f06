#pragma once
// Pages whose rows are ordered by the packaged page configuration
// ("configList.json"): a page class registers a page name; the file maps
// page names to row lists; before each reload the page's configuration is
// rebuilt in the file's order, with spacer and link rows added from the file.
//
// The file is outside input: whatever it holds, the page keeps working.
// Problems found while reading it are logged and kept as errors
// (VXJsonConfigPageRegistry::loadIssues).
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "VXTemplateSkeleton/VXTemplatePlugin.h"
#include "VXTemplateSkeleton/VXTemplateProtocols.h"
#include "vx/runtime/Error.h"
#include "vx/sys/DispatchGroup.h"
#include "vx/ui/Image.h"

namespace vx {
class ImageView;
class Label;
class LayoutConstraint;
}  // namespace vx

class VXTSJsonConfigDataProtocol : public VXTSIViewData {
 public:
  static constexpr std::string_view kProtocolName = "VXTSJsonConfigDataProtocol";
  using ParentProtocols = vx::ProtocolList<VXTSIViewData>;
  virtual const std::string& type() const = 0;
  virtual void setType(std::string type) = 0;
  virtual std::string title() const { return {}; }
  virtual std::string icon() const { return {}; }
  virtual std::string url() const { return {}; }
  virtual float height() const { return 0; }
  virtual std::vector<std::string> bindTypes() const { return {}; }
};

class VXJsonConfigItem : public vx::Object, public VXTSJsonConfigDataProtocol {
  VX_DECLARE_CLASS(VXJsonConfigItem, vx::Object)

 public:
  static void defineClass(vx::ClassBuilder<VXJsonConfigItem>& c);

  const std::string& type() const override { return type_; }
  void setType(std::string type) override { type_ = std::move(type); }
  std::string title() const override { return title_; }
  void setTitle(std::string title) { title_ = std::move(title); }
  std::string icon() const override { return icon_; }
  void setIcon(std::string icon) { icon_ = std::move(icon); }
  std::string url() const override { return url_; }
  void setUrl(std::string url) { url_ = std::move(url); }
  float height() const override { return height_; }
  void setHeight(float height) { height_ = height; }
  std::vector<std::string> bindTypes() const override { return bindTypes_; }
  void setBindTypes(std::vector<std::string> types) { bindTypes_ = std::move(types); }

 private:
  std::string type_;
  std::string title_;
  std::string icon_;
  std::string url_;
  float height_ = 0;
  std::vector<std::string> bindTypes_;
};

class VXJsonConfigCallback : public VXTemplateCallbackDelegate {
 public:
  static constexpr std::string_view kProtocolName = "VXJsonConfigCallback";
  using ParentProtocols = vx::ProtocolList<VXTemplateCallbackDelegate>;
  virtual void clickActionWithUrl(const std::string& url) = 0;
};

using VXJsonConfigRows = std::vector<std::shared_ptr<VXJsonConfigItem>>;
using VXJsonConfigPageLists = std::map<std::string, VXJsonConfigRows, std::less<>>;

struct VXJsonConfigLoadResult {
  VXJsonConfigPageLists pages;
  // Everything the reader had to skip or could not use, in file order.
  std::vector<vx::Error> issues;
};

class VXJsonConfigPageRegistry {
 public:
  static VXJsonConfigPageRegistry& shareInstance();

  // Maps the class (by name) to the page name; a later name replaces it.
  static void registerPageName(const std::string& pageName, const vx::ClassInfo* cls);
  // The rows of the page name registered for exactly that class; empty when
  // there is none (no class, no registration, no list, file not loaded).
  static VXJsonConfigRows getDataSourceForClass(const vx::ClassInfo* cls);

  // Reads "<name>.json" of the main bundle (or its VXTemplateSkeleton
  // folder) on a background queue and publishes the lists when done.
  void readLocalJsonFileWithName(const std::string& name);
  // The packaged "configList" file, read once per process (start-up).
  void loadPackagedConfiguration();
  // Parses and publishes at once (the background reader's work).
  void loadPageListsFromJsonData(std::string_view json);
  // Blocks until background reads started so far have ended (tests).
  void waitUntilLoadedForTesting() const;

  // Pure reading of a page configuration document.
  static VXJsonConfigLoadResult pageListsFromJsonData(std::string_view json);

  std::vector<vx::Error> loadIssues() const;
  std::string pageNameForClassName(const std::string& className) const;
  void resetForTesting();

 private:
  void publish(VXJsonConfigLoadResult result);

  std::map<std::string, std::string, std::less<>> classOrmMap_;  // main thread only
  mutable std::mutex mutex_;                                       // guards the two below
  std::shared_ptr<const VXJsonConfigPageLists> data_;
  std::vector<vx::Error> issues_;
  vx::DispatchGroup loading_;
  std::once_flag packagedOnce_;
};

// Registers the page name for the class and, when no plugin is registered
// for the class, the JSON configuration plugin (taken only by template pages).
void vxts_registerPageName(const vx::ClassInfo* pageClass, const std::string& pageName);

class VXJsonConfigPlugin : public VXTemplatePlugin {
  VX_DECLARE_CLASS(VXJsonConfigPlugin, VXTemplatePlugin)

 public:
  void beforeViewDidLoad() override;
  // Rebuilds the page's configuration in the order of the page's rows.
  void afterRequestBeforeReload() override;

 private:
  // The page's items that a rebuild left out. They stay the page's own: a
  // later rebuild may show them again (the file arrived after the first
  // request) and "bindTypes" keep finding them.
  std::vector<VXTemplateConfig::ItemRef> setAside_;
};

class VXJsonConfigViewModel : public vx::Object,
                              public VXTemplateDataProvider,
                              public VXTemplateRequestDelegate,
                              public VXJsonConfigCallback,
                              public VXTemplateBindViewModelProtocol {
  VX_DECLARE_CLASS(VXJsonConfigViewModel, vx::Object)

 public:
  static void defineClass(vx::ClassBuilder<VXJsonConfigViewModel>& c);

  vx::ObjectRef bindViewModel() const override { return bindViewModel_.lock(); }
  void setBindViewModel(const vx::ObjectRef& viewModel) override { bindViewModel_ = viewModel; }
  const VXJsonConfigRows& dataSource() const { return dataSource_; }
  void setDataSource(VXJsonConfigRows rows) { dataSource_ = std::move(rows); }
  std::shared_ptr<VXTemplateViewController> bindVc() const { return bindVc_.lock(); }
  void setBindVc(std::weak_ptr<VXTemplateViewController> vc) { bindVc_ = std::move(vc); }

  void fetchDataByType(int type, Success success, Failure failure) override;
  vx::ObjectRef getViewData(vx::ProtocolId dataProtocol, const std::string& viewIdentifier) override;
  std::vector<vx::ObjectRef> getGroupViewData(vx::ProtocolId dataProtocol, const std::string& viewIdentifier) override;
  void clickActionWithUrl(const std::string& url) override;

 private:
  std::weak_ptr<vx::Object> bindViewModel_;
  VXJsonConfigRows dataSource_;
  std::weak_ptr<VXTemplateViewController> bindVc_;
};

// Link row: icon, localized title and arrow; a tap opens the row's url.
class VXTSJsonConfigCommonView : public vx::View, public VXTemplateComponentView {
  VX_DECLARE_CLASS(VXTSJsonConfigCommonView, vx::View)

 public:
  static constexpr double kDefaultHeight = 56;
  static void defineClass(vx::ClassBuilder<VXTSJsonConfigCommonView>& c) { vxTemplateDefineComponent(c); }
  static std::shared_ptr<vx::View> getComponentView();
  static vx::Size getViewSizeWithEntity(const vx::ObjectRef& entity, vx::Size preferSize);

  VXTSJsonConfigCommonView();

  void refreshWithData(const vx::ObjectRef& data) override;
  vx::ObjectRef data() const override { return data_; }
  void setData(const vx::ObjectRef& data) override { data_ = data; }
  std::shared_ptr<VXTemplateCallbackDelegate> eventDelegate() const override { return eventDelegate_.lock(); }
  void setEventDelegate(const std::weak_ptr<VXTemplateCallbackDelegate>& delegate) override {
    eventDelegate_ = delegate;
  }

  const std::shared_ptr<vx::ImageView>& iconView();
  const std::shared_ptr<vx::Label>& titleLabel();
  const std::shared_ptr<vx::ImageView>& arrowImageView();
  // What a tap does.
  void tapAction();

 private:
  void placeIcon(double size, double leading, double titleGap);

  std::shared_ptr<vx::ImageView> iconView_;
  std::shared_ptr<vx::Label> titleLabel_;
  std::shared_ptr<vx::ImageView> arrowImageView_;
  vx::ObjectRef data_;
  std::weak_ptr<VXTemplateCallbackDelegate> eventDelegate_;
  std::vector<std::shared_ptr<vx::LayoutConstraint>> iconConstraints_;
  std::shared_ptr<vx::LayoutConstraint> titleLeading_;
};

// Spacer row.
class VXTSJsonConfigEmptyView : public vx::View, public VXTemplateComponentView {
  VX_DECLARE_CLASS(VXTSJsonConfigEmptyView, vx::View)

 public:
  static constexpr double kDefaultHeight = 16;
  static void defineClass(vx::ClassBuilder<VXTSJsonConfigEmptyView>& c) { vxTemplateDefineComponent(c); }
  static std::shared_ptr<vx::View> getComponentView();
  static vx::Size getViewSizeWithEntity(const vx::ObjectRef& entity, vx::Size preferSize);

  VXTSJsonConfigEmptyView();
  void refreshWithData(const vx::ObjectRef& data) override {
    if (data) data_ = data;
  }
  vx::ObjectRef data() const override { return data_; }
  void setData(const vx::ObjectRef& data) override { data_ = data; }

 private:
  vx::ObjectRef data_;
};

// A packaged image: the main bundle's, else the first "<bundle>.bundle/<name>"
// of the resource bundles (those at the top of the main bundle, then those in
// the modules' resource folders). Names that climb out of the bundle find
// nothing.
vx::ImageRef vxts_imageWithName(const std::string& name);

// Registers the framework's classes with the runtime's class registry (the
// JSON pages look their row views up by name). Idempotent.
void vxTemplateSkeletonRegisterClasses();
