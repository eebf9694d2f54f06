#include "VXTaskLibrary/VXThread.h"

#include <condition_variable>
#include <mutex>

std::shared_ptr<VXThread> VXThread::mainThread() {
  static const auto main = [] {
    auto thread = std::make_shared<VXThread>(vx::RunLoop::main().ref(), true);
    thread->setName("main");
    return thread;
  }();
  return main;
}

std::shared_ptr<VXThread> VXThread::currentThread() {
  if (vx::RunLoop::isMainThread()) return mainThread();
  // One object per thread, gone with the thread; holders that outlive it
  // see a thread that is no longer alive.
  thread_local std::shared_ptr<VXThread> current = std::make_shared<VXThread>(vx::RunLoop::current().ref(), false);
  return current;
}

bool VXThread::isMainThread() { return vx::RunLoop::isMainThread(); }

void VXThread::onlyForRunBlock(const Block& block) {
  if (block) block();
}

bool VXThread::performBlock(Block block) const {
  if (!block) return false;
  return loop_.post([block = std::move(block)] { onlyForRunBlock(block); });
}

void VXThread::performBlockOnMainThread(const Block& block) {
  if (!block) return;
  if (isMainThread()) {
    onlyForRunBlock(block);
    return;
  }
  struct Wait {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
  };
  auto wait = std::make_shared<Wait>();
  const bool posted = vx::RunLoop::main().ref().post([wait, block] {
    onlyForRunBlock(block);
    std::lock_guard<std::mutex> lock(wait->mutex);
    wait->finished = true;
    wait->done.notify_all();
  });
  if (!posted) return;
  std::unique_lock<std::mutex> lock(wait->mutex);
  wait->done.wait(lock, [&] { return wait->finished; });
}

bool VXThread::performBlock(Block block, double seconds) const {
  if (!block) return false;
  return performBlock([block = std::move(block), seconds] {
    vx::RunLoop::current().schedule(vx::durationFromSeconds(seconds), [block] { onlyForRunBlock(block); });
  });
}
