#include "kernel/ProcessObject.h"

#include <unistd.h>

#include "files/ProgramPath.h"

namespace platform {

std::shared_ptr<ProcessObject> ProcessObject::Self() {
  // The path is read once: a process does not change its program. Never
  // destroyed, since handles may be used while the process exits.
  static const auto* const self = new std::shared_ptr<ProcessObject>(
      std::make_shared<ProcessObject>(::getpid(), ProcessOrigin::Other, ProgramDevicePath(), UniqueFd()));
  return *self;
}

std::optional<DWORD> ProcessObject::ExitCode() const {
  std::lock_guard core(WaitCore::Lock());
  return exitCode_;
}

void ProcessObject::Ended(DWORD code) {
  WaitCore::Signal(*this, [&] {
    if (!exitCode_) exitCode_ = code;
  });
}

}  // namespace platform
