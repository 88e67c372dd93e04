#include "device/ControlServer.h"

#include <sys/random.h>
#include <sys/socket.h>

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "device/BoundedServer.h"
#include "device/ConnectionThreads.h"
#include "device/ControlApi.h"
#include "device/FrameEvents.h"
#include "device/InputSequencer.h"
#include "device/KeyNames.h"
#include "device/PngEncoder.h"
#include "device/WebAssets.h"
#include "platform/WideText.h"

namespace platform::device {
namespace {

using nlohmann::json;

// Each connection has a thread of its own (ConnectionThreads.h) up to this
// many at once. Event streams and held keys have ceilings of their own well
// below it, so a client that opens as many as it may still leaves threads
// for every other call.
constexpr std::size_t kMaxConnectionThreads = 256;
// What one request may take of the device (BoundedServer.h); the defaults
// are ample for every call of the page and the CLI.
const ServerBounds kBounds;
// How long an event stream waits for a frame before it sends a keep-alive
// and checks whether the device is stopping.
constexpr int kStreamWaitMs = 1000;
constexpr int kDragSteps = 8;
// How long a page's input batch waits for a lost predecessor.
constexpr std::chrono::milliseconds kInputGapWait{5000};

bool SameText(const std::string& a, const std::string& b) {
  // Constant time, so the token cannot be guessed a character at a time.
  if (a.size() != b.size()) return false;
  unsigned char diff = 0;
  for (std::size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  return diff == 0;
}

void Answer(httplib::Response& res, int status, const json& body) {
  res.status = status;
  res.set_content(body.dump(), "application/json");
}

void Fail(httplib::Response& res, int status, const std::string& message) {
  Answer(res, status, json{{"error", message}});
}

// The request's JSON body, or an empty object when there is none.
std::optional<json> Body(const httplib::Request& req, httplib::Response& res) {
  if (req.body.empty()) return json::object();
  json body = json::parse(req.body, nullptr, false);
  if (body.is_discarded() || !body.is_object()) {
    Fail(res, 400, "the body is not a JSON object");
    return std::nullopt;
  }
  return body;
}

// A checked parameter (CheckArgs) as the device uses it.
int Int(const json& args, const char* name) { return args.at(name).get<int>(); }

PenAction PenActionOf(const json& args) {
  const std::string& action = args.at("action").get_ref<const std::string&>();
  return action == "down" ? PenAction::Down : action == "up" ? PenAction::Up : PenAction::Move;
}

BYTE KeyOf(const json& args) { return *VirtualKeyNamed(args.at("name").get<std::string>()); }

// The route of an address: the library reads it as a regular expression.
std::string RoutePattern(const VerbDeclaration& declared) {
  std::string pattern;
  for (char c : PathOf(declared)) {
    if (c == '.') pattern += '\\';
    pattern += c;
  }
  return pattern;
}

}  // namespace

Result<std::string> MakeToken() {
  unsigned char bytes[16];
  if (::getrandom(bytes, sizeof(bytes), 0) != static_cast<ssize_t>(sizeof(bytes))) {
    return MakeError(ERROR_GEN_FAILURE, "the kernel gave no random bytes");
  }
  static const char kHex[] = "0123456789abcdef";
  std::string token;
  for (unsigned char b : bytes) {
    token.push_back(kHex[b >> 4]);
    token.push_back(kHex[b & 15]);
  }
  return token;
}

ControlServer::ControlServer(WindowServer& windows, ProcessLauncher& launcher, const BacklightKeeper& backlight,
                             std::function<void()> onStop)
    : windows_(windows),
      launcher_(launcher),
      backlight_(backlight),
      onStop_(std::move(onStop)),
      server_(std::make_unique<BoundedServer>(kBounds)),
      sequencer_(std::make_unique<InputSequencer>(kInputGapWait)) {}

ControlServer::~ControlServer() { Stop(); }

bool ControlServer::Allowed(const std::string& host, const std::string& origin) const {
  const std::string port = std::to_string(port_);
  const bool hostOk = host == "127.0.0.1:" + port || host == "localhost:" + port;
  const bool originOk = origin.empty() || origin == "http://127.0.0.1:" + port || origin == "http://localhost:" + port;
  return hostOk && originOk;
}

Result<void> ControlServer::Start(int port) {
  auto token = MakeToken();
  if (!token) return token.error();
  token_ = std::move(token.value());
  server_->new_task_queue = [] { return new ConnectionThreads(kMaxConnectionThreads); };
  // Without address reuse across sockets, a second device given this one's
  // port cannot bind it and take half of its requests; SO_REUSEADDR alone
  // only lets a new device bind while old connections linger.
  server_->set_socket_options([](socket_t sock) {
    int yes = 1;
    ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
  });
  // Answers and frame events are small writes that must leave at once;
  // Nagle's algorithm would hold them for the peer's delayed ACK.
  server_->set_tcp_nodelay(true);
  Routes();
  port_ = server_->Bind("127.0.0.1", port);
  if (port_ <= 0) return MakeError(ERROR_ACCESS_DENIED, "cannot listen on 127.0.0.1:" + std::to_string(port));
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  return {};
}

void ControlServer::Stop() {
  {
    std::lock_guard lock(stopLock_);
    stopping_ = true;
  }
  stopped_.notify_all();
  if (server_) server_->stop();
  if (thread_.joinable()) thread_.join();
}

bool ControlServer::OnScreen(int x, int y, httplib::Response& res) const {
  const ScreenInfo screen = windows_.Screen();
  if (x >= 0 && y >= 0 && x < screen.width && y < screen.height) return true;
  Fail(res, 400,
       std::to_string(x) + "," + std::to_string(y) + " is outside the screen, which is " +
           std::to_string(screen.width) + "x" + std::to_string(screen.height));
  return false;
}

void ControlServer::Routes() {
  httplib::Server& server = *server_;
  server.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
    if (!Allowed(req.get_header_value("Host"), req.get_header_value("Origin"))) {
      Fail(res, 403, "this address or origin may not use the device");
      return httplib::Server::HandlerResponse::Handled;
    }
    // Nothing of a body is read before it is known to be small and framed.
    if (auto refusal = BodyRefusal(req, kBounds.bodyBytes)) {
      Fail(res, refusal->status, refusal->message);
      return httplib::Server::HandlerResponse::Handled;
    }
    if (req.path.rfind("/api/", 0) == 0) {
      std::string given = req.get_header_value("X-Voltora-Token");
      // A token in the address ends up in histories and logs, so it is taken
      // only where a browser cannot send the header.
      const VerbDeclaration* declared = FindVerb(std::string_view(req.path).substr(5));
      const bool browserOnly = declared != nullptr && declared->tokenInAddress;
      if (given.empty() && browserOnly && req.has_param("token")) given = req.get_param_value("token");
      if (!SameText(given, token_)) {
        Fail(res, 403, "the device's token is missing or wrong");
        return httplib::Server::HandlerResponse::Handled;
      }
    }
    res.set_header("Cache-Control", "no-store");
    res.set_header("X-Content-Type-Options", "nosniff");
    return httplib::Server::HandlerResponse::Unhandled;
  });

