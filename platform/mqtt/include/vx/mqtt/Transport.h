#pragma once
// What a session needs of the connection underneath it. The session never
// opens a socket itself: it is handed a Transport, calls open(), send() and
// close() on it, and hears back through TransportDelegate.
//
// A transport works on its queue and reports there. Setting the queue lets
// the transport tell whether the caller already runs on it (close() is
// synchronous on the queue, and runs inline when called from the queue, so
// it can never wait for itself).

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "vx/runtime/Error.h"
#include "vx/runtime/Value.h"
#include "vx/sys/DispatchQueue.h"

namespace vx::mqtt {

enum class TransportState : int { Created = 0, Opening = 1, Open = 2, Closing = 3, Closed = 4 };

class Transport;

// The four notifications of a transport, each naming the transport that
// raises it. Called on the transport's queue.
class TransportDelegate {
 public:
  virtual ~TransportDelegate() = default;
  virtual void transportDidOpen(Transport& transport) = 0;
  // One chunk of received bytes, split wherever the network split it.
  virtual void transportDidReceiveMessage(Transport& transport, const Bytes& data) = 0;
  // The peer ended the connection (a close the owner asked for is silent).
  virtual void transportDidClose(Transport& transport) = 0;
  virtual void transportDidFail(Transport& transport, const Error& error) = 0;
};

class Transport {
 public:
  Transport() = default;
  virtual ~Transport() = default;
  Transport(const Transport&) = delete;
  Transport& operator=(const Transport&) = delete;

  // Host name or IP address to connect to, and port. Virtual so that a
  // transport that delegates to another (a racing one) can answer with the
  // host and port of the one in use.
  virtual std::string host() const;
  virtual void setHost(std::string host);
  virtual std::uint32_t port() const;
  virtual void setPort(std::uint32_t port);

  // The serial queue the transport works and reports on. Without one, work
  // runs on the caller's thread.
  DispatchQueuePtr queue() const;
  void setQueue(DispatchQueuePtr queue);
  // True when the calling thread runs a task of the transport's queue (or
  // when there is no queue).
  bool isOnQueue() const;

  TransportState state() const;

  std::weak_ptr<TransportDelegate> delegate() const;
  void setDelegate(std::weak_ptr<TransportDelegate> delegate);

  // Start connecting; the outcome arrives as did open or did fail.
  virtual void open() = 0;
  // Stop. Synchronous on the queue; inline when already on it.
  virtual void close() = 0;
  // Write one encoded packet. False when it cannot be written (not open).
  virtual bool send(const Bytes& data) = 0;

 protected:
  void setState(TransportState state);
  // Runs `work` on the queue and waits for it; inline when already there.
  void performOnQueueSync(const std::function<void()>& work);
  // The notifications, to the delegate if it is still alive. Call them on
  // the queue and not while holding a lock of your own.
  void notifyDidOpen();
  void notifyDidReceive(const Bytes& data);
  void notifyDidClose();
  void notifyDidFail(const Error& error);

 private:
  std::shared_ptr<TransportDelegate> lockedDelegate() const;

  mutable std::mutex mutex_;
  std::string host_;
  std::uint32_t port_ = 0;
  DispatchQueuePtr queue_;
  TransportState state_ = TransportState::Created;
  std::weak_ptr<TransportDelegate> delegate_;
};

}  // namespace vx::mqtt
