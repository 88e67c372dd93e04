#pragma once
// The device's control API and web viewer over HTTP on 127.0.0.1. The page,
// the CLI and the tests use the same API.
//
// Only this user's programs should drive the device, and a web page of
// another site must not: every API call carries the device's random token
// (header X-Voltora-Token, or ?token= only for the two addresses a browser
// loads without headers: /api/events and /api/screen.png), and a request
// whose Host is not the device's own address, or whose Origin is another
// site's, is refused with 403 whatever it carries. The static page needs no token; it reads it from its
// own address.

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "base/Result.h"
#include "device/BacklightKeeper.h"
#include "device/ControlApi.h"
#include "device/ProcessLauncher.h"
#include "device/SlotLimit.h"
#include "device/WindowServer.h"

namespace httplib {
struct Response;
}

namespace platform::device {

class BoundedServer;
class InputSequencer;

class ControlServer {
 public:
  // onStop is called (from an API thread) when a client asks the device to
  // stop.
  ControlServer(WindowServer& windows, ProcessLauncher& launcher, const BacklightKeeper& backlight,
                std::function<void()> onStop);
  ~ControlServer();

  // Listens on 127.0.0.1:port (any free port for 0) with a fresh token.
  Result<void> Start(int port);
  // Ends the event streams and the listener; waits for the server thread.
  void Stop();
  int Port() const { return port_; }
  const std::string& Token() const { return token_; }

 private:
  void Routes();
  // Serves a verb whose parameters were checked (ControlApi.h).
  void Serve(ApiVerb verb, const nlohmann::json& args, httplib::Response& res);
  void Events(httplib::Response& res);
  void Windows(httplib::Response& res);
  void Process(const nlohmann::json& args, httplib::Response& res);
  void Input(const nlohmann::json& args, httplib::Response& res);
  void Tap(const nlohmann::json& args, httplib::Response& res);
  void Drag(const nlohmann::json& args, httplib::Response& res);
  void Press(const nlohmann::json& args, httplib::Response& res);
  bool Allowed(const std::string& host, const std::string& origin) const;
  // Whether x,y lies on the screen; if not, answers 400 saying so.
  bool OnScreen(int x, int y, httplib::Response& res) const;

  WindowServer& windows_;
  ProcessLauncher& launcher_;
  const BacklightKeeper& backlight_;
  std::function<void()> onStop_;
  std::unique_ptr<BoundedServer> server_;
  std::unique_ptr<InputSequencer> sequencer_;
  std::thread thread_;
  std::atomic<bool> stopping_{false};
  int port_ = 0;
  std::string token_;
  // Event streams and held keys each keep a connection's thread busy; their
  // ceilings leave most threads to ordinary calls.
  SlotLimit streams_{96};
  SlotLimit holds_{32};
  // Wakes held keys when the device stops.
  std::mutex stopLock_;
  std::condition_variable stopped_;
};

// A random token of 32 hex digits from the kernel's generator.
Result<std::string> MakeToken();

}  // namespace platform::device
