#pragma once
// The kernel objects that are the device's when this process has one: its
// processes, which the device starts and reaps so that every process of the
// device is in its one table, and its named events (device/DeviceEvents.h).
// Each client is a small value over the process's link connection
// (devicelink/LinkConnection.h), beside the window back end on the same
// connection.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "base/Result.h"
#include "base/UniqueFd.h"
#include "devicelink/LinkConnection.h"

namespace platform {

// This process's connection to its device while it holds, else null (a
// process alone on its device).
std::shared_ptr<link::LinkConnection> CurrentDevice();

// Processes of the device. ERROR_GEN_FAILURE when the device does not
// answer; otherwise the error the device reports.
class ProcessClient {
 public:
  explicit ProcessClient(std::shared_ptr<link::LinkConnection> connection) : connection_(std::move(connection)) {}

  struct State {
    std::uint32_t processId = 0;
    bool running = false;
    std::uint32_t exitCode = 0;
    std::u16string devicePath;
  };
  Result<State> Start(std::u16string_view devicePath, std::u16string_view commandLine) const;
  Result<State> Query(std::uint32_t processId) const;
  Result<void> Kill(std::uint32_t processId, std::uint32_t exitCode) const;

 private:
  std::shared_ptr<link::LinkConnection> connection_;
};

// Device-wide named events. The memory is the event's shared state word.
// Errors: the device's, ERROR_GEN_FAILURE when it does not answer or sends
// no memory.
class EventClient {
 public:
  explicit EventClient(std::shared_ptr<link::LinkConnection> connection) : connection_(std::move(connection)) {}

  const std::shared_ptr<link::LinkConnection>& Connection() const { return connection_; }

  struct Shared {
    std::uint32_t id = 0;
    bool existed = false;
    bool manualReset = false;
    UniqueFd memory;
  };
  Result<Shared> Open(std::u16string_view name, bool create, bool manualReset, bool initialState) const;
  // This process set (EVENT_SET) or pulsed (EVENT_PULSE) the event.
  void Changed(std::uint32_t id, std::uint32_t action) const;
  void Close(std::uint32_t id) const;
  // Called on the connection's dispatcher, in order with the device's other
  // news, when another process set or pulsed an event this one holds.
  void OnWake(std::function<void(std::uint32_t id, std::uint32_t action)> handler) const;

 private:
  std::shared_ptr<link::LinkConnection> connection_;
};

}  // namespace platform
