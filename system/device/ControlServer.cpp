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
constexpr int kMaxHoldMs = 10'000;
constexpr int kDragSteps = 8;
// A page's input batch: how many events it may carry, how long its stream
// id may be, and how long a batch waits for a lost predecessor.
constexpr std::size_t kMaxBatchEvents = 256;
constexpr std::size_t kMaxStreamId = 64;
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

std::optional<int> IntField(const json& body, const char* name, httplib::Response& res) {
  auto it = body.find(name);
  if (it == body.end() || !it->is_number_integer()) {
    Fail(res, 400, std::string("'") + name + "' must be an integer");
    return std::nullopt;
  }
  // A number above the largest signed one is read as unsigned; taken as
  // signed it would wrap to a small negative one.
  const bool huge = it->is_number_unsigned() && it->get<std::uint64_t>() > 100000;
  const auto value = huge ? 0 : it->get<long long>();
  if (huge || value < -100000 || value > 100000) {
    Fail(res, 400, std::string("'") + name + "' is out of range");
    return std::nullopt;
  }
  return static_cast<int>(value);
}

std::optional<std::string> TextField(const json& body, const char* name, httplib::Response& res) {
  auto it = body.find(name);
  if (it == body.end() || !it->is_string()) {
    Fail(res, 400, std::string("'") + name + "' must be a string");
    return std::nullopt;
  }
  return it->get<std::string>();
}

// The pen action of a body's "action" field.
std::optional<PenAction> PenActionField(const json& body, httplib::Response& res) {
  auto action = TextField(body, "action", res);
  if (!action) return std::nullopt;
  if (*action == "down") return PenAction::Down;
  if (*action == "up") return PenAction::Up;
  if (*action == "move") return PenAction::Move;
  Fail(res, 400, "'action' is down, move or up");
  return std::nullopt;
}

// The virtual key of a body's "name" field (KeyNames.h).
std::optional<BYTE> KeyField(const json& body, httplib::Response& res) {
  auto name = TextField(body, "name", res);
  if (!name) return std::nullopt;
  const auto key = VirtualKeyNamed(*name);
  if (!key) Fail(res, 400, "there is no key named '" + *name + "'");
  return key;
}

// One event of a page's input batch: a pen action, or a key or hardware
// button pressed or released.
struct InputEvent {
  enum class Kind { kPen, kKey } kind = Kind::kPen;
  PenAction pen = PenAction::Move;
  POINT point{};
  BYTE key = 0;
  bool down = false;
};

