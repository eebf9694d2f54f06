#include "KavoSmartBaseKit/VXApiRequest.h"

#include <atomic>
#include <mutex>

#include "vx/sys/DispatchQueue.h"

namespace {

void failWithoutCloudClient(const VXApiCall& call, VXApiTransportCompletion completion) {
  completion(VXApiRequest::noCloudClientError(call.apiName));
}

std::mutex& transportMutex() {
  static std::mutex mutex;
  return mutex;
}

VXApiTransport& installedTransport() {
  static VXApiTransport transport = failWithoutCloudClient;
  return transport;
}

}  // namespace

vx::Error VXApiRequest::noCloudClientError(const std::string& apiName) {
  vx::Error error(kKavoSmartSDKErrorDomain, kVXApiRequestErrorNoCloudClient,
                  "No cloud client is installed; the call " + apiName + " was not sent.");
  error.setUserInfo("apiName", vx::Value(apiName));
  return error;
}

VXApiTransport VXApiRequest::setTransport(VXApiTransport transport) {
  std::lock_guard lock(transportMutex());
  VXApiTransport previous = std::move(installedTransport());
  installedTransport() = transport ? std::move(transport) : VXApiTransport(failWithoutCloudClient);
  return previous;
}

VXApiTransport VXApiRequest::transport() {
  std::lock_guard lock(transportMutex());
  return installedTransport();
}

void VXApiRequest::requestWithApiName(std::string apiName, vx::Dictionary postData, std::string version,
                                      VXApiSuccessBlock success, VXApiFailureBlock failure) {
  // The completion holds the request, so it lives as long as its call; a
  // transport answering twice (or from two threads) reaches the caller once.
  auto keepAlive = std::static_pointer_cast<VXApiRequest>(weak_from_this().lock());
  auto answered = std::make_shared<std::atomic<bool>>(false);
  VXApiTransportCompletion completion = [keepAlive, answered, success = std::move(success),
                                         failure = std::move(failure)](vx::Result<vx::Value> outcome) mutable {
    if (answered->exchange(true)) return;
    vx::DispatchQueue::main()->async([keepAlive = std::move(keepAlive), success = std::move(success),
                                      failure = std::move(failure), outcome = std::move(outcome)] {
      if (outcome.ok()) {
        if (success) success(outcome.value());
      } else if (failure) {
        failure(outcome.error());
      }
    });
  };
  VXApiCall call{std::move(apiName), std::move(postData), std::move(version)};
  VXApiTransport send = transport();
  send(call, std::move(completion));
}
