#pragma once
// Base of every cloud call. A call names an API and its version and carries
// the post data sent as the call's business parameters; exactly one of its
// two blocks runs, on the main thread, once the call ends.
//
// Without a test transport the calls go to the cloud client (KavoApi):
// signed, encrypted, sent to the API host of the environment and checked.
// Before KavoSmartSDK::startWithAppKey nothing is sent: every call fails
// with kVXApiRequestErrorNoCloudClient. Tests install a transport that
// answers per API name (see VXApiTestTransport.h) and never touch the
// network.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "vx/runtime/Class.h"
#include "vx/runtime/Error.h"
#include "vx/runtime/Object.h"
#include "vx/runtime/Result.h"
#include "vx/runtime/Value.h"

class KavoApi;

// The one error domain of the SDK (shared with the panels).
inline constexpr const char* kKavoSmartSDKErrorDomain = "KavoSmartSDKErrorDomain";

// The SDK has not been started, so the call could not be sent.
inline constexpr std::int64_t kVXApiRequestErrorNoCloudClient = 1100;
// The call could not be signed or its post data not encrypted (no app or
// image secret, or post data JSON cannot carry); nothing was sent.
inline constexpr std::int64_t kVXApiRequestErrorCannotSign = 1101;

// One cloud call as a test transport receives it.
struct VXApiCall {
  std::string apiName;
  vx::Dictionary postData;
  std::string version;
  vx::Dictionary getData;    // extra common parameters
  bool postEncrypt = false;  // the log channel
};

using VXApiSuccessBlock = std::function<void(const vx::Value& result)>;
using VXApiFailureBlock = std::function<void(const vx::Error& error)>;

// The success block of a call whose answer the caller does not read.
VXApiSuccessBlock VXApiIgnoringResult(std::function<void()> success);

// Ends a call: the result object of the API, or the error. A transport calls
// it once, from any thread; later calls are ignored.
using VXApiTransportCompletion = std::function<void(vx::Result<vx::Value> outcome)>;
using VXApiTransport = std::function<void(const VXApiCall& call, VXApiTransportCompletion completion)>;

class VXApiRequest : public vx::Object {
  VX_DECLARE_CLASS(VXApiRequest, vx::Object)
 public:
  VXApiRequest() = default;
  ~VXApiRequest() override;

  // The ordinary call. Any thread; the block runs later on the main thread,
  // never inside this call. Either block may be null. With a test transport
  // the request is kept alive until its call ends; with the cloud client the
  // call completes even when the request is released.
  virtual void requestWithApiName(std::string apiName, vx::Dictionary postData, std::string version,
                                  VXApiSuccessBlock success, VXApiFailureBlock failure);
  // With extra common parameters (such as {"gid": home id}), which override
  // same-named ones and are not signed unless the signature lists them.
  void requestWithApiName(std::string apiName, vx::Dictionary postData, vx::Dictionary getData, std::string version,
                          VXApiSuccessBlock success, VXApiFailureBlock failure);
  // On the log channel ("log.json", post data under the log-channel key).
  void requestPostDataEncryptWithApiName(std::string apiName, vx::Dictionary postData, std::string version,
                                         VXApiSuccessBlock success, VXApiFailureBlock failure);
  // The one implementation the forms above call.
  void requestWithApiName(std::string apiName, vx::Dictionary postData, vx::Dictionary getData, std::string version,
                          bool postEncrypt, VXApiSuccessBlock success, VXApiFailureBlock failure);

  // Cancels every running cloud-client call of this object; each then ends
  // through its failure block with code 1500. Main thread.
  void cancel();
  static void removeAllCache() {}

  // The cloud-client calls started by this object and not yet finished
  // (main thread).
  const std::vector<std::shared_ptr<KavoApi>>& apiContainer() const { return apiContainer_; }

  // Merged calls: queued here, sent as one batch call. Queueing and sending
  // happen on one thread (no lock); a call already queued with the same API
  // name, version and post data is dropped and its blocks never run.
  void addMergeRequestWithApiName(std::string apiName, vx::Dictionary postData, std::string version,
                                  VXApiSuccessBlock success, VXApiFailureBlock failure);
  // `success` gets the batch answer list as received.
  void sendMergeRequestWithSuccess(VXApiSuccessBlock success, VXApiFailureBlock failure);
  void sendMergeRequestWithGetData(vx::Dictionary getData, VXApiSuccessBlock success, VXApiFailureBlock failure);
  void removeAllMergeRequest();
  std::size_t mergeRequestCount() const { return mergeApiContainer_.size(); }

  // The transport every request uses; null restores the cloud client.
  // Answers the transport it replaces (null for the cloud client), so a test
  // can put it back.
  static VXApiTransport setTransport(VXApiTransport transport);
  // The installed test transport, null when calls go to the cloud client.
  static VXApiTransport transport();

  // The error for a call of `apiName` made before the SDK was started.
  static vx::Error noCloudClientError(const std::string& apiName);

  // Whether the cloud client may send: the SDK is started and holds the
  // app's credentials (the image secret loaded from the security image, or
  // put in the key store). Without them nothing reaches the network.
  static bool cloudClientReady();

 private:
  void startCloudCall(std::string apiName, vx::Dictionary postData, vx::Dictionary getData, std::string version,
                      bool postEncrypt, VXApiSuccessBlock success, VXApiFailureBlock failure);
  void removeApi(const std::shared_ptr<KavoApi>& api);

  std::vector<std::shared_ptr<KavoApi>> apiContainer_;
  std::vector<std::shared_ptr<KavoApi>> mergeApiContainer_;
  std::vector<std::string> mergeApiHashList_;
};

// The batch API that carries merged and batch calls.
inline constexpr const char* kVXBatchApiName = "kavo.m.api.batch.invoke";
inline constexpr const char* kVXBatchApiVersion = "1.0";

// The duplicate key of a queued call: API name, version and the JSON text of
// the post data. We keep the text itself, so distinct calls never collide.
std::string vxApiMergeKey(const std::string& apiName, const std::string& version, const vx::Dictionary& postData);
// The batch entry of a built request: "a", "v", "sign", "t", "et",
// "requestId" and "params".
vx::Dictionary vxApiBatchEntry(const class VXApiURLRequest& request);
