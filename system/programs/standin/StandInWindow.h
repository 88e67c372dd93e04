#pragma once
// A plain stand-in for one of the handheld's own applications (calculator,
// notes, ...): a real top-level window under the application's title that
// shows the command line it was started with and closes with OK. It gives
// the suite's task list real programs to list and to close.

#include "common/ProgramWindow.h"

namespace platform::programs {

class StandInWindow final : public ProgramWindow {
 public:
  explicit StandInWindow(std::u16string commandLine) : commandLine_(std::move(commandLine)) {}

 protected:
  void PaintContent(HDC dc, const RECT& area) override;

 private:
  std::u16string commandLine_;
};

}  // namespace platform::programs
