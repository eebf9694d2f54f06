#pragma once
// The interfaces of the template framework: view data, data providers,
// component views, callbacks and requests.
//
// References the framework stores:
// - a data interface is a vx::ProtocolId; a data object (a vx::Object)
//   implements it when its class adopts it (ClassInfo::conformsTo);
// - a component view class is a const vx::ClassInfo* whose class adopts
//   VXTemplateComponentView and carries the two class-level operations as
//   class methods. vxTemplateDefineComponent<T>(builder), called from the
//   view's defineClass, installs both from T's static getComponentView() and
//   getViewSizeWithEntity(entity, preferSize). Every component class calls it
//   in its own defineClass, so that a subclass makes its own instances.
//
// Optional operations whose absence changes what the framework does are
// interfaces of their own (a type test says whether an object implements
// them); the others are virtual and do nothing by default.
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vx/runtime/Class.h"
#include "vx/runtime/Error.h"
#include "vx/runtime/Object.h"
#include "vx/runtime/Protocol.h"
#include "vx/ui/Geometry.h"
#include "vx/ui/IndexPath.h"
#include "vx/ui/View.h"

class VXTemplateConfig;

// Errors of the template framework: refused skin bindings and problems of
// the page configuration file.
inline constexpr const char* kVXTemplateSkeletonErrorDomain = "VXTemplateSkeletonErrorDomain";
enum class VXTemplateSkeletonError : int {
  BindNotComponentProtocol = 1,  // the interface does not extend VXTemplateComponentView
  BindClassNotConforming = 2,    // the class itself does not declare the interface
  ConfigFileUnreadable = 10,     // page configuration file missing or unreadable
  ConfigNotJson = 11,            // page configuration is not JSON
  ConfigTopLevelNotObject = 12,  // top level is not an object
  ConfigPageNotArray = 13,       // a page's value is not an array
  ConfigRowNotObject = 14,       // a row is not an object
  ConfigRowBadField = 15,        // a row field of the wrong type, or a row without "type"
};


// Base of every view data object.
class VXTSIViewData {
 public:
  static constexpr std::string_view kProtocolName = "VXTSIViewData";
  virtual ~VXTSIViewData() = default;
  virtual bool isRefresh() const { return false; }
  virtual void setIsRefresh(bool isRefresh) { (void)isRefresh; }
};

class VXTemplateDataProvider {
 public:
  static constexpr std::string_view kProtocolName = "VXTemplateDataProvider";
  virtual ~VXTemplateDataProvider() = default;
  // The data object of a single item, or null.
  virtual vx::ObjectRef getViewData(vx::ProtocolId dataProtocol, const std::string& viewIdentifier) = 0;
  // The data objects of a multiple-instance item; empty shows nothing.
  virtual std::vector<vx::ObjectRef> getGroupViewData(vx::ProtocolId dataProtocol,
                                                      const std::string& viewIdentifier) = 0;
};

class VXTemplateRefreshable {
 public:
  static constexpr std::string_view kProtocolName = "VXTemplateRefreshable";
  virtual ~VXTemplateRefreshable() = default;
  virtual void refreshWithData(const vx::ObjectRef& data) = 0;
};

class VXTemplateCallbackDelegate;

// Instance side of a component view (implemented by a vx::View subclass).
class VXTemplateComponentView : public VXTemplateRefreshable {
 public:
  static constexpr std::string_view kProtocolName = "VXTemplateComponentView";
  using ParentProtocols = vx::ProtocolList<VXTemplateRefreshable>;

  virtual vx::ObjectRef data() const { return nullptr; }
  virtual void setData(const vx::ObjectRef& data) { (void)data; }
  // Null when the component does not keep its row: a reload request from it
  // then reloads the whole table.
  virtual std::optional<vx::IndexPath> indexPath() const { return std::nullopt; }
  virtual void setIndexPath(const vx::IndexPath& indexPath) { (void)indexPath; }
  virtual std::shared_ptr<VXTemplateCallbackDelegate> eventDelegate() const { return nullptr; }
  virtual void setEventDelegate(const std::weak_ptr<VXTemplateCallbackDelegate>& delegate) { (void)delegate; }
  virtual void cellWillDisplayAtIndexPath(const vx::IndexPath& indexPath) { (void)indexPath; }
  virtual void cellDidEndDisplayAtIndexPath(const vx::IndexPath& indexPath) { (void)indexPath; }
  virtual void cellDidSelectRowAtIndexPath(const vx::IndexPath& indexPath) { (void)indexPath; }
  virtual void prepareForReuse() {}
};

