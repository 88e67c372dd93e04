/*
 * Prints a fatal message to standard error. When the variable named by
 * LinkConnection::kSocketVariable is set and non-empty, it also shows the message in a
 * ProgramWindow and blocks in its message loop until the user closes it.
 */
#include "common/ProgramMessage.h"

#include <cstdio>
#include <cstdlib>

#include "common/ProgramWindow.h"
#include "devicelink/LinkConnection.h"
#include "platform/GdiText.h"
#include "platform/Modules.h"
#include "platform/WideText.h"

namespace platform::programs {

namespace {

class MessageWindow final : public ProgramWindow {
 public:
  explicit MessageWindow(std::u16string text) : text_(std::move(text)) {}

 protected:
  void PaintContent(HDC dc, const RECT& area) override {
    // Insets of 6 and 8 pixels keep the wrapped text off the edges and off the header line.
    RECT text{area.left + 6, area.top + 8, area.right - 6, area.bottom - 6};
    DrawText(dc, text_.c_str(), static_cast<int>(text_.size()), &text, DT_LEFT | DT_WORDBREAK);
  }

 private:
  std::u16string text_;
};

}  // namespace

void ShowProgramMessage(const std::u16string& title, const std::u16string& text) {
  std::fprintf(stderr, "%s: %s\n", platform::Utf16ToUtf8(title).c_str(), platform::Utf16ToUtf8(text).c_str());
  const char* device = std::getenv(link::LinkConnection::kSocketVariable);
  if (device == nullptr || *device == '\0') return;
  MessageWindow window(text);
  // If the window cannot be made, the function returns without waiting.
  if (window.Create(GetModuleHandle(nullptr), u"ProgramMessage", title)) ProgramWindow::RunMessageLoop();
}

}  // namespace platform::programs
