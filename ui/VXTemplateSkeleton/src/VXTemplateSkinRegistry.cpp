#include "VXTemplateSkeleton/VXTemplateSkinRegistry.h"

#include <map>
#include <mutex>

namespace {

// Interface name -> view class name. Created once, on the first binding;
// like the settings it is used from the main thread only.
std::map<std::string, std::string, std::less<>>* bindingTable(bool create) {
  static std::once_flag once;
  static std::map<std::string, std::string, std::less<>>* table = nullptr;
  if (create) std::call_once(once, [] { table = new std::map<std::string, std::string, std::less<>>(); });
  return table;
}

bool declaresItself(const vx::ClassInfo& cls, vx::ProtocolId protocol) {
  for (auto adopted : cls.protocols()) {
    if (adopted.adopts(protocol)) return true;
  }
  return false;
}

std::string formatReason(const char* format, std::string_view a, std::string_view b) {
  std::string out;
  std::string_view f(format);
  int argument = 0;
  for (std::size_t i = 0; i < f.size(); ++i) {
    if (f.compare(i, 2, "%@") == 0) {
      out += argument++ == 0 ? a : b;
      ++i;
    } else {
      out += f[i];
    }
  }
  return out;
}

}  // namespace

VXTemplateSkinRegistry& VXTemplateSkinRegistry::sharedInstance() {
  static VXTemplateSkinRegistry* registry = new VXTemplateSkinRegistry();
  return *registry;
}

void VXTemplateSkinRegistry::appendUIConfigWithKey(const std::string& key, const vx::Value& value) {
  if (value.isNull()) return;
  uiConfigs_[key] = value;
}

void VXTemplateSkinRegistry::removeUIConfigWithKey(const std::string& key) { uiConfigs_.erase(key); }

void VXTemplateSkinRegistry::resetForTesting() {
  uiConfigs_.clear();
  if (auto* table = bindingTable(false)) table->clear();
}

vx::Status VXTemplateSkinRegistry::bindViewClass(const vx::ClassInfo* viewClass, vx::ProtocolId iViewComponent) {
  return vxTemplateBindViewClass(viewClass, iViewComponent);
}

const vx::ClassInfo* VXTemplateSkinRegistry::getViewClassWithIViewComponent(vx::ProtocolId iViewComponent) {
  auto* table = bindingTable(false);
  if (!table || !iViewComponent) return nullptr;
  auto it = table->find(iViewComponent.name());
  if (it == table->end()) return nullptr;
  return vx::ClassRegistry::shared().classNamed(it->second);
}

vx::Status vxTemplateBindViewClass(const vx::ClassInfo* viewClass, vx::ProtocolId iViewComponent) {
  if (!viewClass || !iViewComponent) return vx::okStatus();
  auto* table = bindingTable(true);
  const auto component = vx::protocolOf<VXTemplateComponentView>();
  if (!declaresItself(*viewClass, iViewComponent)) {
    return vx::Error(kVXTemplateSkeletonErrorDomain, static_cast<int>(VXTemplateSkeletonError::BindClassNotConforming),
                     formatReason("template skeleton bind error, the view class %@ must conforms to protocol %@",
                                  viewClass->name(), iViewComponent.name()));
  }
  if (!iViewComponent.adopts(component)) {
    return vx::Error(kVXTemplateSkeletonErrorDomain,
                     static_cast<int>(VXTemplateSkeletonError::BindNotComponentProtocol),
                     formatReason("template skeleton bind error, the IViewProtocol: %@ is not a sub protocol of %@",
                                  iViewComponent.name(), component.name()));
  }
  // The lookup resolves the name through the class registry, so the bound
  // class is registered there.
  (void)vx::ClassRegistry::shared().registerClass(*viewClass);
  (*table)[std::string(iViewComponent.name())] = viewClass->name();
  return vx::okStatus();
}
