#include "VXTemplateSkeleton/VXTemplateProtocols.h"

bool vxts_isComponentViewClass(const vx::ClassInfo* cls) {
  return cls && cls->conformsTo(vx::protocolOf<VXTemplateComponentView>());
}

bool vxts_dataConforms(const vx::ObjectRef& data, vx::ProtocolId dataProtocol) {
  return data && dataProtocol && data->conformsTo(dataProtocol);
}

std::shared_ptr<vx::View> vxts_makeComponentView(const vx::ClassInfo* cls) {
  if (!cls) return nullptr;
  auto method = cls->findClassMethod(vx::Selector(kVXTemplateGetComponentViewSelector));
  if (!method) return nullptr;
  return (*method)(*cls, {}).asObjectOf<vx::View>();
}

std::optional<vx::Size> vxts_componentViewSize(const vx::ClassInfo* cls, const vx::ObjectRef& entity,
                                               vx::Size preferSize) {
  if (!cls) return std::nullopt;
  auto method = cls->findClassMethod(vx::Selector(kVXTemplateViewSizeSelector));
  if (!method) return std::nullopt;
  const vx::Value size = (*method)(*cls, {vx::Value(entity), preferSize.width, preferSize.height});
  return vx::Size{size[0].asDouble(), size[1].asDouble()};
}
