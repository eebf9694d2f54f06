#include "KavoSmartBaseKit/VXDarwinNotificationCenter.h"

#include <filesystem>
#include <map>
#include <utility>

#include "vx/sys/CrossProcessNotifier.h"

// One listening notifier in one sandbox folder, with the cross-process
// registrations made on it.
struct VXDarwinNotificationCenter::Link {
  std::filesystem::path folder;
  std::unique_ptr<vx::CrossProcessNotifier> notifier;
  std::map<std::string, vx::ObserverToken, std::less<>> registrations;

  ~Link() {
    // Registrations first: their removal waits for a delivery in progress.
    registrations.clear();
    notifier.reset();
  }

  void add(const std::string& name) {
    if (registrations.count(name) != 0) return;
    registrations.emplace(name, notifier->addObserver(name, [](const vx::Notification& n) {
      if (n.name.empty()) return;
      vx::NotificationCenter::defaultCenter().post(kVXDarwinNotificationName, vx::Value(),
                                                   vx::Dictionary{{kVXDarwinNotificationUserInfoKey, vx::Value(n.name)}});
    }));
  }
};

const std::shared_ptr<VXDarwinNotificationCenter>& VXDarwinNotificationCenter::defaultCenter() {
  static const std::shared_ptr<VXDarwinNotificationCenter> center =
      std::make_shared<VXDarwinNotificationCenter>(Passkey{});
  return center;
}

VXDarwinNotificationCenter::VXDarwinNotificationCenter(Passkey) {
  carrierObserver_ = vx::NotificationCenter::defaultCenter().addObserver(
      kVXDarwinNotificationName, [](const vx::Notification& carrier) {
        const vx::Value& name = carrier.userInfo.count(kVXDarwinNotificationUserInfoKey) != 0
                                    ? carrier.userInfo.at(kVXDarwinNotificationUserInfoKey)
                                    : vx::Value();
        if (!name.isString() || name.asString().empty()) return;
        vx::NotificationCenter::defaultCenter().post(name.asString());
      });
}

VXDarwinNotificationCenter::~VXDarwinNotificationCenter() {
  carrierObserver_.remove();
  std::shared_ptr<Link> link;
  {
    std::lock_guard lock(mutex_);
    link = std::move(link_);
  }
}

std::shared_ptr<VXDarwinNotificationCenter::Link> VXDarwinNotificationCenter::linkLocked() {
  const std::filesystem::path folder = vx::CrossProcessNotifier::sandboxFolder();
  if (folder.empty()) return nullptr;
  if (link_ && link_->folder == folder) return link_;
  auto notifier = vx::CrossProcessNotifier::open(folder);
  if (!notifier) return nullptr;
  auto link = std::make_shared<Link>();
  link->folder = folder;
  link->notifier = std::move(notifier.value());
  for (const auto& name : names_) link->add(name);
  // The link of an earlier sandbox is released by the caller's copy going
  // out of scope after the lock, never while it is held.
  std::swap(link_, link);
  return link_;
}

void VXDarwinNotificationCenter::registerName(const std::string& name) {
  std::shared_ptr<Link> previous;
  std::lock_guard lock(mutex_);
  names_.insert(name);
  previous = link_;
  if (auto link = linkLocked()) link->add(name);
  // `previous` (when replaced) now dies after the lock is released: locals
  // are destroyed in reverse order, the guard first.
}

vx::ObserverToken VXDarwinNotificationCenter::addObserver(std::string name, vx::NotificationBlock block) {
  if (name.empty() || !block) return {};
  registerName(name);
  return vx::NotificationCenter::defaultCenter().addObserver(std::move(name), std::move(block));
}

void VXDarwinNotificationCenter::postNotificationName(std::string_view name) {
  if (name.empty()) return;
  std::shared_ptr<Link> previous;
  std::shared_ptr<Link> link;
  {
    std::lock_guard lock(mutex_);
    previous = link_;
    link = linkLocked();
  }
  if (link) (void)link->notifier->post(name);
}

bool VXDarwinNotificationCenter::isRegistered(std::string_view name) const {
  std::lock_guard lock(mutex_);
  return names_.find(name) != names_.end();
}

void VXDarwinNotificationCenter::resetForTesting() {
  std::shared_ptr<Link> link;
  {
    std::lock_guard lock(mutex_);
    names_.clear();
    link = std::move(link_);
  }
}