  for (const WebAsset& asset : WebAssets()) {
    const std::string path = asset.name == "index.html" ? "/" : "/" + std::string(asset.name);
    server.Get(path, [asset](const httplib::Request&, httplib::Response& res) {
      res.set_content(std::string(asset.content), std::string(asset.type));
    });
  }

  // Every verb of the table, its parameters checked before it is served.
  for (const VerbDeclaration& declared : kApiVerbs) {
    auto handler = [this, &declared](const httplib::Request& req, httplib::Response& res) {
      json args = json::object();
      if (declared.method == HttpMethod::kPost) {
        auto body = Body(req, res);
        if (!body) return;
        args = std::move(*body);
      } else {
        for (const auto& [name, value] : req.params) args[name] = value;
      }
      if (auto fault = CheckArgs(declared.params, args)) return Fail(res, 400, *fault);
      Serve(declared.verb, args, res);
    };
    if (declared.method == HttpMethod::kGet) {
      server.Get(RoutePattern(declared), handler);
    } else {
      server.Post(RoutePattern(declared), handler);
    }
  }
}

void ControlServer::Serve(ApiVerb verb, const json& args, httplib::Response& res) {
  switch (verb) {
    case ApiVerb::kInfo: {
      const ScreenInfo screen = windows_.Screen();
      return Answer(res, 200,
                    json{{"width", screen.width},
                         {"height", screen.height},
                         {"dpi", screen.dpi},
                         {"display", windows_.DisplayOn() ? "on" : "off"}});
    }
    case ApiVerb::kVerbs:
      return Answer(res, 200, VerbsJson());
    case ApiVerb::kScreen: {
      const Snapshot shot = windows_.Capture();
      auto png = EncodePng(shot);
      if (!png) return Fail(res, 500, png.error().message);
      res.set_header("X-Voltora-Frame", std::to_string(shot.frame));
      return res.set_content(std::string(png->begin(), png->end()), "image/png");
    }
    case ApiVerb::kEvents:
      return Events(res);
    case ApiVerb::kWindows:
      return Windows(res);
    case ApiVerb::kProcess:
      return Process(args, res);
    case ApiVerb::kInput:
      return Input(args, res);
    case ApiVerb::kPen:
      windows_.Pen(PenActionOf(args), POINT{Int(args, "x"), Int(args, "y")});
      return Answer(res, 200, json{{"ok", true}});
    case ApiVerb::kTap:
      return Tap(args, res);
    case ApiVerb::kDrag:
      return Drag(args, res);
    case ApiVerb::kKey:
    case ApiVerb::kButton:
      return Press(args, res);
    case ApiVerb::kRotate: {
      windows_.Rotate();
      const ScreenInfo screen = windows_.Screen();
      return Answer(res, 200, json{{"width", screen.width}, {"height", screen.height}});
    }
    case ApiVerb::kPower:
      return Answer(res, 200, json{{"on", windows_.TogglePower()}});
    case ApiVerb::kLaunch: {
      auto pid = launcher_.Launch(Utf8ToUtf16(args.at("path").get<std::string>()),
                                  Utf8ToUtf16(args.value("args", std::string())));
      if (!pid) return Fail(res, 400, pid.error().message);
      return Answer(res, 200, json{{"pid", *pid}});
    }
    case ApiVerb::kBacklight: {
      const BacklightKeeper::Brightness now = backlight_.Now();
      return Answer(res, 200,
                    json{{"percent", now.percent}, {"host", now.host}, {"shown", backlight_.ViewerPercent()}});
    }
    case ApiVerb::kStop:
      Answer(res, 200, json{{"ok", true}});
      if (onStop_) onStop_();
      return;
  }
}

