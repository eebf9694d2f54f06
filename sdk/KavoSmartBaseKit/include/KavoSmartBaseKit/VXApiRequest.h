#pragma once
// Base of every cloud call. A call names an API and its version and carries
// the post data sent as the call's business parameters; exactly one of its
// two blocks runs, on the main thread, once the call ends.
//
// The calls go through one replaceable transport. The cloud client installs
// the real one (signing, hosts, HTTP); until then the default transport fails
// every call with kVXApiRequestErrorNoCloudClient. Tests install a transport
// that answers per API name (see VXApiTestTransport.h) and never touch the
// network.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "vx/runtime/Class.h"
#include "vx/runtime/Error.h"
#include "vx/runtime/Object.h"
#include "vx/runtime/Result.h"
#include "vx/runtime/Value.h"

// The one error domain of the SDK (shared with the panels).
inline constexpr const char* kKavoSmartSDKErrorDomain = "KavoSmartSDKErrorDomain";

// No cloud client is installed, so the call could not be sent.
inline constexpr std::int64_t kVXApiRequestErrorNoCloudClient = 1100;

// One cloud call as the transport receives it.
struct VXApiCall {
  std::string apiName;
  vx::Dictionary postData;
  std::string version;
};

using VXApiSuccessBlock = std::function<void(const vx::Value& result)>;
using VXApiFailureBlock = std::function<void(const vx::Error& error)>;

// Ends a call: the result object of the API, or the error. A transport calls
// it once, from any thread; later calls are ignored.
using VXApiTransportCompletion = std::function<void(vx::Result<vx::Value> outcome)>;
using VXApiTransport = std::function<void(const VXApiCall& call, VXApiTransportCompletion completion)>;

class VXApiRequest : public vx::Object {
  VX_DECLARE_CLASS(VXApiRequest, vx::Object)
 public:
  VXApiRequest() = default;
  ~VXApiRequest() override = default;

  // Starts one call and keeps this request alive until one of the blocks has
  // run (when the request is held by a shared_ptr). Either block may be null.
  // Any thread; the block runs later on the main thread, never inside this call.
  virtual void requestWithApiName(std::string apiName, vx::Dictionary postData, std::string version,
                                  VXApiSuccessBlock success, VXApiFailureBlock failure);

  // The transport every request uses; null restores the default. Answers the
  // transport it replaces, so a test can put it back.
  static VXApiTransport setTransport(VXApiTransport transport);
  static VXApiTransport transport();

  // The error of the default transport for a call of `apiName`.
  static vx::Error noCloudClientError(const std::string& apiName);
};
