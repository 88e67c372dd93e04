// The window server's answers to process requests: the device starts,
// describes and ends the programs of the device from its one process table.
// What a client sends is checked there: paths go through HostPathOf, and
// only processes the device started can be described or ended.
#include "device/WindowServer.h"

namespace platform::device {
namespace {

using namespace link;

ProcessInfo InfoOf(const ProcessLauncher::ProcessState& state) {
  ProcessInfo info;
  info.processId = static_cast<std::uint32_t>(state.pid);
  info.running = state.running ? 1 : 0;
  info.exitCode = static_cast<std::uint32_t>(state.exitCode);
  info.path = state.devicePath.substr(0, kMaxTextUnits);
  return info;
}

ProcessInfo Refusal(DWORD code) {
  ProcessInfo info;
  info.error = code;
  return info;
}

}  // namespace

void WindowServer::OnProcessStart(ClientConnection& client, std::uint32_t serial, const ProcessStart& start) {
  if (launcher_ == nullptr) return client.Send(Message(Refusal(ERROR_NOT_SUPPORTED)), serial);
  auto pid = launcher_->Launch(start.path, start.commandLine.value);
  if (!pid) return client.Send(Message(Refusal(pid.error().code)), serial);
  const auto state = launcher_->State(*pid);
  client.Send(Message(state ? InfoOf(*state) : Refusal(ERROR_INVALID_PARAMETER)), serial);
}

void WindowServer::OnProcessQuery(ClientConnection& client, std::uint32_t serial, const ProcessQuery& query) {
  if (launcher_ == nullptr) return client.Send(Message(Refusal(ERROR_INVALID_PARAMETER)), serial);
  const auto state = launcher_->State(static_cast<pid_t>(query.processId));
  client.Send(Message(state ? InfoOf(*state) : Refusal(ERROR_INVALID_PARAMETER)), serial);
}

void WindowServer::OnProcessKill(ClientConnection& client, std::uint32_t serial, const ProcessKill& kill) {
  if (launcher_ == nullptr) return client.Send(Message(Outcome{0, ERROR_INVALID_PARAMETER}), serial);
  auto killed = launcher_->Kill(static_cast<pid_t>(kill.processId), static_cast<int>(kill.exitCode));
  client.Send(Message(killed ? Outcome{1, 0} : Outcome{0, killed.error().code}), serial);
}

}  // namespace platform::device
