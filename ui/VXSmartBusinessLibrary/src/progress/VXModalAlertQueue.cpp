#include "VXSmartBusinessLibrary/VXModalAlertQueue.h"

namespace {
std::shared_ptr<VXModalAlertQueue>& modalAlertSharedQueue() {
  static std::shared_ptr<VXModalAlertQueue> queue;
  return queue;
}
}  // namespace

std::shared_ptr<VXModalAlertQueue> VXModalAlertQueue::defaultInterceptor() {
  auto& queue = modalAlertSharedQueue();
  if (!queue) queue = std::make_shared<VXModalAlertQueue>();
  return queue;
}

void VXModalAlertQueue::resetForTesting() { modalAlertSharedQueue().reset(); }

bool VXModalAlertQueue::filterPluginForQueue(const std::vector<std::shared_ptr<VXModalAlertEntry>>& queue,
                                             const std::shared_ptr<VXModalAlertProtocol>& alert) const {
  if (!alert) return false;
  const auto title = alert->vx_modalAlertTitle();
  if (!title) return false;
  for (const auto& entry : queue) {
    const auto& queued = entry->modalAlert();
    if (!queued) continue;
    const auto other = queued->vx_modalAlertTitle();
    if (other && *other == *title) return true;
  }
  return false;
}

void VXModalAlertQueue::enqueue(std::shared_ptr<VXModalAlertProtocol> alert) {
  if (!alert) return;
  if (filterPluginForQueue(quene_, alert)) return;
  auto entry = std::make_shared<VXModalAlertEntry>();
  entry->setModalAlert(std::move(alert));
  quene_.push_back(std::move(entry));
  consumer();
}

void VXModalAlertQueue::dequeue() {
  if (quene_.empty()) return;
  quene_.erase(quene_.begin());
  consumer();
}

void VXModalAlertQueue::consumer() {
  if (quene_.empty()) return;
  // Held across the show action, which may dequeue (an alert dismissed at
  // once) and so drop the entry from the queue.
  auto head = quene_.front();
  head->setState(VXModalAlertEntry::kShowing);
  const auto& alert = head->modalAlert();
  if (!alert || !alert->vx_modalAlertActionShow()) return;
  // Cleared before it runs: a show action that re-enters the queue finds
  // the head already shown.
  auto show = alert->vx_modalAlertActionShow();
  alert->setVx_modalAlertActionShow(nullptr);
  show();
}
