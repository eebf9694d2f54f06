#include "VXHybridContainer/VXHybridContainerProtocol.h"

bool vxHybridContainerCanOpenParams(const vx::Dictionary& params) {
  auto it = params.find("url");
  return it != params.end() && it->second.isString();
}
