#include "vx/testing/MqttBroker.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <pwd.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>
#include <vector>

#include "vx/testing/TestTlsIdentity.h"

namespace vx::testing {

namespace {

constexpr const char* kDomain = "vx.testing.broker";
constexpr const char* kLoopback = "127.0.0.1";

Error brokerError(std::string message) { return Error(kDomain, 1, std::move(message)); }

Status writeFile(const std::filesystem::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  if (!out) return brokerError("cannot write " + path.string());
  return okStatus();
}

// A port the system just handed out for 127.0.0.1, released again. Another
// process may take it before the broker binds it; start() then retries.
Result<std::uint16_t> pickFreePort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return brokerError(std::string("socket: ") + std::strerror(errno));
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  socklen_t len = sizeof addr;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    const int err = errno;
    ::close(fd);
    return brokerError(std::string("bind: ") + std::strerror(err));
  }
  ::close(fd);
  return static_cast<std::uint16_t>(ntohs(addr.sin_port));
}

// Runs a short helper program to its end (mosquitto_passwd).
Status runToEnd(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid < 0) return brokerError(std::string("fork: ") + std::strerror(errno));
  if (pid == 0) {
    const int devnull = ::open("/dev/null", O_RDWR);
    if (devnull >= 0) {
      ::dup2(devnull, 1);
      ::dup2(devnull, 2);
    }
    ::execv(args[0], args.data());
    ::_exit(127);
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return brokerError(argv[0] + " failed");
  return okStatus();
}

}  // namespace

struct MqttBroker::Impl {
  MqttBrokerOptions options;
  std::filesystem::path dir;
  std::uint16_t port = 0, tlsPort = 0, otherTlsPort = 0;
  std::string caPem, otherCaPem;

  pid_t pid = -1;
  std::thread reader;
  mutable std::mutex mutex;
  std::condition_variable changed;
  std::string log;       // everything the broker printed
  std::size_t runOffset = 0;  // where the current run's output starts
  bool outputEnded = true;

  ~Impl() {
    (void)stop();
    std::error_code ec;
    if (!dir.empty()) std::filesystem::remove_all(dir, ec);
  }

  std::filesystem::path path(const char* name) const { return dir / name; }

  Status writeIdentity(const std::string& name, const char* prefix, std::string& caOut) {
    TestTlsIdentityOptions o;
    o.dnsNames = {name};
    o.ipAddresses = {};
    auto id = TestTlsIdentity::generate(o);
    if (!id.ok()) return id.error();
    caOut = id.value().caCertificatePem();
    const std::string p(prefix);
    if (auto s = writeFile(dir / (p + "ca.pem"), caOut); !s.ok()) return s;
    if (auto s = writeFile(dir / (p + "cert.pem"), id.value().leafCertificatePem()); !s.ok()) return s;
    if (auto s = writeFile(dir / (p + "key.pem"), id.value().leafPrivateKeyPem()); !s.ok()) return s;
    ::chmod((dir / (p + "key.pem")).c_str(), 0600);
    return okStatus();
  }

