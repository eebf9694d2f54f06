#include "vx/sys/CrossProcessNotifier.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <random>
#include <system_error>
#include <thread>

#include "posix/UniqueFd.h"
#include "vx/sys/FileUtil.h"
#include "vx/sys/Sandbox.h"

namespace vx {
namespace {

using posix::UniqueFd;

// Every datagram starts with this, so stray data in the folder's sockets is
// ignored.
constexpr std::string_view kMagic = "VXN1";
constexpr std::string_view kSocketSuffix = ".sock";

// Socket addresses are limited to about 100 bytes, shorter than many
// sandbox paths. Going through this process's descriptor of the folder
// keeps every address short, wherever the folder is.
Result<sockaddr_un> addressIn(int folderFd, const std::string& fileName) {
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::string path = "/proc/self/fd/" + std::to_string(folderFd) + "/" + fileName;
  if (path.size() >= sizeof addr.sun_path) return posixError(ENAMETOOLONG, "socket address", fileName);
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  return addr;
}

std::string uniqueSocketName() {
  static std::atomic<unsigned> counter{0};
  std::random_device random;
  return std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1)) + "-" + std::to_string(random()) +
         std::string(kSocketSuffix);
}

bool endsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

}  // namespace

struct CrossProcessNotifier::Impl {
  std::filesystem::path folder;
  UniqueFd folderFd;
  UniqueFd socket;
  UniqueFd wake;
  std::string socketName;
  NotificationCenter center;
  std::thread receiver;

  void receive() {
    std::string buffer(kMagic.size() + kMaxNameLength + 1, '\0');
    for (;;) {
      pollfd fds[2] = {{socket.get(), POLLIN, 0}, {wake.get(), POLLIN, 0}};
      if (::poll(fds, 2, -1) < 0) {
        if (errno == EINTR) continue;
        return;
      }
      if (fds[1].revents != 0) return;
      for (;;) {
        ssize_t n = ::recv(socket.get(), buffer.data(), buffer.size(), MSG_DONTWAIT | MSG_TRUNC);
        if (n < 0) {
          if (errno == EINTR) continue;
          break;  // EAGAIN: drained
        }
        auto size = static_cast<std::size_t>(n);
        if (size > buffer.size() || size <= kMagic.size()) continue;  // truncated or empty name
        std::string_view message(buffer.data(), size);
        if (message.substr(0, kMagic.size()) != kMagic) continue;
        center.post(std::string(message.substr(kMagic.size())));
      }
    }
  }
};

std::filesystem::path CrossProcessNotifier::sandboxFolder() {
  auto tmp = Sandbox::tmp();
  return tmp.empty() ? tmp : tmp / "vx-notify";
}

Result<std::unique_ptr<CrossProcessNotifier>> CrossProcessNotifier::open(const std::filesystem::path& folder) {
  if (folder.empty()) return posixError(EINVAL, "notifier folder", folder);
  if (auto created = createPrivateFolders(folder); !created) return created.error();

  auto impl = std::make_unique<Impl>();
  impl->folder = folder;
  impl->folderFd.adopt(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!impl->folderFd.valid()) return posixError(errno, "open", folder);
  impl->socket.adopt(::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0));
  if (!impl->socket.valid()) return posixError(errno, "socket", folder);
  impl->socketName = uniqueSocketName();
  auto addr = addressIn(impl->folderFd.get(), impl->socketName);
  if (!addr) return addr.error();
  if (::bind(impl->socket.get(), reinterpret_cast<const sockaddr*>(&addr.value()), sizeof(sockaddr_un)) != 0) {
    return posixError(errno, "bind", folder / impl->socketName);
  }
  impl->wake.adopt(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
  if (!impl->wake.valid()) {
    int err = errno;
    ::unlinkat(impl->folderFd.get(), impl->socketName.c_str(), 0);
    return posixError(err, "eventfd", folder);
  }
  Impl* raw = impl.get();
  try {
    impl->receiver = std::thread([raw] { raw->receive(); });
  } catch (const std::system_error& e) {
    ::unlinkat(impl->folderFd.get(), impl->socketName.c_str(), 0);
    return posixError(e.code().value(), "start thread", folder);
  }
  return std::make_unique<CrossProcessNotifier>(Passkey{}, std::move(impl));
}

CrossProcessNotifier::CrossProcessNotifier(Passkey, std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

CrossProcessNotifier::~CrossProcessNotifier() {
  std::uint64_t one = 1;
  (void)::write(impl_->wake.get(), &one, sizeof one);
  if (impl_->receiver.joinable()) impl_->receiver.join();
  ::unlinkat(impl_->folderFd.get(), impl_->socketName.c_str(), 0);
}

ObserverToken CrossProcessNotifier::addObserver(std::string name, NotificationBlock block,
                                                NotificationExecutor executor) {
  if (name.empty()) return {};  // a post always has a name; an empty one would mean "all"
  return impl_->center.addObserver(std::move(name), Value(), std::move(executor), std::move(block));
}

Status CrossProcessNotifier::post(std::string_view name) {
  if (name.empty() || name.size() > kMaxNameLength) return posixError(EINVAL, "notification name", impl_->folder);
  std::string message(kMagic);
  message += name;

  std::error_code ec;
  std::filesystem::directory_iterator it(impl_->folder, ec);
  if (ec) return posixError(ec.value(), "list", impl_->folder);
  for (const auto& entry : it) {
    std::string fileName = entry.path().filename().string();
    if (!endsWith(fileName, kSocketSuffix)) continue;
    auto addr = addressIn(impl_->folderFd.get(), fileName);
    if (!addr) continue;
    ssize_t sent = ::sendto(impl_->socket.get(), message.data(), message.size(), MSG_DONTWAIT | MSG_NOSIGNAL,
                            reinterpret_cast<const sockaddr*>(&addr.value()), sizeof(sockaddr_un));
    // Nobody owns that socket any more: its process ended without removing it.
    if (sent < 0 && errno == ECONNREFUSED) ::unlinkat(impl_->folderFd.get(), fileName.c_str(), 0);
  }
  return okStatus();
}

}  // namespace vx
