#pragma once
// A real device for a test: a temporary device root with the test program
// installed as \Program Files\Test\Ping.exe, the device program started
// headless on it, and a client of its control API.

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "device/ControlApi.h"
#include "registry/tests/ChildProcess.h"

namespace httplib {
class Client;
}

namespace platform::device::testing {

using nlohmann::json;

// A process that ended: gone, or a zombie waiting for its parent.
bool ProcessEnded(pid_t pid);
// Waits (up to 10 s) until the process has ended; false when it did not.
bool WaitUntilEnded(pid_t pid);

class DeviceHarness {
 public:
  static constexpr const char* kPing = "\\Program Files\\Test\\Ping.exe";

  // prepare, when given, fills the root before the device starts on it.
  explicit DeviceHarness(const std::function<void(const std::filesystem::path& root)>& prepare = {});
  ~DeviceHarness();

  bool Started() const { return port_ != 0; }
  const std::filesystem::path& Root() const { return root_; }
  int Port() const { return port_; }
  const std::string& Token() const { return token_; }

  // A verb of the API's table (ControlApi.h) with the token: a GET's
  // arguments go into the address's query, a POST's into its JSON body. The
  // answer's JSON (screen.png's as {png}); nothing when the call failed.
  std::optional<json> Call(ApiVerb verb, const json& args = json::object());
  // The same by address ("tap", "process?pid=5"), for tests that spell a
  // request; an address that is not a verb of the table fails the test.
  std::optional<json> Get(const std::string& path);
  std::optional<json> Post(const std::string& path, const json& body);
  // The status of a call made with exactly these headers.
  int Status(const std::string& path, const std::map<std::string, std::string>& headers);
  std::optional<std::string> Screenshot();

  // Starts Ping.exe with a command line; its process id, or 0.
  pid_t Launch(const std::string& commandLine);
  // What the device says of a process it started (GET process): running,
  // or its exit code; nothing when the call failed.
  std::optional<json> Process(pid_t pid);
  // Waits (up to 10 s) until a process the device started has ended; its
  // exit code, or nothing when it did not end.
  std::optional<int> WaitForExit(pid_t pid);
  json Windows();
  // The first window of a class, or null.
  json WindowOf(const std::string& className);
  // Waits (up to 10 s of real time, since another process does the work)
  // until the device's windows satisfy done; false when they never did.
  bool WaitFor(const std::function<bool(const json& windows)>& done);
  // Runs voltora-cli on this device's root.
  registry_test::ProcessResult Cli(const std::vector<std::string>& args);

  // Asks the device running on root to stop; false when none answered.
  static bool StopAt(const std::filesystem::path& root);
  // Stops the device through the API and returns its exit status.
  int Stop();
  // Ends the device program at once (SIGKILL), as a crash would, and
  // returns its exit status.
  int Kill();

 private:
  std::filesystem::path root_;
  std::unique_ptr<registry_test::ChildProcess> device_;
  std::unique_ptr<httplib::Client> client_;
  int port_ = 0;
  std::string token_;
  bool stopped_ = false;
};

}  // namespace platform::device::testing