// Server-sent events: the whole screen first, then each change as the
// rectangle it painted (FrameEvents.h), the display's state and the
// brightness the picture is shown at. A viewer
// that reads slowly gets the rectangle of every change since its last frame
// at once, so it never falls further behind than one event.
void ControlServer::Events(httplib::Response& res) {
  auto slot = streams_.Take();
  if (!slot) return Fail(res, 503, "the device has as many event streams open as it serves");
  res.set_chunked_content_provider(
      "text/event-stream", [this, slot, shown = std::uint64_t{0}, shownOn = -1, shownLight = -1](
                               std::size_t, httplib::DataSink& sink) mutable {
        if (stopping_) return false;
        const std::uint64_t frame = windows_.WaitForFrame(shown, kStreamWaitMs);
        if (frame == 0 || stopping_) return false;
        // A page whose stream broke tries again after a second.
        std::string event = shown == 0 ? "retry: 1000\n\n" : "";
        // The display's state comes as an event of its own when it changed, so
        // that the page can show the power off.
        const int on = windows_.DisplayOn() ? 1 : 0;
        if (on != shownOn) {
          event += std::string("event: display\ndata: ") + (on != 0 ? "on" : "off") + "\n\n";
          shownOn = on;
        }
        const int light = static_cast<int>(backlight_.ViewerPercent());
        if (light != shownLight) {
          event += "event: backlight\ndata: " + std::to_string(light) + "\n\n";
          shownLight = light;
        }
        if (frame != shown) {
          const Snapshot shot = windows_.CaptureSince(shown);
          if (shot.width > 0) {
            auto text = FrameEvent(shot);
            if (!text) return false;
            event += *text;
          }
          shown = shot.frame;
        } else if (event.empty()) {
          event = ": idle\n\n";
        }
        return sink.write(event.data(), event.size());
      });
}

