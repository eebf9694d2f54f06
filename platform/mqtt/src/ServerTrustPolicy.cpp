#include "vx/mqtt/ServerTrustPolicy.h"

namespace vx::mqtt {

std::shared_ptr<ServerTrustPolicy> ServerTrustPolicy::defaultPolicy() {
  return std::make_shared<ServerTrustPolicy>();
}

std::string ServerTrustPolicy::domainToCheck(const std::string& host) const {
  if (!validatesDomainName_) return {};
  return domainName_.empty() ? host : domainName_;
}

}  // namespace vx::mqtt