class VXTemplateCallbackDelegate {
 public:
  static constexpr std::string_view kProtocolName = "VXTemplateCallbackDelegate";
  virtual ~VXTemplateCallbackDelegate() = default;
  virtual void viewComponentNeedsUpdateSize(VXTemplateComponentView& component) { (void)component; }
  virtual void viewComponentNeedsReload(VXTemplateComponentView& component) { (void)component; }
};

class VXTemplateRequestDelegate {
 public:
  static constexpr std::string_view kProtocolName = "VXTemplateRequestDelegate";
  using Success = std::function<void(const vx::Value& result)>;
  using Failure = std::function<void(const vx::Error& error)>;
  virtual ~VXTemplateRequestDelegate() = default;
  // Must call one of the callbacks on the main thread.
  virtual void fetchDataByType(int type, Success success, Failure failure) = 0;
};

// Optional steps of a request delegate. Kept apart because a plugin's view
// model replaces the page's step only when it has the step.
class VXTemplateOnRequestbefore {
 public:
  virtual ~VXTemplateOnRequestbefore() = default;
  virtual void onRequestbefore() = 0;
};
class VXTemplateOnRequestAfter {
 public:
  virtual ~VXTemplateOnRequestAfter() = default;
  virtual void onRequestAfter() = 0;
};

class VXTemplateConfigDelegate {
 public:
  static constexpr std::string_view kProtocolName = "VXTemplateConfigDelegate";
  virtual ~VXTemplateConfigDelegate() = default;
  virtual std::shared_ptr<VXTemplateConfig> getViewConfig() = 0;
};

class VXTemplateDataProviderDelegate {
 public:
  static constexpr std::string_view kProtocolName = "VXTemplateDataProviderDelegate";
  virtual ~VXTemplateDataProviderDelegate() = default;
  virtual std::shared_ptr<VXTemplateDataProvider> getDataProvider() = 0;
};

// ---- Class-level operations of component views

// The preferred height handed to size questions: any height will do.
inline constexpr double kVXTemplateUnboundedHeight = std::numeric_limits<double>::max();

inline constexpr std::string_view kVXTemplateGetComponentViewSelector = "getComponentView";
inline constexpr std::string_view kVXTemplateViewSizeSelector = "getViewSizeWithEntity:preferSize:";

// Whether the class adopts VXTemplateComponentView (itself or an ancestor).
bool vxts_isComponentViewClass(const vx::ClassInfo* cls);
// Whether a data object implements the data interface (a null object does not).
bool vxts_dataConforms(const vx::ObjectRef& data, vx::ProtocolId dataProtocol);
// The class's getComponentView, or null when it has none.
std::shared_ptr<vx::View> vxts_makeComponentView(const vx::ClassInfo* cls);
// The class's getViewSizeWithEntity:preferSize:, or nothing when it has none.
std::optional<vx::Size> vxts_componentViewSize(const vx::ClassInfo* cls, const vx::ObjectRef& entity,
                                               vx::Size preferSize);
// The component side of a view, or null.
inline VXTemplateComponentView* vxts_component(vx::View* view) {
  return dynamic_cast<VXTemplateComponentView*>(view);
}

template <class T>
void vxTemplateDefineComponent(vx::ClassBuilder<T>& c) {
  c.template adopts<VXTemplateComponentView>();
  c.classMethod(kVXTemplateGetComponentViewSelector, [](const vx::ClassInfo&, const vx::Array&) -> vx::Value {
    return vx::Value(vx::ObjectRef(T::getComponentView()));
  });
  c.classMethod(kVXTemplateViewSizeSelector, [](const vx::ClassInfo&, const vx::Array& args) -> vx::Value {
    const vx::Size prefer{args.size() > 1 ? args[1].asDouble() : 0, args.size() > 2 ? args[2].asDouble() : 0};
    const vx::Size size = T::getViewSizeWithEntity(args.empty() ? vx::ObjectRef() : args[0].asObject(), prefer);
    return vx::Value::array({size.width, size.height});
  });
}
