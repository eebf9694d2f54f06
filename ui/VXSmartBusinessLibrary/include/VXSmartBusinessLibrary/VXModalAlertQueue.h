#pragma once
// Alerts raised by several requests at once appear one after another: an
// alert is shown only at the head of the queue, the next one only after the
// shown one reports its dismissal (dequeue), and an alert whose title equals
// the title of one already queued (shown or waiting) is dropped. The queue
// knows nothing about drawing: each record carries its own show action.
// Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vx/runtime/Class.h"
#include "vx/runtime/Object.h"

using VXModalAlertActionBlock = std::function<void()>;

// The contract of a queueable alert record.
class VXModalAlertProtocol {
 public:
  virtual ~VXModalAlertProtocol() = default;
  virtual const VXModalAlertActionBlock& vx_modalAlertActionShow() const = 0;
  virtual void setVx_modalAlertActionShow(VXModalAlertActionBlock action) = 0;
  // Optional: no title means the record is never a duplicate.
  virtual std::optional<std::string> vx_modalAlertTitle() const { return std::nullopt; }
  virtual void setVx_modalAlertTitle(std::optional<std::string> /*title*/) {}
};

// The ready-made record.
class VXModalAlertItem : public vx::Object, public VXModalAlertProtocol {
  VX_DECLARE_CLASS(VXModalAlertItem, vx::Object)

 public:
  VXModalAlertItem() = default;

  const VXModalAlertActionBlock& vx_modalAlertActionShow() const override { return show_; }
  void setVx_modalAlertActionShow(VXModalAlertActionBlock action) override { show_ = std::move(action); }
  std::optional<std::string> vx_modalAlertTitle() const override { return title_; }
  void setVx_modalAlertTitle(std::optional<std::string> title) override { title_ = std::move(title); }

 private:
  VXModalAlertActionBlock show_;
  std::optional<std::string> title_;
};

// One place in the queue.
class VXModalAlertEntry : public vx::Object {
  VX_DECLARE_CLASS(VXModalAlertEntry, vx::Object)

 public:
  enum : std::uint64_t { kWaiting = 0, kShowing = 1 };

  std::uint64_t state() const { return state_; }
  void setState(std::uint64_t state) { state_ = state; }
  const std::shared_ptr<VXModalAlertProtocol>& modalAlert() const { return modalAlert_; }
  void setModalAlert(std::shared_ptr<VXModalAlertProtocol> alert) { modalAlert_ = std::move(alert); }

 private:
  std::uint64_t state_ = kWaiting;
  std::shared_ptr<VXModalAlertProtocol> modalAlert_;
};

class VXModalAlertQueue : public vx::Object {
  VX_DECLARE_CLASS(VXModalAlertQueue, vx::Object)

 public:
  VXModalAlertQueue() = default;

  // The process-wide queue, made on first use.
  static std::shared_ptr<VXModalAlertQueue> defaultInterceptor();
  // Empties the shared queue without showing anything (tests).
  static void resetForTesting();

  // Adds the record unless it is null or a duplicate, then runs consumer().
  void enqueue(std::shared_ptr<VXModalAlertProtocol> alert);
  // Removes the head entry, whatever its state, and shows the next; nothing
  // on an empty queue.
  void dequeue();
  // Shows the head alert when it has not been shown yet.
  void consumer();
  // True when some entry holds an alert of the same (present) title.
  bool filterPluginForQueue(const std::vector<std::shared_ptr<VXModalAlertEntry>>& queue,
                            const std::shared_ptr<VXModalAlertProtocol>& alert) const;

  const std::vector<std::shared_ptr<VXModalAlertEntry>>& quene() const { return quene_; }

 private:
  std::vector<std::shared_ptr<VXModalAlertEntry>> quene_;
};
