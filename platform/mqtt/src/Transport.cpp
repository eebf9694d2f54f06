#include "vx/mqtt/Transport.h"

namespace vx::mqtt {

std::string Transport::host() const {
  std::lock_guard lock(mutex_);
  return host_;
}

void Transport::setHost(std::string host) {
  std::lock_guard lock(mutex_);
  host_ = std::move(host);
}

std::uint32_t Transport::port() const {
  std::lock_guard lock(mutex_);
  return port_;
}

void Transport::setPort(std::uint32_t port) {
  std::lock_guard lock(mutex_);
  port_ = port;
}

DispatchQueuePtr Transport::queue() const {
  std::lock_guard lock(mutex_);
  return queue_;
}

void Transport::setQueue(DispatchQueuePtr queue) {
  std::lock_guard lock(mutex_);
  queue_ = std::move(queue);
}

bool Transport::isOnQueue() const {
  const DispatchQueuePtr q = queue();
  return !q || q->isCurrent();
}

TransportState Transport::state() const {
  std::lock_guard lock(mutex_);
  return state_;
}

void Transport::setState(TransportState state) {
  std::lock_guard lock(mutex_);
  state_ = state;
}

std::weak_ptr<TransportDelegate> Transport::delegate() const {
  std::lock_guard lock(mutex_);
  return delegate_;
}

void Transport::setDelegate(std::weak_ptr<TransportDelegate> delegate) {
  std::lock_guard lock(mutex_);
  delegate_ = std::move(delegate);
}

void Transport::performOnQueueSync(const std::function<void()>& work) {
  const DispatchQueuePtr q = queue();
  if (!q || q->isCurrent()) {
    work();
  } else {
    q->sync(work);
  }
}

std::shared_ptr<TransportDelegate> Transport::lockedDelegate() const {
  std::lock_guard lock(mutex_);
  return delegate_.lock();
}

void Transport::notifyDidOpen() {
  if (auto d = lockedDelegate()) d->transportDidOpen(*this);
}

void Transport::notifyDidReceive(const Bytes& data) {
  if (auto d = lockedDelegate()) d->transportDidReceiveMessage(*this, data);
}

void Transport::notifyDidClose() {
  if (auto d = lockedDelegate()) d->transportDidClose(*this);
}

void Transport::notifyDidFail(const Error& error) {
  if (auto d = lockedDelegate()) d->transportDidFail(*this, error);
}

}  // namespace vx::mqtt
