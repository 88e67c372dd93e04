/*
 * Starts and runs one device. Start takes the run directory's lock, listens on a Unix packet
 * socket and builds the eventfds and signalfd that Run polls. It then starts the backlight and the
 * HTTP control server, and writes the control file last, so a client only finds the device once
 * every part of it is up. Run is a single poll loop over the listener, the stop sources, launched
 * children and window clients. It ends in Cleanup, which the destructor also calls.
 */
#include "device/Device.h"

#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include "clock/DeviceBoot.h"
#include "devicelink/ControlFile.h"
#include "devicelink/LinkConnection.h"
#include "root/DeviceRoot.h"
#include "root/ScreenSetting.h"

namespace platform::device {
namespace {

Error HostFailure(const std::string& what) { return MakeError(ERROR_GEN_FAILURE, what + ": " + std::strerror(errno)); }

// Binds a nonblocking SOCK_SEQPACKET listener at path and limits the socket file to its owner.
Result<UniqueFd> Listen(const std::filesystem::path& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string text = path.string();
  // The address is zeroed, so a path of exactly sizeof(sun_path) bytes is refused to leave room
  // for the terminating NUL.
  if (text.size() >= sizeof(address.sun_path)) {
    return MakeError(ERROR_BAD_PATHNAME, "the socket path " + text + " is too long for a Unix socket");
  }
  std::memcpy(address.sun_path, text.data(), text.size());
  // The root's lock is ours, so a socket left here belongs to a device that
  // died: nothing listens on it any more.
  if (::unlink(text.c_str()) != 0 && errno != ENOENT) return HostFailure("cannot remove the old socket " + text);
  UniqueFd socket(::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (!socket.Valid()) return HostFailure("socket");
  if (::bind(socket.Get(), reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
    return HostFailure("cannot listen at " + text);
  }
  ::chmod(text.c_str(), 0600);
  if (::listen(socket.Get(), 64) != 0) return HostFailure("listen");
  return socket;
}

// How long a soft reset waits for the programs it ended; SIGKILL ends a
// process at once unless the host holds it in a system call.
constexpr int kResetWaitMs = 2000;

// Waits until every process of the pidfds has ended, at most timeoutMs.
void AwaitEnd(std::vector<int> pidfds, int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!pidfds.empty()) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return;
    std::vector<pollfd> set;
    for (int fd : pidfds) set.push_back(pollfd{fd, POLLIN, 0});
    if (::poll(set.data(), set.size(), static_cast<int>(left.count())) < 0 && errno != EINTR) return;
    pidfds.clear();
    for (const pollfd& entry : set) {
      if (entry.revents == 0) pidfds.push_back(entry.fd);
    }
  }
}

}  // namespace

ScreenInfo ConfiguredScreen(std::string* warning) {
  const ScreenSetting screen = platform::ConfiguredScreen(DeviceRoot::Current()->Config(), warning);
  return ScreenInfo{screen.width, screen.height, screen.dpi};
}

// Any early return destroys the half-built device, and its destructor runs Cleanup, which removes
// the socket file Listen made.
Result<std::unique_ptr<Device>> Device::Start(const DeviceOptions& options) {
  auto root = DeviceRoot::Current();
  if (root->Problem() && !options.quiet) {
    std::fprintf(stderr, "voltora-device: warning: %s\n", root->Problem()->message.c_str());
  }
  const auto runDir = root->RunDir();
  // The lock is taken before anything touches the run directory, so a second device on the same
  // root fails here.
  auto lock = DeviceLock::Take(runDir);
  if (!lock) return lock.error();
  std::string warning;
  const ScreenInfo screen = ConfiguredScreen(&warning);
  if (!warning.empty()) std::fprintf(stderr, "voltora-device: warning: %s\n", warning.c_str());
  if (auto booted = BootDeviceClock(); !booted) return booted.error();

  std::unique_ptr<Device> device(new Device(std::move(lock.value()), runDir, screen));
  auto listener = Listen(link::ControlFile::SocketIn(runDir));
  if (!listener) return listener.error();
  device->listener_ = std::move(listener.value());
  device->wake_ = UniqueFd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
  device->launched_ = UniqueFd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  device->signals_ = UniqueFd(::signalfd(-1, &stopSignals, SFD_CLOEXEC | SFD_NONBLOCK));
  if (!device->wake_.Valid() || !device->launched_.Valid() || !device->signals_.Valid()) return HostFailure("eventfd");

  // The device's programs find it through their environment.
  ::setenv(link::LinkConnection::kSocketVariable, link::ControlFile::SocketIn(runDir).c_str(), 1);
  ::setenv("VOLTORA_ROOT", root->Path().c_str(), 1);

  // The callbacks keep a plain pointer. The launcher and control server that hold them are members
  // of this Device and are stopped in Cleanup.
  Device* raw = device.get();
  // A launch writes to launched_ to wake Run's poll, so the next round rebuilds the set with the
  // new child's pidfd.
  device->launcher_.OnLaunched([raw] {
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = ::write(raw->launched_.Get(), &one, sizeof(one));
  });
  device->windows_.UseLauncher(&device->launcher_);
  // A device without its backlight still runs; the viewer then shows the
  // picture as it is.
  if (auto watched = device->backlight_.Start(device->windows_); !watched) {
    std::fprintf(stderr, "voltora-device: warning: the backlight does not follow its settings: %s\n",
                 watched.error().message.c_str());
  }
  device->control_ = std::make_unique<ControlServer>(device->windows_, device->launcher_, device->backlight_,
                                                     [raw] { raw->RequestStop(); });
  if (auto started = device->control_->Start(options.port); !started) return started.error();
  link::ControlFile control{device->control_->Port(), device->control_->Token(), ::getpid()};
  if (auto written = control.Write(runDir); !written) return written.error();
  return device;
}

Device::Device(DeviceLock lock, std::filesystem::path runDir, ScreenInfo screen)
    : lock_(std::move(lock)), runDir_(std::move(runDir)), windows_(screen) {}

Device::~Device() { Cleanup(); }

// Carries the token in the address because the page reads it from there.
std::string Device::Url() const {
  return "http://127.0.0.1:" + std::to_string(control_->Port()) + "/?token=" + control_->Token();
}

// Runs on an HTTP thread. The eventfd write wakes Run, which sees set[1] readable and leaves its
// loop.
void Device::RequestStop() {
  const std::uint64_t one = 1;
  [[maybe_unused]] const auto written = ::write(wake_.Get(), &one, sizeof(one));
}

// The poll set is rebuilt each round because children and window clients come and go. Slots 0 to 3
// are fixed, children follow up to firstClient, and window clients fill the rest.
void Device::Run() {
  shell_.Start();
  for (;;) {
    std::vector<pollfd> set{{listener_.Get(), POLLIN, 0},
                            {wake_.Get(), POLLIN, 0},
                            {signals_.Get(), POLLIN, 0},
                            {launched_.Get(), POLLIN, 0}};
    const std::vector<int> children = launcher_.Watched();
    for (int fd : children) set.push_back(pollfd{fd, POLLIN, 0});
    const std::size_t firstClient = set.size();
    for (const pollfd& client : windows_.PollSet()) set.push_back(client);
    const int ready = ::poll(set.data(), set.size(), windows_.MillisecondsToDeadline());
    if (ready < 0 && errno != EINTR) break;
    // A stop request or SIGINT/SIGTERM ends the loop before anything else of this round is served.
    if (set[1].revents != 0 || set[2].revents != 0) break;
    if ((set[0].revents & POLLIN) != 0) {
      // Accepts until the nonblocking accept fails, taking every pending connection from one
      // wakeup.
      for (;;) {
        UniqueFd client(::accept4(listener_.Get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
        if (!client.Valid()) break;
        windows_.Accept(std::move(client));
      }
    }
    if (set[3].revents != 0) {
      // Resets the eventfd counter, or it would stay readable and poll would spin. The wakeup
      // itself already did its work.
      std::uint64_t drained = 0;
      [[maybe_unused]] const auto got = ::read(launched_.Get(), &drained, sizeof(drained));
    }
    for (std::size_t i = 4; i < firstClient; ++i) {
      if (set[i].revents != 0) launcher_.Ended(set[i].fd);
    }
    shell_.Check();
    for (std::size_t i = firstClient; i < set.size(); ++i) {
      if (set[i].revents != 0) windows_.Service(set[i].fd, set[i].revents);
    }
    windows_.ExpireSends();
    if (windows_.TakeRebootRequest()) SoftReset();
  }
  Cleanup();
}

void Device::SoftReset() {
  std::fprintf(stderr, "voltora-device: soft reset\n");
  const std::vector<UniqueFd> clients = windows_.Reset();
  // Window clients are killed through their pidfds, and launched programs through the launcher.
  // Both sets of pidfds are then awaited together for at most kResetWaitMs.
  for (const UniqueFd& process : clients) ::syscall(SYS_pidfd_send_signal, process.Get(), SIGKILL, nullptr, 0);
  launcher_.KillAll();
  std::vector<int> ending = launcher_.Watched();
  for (const UniqueFd& process : clients) ending.push_back(process.Get());
  AwaitEnd(ending, kResetWaitMs);
  // Every still-watched child is reported ended, including any that outlived the wait.
  for (int child : launcher_.Watched()) launcher_.Ended(child);
  if (auto booted = BootDeviceClock(); !booted) {
    std::fprintf(stderr, "voltora-device: the tick count could not start again: %s\n", booted.error().message.c_str());
  }
  shell_.Restart();
}

void Device::Cleanup() {
  // Both Run and the destructor call this, so the flag keeps the teardown to a single pass.
  if (cleaned_) return;
  cleaned_ = true;
  std::error_code ignored;
  // The control file goes first so no new client finds the device. The control server stops before
  // the backlight and windows its handlers use. The socket file is removed last.
  std::filesystem::remove(link::ControlFile::PathIn(runDir_), ignored);
  if (control_) control_->Stop();
  backlight_.Stop();
  windows_.Shutdown();
  launcher_.TerminateAll();
  std::filesystem::remove(link::ControlFile::SocketIn(runDir_), ignored);
}

}  // namespace platform::device
