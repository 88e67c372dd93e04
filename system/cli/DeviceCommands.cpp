#include "cli/DeviceCommands.h"

#include <httplib.h>

#include <charconv>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <optional>

#include "base/HostFile.h"
#include "cli/Subcommand.h"
#include "device/ControlApi.h"
#include "devicelink/ControlFile.h"
#include "root/DeviceRoot.h"

namespace platform::cli {
namespace {

using nlohmann::json;

// Used for both the connection and the read timeout, so a hung device fails a command after at
// most about this many seconds per phase.
constexpr int kTimeoutSeconds = 15;

int Usage(const char* command, const char* usage) {
  std::fprintf(stderr, "%s: usage: voltora %s\n", command, usage);
  return kExitUsage;
}

// The whole text must be a decimal int. from_chars accepts a leading minus, so "-5" gives -5,
// while "12x", " 12", "" and out-of-range numbers give nothing.
std::optional<int> Number(const std::string& text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// A connection to the running device's API.
class Api {
 public:
  // Nothing (after a message) when no device runs on the root.
  static std::optional<Api> Find(const char* command) {
    // The control file is read from the current root's run folder; its read error is what gets
    // printed when no device can be found.
    auto control = link::ControlFile::Read(DeviceRoot::Current()->RunDir());
    if (!control) {
      std::fprintf(stderr, "%s: %s (start it with ./voltora run)\n", command, control.error().message.c_str());
      return std::nullopt;
    }
    return Api(command, *control);
  }

  // The answer's JSON, or nothing after a message naming what failed. The
  // verb's method and address come from the API's table.
  std::optional<json> Call(device::ApiVerb verb, const json& body = json::object()) {
    const device::VerbDeclaration& declared = device::DeclarationOf(verb);
    const std::string path = device::PathOf(declared);
    // A POST carries the body as JSON; a GET sends no body, so for GET verbs the body argument is
    // unused.
    auto result = declared.method == device::HttpMethod::kPost
                      ? client_->Post(path.c_str(), headers_, body.dump(), "application/json")
                      : client_->Get(path.c_str(), headers_);
    if (!result) {
      std::fprintf(stderr, "%s: the device does not answer (%s)\n", command_,
                   httplib::to_string(result.error()).c_str());
      return std::nullopt;
    }
    if (result->status != 200) {
      // Parsing without exceptions yields a discarded value for bad JSON, which fails is_object.
      // For example, {"error":"bad token"} prints "bad token", while a plain-text 500 prints
      // "status 500".
      json error = json::parse(result->body, nullptr, false);
      const std::string why = error.is_object() && error.contains("error") && error["error"].is_string()
                                  ? error["error"].get<std::string>()
                                  : "status " + std::to_string(result->status);
      std::fprintf(stderr, "%s: the device refused: %s\n", command_, why.c_str());
      return std::nullopt;
    }
    // The screen verb answers with raw PNG bytes rather than JSON, so they are wrapped under "png"
    // to give every caller a JSON result.
    if (verb == device::ApiVerb::kScreen) return json{{"png", result->body}};
    json answer = json::parse(result->body, nullptr, false);
    if (answer.is_discarded()) {
      std::fprintf(stderr, "%s: the device's answer is not JSON\n", command_);
      return std::nullopt;
    }
    return answer;
  }

 private:
  Api(const char* command, const link::ControlFile& control)
      : command_(command), client_(std::make_shared<httplib::Client>("127.0.0.1", control.port)) {
    client_->set_connection_timeout(kTimeoutSeconds);
    client_->set_read_timeout(kTimeoutSeconds);
    // The token from the control file goes with every request in the X-Voltora-Token header.
    headers_ = {{"X-Voltora-Token", control.token}};
  }

  const char* command_;
  std::shared_ptr<httplib::Client> client_;
  httplib::Headers headers_;
};

// For verbs where only success matters; both a missing device and a failed call give kExitFailed,
// with the message already printed.
int Simple(const char* command, device::ApiVerb verb, const json& body) {
  auto api = Api::Find(command);
  if (!api) return kExitFailed;
  return api->Call(verb, body) ? kExitOk : kExitFailed;
}

}  // namespace

int RunTap(std::span<const std::string> args) {
  // Both coordinates must parse as ints; negative values pass Number and are sent as they are.
  if (args.size() != 2 || !Number(args[0]) || !Number(args[1])) return Usage("tap", "tap X Y");
  if (Simple("tap", device::ApiVerb::kTap, json{{"x", *Number(args[0])}, {"y", *Number(args[1])}}) != kExitOk)
    return kExitFailed;
  std::printf("tapped %s,%s\n", args[0].c_str(), args[1].c_str());
  return kExitOk;
}

int RunDrag(std::span<const std::string> args) {
  if (args.size() != 4) return Usage("drag", "drag X1 Y1 X2 Y2");
  json body;
  // The names are paired with the arguments by position: X1 Y1 X2 Y2 become x1, y1, x2 and y2.
  const char* names[] = {"x1", "y1", "x2", "y2"};
  for (std::size_t i = 0; i < 4; ++i) {
    auto value = Number(args[i]);
    if (!value) return Usage("drag", "drag X1 Y1 X2 Y2");
    body[names[i]] = *value;
  }
  if (Simple("drag", device::ApiVerb::kDrag, body) != kExitOk) return kExitFailed;
  std::printf("dragged from %s,%s to %s,%s\n", args[0].c_str(), args[1].c_str(), args[2].c_str(), args[3].c_str());
  return kExitOk;
}

int RunKey(std::span<const std::string> args) {
  if (args.size() != 1)
    return Usage("key", "key NAME   (Up, Down, Left, Right, Action, A-Z, 0-9, Space, Enter, F1...)");
  if (Simple("key", device::ApiVerb::kKey, json{{"name", args[0]}}) != kExitOk) return kExitFailed;
  std::printf("pressed %s\n", args[0].c_str());
  return kExitOk;
}

int RunButton(std::span<const std::string> args) {
  const char* usage = "button App1|App2|App3|App4|Up|Down|Left|Right|Action [--hold MS]";
  json body;
  if (args.size() == 1) {
    body = json{{"name", args[0]}};
  } else if (args.size() == 3 && args[1] == "--hold" && Number(args[2]) && *Number(args[2]) >= 0) {
    body = json{{"name", args[0]}, {"holdMs", *Number(args[2])}};
  } else {
    return Usage("button", usage);
  }
  if (Simple("button", device::ApiVerb::kButton, body) != kExitOk) return kExitFailed;
  std::printf("pressed %s\n", args[0].c_str());
  return kExitOk;
}

int RunRotate(std::span<const std::string> args) {
  if (!args.empty()) return Usage("rotate", "rotate");
  auto api = Api::Find("rotate");
  if (!api) return kExitFailed;
  auto answer = api->Call(device::ApiVerb::kRotate);
  if (!answer) return kExitFailed;
  // A missing width or height prints as 0.
  std::printf("the screen is now %dx%d\n", answer->value("width", 0), answer->value("height", 0));
  return kExitOk;
}

int RunPower(std::span<const std::string> args) {
  if (!args.empty()) return Usage("power", "power");
  auto api = Api::Find("power");
  if (!api) return kExitFailed;
  auto answer = api->Call(device::ApiVerb::kPower);
  if (!answer) return kExitFailed;
  std::printf("the display is %s\n", answer->value("on", false) ? "on" : "off");
  return kExitOk;
}

int RunScreenshot(std::span<const std::string> args) {
  if (args.size() != 1) return Usage("screenshot", "screenshot FILE.png   (- for standard output)");
  auto api = Api::Find("screenshot");
  if (!api) return kExitFailed;
  auto answer = api->Call(device::ApiVerb::kScreen);
  if (!answer) return kExitFailed;
  // Call put the PNG bytes under "png" for this verb, so the key is there whenever an answer came
  // back.
  const std::string png = (*answer)["png"].get<std::string>();
  if (args[0] == "-") {
    std::fwrite(png.data(), 1, png.size(), stdout);
    // A failed flush, such as a closed pipe, turns into a failing exit even though the bytes were
    // handed to stdout.
    return std::fflush(stdout) == 0 ? kExitOk : kExitFailed;
  }
  if (auto written = WriteOutputFile(args[0], png); !written) {
    std::fprintf(stderr, "screenshot: %s\n", written.error().message.c_str());
    return kExitFailed;
  }
  std::printf("saved the screen to %s\n", args[0].c_str());
  return kExitOk;
}

int RunWindows(std::span<const std::string> args) {
  if (!args.empty()) return Usage("windows", "windows");
  auto api = Api::Find("windows");
  if (!api) return kExitFailed;
  auto answer = api->Call(device::ApiVerb::kWindows);
  // A missing or non-array "windows" counts as failure, without a message of its own.
  if (!answer || !(*answer)["windows"].is_array()) return kExitFailed;
  // One line a window, front to back: process, class, title, rectangle,
  // visible, foreground; fields are separated by tabs so titles with spaces
  // stay one field.
  for (const json& row : (*answer)["windows"]) {
    const json& rect = row["rect"];
    // Each rectangle is printed as four comma-separated numbers taken from positions 0 to 3 of
    // "rect"; a missing pid, class or title prints as 0 or an empty field.
    std::printf("%u\t%s\t%s\t%d,%d,%d,%d\t%s\t%s\n", row.value("pid", 0u), row.value("class", "").c_str(),
                row.value("title", "").c_str(), rect[0].get<int>(), rect[1].get<int>(), rect[2].get<int>(),
                rect[3].get<int>(), row.value("visible", false) ? "visible" : "hidden",
                row.value("foreground", false) ? "foreground" : "-");
  }
  return kExitOk;
}

int RunLaunch(std::span<const std::string> args) {
  if (args.empty()) return Usage("launch", "launch DEVICEPATH [ARGS...]");
  std::string line;
  // Everything after the device path is joined with single spaces into one argument string. For
  // example, "launch \Windows\app.exe -a b" sends args "-a b".
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (i > 1) line += ' ';
    line += args[i];
  }
  auto api = Api::Find("launch");
  if (!api) return kExitFailed;
  auto answer = api->Call(device::ApiVerb::kLaunch, json{{"path", args[0]}, {"args", line}});
  if (!answer) return kExitFailed;
  // The pid printed is the one the device returns, or 0 when its answer has none.
  std::printf("started %s as process %d\n", args[0].c_str(), answer->value("pid", 0));
  return kExitOk;
}

int RunStatus(std::span<const std::string> args) {
  if (!args.empty()) return Usage("status", "status");
  const auto root = DeviceRoot::Current();
  // Only the run folder is consulted here; no request is sent to the device.
  auto control = link::ControlFile::Read(root->RunDir());
  // A device that died leaves its control file; only the lock it held while
  // running tells a live one.
  if (!control || !link::ControlFile::Locked(root->RunDir())) {
    std::printf("no device is running on %s\n", root->Path().c_str());
    return kExitFailed;
  }
  // The viewer address is built from the control file's port on 127.0.0.1.
  std::printf("a device is running on %s (process %d), viewer at http://127.0.0.1:%d/\n", root->Path().c_str(),
              static_cast<int>(control->pid), control->port);
  return kExitOk;
}

int RunStop(std::span<const std::string> args) {
  if (!args.empty()) return Usage("stop", "stop");
  // Success means only that the device accepted the request; the message says it is stopping, not
  // that it has stopped.
  if (Simple("stop", device::ApiVerb::kStop, json::object()) != kExitOk) return kExitFailed;
  std::printf("the device is stopping\n");
  return kExitOk;
}

}  // namespace platform::cli
