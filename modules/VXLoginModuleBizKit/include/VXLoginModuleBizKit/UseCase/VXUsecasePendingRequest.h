#pragma once
// The callbacks of the account use cases and the one pending request each
// use case keeps.
//
// A use case serves one request at a time. Starting a request forgets the
// callbacks of the one before it; the answer of a forgotten request is
// dropped, so a caller never hears the outcome of somebody else's call. The
// callbacks of the request in force run at most once, then both are
// released. Cloud completions hold the use case weakly: when the use case is
// gone, or its request was cancelled, a late answer does nothing.
//
// Main thread only, like the use cases themselves.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "vx/runtime/Error.h"
#include "vx/runtime/Value.h"

using VXUsecaseSuccess = std::function<void()>;
using VXUsecaseFailure = std::function<void(const vx::Error& error)>;
using VXUsecaseBoolSuccess = std::function<void(bool result)>;
using VXUsecaseResultSuccess = std::function<void(const vx::Value& result)>;
// The protected password (lower-case hex), the public key text as the cloud
// sent it, and the one-time token.
using VXUsecaseTokenSuccess = std::function<void(const std::string& encryptedPassword,
                                                 const std::string& publicKey, const std::string& token)>;

class VXUsecasePendingRequest {
 public:
  // Identifies one request; an answer carrying an older ticket is dropped.
  using Ticket = std::uint64_t;

  // Starts a request with its callbacks (either may be empty); the request
  // before it, if any, is forgotten without an answer.
  Ticket begin(VXUsecaseResultSuccess success, VXUsecaseFailure failure) {
    success_ = std::move(success);
    failure_ = std::move(failure);
    active_ = true;
    return ++ticket_;
  }

  // Whether the request with this ticket is still waiting for its answer.
  bool isCurrent(Ticket ticket) const noexcept { return active_ && ticket == ticket_; }
  bool isPending() const noexcept { return active_; }
  Ticket currentTicket() const noexcept { return ticket_; }

  // Ends the request in force with a success; nothing when none is waiting
  // or the ticket is an older one. The callbacks are released before the
  // success runs, so the success may start the next request.
  void succeed(Ticket ticket, const vx::Value& result = {}) {
    if (!isCurrent(ticket)) return;
    succeedCurrent(result);
  }
  void fail(Ticket ticket, const vx::Error& error) {
    if (!isCurrent(ticket)) return;
    failCurrent(error);
  }

  // The same for whatever request is in force (the use cases' public
  // done... operations).
  void succeedCurrent(const vx::Value& result = {}) {
    if (!active_) return;
    auto success = finish();
    if (success) success(result);
  }
  void failCurrent(const vx::Error& error) {
    if (!active_) return;
    auto failure = std::move(failure_);
    finish();
    if (failure) failure(error);
  }

  // Forgets the request in force: its answer will be dropped.
  void cancel() {
    finish();
    ++ticket_;
  }

 private:
  VXUsecaseResultSuccess finish() {
    active_ = false;
    auto success = std::move(success_);
    success_ = nullptr;
    failure_ = nullptr;
    return success;
  }

  VXUsecaseResultSuccess success_;
  VXUsecaseFailure failure_;
  bool active_ = false;
  Ticket ticket_ = 0;
};
