/*
 * Answers a client's start, query and kill requests through the launcher, turning its results into
 * ProcessInfo or Outcome frames under the request's serial.
 */
#include "device/ProcessService.h"

#include "platform/Errors.h"

namespace platform::device {
namespace {

using namespace link;

ProcessInfo InfoOf(const ProcessLauncher::ProcessState& state) {
  ProcessInfo info;
  info.processId = static_cast<std::uint32_t>(state.pid);
  info.running = state.running ? 1 : 0;
  info.exitCode = static_cast<std::uint32_t>(state.exitCode);
  // Paths longer than kMaxTextUnits are cut to fit the frame.
  info.path = state.devicePath.substr(0, kMaxTextUnits);
  return info;
}

ProcessInfo Refusal(DWORD code) {
  ProcessInfo info;
  info.error = code;
  return info;
}

}  // namespace

void ProcessService::Handle(Incoming& in, const ProcessStart& start) {
  // Without a launcher a start is refused with ERROR_NOT_SUPPORTED, while queries and kills get
  // ERROR_INVALID_PARAMETER.
  if (launcher_ == nullptr) return in.Answer(Message(Refusal(ERROR_NOT_SUPPORTED)));
  auto pid = launcher_->Launch(start.path, start.commandLine.value);
  if (!pid) return in.Answer(Message(Refusal(pid.error().code)));
  // State is read right after the start, so a program that already ended is reaped and reported
  // with its exit code.
  const auto state = launcher_->State(*pid);
  in.Answer(Message(state ? InfoOf(*state) : Refusal(ERROR_INVALID_PARAMETER)));
}

void ProcessService::Handle(Incoming& in, const ProcessQuery& query) {
  if (launcher_ == nullptr) return in.Answer(Message(Refusal(ERROR_INVALID_PARAMETER)));
  const auto state = launcher_->State(static_cast<pid_t>(query.processId));
  in.Answer(Message(state ? InfoOf(*state) : Refusal(ERROR_INVALID_PARAMETER)));
}

void ProcessService::Handle(Incoming& in, const ProcessKill& kill) {
  if (launcher_ == nullptr) return in.Answer(Message(Outcome{0, ERROR_INVALID_PARAMETER}));
  // The wire's unsigned exitCode is cast to int. A failure answers with the launcher's error code.
  auto killed = launcher_->Kill(static_cast<pid_t>(kill.processId), static_cast<int>(kill.exitCode));
  in.Answer(Message(killed ? Outcome{1, 0} : Outcome{0, killed.error().code}));
}

}  // namespace platform::device
