#include "vx/mqtt/ServerTrustPolicy.h"

#include "TrustAnchors.h"
#include "vx/socket/TlsOptions.h"

namespace vx::mqtt {

std::shared_ptr<ServerTrustPolicy> ServerTrustPolicy::defaultPolicy() {
  return std::make_shared<ServerTrustPolicy>();
}

Status ServerTrustPolicy::evaluateServerTrust(const std::vector<Bytes>& chainDer,
                                              const std::string& host) const {
  return vx::evaluateServerTrust(chainDer, domainToCheck(host), trustAnchorsOf(*this));
}

}  // namespace vx::mqtt