  Status prepare() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "vx-broker-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) return brokerError(std::string("mkdtemp: ") + std::strerror(errno));
    dir = tmpl;
    if (auto s = writeIdentity(options.tlsHostName, "", caPem); !s.ok()) return s;
    if (auto s = writeIdentity(options.otherHostName, "other-", otherCaPem); !s.ok()) return s;
    if (!options.requiredUserName.empty()) {
      const std::string file = path("passwords").string();
      if (auto s = writeFile(file, ""); !s.ok()) return s;
      if (auto s = runToEnd({"/usr/bin/mosquitto_passwd", "-b", file, options.requiredUserName,
                             options.requiredPassword});
          !s.ok())
        return s;
    }
    handOverToBrokerUser();
    return okStatus();
  }

  // Started as root, mosquitto drops to its own user, which must still read
  // the folder's certificates, keys and password file.
  void handOverToBrokerUser() const {
    if (::geteuid() != 0) return;
    const passwd* user = ::getpwnam("mosquitto");
    if (!user) return;
    std::error_code ec;
    (void)::chown(dir.c_str(), user->pw_uid, user->pw_gid);
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
      (void)::chown(entry.path().c_str(), user->pw_uid, user->pw_gid);
  }

  Status pickPortsAndWriteConfig() {
    std::array<std::uint16_t, 3> ports{};
    for (auto& p : ports) {
      auto r = pickFreePort();
      if (!r.ok()) return r.error();
      p = r.value();
    }
    if (ports[0] == ports[1] || ports[1] == ports[2] || ports[0] == ports[2])
      return brokerError("the same port came back twice");
    port = ports[0];
    tlsPort = ports[1];
    otherTlsPort = ports[2];

    std::string conf;
    conf += "persistence false\n";
    conf += "log_dest stderr\n";
    conf += "log_type error\nlog_type warning\nlog_type notice\nlog_type information\n";
    conf += "log_timestamp false\n";
    conf += "max_keepalive 65535\n";
    conf += std::string("set_tcp_nodelay ") + (options.tcpNoDelay ? "true" : "false") + "\n";
    if (options.requiredUserName.empty()) {
      conf += "allow_anonymous true\n";
    } else {
      conf += "allow_anonymous false\n";
      conf += "password_file " + path("passwords").string() + "\n";
    }
    conf += "listener " + std::to_string(port) + " " + kLoopback + "\n";
    conf += "listener " + std::to_string(tlsPort) + " " + kLoopback + "\n";
    conf += "certfile " + path("cert.pem").string() + "\n";
    conf += "keyfile " + path("key.pem").string() + "\n";
    conf += "listener " + std::to_string(otherTlsPort) + " " + kLoopback + "\n";
    conf += "certfile " + path("other-cert.pem").string() + "\n";
    conf += "keyfile " + path("other-key.pem").string() + "\n";
    return writeFile(path("mosquitto.conf"), conf);
  }

  // Starts the child and waits until it says it runs, or until its output
  // ends (it failed, e.g. a port was taken meanwhile).
  Status launch() {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return brokerError(std::string("pipe: ") + std::strerror(errno));
    const std::string exe = options.executable;
    const std::string conf = path("mosquitto.conf").string();
    const pid_t parent = ::getpid();
    const pid_t child = ::fork();
    if (child < 0) {
      ::close(fds[0]);
      ::close(fds[1]);
      return brokerError(std::string("fork: ") + std::strerror(errno));
    }
    if (child == 0) {
      // Only async-signal-safe calls from here on.
      ::prctl(PR_SET_PDEATHSIG, SIGTERM);
      if (::getppid() != parent) ::_exit(1);
      ::dup2(fds[1], 1);
      ::dup2(fds[1], 2);
      // The test process's other descriptors (listening sockets of other
      // servers) must not live on in the broker.
      ::syscall(SYS_close_range, 3u, ~0u, 0u);
      const char* argv[] = {exe.c_str(), "-c", conf.c_str(), nullptr};
      ::execv(argv[0], const_cast<char* const*>(argv));
      ::_exit(127);
    }
    ::close(fds[1]);
    {
      std::lock_guard lock(mutex);
      pid = child;
      outputEnded = false;
      runOffset = log.size();
    }
    const int readFd = fds[0];
    reader = std::thread([this, readFd] {
      char buf[4096];
      for (;;) {
        const ssize_t n = ::read(readFd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        std::lock_guard lock(mutex);
        if (n <= 0) {
          outputEnded = true;
          changed.notify_all();
          break;
        }
        log.append(buf, static_cast<std::size_t>(n));
        changed.notify_all();
      }
      ::close(readFd);
    });

    std::unique_lock lock(mutex);
    const bool settled = changed.wait_for(lock, options.startTimeout, [this] {
      return outputEnded || log.find(" running", runOffset) != std::string::npos;
    });
    const bool running = settled && !outputEnded;
    lock.unlock();
    if (running) return okStatus();
    (void)stop();
    return brokerError(settled ? "the broker did not start: " + currentRunLog()
                               : "the broker did not report running in time: " + currentRunLog());
  }

  std::string currentRunLog() const {
    std::lock_guard lock(mutex);
    return log.substr(std::min(runOffset, log.size()));
  }

  bool isRunning() const {
    std::lock_guard lock(mutex);
    return pid > 0 && !outputEnded;
  }

  Status stop() {
    pid_t child;
    {
      std::lock_guard lock(mutex);
      child = pid;
      pid = -1;
    }
    if (child > 0) {
      ::kill(child, SIGTERM);
      {
        // The child's output ends when it exits; a broker that ignores
        // SIGTERM for long is killed.
        std::unique_lock lock(mutex);
        if (!changed.wait_for(lock, std::chrono::seconds(5), [this] { return outputEnded; })) {
          lock.unlock();
          ::kill(child, SIGKILL);
        }
      }
      int status = 0;
      while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
      }
    }
    if (reader.joinable()) reader.join();
    return okStatus();
  }
};

Result<std::unique_ptr<MqttBroker>> MqttBroker::start(MqttBrokerOptions options) {
  if (::access(options.executable.c_str(), X_OK) != 0)
    return brokerError("no broker at " + options.executable);
  auto impl = std::make_unique<Impl>();
  impl->options = std::move(options);
  if (auto s = impl->prepare(); !s.ok()) return s.error();
  // Ports are picked by binding and releasing; another process can take one
  // in between, so a failed start is tried again with new ports.
  Error last = brokerError("not started");
  for (int attempt = 0; attempt < 5; ++attempt) {
    if (auto s = impl->pickPortsAndWriteConfig(); !s.ok()) {
      last = s.error();
      continue;
    }
    auto s = impl->launch();
    if (s.ok()) return std::unique_ptr<MqttBroker>(new MqttBroker(std::move(impl)));
    last = s.error();
  }
  return last;
}

MqttBroker::MqttBroker(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
MqttBroker::~MqttBroker() = default;

const std::string& MqttBroker::host() const {
  static const std::string loopback = kLoopback;
  return loopback;
}
std::uint16_t MqttBroker::port() const { return impl_->port; }
std::uint16_t MqttBroker::tlsPort() const { return impl_->tlsPort; }
std::uint16_t MqttBroker::otherTlsPort() const { return impl_->otherTlsPort; }
const std::string& MqttBroker::tlsHostName() const { return impl_->options.tlsHostName; }
const std::string& MqttBroker::otherHostName() const { return impl_->options.otherHostName; }
const std::string& MqttBroker::caCertificatePem() const { return impl_->caPem; }
std::string MqttBroker::caCertificatePath() const { return impl_->path("ca.pem").string(); }
const std::string& MqttBroker::otherCaCertificatePem() const { return impl_->otherCaPem; }
std::string MqttBroker::otherCaCertificatePath() const { return impl_->path("other-ca.pem").string(); }
bool MqttBroker::isRunning() const { return impl_->isRunning(); }
Status MqttBroker::stop() { return impl_->stop(); }

Status MqttBroker::restart() {
  (void)impl_->stop();
  return impl_->launch();
}

std::string MqttBroker::log() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->log;
}

}  // namespace vx::testing
