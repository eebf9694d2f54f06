#pragma once
// The skin registry: settings of the current skin, and the table through
// which a skin binds its own view classes to component interfaces.
#include <memory>
#include <string>

#include "VXTemplateSkeleton/VXTemplateProtocols.h"
#include "vx/runtime/Result.h"

class VXTemplateSkinRegistry {
 public:
  static VXTemplateSkinRegistry& sharedInstance();

  // Null values are ignored.
  void appendUIConfigWithKey(const std::string& key, const vx::Value& value);
  void removeUIConfigWithKey(const std::string& key);
  // A copy: later settings do not show in it.
  vx::Dictionary skinUIConfigs() const { return uiConfigs_; }

  static vx::Status bindViewClass(const vx::ClassInfo* viewClass, vx::ProtocolId iViewComponent);
  // The class bound to the interface, while its name still resolves in the
  // class registry; null otherwise.
  static const vx::ClassInfo* getViewClassWithIViewComponent(vx::ProtocolId iViewComponent);

  void resetForTesting();

 private:
  vx::Dictionary uiConfigs_;
};

// The bind rule. A class binds only to an interface it declares itself that
// extends VXTemplateComponentView; anything else is refused with an error
// (a programming error of the skin, reported to the registering code).
vx::Status vxTemplateBindViewClass(const vx::ClassInfo* viewClass, vx::ProtocolId iViewComponent);
