/*
 * Gives each hub test a real CHubApp whose program launches are captured rather than run, and
 * whose messages are drained without blocking. Launches go into one process-wide list behind a
 * mutex. SetUp empties that list and the plug-in record before the screen metrics are read.
 * TearDown destroys the app before resetting the recorder, so calls made while the app shuts down
 * are not left for the next test.
 */
#include "HubTestApp.h"

#include <platform/WideText.h>

#include <mutex>
#include <utility>

#include "PluginRecorder.h"
#include "foundation/DpiScale.h"

namespace hub_test {
namespace {

std::mutex launchesLock;
std::vector<std::string> launches;

}  // namespace

std::vector<std::string> TakeLaunches() {
  std::lock_guard guard(launchesLock);
  // std::exchange returns the list and leaves it empty, so each call sees only the launches made
  // since the previous one.
  return std::exchange(launches, {});
}

BOOL RecordLaunch(LPCWSTR program, LPCWSTR commandLine) {
  std::lock_guard guard(launchesLock);
  launches.push_back(platform::Utf16ToUtf8(program) + " " + platform::Utf16ToUtf8(commandLine));
  return TRUE;
}

void HubAppTest::SetUp() {
  WindowTest::SetUp();
  ResetPluginRecorder();
  TakeLaunches();
  ReadScreenMetrics();
}

void HubAppTest::TearDown() {
  app_.reset();
  ResetPluginRecorder();
  WindowTest::TearDown();
}

std::unique_ptr<CHubApp> HubAppTest::StartApp(const char16_t* commandLine) {
  auto app = std::make_unique<CHubApp>(u"\\Windows\\");
  // The launcher is set before Start, so a launch made during startup is already recorded instead
  // of run.
  app->Pane().SetLauncher(&RecordLaunch);
  app->Start(nullptr, commandLine);
  return app;
}

bool HubAppTest::Loop(CHubApp& app) {
  bool quit = false;
  MSG msg;
  // Only messages already queued are handled, so this returns once the queue is empty. WM_QUIT is
  // noted but not dispatched, and draining carries on past it.
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      quit = true;
      continue;
    }
    app.Dispatch(&msg);
  }
  return quit;
}

void HubAppTest::TapPane(CHubApp& app, int x, int y) {
  POINT point{x, y};
  ClientToScreen(app.Pane().hwndPane, &point);
  Screen().Tap(point);
  Loop(app);
}

}  // namespace hub_test