// The events of a batch, or the sentence that says what is wrong with it.
std::optional<std::vector<InputEvent>> InputEvents(const json& body, httplib::Response& res) {
  auto list = body.find("events");
  if (list == body.end() || !list->is_array()) {
    Fail(res, 400, "'events' must be an array");
    return std::nullopt;
  }
  if (list->size() > kMaxBatchEvents) {
    Fail(res, 400, "a batch carries at most " + std::to_string(kMaxBatchEvents) + " events");
    return std::nullopt;
  }
  std::vector<InputEvent> events;
  for (const json& item : *list) {
    if (!item.is_object()) {
      Fail(res, 400, "each event must be a JSON object");
      return std::nullopt;
    }
    auto type = TextField(item, "type", res);
    if (!type) return std::nullopt;
    InputEvent event;
    if (*type == "pen") {
      auto action = PenActionField(item, res);
      if (!action) return std::nullopt;
      event.pen = *action;
      auto x = IntField(item, "x", res);
      if (!x) return std::nullopt;
      auto y = IntField(item, "y", res);
      if (!y) return std::nullopt;
      event.point = POINT{*x, *y};
    } else if (*type == "key" || *type == "button") {
      const auto key = KeyField(item, res);
      if (!key) return std::nullopt;
      auto state = TextField(item, "state", res);
      if (!state) return std::nullopt;
      if (*state != "down" && *state != "up") {
        Fail(res, 400, "'state' is down or up");
        return std::nullopt;
      }
      event.kind = InputEvent::Kind::kKey;
      event.key = *key;
      event.down = *state == "down";
    } else {
      Fail(res, 400, "an event's 'type' is pen, key or button");
      return std::nullopt;
    }
    events.push_back(event);
  }
  return events;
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

ControlServer::ControlServer(WindowServer& windows, ProcessLauncher& launcher, std::function<void()> onStop)
    : windows_(windows),
      launcher_(launcher),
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
      const bool browserOnly = req.path == "/api/events" || req.path == "/api/screen.png";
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

  server.Get("/api/info", [this](const httplib::Request&, httplib::Response& res) {
    const ScreenInfo screen = windows_.Screen();
    Answer(res, 200,
           json{{"width", screen.width},
                {"height", screen.height},
                {"dpi", screen.dpi},
                {"display", windows_.DisplayOn() ? "on" : "off"}});
  });

  server.Get("/api/screen.png", [this](const httplib::Request&, httplib::Response& res) {
    const Snapshot shot = windows_.Capture();
    auto png = EncodePng(shot);
    if (!png) return Fail(res, 500, png.error().message);
    res.set_header("X-Voltora-Frame", std::to_string(shot.frame));
    res.set_content(std::string(png->begin(), png->end()), "image/png");
  });

  // Server-sent events: "frame N" whenever the screen changed.
  server.Get("/api/events", [this](const httplib::Request&, httplib::Response& res) {
    auto slot = streams_.Take();
    if (!slot) return Fail(res, 503, "the device has as many event streams open as it serves");
    res.set_chunked_content_provider("text/event-stream", [this, slot, last = std::uint64_t{0}, shownOn = -1](
                                                              std::size_t, httplib::DataSink& sink) mutable {
      if (stopping_) return false;
      const std::uint64_t frame = windows_.WaitForFrame(last, kStreamWaitMs);
      if (frame == 0 || stopping_) return false;
      std::string event;
      // The display's state comes as an event of its own when it changed,
      // so that the page can show the power off.
      const int on = windows_.DisplayOn() ? 1 : 0;
      if (on != shownOn) {
        event = std::string("event: display\ndata: ") + (on != 0 ? "on" : "off") + "\n\n";
        shownOn = on;
      }
      if (frame != last) {
        event += "data: " + std::to_string(frame) + "\n\n";
        last = frame;
      } else if (event.empty()) {
        event = ": idle\n\n";
      }
      return sink.write(event.data(), event.size());
    });
  });

  server.Post("/api/pen", [this](const httplib::Request& req, httplib::Response& res) {
    auto body = Body(req, res);
    if (!body) return;
    auto action = PenActionField(*body, res);
    if (!action) return;
    auto x = IntField(*body, "x", res);
    if (!x) return;
    auto y = IntField(*body, "y", res);
    if (!y) return;
    windows_.Pen(*action, POINT{*x, *y});
    Answer(res, 200, json{{"ok", true}});
  });

  // The page's input: pen, keys and buttons in numbered batches, applied in
  // the order the user made them (InputSequencer.h). A batch that is not
  // well formed is refused whole, nothing of it applied.
  server.Post("/api/input", [this](const httplib::Request& req, httplib::Response& res) {
    auto body = Body(req, res);
    if (!body) return;
    auto stream = TextField(*body, "stream", res);
    if (!stream) return;
    if (stream->empty() || stream->size() > kMaxStreamId) {
      return Fail(res, 400, "'stream' is 1 to " + std::to_string(kMaxStreamId) + " characters");
    }
    auto seq = body->find("seq");
    if (seq == body->end() || !seq->is_number_unsigned() || seq->get<std::uint64_t>() == 0) {
      return Fail(res, 400, "'seq' must be a positive integer");
    }
    auto events = InputEvents(*body, res);
    if (!events) return;
    const auto outcome = sequencer_->Run(*stream, seq->get<std::uint64_t>(), [&] {
      for (const InputEvent& event : *events) {
        if (event.kind == InputEvent::Kind::kPen) {
          windows_.Pen(event.pen, event.point);
        } else {
          windows_.Key(event.key, event.down);
        }
      }
    });
    Answer(res, 200, json{{"applied", outcome == InputSequencer::Outcome::kApplied}});
  });

  server.Post("/api/tap", [this](const httplib::Request& req, httplib::Response& res) {
    auto body = Body(req, res);
    if (!body) return;
    auto x = IntField(*body, "x", res);
    if (!x) return;
    auto y = IntField(*body, "y", res);
    if (!y) return;
    if (!OnScreen(*x, *y, res)) return;
    windows_.Pen(PenAction::Down, POINT{*x, *y});
    windows_.Pen(PenAction::Up, POINT{*x, *y});
    Answer(res, 200, json{{"ok", true}});
  });

  server.Post("/api/drag", [this](const httplib::Request& req, httplib::Response& res) {
    auto body = Body(req, res);
    if (!body) return;
    int v[4] = {};
    const char* names[] = {"x1", "y1", "x2", "y2"};
    for (int i = 0; i < 4; ++i) {
      auto value = IntField(*body, names[i], res);
      if (!value) return;
      v[i] = *value;
    }
    if (!OnScreen(v[0], v[1], res) || !OnScreen(v[2], v[3], res)) return;
    windows_.Pen(PenAction::Down, POINT{v[0], v[1]});
    for (int step = 1; step <= kDragSteps; ++step) {
      windows_.Pen(PenAction::Move,
                   POINT{v[0] + (v[2] - v[0]) * step / kDragSteps, v[1] + (v[3] - v[1]) * step / kDragSteps});
    }
    windows_.Pen(PenAction::Up, POINT{v[2], v[3]});
    Answer(res, 200, json{{"ok", true}});
  });

  // A key or button: pressed and released, or held for holdMs, or only
  // pressed or only released ("state": "down" or "up").
  auto press = [this](const httplib::Request& req, httplib::Response& res) {
    auto body = Body(req, res);
    if (!body) return;
    const auto key = KeyField(*body, res);
    if (!key) return;
    int hold = 0;
    if (body->contains("holdMs")) {
      auto value = IntField(*body, "holdMs", res);
      if (!value) return;
      if (*value < 0 || *value > kMaxHoldMs) return Fail(res, 400, "'holdMs' is 0 to 10000");
      hold = *value;
    }
    std::string state;
    if (auto it = body->find("state"); it != body->end()) {
      if (!it->is_string() || (*it != "down" && *it != "up")) return Fail(res, 400, "'state' is down or up");
      state = it->get<std::string>();
    }
    // A hold keeps its connection for its whole length.
    std::shared_ptr<void> slot;
    if (hold > 0 && !(slot = holds_.Take())) return Fail(res, 503, "the device holds as many keys as it serves");
    if (state != "up") windows_.Key(*key, true);
    if (hold > 0) {
      std::unique_lock lock(stopLock_);
      stopped_.wait_for(lock, std::chrono::milliseconds(hold), [this] { return stopping_.load(); });
    }
    if (state != "down") windows_.Key(*key, false);
    Answer(res, 200, json{{"ok", true}});
  };
  server.Post("/api/key", press);
  server.Post("/api/button", press);

  server.Post("/api/rotate", [this](const httplib::Request&, httplib::Response& res) {
    windows_.Rotate();
    const ScreenInfo screen = windows_.Screen();
    Answer(res, 200, json{{"width", screen.width}, {"height", screen.height}});
  });

  server.Post("/api/power", [this](const httplib::Request&, httplib::Response& res) {
    Answer(res, 200, json{{"on", windows_.TogglePower()}});
  });

  server.Get("/api/windows", [this](const httplib::Request&, httplib::Response& res) {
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
  });

  server.Post("/api/launch", [this](const httplib::Request& req, httplib::Response& res) {
    auto body = Body(req, res);
    if (!body) return;
    auto path = TextField(*body, "path", res);
    if (!path) return;
    std::string args;
    if (auto it = body->find("args"); it != body->end()) {
      if (!it->is_string()) return Fail(res, 400, "'args' must be a string");
      args = it->get<std::string>();
    }
    auto pid = launcher_.Launch(Utf8ToUtf16(*path), Utf8ToUtf16(args));
    if (!pid) return Fail(res, 400, pid.error().message);
    Answer(res, 200, json{{"pid", *pid}});
  });

  // What became of a program the device started: running, or its exit
  // code (the device remembers the last 256).
  server.Get("/api/process", [this](const httplib::Request& req, httplib::Response& res) {
    const std::string text = req.get_param_value("pid");
    char* end = nullptr;
    const long pid = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || pid <= 0 || pid > std::numeric_limits<pid_t>::max()) {
      return Fail(res, 400, "'pid' must be a process id");
    }
    const auto id = static_cast<pid_t>(pid);
    if (auto state = launcher_.State(id)) {
      if (state->running) return Answer(res, 200, json{{"pid", id}, {"running", true}});
      return Answer(res, 200, json{{"pid", id}, {"running", false}, {"exitCode", state->exitCode}});
    }
    Fail(res, 404, "the device knows no program with process id " + text);
  });

  server.Post("/api/stop", [this](const httplib::Request&, httplib::Response& res) {
    Answer(res, 200, json{{"ok", true}});
    if (onStop_) onStop_();
  });
}

}  // namespace platform::device
