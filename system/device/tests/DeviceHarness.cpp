/*
 * Runs the real device program on a throwaway root and talks to its control API for tests. The
 * constructor makes the root, copies the test program into it, runs an optional prepare step,
 * starts the device headless, and then polls the root's run file for the port and token. Every
 * call afterwards goes through one HTTP client with the token header. Stop and Kill share a flag
 * so the device is ended only once, and the destructor stops it before deleting the root. Every
 * wait here checks every 20 ms for at most 10 s.
 */
#include "device/tests/DeviceHarness.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <stdlib.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "device/ControlApi.h"
#include "devicelink/ControlFile.h"

namespace platform::device::testing {
namespace {

// kPatience bounds every wait in this file, and kPoll is the sleep between checks, so one wait
// makes about 500 checks at most.
constexpr auto kPatience = std::chrono::seconds(10);
constexpr auto kPoll = std::chrono::milliseconds(20);

}  // namespace

// Reads /proc/<pid>/stat as pid, name and state. A stat file that cannot be read counts as ended,
// and state Z is a zombie its parent has not yet reaped.
bool ProcessEnded(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string pidText, name, state;
  return !(stat >> pidText >> name >> state) || state == "Z";
}

// Polls ProcessEnded every 20 ms and returns false once 10 s pass with the process still alive.
bool WaitUntilEnded(pid_t pid) {
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (!ProcessEnded(pid)) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(kPoll);
  }
  return true;
}

DeviceHarness::DeviceHarness(const std::function<void(const std::filesystem::path& root)>& prepare) {
  // mkdtemp rewrites the XXXXXX in place and creates the directory, which is why the pattern is a
  // writable array and not a literal.
  char pattern[] = "/tmp/voltora-device-test-XXXXXX";
  root_ = ::mkdtemp(pattern);
  const auto programs = root_ / "Program Files" / "Test";
  std::filesystem::create_directories(programs);
  // The test program is installed before prepare runs, so prepare sees it already in the root.
  std::filesystem::copy_file(VOLTORA_PING_PROGRAM, programs / "Ping.exe");
  if (prepare) prepare(root_);
  // argv[0] repeats the program path, and the flags point the device at this root with no display.
  device_ = std::make_unique<registry_test::ChildProcess>(
      VOLTORA_DEVICE_PROGRAM, std::vector<std::string>{VOLTORA_DEVICE_PROGRAM, "--root", root_.string(), "--headless"});
  // The device writes .run into the root. Polling it for up to 10 s gives the port and token. If
  // it never appears, port_ stays 0 and Started() is false.
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (std::chrono::steady_clock::now() < deadline) {
    auto control = link::ControlFile::Read(root_ / ".run");
    if (control) {
      port_ = control->port;
      token_ = control->token;
      break;
    }
    std::this_thread::sleep_for(kPoll);
  }
  // The client is made even when no port was found. Calls then fail and return nothing.
  client_ = std::make_unique<httplib::Client>("127.0.0.1", port_);
  client_->set_read_timeout(10);
}

// Stops first so the device is no longer using the root when it is removed. The error_code form
// keeps a failed removal from throwing in a destructor.
DeviceHarness::~DeviceHarness() {
  Stop();
  std::error_code ignored;
  std::filesystem::remove_all(root_, ignored);
}

// Static and driven only by the run file, so it can stop a device on any root, not just one this
// harness started. It succeeds only on HTTP 200.
bool DeviceHarness::StopAt(const std::filesystem::path& root) {
  auto control = link::ControlFile::Read(root / ".run");
  if (!control) return false;
  httplib::Client client("127.0.0.1", control->port);
  auto result = client.Post(PathOf(DeclarationOf(ApiVerb::kStop)).c_str(),
                            httplib::Headers{{"X-Voltora-Token", control->token}}, "{}", "application/json");
  return result && result->status == 200;
}

// Ends the device once, and later Stop or Kill calls return -1. With no port the stop call is
// skipped and it only waits.
int DeviceHarness::Stop() {
  if (stopped_ || !device_) return -1;
  stopped_ = true;
  if (port_ != 0) Call(ApiVerb::kStop);
  return device_->Wait().exitCode;
}

// Sends no stop call; the exit status comes from Wait after the signal.
int DeviceHarness::Kill() {
  if (stopped_ || !device_) return -1;
  stopped_ = true;
  ::kill(device_->Pid(), SIGKILL);
  return device_->Wait().exitCode;
}

