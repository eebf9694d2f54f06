#include "vx/ui/Animation.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>

#include "vx/sys/Clock.h"
#include "vx/sys/RunLoop.h"
#include "vx/ui/Layer.h"

namespace vx {

namespace {

struct Record {
  AnimationInfo info;
  AnimationCompletion completion;
  TimerHandle timer;
  bool everChanged = false;
};

// The UI runs on the main thread only, so the registry is plain state.
struct AnimationState {
  bool immediate = true;
  bool enabled = true;
  int disabledDepth = 0;
  std::uint64_t nextId = 1;
  std::vector<std::unique_ptr<Record>> running;
  std::vector<Record*> blocks;  // records whose block is being run
  std::vector<std::weak_ptr<LayerAnimation>> layerAnimations;
};

AnimationState& state() {
  static AnimationState s;
  return s;
}

Record* findRecord(std::uint64_t id) {
  for (auto& r : state().running) {
    if (r->info.id == id) return r.get();
  }
  return nullptr;
}

// Removes the record and calls its completion (synchronously).
void complete(std::uint64_t id, bool finished) {
  auto& list = state().running;
  auto it = std::find_if(list.begin(), list.end(), [id](const auto& r) { return r->info.id == id; });
  if (it == list.end()) return;
  std::unique_ptr<Record> record = std::move(*it);
  list.erase(it);
  record->timer.cancel();
  if (record->completion) record->completion(finished);
}

// Completion on a later run-loop turn, never inside the caller.
void completeLater(std::uint64_t id, bool finished) {
  RunLoop::main().post([id, finished] { complete(id, finished); });
}

double infinity() { return std::numeric_limits<double>::infinity(); }

}  // namespace

void Animation::setImmediate(bool immediate) { state().immediate = immediate; }
bool Animation::isImmediate() { return state().immediate; }

std::vector<AnimationInfo> Animation::running() {
  std::vector<AnimationInfo> result;
  for (const auto& r : state().running) result.push_back(r->info);
  return result;
}

std::size_t Animation::runningCount() { return state().running.size(); }

bool Animation::isAnimating(const Object* target, const std::string& key) {
  for (const auto& r : state().running) {
    for (const auto& change : r->info.changes) {
      auto t = change.target.lock();
      if (t.get() == target && (key.empty() || change.key == key)) return true;
    }
  }
  return false;
}

std::size_t Animation::finishAll() {
  std::size_t count = 0;
  // Completions may start new animations; those are left running.
  std::vector<std::uint64_t> ids;
  for (const auto& r : state().running) ids.push_back(r->info.id);
  for (auto id : ids) {
    if (findRecord(id) != nullptr) {
      complete(id, true);
      ++count;
    }
  }
  std::vector<std::shared_ptr<LayerAnimation>> layers;
  for (auto& weak : state().layerAnimations) {
    if (auto a = weak.lock()) layers.push_back(std::move(a));
  }
  for (auto& a : layers) {
    if (a->isRunning() && std::isfinite(a->totalTime())) {
      a->stop(true);
      ++count;
    }
  }
  return count;
}

void Animation::cancelAnimations(const Object* target) {
  std::vector<std::uint64_t> ids;
  for (const auto& r : state().running) {
    for (const auto& change : r->info.changes) {
      if (change.target.lock().get() == target) {
        ids.push_back(r->info.id);
        break;
      }
    }
  }
  for (auto id : ids) complete(id, false);
}

void Animation::resetForTesting() {
  auto& s = state();
  for (auto& r : s.running) r->timer.cancel();
  s.running.clear();
  s.blocks.clear();
  s.disabledDepth = 0;
  s.enabled = true;
  s.immediate = true;
  for (auto& weak : s.layerAnimations) {
    if (auto a = weak.lock()) {
      a->timer_.cancel();
      a->running_ = false;
    }
  }
  s.layerAnimations.clear();
}

void Animation::setEnabled(bool enabled) { state().enabled = enabled; }
bool Animation::isEnabled() { return state().enabled; }

bool Animation::isInsideAnimationBlock() {
  auto& s = state();
  return !s.blocks.empty() && s.disabledDepth == 0 && s.enabled;
}

void Animation::noteChange(Object& target, const std::string& key) {
  if (!isInsideAnimationBlock()) return;
  auto& s = state();
  Record* current = s.blocks.back();
  // A property animated anew leaves the animation that had it.
  std::vector<std::uint64_t> emptied;
  for (auto& r : s.running) {
    if (r.get() == current) continue;
    auto& changes = r->info.changes;
    auto before = changes.size();
    std::erase_if(changes, [&](const AnimatedChange& c) { return c.target.lock().get() == &target && c.key == key; });
    if (before != changes.size() && changes.empty()) emptied.push_back(r->info.id);
  }
  for (auto id : emptied) completeLater(id, false);
  for (const auto& c : current->info.changes) {
    if (c.target.lock().get() == &target && c.key == key) return;
  }
  current->info.changes.push_back({target.weak_from_this(), key});
  current->everChanged = true;
}

std::uint64_t Animation::run(const Params& params, const std::function<void()>& animations,
                             AnimationCompletion completion) {
  assert(RunLoop::isMainThread() && "animations run on the main thread only");
  auto& s = state();
  auto record = std::make_unique<Record>();
  record->info.id = s.nextId++;
  record->info.kind = params.kind;
  record->info.duration = params.duration < 0 || std::isnan(params.duration) ? 0 : params.duration;
  record->info.delay = params.delay < 0 || std::isnan(params.delay) ? 0 : params.delay;
  record->info.options = params.options;
  record->info.springDamping = params.springDamping;
  record->info.springVelocity = params.springVelocity;
  record->completion = std::move(completion);
  Record* raw = record.get();
  std::uint64_t id = raw->info.id;
  s.running.push_back(std::move(record));

  if (animations) {
    s.blocks.push_back(raw);
    animations();
    // The block may have reset the registry (tests); only pop our own entry.
    auto& blocks = state().blocks;
    auto it = std::find(blocks.rbegin(), blocks.rend(), raw);
    if (it != blocks.rend()) blocks.erase(std::next(it).base());
  }
  raw = findRecord(id);
  if (raw == nullptr) return id;

  bool animated = s.enabled && s.disabledDepth == 0;
  bool endless = hasOption(params.options, AnimationOptions::repeat);
  if (!animated || s.immediate) {
    // Immediate: ends on the next turn; an endless repeat ends too (there
    // is nothing to watch without stepping).
    completeLater(id, true);
  } else if (!endless) {
    double total = raw->info.delay + raw->info.duration;
    raw->timer = RunLoop::main().schedule(durationFromSeconds(total), [id] { complete(id, true); });
  }
  return id;
}

void Animation::performWithoutAnimation(const std::function<void()>& body) {
  if (!body) return;
  ++state().disabledDepth;
  body();
  if (state().disabledDepth > 0) --state().disabledDepth;
}

// ---- LayerAnimation

double LayerAnimation::totalTime() const {
  double repeats = repeatCount_ > 0 ? repeatCount_ : 1;
  if (std::isinf(repeats)) return infinity();
  double once = duration_ < 0 ? 0 : duration_;
  return (beginOffset_ > 0 ? beginOffset_ : 0) + once * repeats * (autoreverses_ ? 2 : 1);
}

void LayerAnimation::start(Layer& layer, const std::string& key) {
  timer_.cancel();
  running_ = true;
  layer_ = std::static_pointer_cast<Layer>(layer.weak_from_this().lock());
  key_ = key;
  auto& list = state().layerAnimations;
  std::erase_if(list, [](const auto& w) { return w.expired(); });
  list.push_back(std::static_pointer_cast<LayerAnimation>(shared_from_this()));
  double total = totalTime();
  if (!std::isfinite(total)) return;
  std::weak_ptr<LayerAnimation> weak = std::static_pointer_cast<LayerAnimation>(shared_from_this());
  auto finish = [weak] {
    if (auto self = weak.lock()) self->stop(true);
  };
  if (state().immediate) {
    RunLoop::main().post(finish);
  } else {
    timer_ = RunLoop::main().schedule(durationFromSeconds(total), finish);
  }
}

void LayerAnimation::stop(bool finished) {
  if (!running_) return;
  running_ = false;
  timer_.cancel();
  auto keep = std::static_pointer_cast<LayerAnimation>(shared_from_this());
  if (finished && removedOnCompletion_) {
    if (auto layer = layer_.lock()) {
      auto& list = layer->animations_;
      std::erase_if(list, [this](const auto& e) { return e.second.get() == this; });
    }
  }
  if (completion_) {
    auto completion = completion_;
    completion(finished);
  }
}

}  // namespace vx
