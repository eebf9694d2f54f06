#pragma once
// The state behind a TcpSocket. Descriptor work (connect, TLS handshake,
// reads, writes, close) happens on the I/O thread under `mutex_`; reports
// go to the owner's queue as tasks that check `closed_` when they run, so a
// close() on that queue silences everything still in flight.

#include <openssl/ssl.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "SocketSupport.h"
#include "TlsSupport.h"
#include "vx/socket/TcpSocket.h"
#include "vx/sys/RunLoop.h"
#include "vx/sys/Timer.h"

namespace vx::detail {

class StreamCore : public std::enable_shared_from_this<StreamCore> {
 public:
  // Told once, on the I/O thread, when an accepted connection is ready to
  // hand out (after the server handshake for TLS) or failed.
  using AcceptReady = std::function<void(const std::shared_ptr<StreamCore>&, std::optional<Error>)>;

  StreamCore(DispatchQueuePtr queue, TcpSocketOptions options);
  ~StreamCore();

  // On the I/O thread: takes an accepted descriptor.
  // With a TLS identity the handshake runs first, bounded by the options'
  // connectTimeout; the core is returned so that its listener can drop it
  // if it closes before the handshake ends.
  static std::shared_ptr<StreamCore> adoptAccepted(DispatchQueuePtr queue, TcpSocketOptions options, int fd,
                                                   SharedSslCtx serverContext, AcceptReady ready);
  // I/O thread: an accepted connection still in its handshake is closed
  // and never handed out. Nothing happens once it was.
  void abandonHandshake();

  Status connect(const std::string& host, std::uint16_t port);
  Status write(const std::uint8_t* data, std::size_t size);
  void close();

  bool isConnected() const { return connected_.load() && !closed_.load(); }
  bool isClosed() const { return closed_.load(); }
  std::size_t pendingSendBytes() const;
  std::optional<SocketAddress> localAddress() const;
  std::optional<SocketAddress> remoteAddress() const;
  std::vector<Bytes> peerChain() const;
  const std::string& host() const { return host_; }
  std::uint16_t port() const { return port_; }
  const DispatchQueuePtr& queue() const { return queue_; }

  // Owner's queue only.
  TcpSocket::ConnectedHandler onConnected;
  TcpSocket::DataHandler onData;
  TcpSocket::ErrorHandler onError;
  TcpSocket::ClosedHandler onClosed;

 private:
  enum class IoState { Idle, Resolving, Connecting, Handshaking, AwaitingTrust, Open, Done };

  // I/O thread, with mutex_ held.
  void startConnect(std::vector<SockAddr> addresses);
  void tryNextAddress();
  void onTcpConnected();
  void continueHandshake();
  void becomeOpen();
  void onReady(IoEvents ready);
  // A watch of the descriptor that reports to onReady under the lock; the
  // report holds the stream weakly.
  Result<FdWatch> watchDescriptor(IoEvents events);
  // Watches for reading unless a watch exists; false (the stream failed)
  // when the descriptor cannot be watched.
  bool ensureReadWatch();
  void readAvailable();
  // Whether reading must wait for the data handler: marks it paused when it
  // must, in step with chunkTaken, so that one of them always resumes.
  bool pauseForBacklog();
  void flush();
  void updateWatch();
  void failIo(Error error);
  void peerClosedIo();
  void teardownIo(bool polite);
  std::string target() const;

  // Owner's queue.
  void post(std::function<void()> task);
  // Any thread: hands a chunk read to the data handler, counted in the
  // backlog until it has been taken.
  void postChunk(Bytes chunk);
  void chunkTaken(std::size_t size);
  void deliverTerminal(std::optional<Error> error);
  void clearHandlers();
  void cancelTimeout();

  const DispatchQueuePtr queue_;
  const TcpSocketOptions options_;
  std::string host_;
  std::uint16_t port_ = 0;
  std::atomic<bool> closed_{false};
  std::atomic<bool> connected_{false};
  std::atomic<bool> started_{false};

  std::mutex timerMutex_;
  ScopedTimer timeout_;

  mutable std::mutex mutex_;
  IoState ioState_ = IoState::Idle;
  int fd_ = -1;
  FdWatch watch_;
  std::vector<SockAddr> addresses_;
  std::size_t addressIndex_ = 0;
  int lastErrno_ = 0;
  SharedSslCtx sslContext_;
  SSL* ssl_ = nullptr;
  bool server_ = false;
  bool readWantsWrite_ = false;
  bool flushPosted_ = false;
  AcceptReady acceptReady_;
  std::shared_ptr<StreamCore> handshakeKeepAlive_;
  ScopedTimer handshakeTimer_;  // I/O thread: bounds an accepted TLS handshake
  std::vector<Bytes> peerChain_;
  std::atomic<std::size_t> receiveBacklog_{0};  // bytes posted to the data handler, not yet taken
  std::atomic<bool> readPaused_{false};          // reading waits for the backlog to drain
  std::string sendBuffer_;
  std::size_t sendOffset_ = 0;
};

}  // namespace vx::detail
