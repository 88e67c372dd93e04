#pragma once
// The device's backlight. The device holds the named event
// "BackLightChangeEvent" from its start, and one thread of its own waits on
// it. A program that changed the luminance levels of the backlight settings
// sets the event; the keeper then reads the levels (platform/Backlight.h)
// and applies the one of the power source in use: to the host's backlight
// when the host has one that can be written, else to the brightness the
// device keeps itself, which the web viewer shows by dimming its picture.
// The levels live in the registry, so the device applies them again at its
// start and they outlast a soft reset.
//
// Thread-safe: the keeper's thread applies, the control API reads Now().

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "base/Result.h"
#include "device/WindowServer.h"
#include "platform/Types.h"

namespace platform::device {

class BacklightKeeper {
 public:
  struct Brightness {
    DWORD percent = 100;
    // Whether the host's own backlight shows it (the viewer then shows the
    // picture as it is).
    bool host = false;
    bool operator==(const Brightness&) const = default;
  };

  // changed is called from the keeper's thread after each change it applied.
  explicit BacklightKeeper(std::function<void()> changed);
  ~BacklightKeeper();
  BacklightKeeper(const BacklightKeeper&) = delete;
  BacklightKeeper& operator=(const BacklightKeeper&) = delete;

  // Takes hold of the event through the window server, applies the
  // settings and starts the thread that waits on the event.
  Result<void> Start(WindowServer& windows);
  // Ends the thread; the event stays the device's.
  void Stop();
  Brightness Now() const;
  // The brightness the viewer shows: the device's own, or full when the
  // host's backlight shows it.
  DWORD ViewerPercent() const;
  // Reads the settings and applies them.
  void Apply();

 private:
  // What the event's waker and the thread share; the window server keeps
  // the waker after the keeper is gone.
  struct Waiting;

  void Run();

  std::function<void()> changed_;
  std::shared_ptr<Waiting> waiting_;
  std::thread thread_;
  mutable std::mutex lock_;
  Brightness brightness_;
};

}  // namespace platform::device
