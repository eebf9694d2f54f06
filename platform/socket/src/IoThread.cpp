#include "IoThread.h"

#include <openssl/ssl.h>
#include <signal.h>

#include <atomic>
#include <future>
#include <thread>

namespace vx::detail {

struct IoThread::State {
  std::thread thread;
  RunLoopRef loop;
  std::atomic<std::thread::id> id;
  RunLoop* loopPtr = nullptr;
};

IoThread& IoThread::instance() {
  static IoThread thread;
  return thread;
}

IoThread::IoThread() : state_(new State) {
  // OpenSSL frees its global state from an exit handler. Handlers run in
  // reverse order of registration, so initialising it here, before this
  // object's own destructor is registered, keeps the library alive until
  // the I/O thread (which does every TLS read, write and teardown) is
  // joined.
  OPENSSL_init_ssl(OPENSSL_INIT_LOAD_SSL_STRINGS | OPENSSL_INIT_LOAD_CRYPTO_STRINGS, nullptr);
  std::promise<void> ready;
  auto started = ready.get_future();
  state_->thread = std::thread([this, &ready] {
    // Writes on a socket the peer has reset raise SIGPIPE in the writing
    // thread; TLS writes cannot pass MSG_NOSIGNAL, so the thread that does
    // all writes ignores the signal and sees EPIPE instead.
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    RunLoop& loop = RunLoop::current();
    state_->loop = loop.ref();
    state_->loopPtr = &loop;
    state_->id.store(std::this_thread::get_id());
    ready.set_value();
    loop.run();
    // Stopped at exit: what was posted before (closes and teardowns of
    // sockets and listeners dropped just before) still runs, so their
    // descriptors are released and connections caught in a TLS handshake,
    // which keep themselves alive until it ends, are let go.
    loop.runUntilIdle();
  });
  started.wait();
}

IoThread::~IoThread() {
  state_->loop.stop();
  if (state_->thread.joinable()) state_->thread.join();
  // `state_` stays: pool threads and other exit handlers may still post
  // (a socket dropped late). The loop reference is dead by now, so such a
  // post drops its task on the posting thread instead of touching a freed
  // loop.
}

void IoThread::post(std::function<void()> task) { state_->loop.post(std::move(task)); }

bool IoThread::isCurrent() const { return std::this_thread::get_id() == state_->id.load(); }

RunLoop& IoThread::loop() { return *state_->loopPtr; }

}  // namespace vx::detail
