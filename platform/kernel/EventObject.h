#pragma once
// An event of this process: signalled or not, reset by the wait it
// releases (auto reset) or only by ResetEvent (manual reset).

#include <string>

#include "kernel/Waitable.h"
#include "platform/Types.h"

namespace platform {

enum class EventReset { Manual, Auto };

class EventObject : public Waitable {
 public:
  EventObject(EventReset reset, bool signalled, std::u16string name = {})
      : reset_(reset), signalled_(signalled), name_(std::move(name)) {}

  const char* Kind() const override { return "event"; }
  const std::u16string& Name() const { return name_; }
  EventReset Reset() const { return reset_; }

  // Thread-safe.
  virtual void Set();
  virtual void Clear();
  // Releases the threads waiting now (one of them for auto reset) and
  // leaves the event reset.
  virtual void Pulse();

  // Waitable, with the core lock held.
  bool Ready() const override { return signalled_; }
  bool TryAcquire() override;
  void Undo() override;

 private:
  const EventReset reset_;
  bool signalled_;  // guarded by the core lock
  const std::u16string name_;
};

}  // namespace platform
