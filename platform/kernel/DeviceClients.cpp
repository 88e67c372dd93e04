/*
 * Turns calls on the device's processes and named events into requests over this process's link
 * connection, and their replies into Result values. Starting, querying and killing a process, and
 * opening an event, each wait up to kKernelRequestWaitMs for an answer. Event changes and closes
 * are one-way notifications, and wakes from other processes arrive through a subscription. A call
 * that gets no answer becomes ERROR_GEN_FAILURE with the link's message, while a reply carrying an
 * error passes that code through. Every method uses connection_ without a check, so a client must
 * be given a non-null connection.
 */
#include "kernel/DeviceClients.h"

namespace platform {
namespace {

// How long the device may take over a process or an event; it answers from
// memory or after a fork, so this only matters when it hangs.
constexpr std::uint32_t kKernelRequestWaitMs = 5000;

// Start and Query share this path. A failed call means no answer, a nonzero error field is the
// device's own code, and otherwise the reply's fields are copied into State.
Result<ProcessClient::State> StateOfProcess(const Result<link::ProcessInfo>& info) {
  if (!info) return MakeError(ERROR_GEN_FAILURE, "the device did not answer: " + info.error().message);
  if (info->error != 0) return MakeError(info->error, "the device refused");
  return ProcessClient::State{info->processId, info->running != 0, info->exitCode, info->path};
}

}  // namespace

// This returns null both when the process has no connection and when its connection is no longer
// connected, so a caller tests only for null.
std::shared_ptr<link::LinkConnection> CurrentDevice() {
  auto connection = link::LinkConnection::OfProcess();
  return connection && connection->Connected() ? connection : nullptr;
}

Result<ProcessClient::State> ProcessClient::Start(std::u16string_view devicePath,
                                                  std::u16string_view commandLine) const {
  // Lengths are counted in UTF-16 units against the link's text limits before anything is sent;
  // the command line gets the longer limit.
  if (devicePath.size() > link::kMaxTextUnits) return MakeError(ERROR_FILENAME_EXCED_RANGE, "the path is too long");
  if (commandLine.size() > link::kMaxLongTextUnits) {
    return MakeError(ERROR_FILENAME_EXCED_RANGE, "the command line is too long");
  }
  const link::ProcessStart start{std::u16string(devicePath), link::LongText{std::u16string(commandLine)}};
  return StateOfProcess(connection_->Call(start, kKernelRequestWaitMs));
}

Result<ProcessClient::State> ProcessClient::Query(std::uint32_t processId) const {
  return StateOfProcess(connection_->Call(link::ProcessQuery{processId}, kKernelRequestWaitMs));
}

Result<void> ProcessClient::Kill(std::uint32_t processId, std::uint32_t exitCode) const {
  const auto outcome = connection_->Call(link::ProcessKill{processId, exitCode}, kKernelRequestWaitMs);
  if (!outcome) return MakeError(ERROR_GEN_FAILURE, "the device did not answer: " + outcome.error().message);
  // Kill's reply reports success in ok and, on refusal, carries the device's error code in value.
  if (outcome->ok == 0) return MakeError(static_cast<DWORD>(outcome->value), "the device refused");
  return {};
}

Result<EventClient::Shared> EventClient::Open(std::u16string_view name, bool create, bool manualReset,
                                              bool initialState) const {
  if (name.size() > link::kMaxTextUnits) return MakeError(ERROR_INVALID_PARAMETER, "the event name is too long");
  UniqueFd memory;
  const link::EventOpen open{std::u16string(name), create ? 1u : 0u, manualReset ? 1u : 0u, initialState ? 1u : 0u};
  // The device passes the event's shared memory as a file descriptor alongside the reply, and it
  // lands in memory.
  const auto opened = connection_->Call(open, kKernelRequestWaitMs, &memory);
  if (!opened) return MakeError(ERROR_GEN_FAILURE, "the device did not answer: " + opened.error().message);
  if (opened->error != 0) return MakeError(opened->error, "the device refused the event");
  // A successful reply without a descriptor still fails, because the event's state lives only in
  // that memory.
  if (!memory.Valid()) return MakeError(ERROR_GEN_FAILURE, "the device sent no memory for the event");
  return Shared{opened->id, opened->existed != 0, opened->manualReset != 0, std::move(memory)};
}

void EventClient::Changed(std::uint32_t id, std::uint32_t action) const {
  // This is a one-way notice: no reply is awaited, so nothing is reported back to the caller.
  connection_->Notify(link::EventChanged{id, action});
}

void EventClient::Close(std::uint32_t id) const { connection_->Notify(link::EventClose{id}); }

void EventClient::OnWake(std::function<void(std::uint32_t, std::uint32_t)> handler) const {
  // The handler is moved into the subscription and called with each wake's id and action.
  connection_->Subscribe<link::EventWake>(
      [handler = std::move(handler)](const link::EventWake& wake) { handler(wake.id, wake.action); });
}

}  // namespace platform
