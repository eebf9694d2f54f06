#include "KavoSmartBaseKit/VXApiRequest.h"

#include <algorithm>
#include <atomic>
#include <mutex>

#include "KavoSmartBaseKit/KavoApi.h"
#include "KavoSmartBaseKit/KavoSmartSDK.h"
#include "KavoSmartBaseKit/VXApiURLRequest.h"
#include "KavoSmartCryption/VXAppKeyStore.h"
#include "KavoSmartCryption/VXCloudSigning.h"
#include "KavoSmartCryption/VXCryptionUtils.h"
#include "core/VXApiErrors.h"
#include "vx/sys/DispatchQueue.h"

namespace {

std::mutex& transportMutex() {
  static std::mutex mutex;
  return mutex;
}

// Empty: calls go to the cloud client.
VXApiTransport& installedTransport() {
  static VXApiTransport transport;
  return transport;
}

void sendThroughTestTransport(const std::shared_ptr<VXApiRequest>& keepAlive, const VXApiTransport& send,
                              VXApiCall call, VXApiSuccessBlock success, VXApiFailureBlock failure) {
  // The completion holds the request, so it lives as long as its call; a
  // transport answering twice (or from two threads) reaches the caller once.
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
  send(call, std::move(completion));
}

}  // namespace

VXApiRequest::~VXApiRequest() = default;

bool VXApiRequest::cloudClientReady() {
  const auto& sdk = KavoSmartSDK::sharedInstance();
  if (!sdk->isStarted()) return false;
  return sdk->credentialsLoaded() || !VXAppKeyStore::sharedInstance()->secretPicKey().empty();
}

vx::Error VXApiRequest::noCloudClientError(const std::string& apiName) {
  vx::Error error(kKavoSmartSDKErrorDomain, kVXApiRequestErrorNoCloudClient,
                  "The SDK is not started; the call " + apiName + " was not sent.");
  error.setUserInfo("apiName", vx::Value(apiName));
  return error;
}

VXApiTransport VXApiRequest::setTransport(VXApiTransport transport) {
  std::lock_guard lock(transportMutex());
  VXApiTransport previous = std::move(installedTransport());
  installedTransport() = std::move(transport);
  return previous;
}

VXApiTransport VXApiRequest::transport() {
  std::lock_guard lock(transportMutex());
  return installedTransport();
}

void VXApiRequest::requestWithApiName(std::string apiName, vx::Dictionary postData, std::string version,
                                      VXApiSuccessBlock success, VXApiFailureBlock failure) {
  requestWithApiName(std::move(apiName), std::move(postData), {}, std::move(version), false, std::move(success),
                     std::move(failure));
}

void VXApiRequest::requestWithApiName(std::string apiName, vx::Dictionary postData, vx::Dictionary getData,
                                      std::string version, VXApiSuccessBlock success, VXApiFailureBlock failure) {
  requestWithApiName(std::move(apiName), std::move(postData), std::move(getData), std::move(version), false,
                     std::move(success), std::move(failure));
}

void VXApiRequest::requestPostDataEncryptWithApiName(std::string apiName, vx::Dictionary postData,
                                                     std::string version, VXApiSuccessBlock success,
                                                     VXApiFailureBlock failure) {
  requestWithApiName(std::move(apiName), std::move(postData), {}, std::move(version), true, std::move(success),
                     std::move(failure));
}

void VXApiRequest::requestWithApiName(std::string apiName, vx::Dictionary postData, vx::Dictionary getData,
                                      std::string version, bool postEncrypt, VXApiSuccessBlock success,
                                      VXApiFailureBlock failure) {
  auto self = std::static_pointer_cast<VXApiRequest>(weak_from_this().lock());
  if (VXApiTransport send = transport()) {
    sendThroughTestTransport(
        self, send, VXApiCall{std::move(apiName), std::move(postData), std::move(version), std::move(getData), postEncrypt},
        std::move(success), std::move(failure));
    return;
  }
  // The start step runs on the main thread, which alone touches apiContainer.
  vx::DispatchQueue::main()->async([self = std::move(self), apiName = std::move(apiName),
                                    postData = std::move(postData), getData = std::move(getData),
                                    version = std::move(version), postEncrypt, success = std::move(success),
                                    failure = std::move(failure)]() mutable {
    if (!cloudClientReady()) {
      if (failure) failure(noCloudClientError(apiName));
      return;
    }
    // A request not held by a shared_ptr still sends; it just keeps no
    // container of running calls.
    VXApiRequest* target = self.get();
    if (!target) {
      VXApiRequest detached;
      detached.startCloudCall(std::move(apiName), std::move(postData), std::move(getData), std::move(version),
                              postEncrypt, std::move(success), std::move(failure));
      return;
    }
    // The start step holds the request; the running call holds it weakly.
    target->startCloudCall(std::move(apiName), std::move(postData), std::move(getData), std::move(version),
                           postEncrypt, std::move(success), std::move(failure));
  });
}

void VXApiRequest::startCloudCall(std::string apiName, vx::Dictionary postData, vx::Dictionary getData,
                                  std::string version, bool postEncrypt, VXApiSuccessBlock success,
                                  VXApiFailureBlock failure) {
  auto request = VXApiURLRequest::requestWithApiName(apiName, version);
  request->setBusinessParams(postData);
  request->setPostParams(std::move(postData));
  request->setPostEncrypt(postEncrypt);
  for (auto& [key, value] : getData) request->addCommonParam(value, key);

  auto api = KavoApi::create();
  std::weak_ptr<VXApiRequest> weakSelf = std::static_pointer_cast<VXApiRequest>(weak_from_this().lock());
  // The wrappers hold the call until it has called back; the blocks are
  // released right after, which ends that cycle.
  api->setHandlers(
      [api, weakSelf, success = std::move(success)](const vx::Value& result) {
        if (success) success(result);
        if (auto owner = weakSelf.lock()) owner->removeApi(api);
      },
      [api, weakSelf, failure = std::move(failure)](const vx::Error& error) {
        if (failure) failure(error);
        if (auto owner = weakSelf.lock()) owner->removeApi(api);
      });
  if (!weakSelf.expired()) apiContainer_.push_back(api);
  api->sendRequest(request, "POST");
}

void VXApiRequest::removeApi(const std::shared_ptr<KavoApi>& api) {
  apiContainer_.erase(std::remove(apiContainer_.begin(), apiContainer_.end(), api), apiContainer_.end());
}

void VXApiRequest::cancel() {
  auto running = std::move(apiContainer_);
  apiContainer_.clear();
  for (const auto& api : running) api->cancelRequest();
}

VXApiSuccessBlock VXApiIgnoringResult(std::function<void()> success) {
  return [success = std::move(success)](const vx::Value&) {
    if (success) success();
  };
}
