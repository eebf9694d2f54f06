#include "vx/net/HttpClient.h"

#include <curl/curl.h>

#include <atomic>
#include <cstdlib>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "CurlTransfer.h"
#include "TrustAnchorStore.h"

namespace vx {

using net_detail::CurlTransfer;

// What a task shares between its handle, its client's worker and its
// time-out timer. Whichever of them finishes the task first claims the
// completion; the others then find nothing to call, so the completion runs
// exactly once.
struct HttpTask::State {
  State(std::uint64_t id, DispatchQueuePtr queue, std::weak_ptr<HttpClient::Impl> client, HttpCompletion completion)
      : id(id), queue(std::move(queue)), client(std::move(client)), completion(std::move(completion)) {}

  HttpCompletion claim() {
    std::lock_guard lock(mutex);
    if (finished) return {};
    finished = true;
    timeout.cancel();
    return std::move(completion);
  }

  // Claims the completion and queues it with this outcome.
  void deliver(HttpResponse response, std::optional<Error> error) {
    if (auto done = claim()) {
      queue->async([done = std::move(done), response = std::move(response), error = std::move(error)]() mutable {
        done(std::move(response), std::move(error));
      });
    }
  }

  const std::uint64_t id;
  const DispatchQueuePtr queue;
  const std::weak_ptr<HttpClient::Impl> client;
  std::mutex mutex;
  bool finished = false;
  HttpCompletion completion;
  TimerHandle timeout;
};

namespace {

Error cancelledError() { return Error(kNetErrorDomain, NetError::kCancelled, "cancelled"); }
Error timedOutError() { return Error(kNetErrorDomain, NetError::kTimedOut, "the request timed out"); }

void endClientsAtExit();

// OpenSSL frees its global state from an exit handler, registered when curl
// initialises it (or at an earlier use of OpenSSL). A client that is never
// destroyed (a process-wide session) would still run its worker, perhaps in
// a handshake, and keep its TLS connections open past that. Exit handlers
// run in reverse order of registration, so the one registered here, after
// curl's initialisation, ends every client first.
void initialiseCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    std::atexit(endClientsAtExit);
  });
}

}  // namespace

// The worker: one thread running a curl multi handle. Other threads hand it
// new transfers and aborts through the inbox and wake it; only the worker
// touches the multi handle's transfers.
//
// The multi handle keeps finished connections for reuse, and the share
// keeps the TLS sessions of the client's transfers, so that a new connection
// to a server seen before resumes its session (a short handshake, without
// the chain check or the trust hook, which the first handshake passed). Both
// were verified against the trust store of their time, so once the extra
// anchors change neither is used: new transfers take fresh connections with
// full handshakes (and keep nothing) until the worker is idle, when it
// replaces the multi handle and the share, and with them everything kept.
struct HttpClient::Impl {
  Impl(DispatchQueuePtr queue, ServerTrustHook hook) : queue(std::move(queue)), trustHook(std::move(hook)) {
    initialiseCurlOnce();
    multi = curl_multi_init();
    sessions = newSessionShare();
  }