std::optional<json> DeviceHarness::Call(ApiVerb verb, const json& args) {
  const VerbDeclaration& declared = DeclarationOf(verb);
  const httplib::Headers headers{{"X-Voltora-Token", token_}};
  httplib::Params query;
  // Builds the GET query: strings go in as they are, other values as their JSON text. So {"pid":
  // 5} sends pid=5, and {"x": "a"} sends x=a, not "a".
  for (const auto& [name, value] : args.items()) {
    query.emplace(name, value.is_string() ? value.get<std::string>() : value.dump());
  }
  auto result = declared.method == HttpMethod::kGet
                    ? client_->Get(PathOf(declared), query, headers)
                    : client_->Post(PathOf(declared).c_str(), headers, args.dump(), "application/json");
  if (!result || result->status != 200) return std::nullopt;
  // The screen verb answers with PNG bytes, not JSON, so the body is wrapped unparsed under png.
  if (verb == ApiVerb::kScreen) return json{{"png", result->body}};
  // Parsing with exceptions off turns a body that is not JSON into a discarded value instead of
  // throwing.
  return json::parse(result->body, nullptr, false);
}

std::optional<json> DeviceHarness::Get(const std::string& path) {
  // The query is cut off before the lookup, so "process?pid=5" looks up "process". A non-verb
  // records a failure but the request is still sent.
  const VerbDeclaration* declared = FindVerb(path.substr(0, path.find('?')));
  if (declared == nullptr || declared->method != HttpMethod::kGet)
    ADD_FAILURE() << "GET " << path << " is not a verb of the API";
  auto result = client_->Get(("/api/" + path).c_str(), httplib::Headers{{"X-Voltora-Token", token_}});
  if (!result || result->status != 200) return std::nullopt;
  return json::parse(result->body, nullptr, false);
}

std::optional<json> DeviceHarness::Post(const std::string& path, const json& body) {
  const VerbDeclaration* declared = FindVerb(path);
  if (declared == nullptr || declared->method != HttpMethod::kPost)
    ADD_FAILURE() << "POST " << path << " is not a verb of the API";
  auto result = client_->Post(("/api/" + path).c_str(), httplib::Headers{{"X-Voltora-Token", token_}}, body.dump(),
                              "application/json");
  if (!result || result->status != 200) return std::nullopt;
  return json::parse(result->body, nullptr, false);
}

// Uses a fresh client that adds no token, so the test sets every header, for example leaving the
// token out. Gives -1 when no answer came.
int DeviceHarness::Status(const std::string& path, const std::map<std::string, std::string>& headers) {
  httplib::Client raw("127.0.0.1", port_);
  httplib::Headers list(headers.begin(), headers.end());
  auto result = raw.Get(path.c_str(), list);
  return result ? result->status : -1;
}

std::optional<std::string> DeviceHarness::Screenshot() {
  auto answer = Call(ApiVerb::kScreen);
  if (!answer) return std::nullopt;
  return (*answer)["png"].get<std::string>();
}

pid_t DeviceHarness::Launch(const std::string& commandLine) {
  auto answer = Call(ApiVerb::kLaunch, json{{"path", kPing}, {"args", commandLine}});
  // Gives 0 both when the call failed and when the answer has no pid.
  return answer ? answer->value("pid", 0) : 0;
}

std::optional<json> DeviceHarness::Process(pid_t pid) {
  return Call(ApiVerb::kProcess, json{{"pid", std::to_string(pid)}});
}

// Gives nothing at once when a process query fails. A missing "running" counts as still running,
// and a missing exit code reads as -1.
std::optional<int> DeviceHarness::WaitForExit(pid_t pid) {
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (std::chrono::steady_clock::now() < deadline) {
    auto state = Process(pid);
    if (!state) return std::nullopt;
    if (!state->value("running", true)) return state->value("exitCode", -1);
    std::this_thread::sleep_for(kPoll);
  }
  return std::nullopt;
}

json DeviceHarness::Windows() {
  auto answer = Call(ApiVerb::kWindows);
  // An empty array on failure, so WaitFor's predicate sees no windows rather than having to handle
  // a missing answer.
  return answer ? (*answer)["windows"] : json::array();
}

json DeviceHarness::WindowOf(const std::string& className) {
  for (const json& window : Windows()) {
    if (window["class"] == className) return window;
  }
  // JSON null, which callers can index without throwing, as ControlApiTest does with ["title"].
  return nullptr;
}

bool DeviceHarness::WaitFor(const std::function<bool(const json& windows)>& done) {
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (std::chrono::steady_clock::now() < deadline) {
    if (done(Windows())) return true;
    std::this_thread::sleep_for(kPoll);
  }
  return false;
}

registry_test::ProcessResult DeviceHarness::Cli(const std::vector<std::string>& args) {
  // --root goes first so the CLI works on this device's root; the test's arguments follow.
  std::vector<std::string> all{VOLTORA_CLI_PROGRAM, "--root", root_.string()};
  all.insert(all.end(), args.begin(), args.end());
  return registry_test::RunProcess(VOLTORA_CLI_PROGRAM, all);
}

}  // namespace platform::device::testing