void ControlServer::Windows(httplib::Response& res) {
  json list = json::array();
  for (const WindowRow& row : windows_.Windows()) {
    list.push_back(json{{"id", row.id},
                        {"pid", row.processId},
                        {"class", Utf16ToUtf8(row.className)},
                        {"title", Utf16ToUtf8(row.title)},
                        {"rect", {row.rect.left, row.rect.top, row.rect.right, row.rect.bottom}},
                        {"visible", row.visible},
                        {"foreground", row.foreground}});
  }
  Answer(res, 200, json{{"windows", list}});
}

// What became of a program the device started: running, or its exit code
// (the device remembers the last 256).
void ControlServer::Process(const json& args, httplib::Response& res) {
  const std::string& text = args.at("pid").get_ref<const std::string&>();
  const auto id = static_cast<pid_t>(std::stol(text));
  if (auto state = launcher_.State(id)) {
    if (state->running) return Answer(res, 200, json{{"pid", id}, {"running", true}});
    return Answer(res, 200, json{{"pid", id}, {"running", false}, {"exitCode", state->exitCode}});
  }
  Fail(res, 404, "the device knows no program with process id " + text);
}

// The page's input: pen, keys and buttons in numbered batches, applied in
// the order the user made them (InputSequencer.h). A batch that is not well
// formed was refused whole by CheckArgs, nothing of it applied.
void ControlServer::Input(const json& args, httplib::Response& res) {
  const auto outcome = sequencer_->Run(args.at("stream").get<std::string>(), args.at("seq").get<std::uint64_t>(), [&] {
    for (const json& event : args.at("events")) {
      if (event.at("type") == "pen") {
        windows_.Pen(PenActionOf(event), POINT{Int(event, "x"), Int(event, "y")});
      } else {
        windows_.Key(KeyOf(event), event.at("state") == "down");
      }
    }
  });
  Answer(res, 200, json{{"applied", outcome == InputSequencer::Outcome::kApplied}});
}

void ControlServer::Tap(const json& args, httplib::Response& res) {
  const POINT point{Int(args, "x"), Int(args, "y")};
  if (!OnScreen(point.x, point.y, res)) return;
  windows_.Pen(PenAction::Down, point);
  windows_.Pen(PenAction::Up, point);
  Answer(res, 200, json{{"ok", true}});
}

void ControlServer::Drag(const json& args, httplib::Response& res) {
  const POINT from{Int(args, "x1"), Int(args, "y1")};
  const POINT to{Int(args, "x2"), Int(args, "y2")};
  if (!OnScreen(from.x, from.y, res) || !OnScreen(to.x, to.y, res)) return;
  windows_.Pen(PenAction::Down, from);
  for (int step = 1; step <= kDragSteps; ++step) {
    windows_.Pen(PenAction::Move,
                 POINT{from.x + (to.x - from.x) * step / kDragSteps, from.y + (to.y - from.y) * step / kDragSteps});
  }
  windows_.Pen(PenAction::Up, to);
  Answer(res, 200, json{{"ok", true}});
}

// A key or button: pressed and released, or held for holdMs, or only
// pressed or only released ("state": "down" or "up").
void ControlServer::Press(const json& args, httplib::Response& res) {
  const BYTE key = KeyOf(args);
  const int hold = args.value("holdMs", 0);
  const std::string state = args.value("state", std::string());
  // A hold keeps its connection for its whole length.
  std::shared_ptr<void> slot;
  if (hold > 0 && !(slot = holds_.Take())) return Fail(res, 503, "the device holds as many keys as it serves");
  if (state != "up") windows_.Key(key, true);
  if (hold > 0) {
    std::unique_lock lock(stopLock_);
    stopped_.wait_for(lock, std::chrono::milliseconds(hold), [this] { return stopping_.load(); });
  }
  if (state != "down") windows_.Key(key, false);
  Answer(res, 200, json{{"ok", true}});
}

}  // namespace platform::device
