#include "UseCase/VXUsecaseSupport.h"

#include "VXFoundationKit_iOS/VXSafeCollections.h"

namespace vx_usecase {

bool boolOf(const vx::Value& value) {
  if (value.isNumber()) return value.asBool();
  if (value.isString()) return vx_boolValue(value.asString());
  return false;
}

}  // namespace vx_usecase