  // Only the worker's transfers use it, one at a time: no locking needed.
  static CURLSH* newSessionShare() {
    CURLSH* share = curl_share_init();
    if (share && curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION) != CURLSHE_OK) {
      curl_share_cleanup(share);
      return nullptr;
    }
    return share;
  }

  // The wake-ups are sent under the lock because the worker may replace the
  // multi handle (under the same lock).
  void start(std::unique_ptr<CurlTransfer> transfer) {
    std::lock_guard lock(mutex);
    if (stopping) {
      transfer->state()->deliver({}, cancelledError());
      return;
    }
    incoming.push_back(std::move(transfer));
    if (!worker.joinable()) worker = std::thread([this] { run(); });
    curl_multi_wakeup(multi);
  }

  void abort(std::uint64_t id) {
    std::lock_guard lock(mutex);
    aborts.push_back(id);
    curl_multi_wakeup(multi);
  }

  // Ends the worker and closes the kept connections. The client's destructor
  // and the exit handler may both call it, also at once.
  void shutdown() {
    std::lock_guard ending(shutdownMutex);
    {
      std::lock_guard lock(mutex);
      stopping = true;
      curl_multi_wakeup(multi);
    }
    if (worker.joinable()) worker.join();
    // Whatever never reached the worker ends here.
    for (auto& transfer : incoming) transfer->state()->deliver({}, cancelledError());
    incoming.clear();
    std::lock_guard lock(mutex);
    curl_multi_cleanup(multi);
    multi = nullptr;
    curl_share_cleanup(sessions);  // after the last transfer that used it
    sessions = nullptr;
  }

  void run() {
    for (;;) {
      if (!takeInbox()) break;
      int stillRunning = 0;
      curl_multi_perform(multi, &stillRunning);
      collectFinished();
      curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    for (auto& [id, transfer] : running) {
      curl_multi_remove_handle(multi, transfer->easy());
      transfer->state()->deliver({}, cancelledError());
    }
    running.clear();
  }

  // Moves new transfers into the multi handle and drops aborted ones; false
  // once the client is going away.
  bool takeInbox() {
    std::vector<std::unique_ptr<CurlTransfer>> added;
    std::vector<std::uint64_t> aborted;
    bool stop = false;
    bool keptConnectionsTrusted = true;
    {
      std::lock_guard lock(mutex);
      added.swap(incoming);
      aborted.swap(aborts);
      stop = stopping;
      const auto generation = net_detail::trustGeneration();
      if (generation != poolGeneration) {
        if (running.empty()) {
          curl_multi_cleanup(multi);  // closes every kept connection
          multi = curl_multi_init();
          curl_share_cleanup(sessions);  // no transfer uses it: none runs
          sessions = newSessionShare();
          poolGeneration = generation;
        } else {
          keptConnectionsTrusted = false;
        }
      }
    }
    if (!multi) {
      for (auto& transfer : added) {
        transfer->state()->deliver({}, Error(kNetErrorDomain, NetError::kUnknown, "cannot start the transfer"));
      }
      return false;
    }
    for (auto& transfer : added) {
      const auto id = transfer->state()->id;
      if (!keptConnectionsTrusted) {
        curl_easy_setopt(transfer->easy(), CURLOPT_FRESH_CONNECT, 1L);
        curl_easy_setopt(transfer->easy(), CURLOPT_FORBID_REUSE, 1L);
      } else if (sessions) {
        curl_easy_setopt(transfer->easy(), CURLOPT_SHARE, sessions);
      }
      if (curl_multi_add_handle(multi, transfer->easy()) != CURLM_OK) {
        transfer->state()->deliver({}, Error(kNetErrorDomain, NetError::kUnknown, "cannot start the transfer"));
        continue;
      }
      running.emplace(id, std::move(transfer));
    }
    for (const auto id : aborted) {
      // The task was finished by its cancel or time-out; only the handle goes.
      if (auto found = running.find(id); found != running.end()) {
        curl_multi_remove_handle(multi, found->second->easy());
        running.erase(found);
      }
    }
    return !stop;
  }

  void collectFinished() {
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
      if (message->msg != CURLMSG_DONE) continue;
      void* privateData = nullptr;
      curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &privateData);
      auto* transfer = static_cast<CurlTransfer*>(privateData);
      const CURLcode code = message->data.result;
      curl_multi_remove_handle(multi, transfer->easy());
      auto [response, error] = transfer->finish(code);
      transfer->state()->deliver(std::move(response), std::move(error));
      running.erase(transfer->state()->id);
    }
  }

  const DispatchQueuePtr queue;
  const ServerTrustHook trustHook;

  std::mutex shutdownMutex;  // one shutdown at a time
  std::mutex mutex;  // guards the inbox, stopping, the thread object and replacing the multi handle
  CURLM* multi = nullptr;
  CURLSH* sessions = nullptr;  // the worker's alone, replaced with the multi handle
  std::uint64_t poolGeneration = net_detail::trustGeneration();  // of the kept connections
  std::vector<std::unique_ptr<CurlTransfer>> incoming;
  std::vector<std::uint64_t> aborts;
  bool stopping = false;
  std::thread worker;

  std::map<std::uint64_t, std::unique_ptr<CurlTransfer>> running;  // the worker's own
};

namespace {

// The clients alive, for the exit handler.
struct LiveClients {
  std::mutex mutex;
  std::vector<std::weak_ptr<HttpClient::Impl>> clients;
};

LiveClients& liveClients() {
  static auto* live = new LiveClients;  // never destroyed: the exit handler reads it
  return *live;
}

void endClientsAtExit() {
  std::vector<std::shared_ptr<HttpClient::Impl>> alive;
  {
    auto& live = liveClients();
    std::lock_guard lock(live.mutex);
    for (const auto& client : live.clients) {
      if (auto locked = client.lock()) alive.push_back(std::move(locked));
    }
    live.clients.clear();
  }
  for (const auto& client : alive) client->shutdown();
}

}  // namespace

HttpTask::HttpTask(std::uint64_t identifier, std::shared_ptr<State> state)
    : identifier_(identifier), state_(std::move(state)) {}

void HttpTask::cancel() {
  state_->deliver({}, cancelledError());
  if (auto client = state_->client.lock()) client->abort(identifier_);
}

HttpClient::HttpClient(DispatchQueuePtr completionQueue, ServerTrustHook trustHook)
    : impl_(std::make_shared<Impl>(std::move(completionQueue), std::move(trustHook))) {
  auto& live = liveClients();
  std::lock_guard lock(live.mutex);
  std::erase_if(live.clients, [](const std::weak_ptr<Impl>& client) { return client.expired(); });
  live.clients.push_back(impl_);
}

HttpClient::~HttpClient() { impl_->shutdown(); }

const DispatchQueuePtr& HttpClient::completionQueue() const noexcept { return impl_->queue; }

std::shared_ptr<HttpTask> HttpClient::send(HttpRequest request, HttpCompletion completion) {
  static std::atomic<std::uint64_t> nextIdentifier{1};
  const std::uint64_t id = nextIdentifier.fetch_add(1);
  const auto timeout = request.timeout;
  auto state = std::make_shared<HttpTask::State>(id, impl_->queue, impl_, std::move(completion));
  auto task = std::shared_ptr<HttpTask>(new HttpTask(id, state));

  auto transfer = CurlTransfer::make(std::move(request), &impl_->trustHook, state);
  if (!transfer) {
    state->deliver({}, transfer.error());
    return task;
  }
  // The timer runs on the completion queue, so a time-out completes there
  // directly; the worker only drops the transfer afterwards.
  {
    std::lock_guard lock(state->mutex);
    state->timeout = impl_->queue->after(timeout, [weakState = std::weak_ptr<HttpTask::State>(state)] {
      auto timedOut = weakState.lock();
      if (!timedOut) return;
      if (auto done = timedOut->claim()) done({}, timedOutError());
      if (auto client = timedOut->client.lock()) client->abort(timedOut->id);
    });
  }
  impl_->start(std::move(transfer).value());
  return task;
}

}  // namespace vx
