#pragma once
// A thread as the task library sees it: something that runs a run loop, to
// which blocks can be handed. Every thread that asks gets one object for its
// life (currentThread); the main thread's is mainThread(). Blocks handed to
// a thread run when its run loop turns; a thread whose loop has ended drops
// them.

#include <functional>
#include <memory>
#include <string>

#include "vx/sys/RunLoop.h"

// How urgent a thread's work is (the platform's quality-of-service classes).
enum class VXQualityOfService : int {
  background = 9,
  utility = 17,
  defaultClass = -1,
  userInitiated = 25,
  userInteractive = 33,
};

class VXThread {
 public:
  using Block = std::function<void()>;

  static std::shared_ptr<VXThread> currentThread();
  static std::shared_ptr<VXThread> mainThread();
  static bool isMainThread();

  bool isMain() const { return main_; }
  // The thread's run loop still exists (the thread has not ended).
  bool isAlive() const { return loop_.isAlive(); }
  const vx::RunLoopRef& runLoop() const { return loop_; }
  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  VXQualityOfService qualityOfService() const { return qualityOfService_; }
  void setQualityOfService(VXQualityOfService qos) { qualityOfService_ = qos; }

  // The receiver runs the block when its run loop turns; the caller does
  // not wait. False when the thread has ended (the block is dropped).
  bool performBlock(Block block) const;
  // Runs the block on the main thread: at once when called there, else
  // queued there while the caller waits for it. The receiver plays no part.
  static void performBlockOnMainThread(const Block& block);
  // Hops to the receiver, which then runs the block after `seconds` on its
  // own run loop (on the shared clock).
  bool performBlock(Block block, double seconds) const;
  // Runs the block; the three above deliver through it.
  static void onlyForRunBlock(const Block& block);

  VXThread(vx::RunLoopRef loop, bool main) : loop_(std::move(loop)), main_(main) {}

 private:
  vx::RunLoopRef loop_;
  bool main_ = false;
  std::string name_;
  VXQualityOfService qualityOfService_ = VXQualityOfService::defaultClass;
};
