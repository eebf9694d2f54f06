#include "KavoSmartBaseKit/VXApiTestTransport.h"

#include <deque>

struct VXApiTestTransport::State {
  struct Pending {
    std::string apiName;
    VXApiTransportCompletion completion;
  };
  mutable std::mutex mutex;
  std::map<std::string, vx::Result<vx::Value>> answers;
  std::map<std::string, bool> held;
  std::deque<Pending> pending;
  std::vector<VXApiCall> calls;
};

VXApiTestTransport::VXApiTestTransport() : state_(std::make_shared<State>()) {
  std::weak_ptr<State> weak = state_;
  previous_ = VXApiRequest::setTransport([weak](const VXApiCall& call, VXApiTransportCompletion completion) {
    auto state = weak.lock();
    if (!state) {
      completion(VXApiRequest::noCloudClientError(call.apiName));
      return;
    }
    std::optional<vx::Result<vx::Value>> outcome;
    {
      std::lock_guard lock(state->mutex);
      state->calls.push_back(call);
      if (state->held.count(call.apiName)) {
        state->pending.push_back({call.apiName, std::move(completion)});
        return;
      }
      if (auto it = state->answers.find(call.apiName); it != state->answers.end()) outcome = it->second;
    }
    completion(outcome ? *outcome : vx::Result<vx::Value>(VXApiRequest::noCloudClientError(call.apiName)));
  });
}

VXApiTestTransport::~VXApiTestTransport() { VXApiRequest::setTransport(std::move(previous_)); }

void VXApiTestTransport::answer(const std::string& apiName, vx::Value result) {
  std::lock_guard lock(state_->mutex);
  state_->held.erase(apiName);
  state_->answers.insert_or_assign(apiName, vx::Result<vx::Value>(std::move(result)));
}

void VXApiTestTransport::fail(const std::string& apiName, vx::Error error) {
  std::lock_guard lock(state_->mutex);
  state_->held.erase(apiName);
  state_->answers.insert_or_assign(apiName, vx::Result<vx::Value>(std::move(error)));
}

void VXApiTestTransport::hold(const std::string& apiName) {
  std::lock_guard lock(state_->mutex);
  state_->held[apiName] = true;
}

std::size_t VXApiTestTransport::finishPending(const std::string& apiName, const vx::Result<vx::Value>& outcome) {
  std::vector<VXApiTransportCompletion> toFinish;
  {
    std::lock_guard lock(state_->mutex);
    for (auto it = state_->pending.begin(); it != state_->pending.end();) {
      if (it->apiName == apiName) {
        toFinish.push_back(std::move(it->completion));
        it = state_->pending.erase(it);
      } else {
        ++it;
      }
    }
  }
  for (auto& completion : toFinish) completion(outcome);
  return toFinish.size();
}

std::vector<VXApiCall> VXApiTestTransport::calls() const {
  std::lock_guard lock(state_->mutex);
  return state_->calls;
}

std::vector<VXApiCall> VXApiTestTransport::callsOf(const std::string& apiName) const {
  std::lock_guard lock(state_->mutex);
  std::vector<VXApiCall> out;
  for (const auto& call : state_->calls) {
    if (call.apiName == apiName) out.push_back(call);
  }
  return out;
}
