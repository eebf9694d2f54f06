#pragma once
// A transport for tests: answers each call by its API name with a result or
// an error given beforehand, records every call, and is installed for the
// lifetime of the object (the transport it replaced is put back after).
// An API without an answer fails with kVXApiRequestErrorNoCloudClient.

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "KavoSmartBaseKit/VXApiRequest.h"

class VXApiTestTransport {
 public:
  VXApiTestTransport();
  ~VXApiTestTransport();
  VXApiTestTransport(const VXApiTestTransport&) = delete;
  VXApiTestTransport& operator=(const VXApiTestTransport&) = delete;

  // Every later call of the API succeeds with `result`.
  void answer(const std::string& apiName, vx::Value result);
  // Every later call of the API fails with `error`.
  void fail(const std::string& apiName, vx::Error error);
  // Calls of the API are recorded but not answered until finishPending().
  void hold(const std::string& apiName);
  // Ends the held calls of the API with `outcome`, oldest first; answers how many.
  std::size_t finishPending(const std::string& apiName, const vx::Result<vx::Value>& outcome);

  // The calls made so far, in order.
  std::vector<VXApiCall> calls() const;
  std::vector<VXApiCall> callsOf(const std::string& apiName) const;

 private:
  struct State;
  std::shared_ptr<State> state_;
  VXApiTransport previous_;
};
