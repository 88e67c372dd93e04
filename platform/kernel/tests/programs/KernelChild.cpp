// A small program for the kernel objects' tests. When $KERNEL_CHILD_LOG
// names a host file it first writes its whole command line there (UTF-8),
// so the tests see exactly what reached WinMain. The command line starts
// with a verb; other lines end with 2 after being written:
//   exit N              ends with exit code N
//   name HOSTFILE       writes GetModuleFileName(NULL) to HOSTFILE
//   wait                waits until it is killed
//   set NAME            opens the named event NAME, sets it and ends with
//                       0 (3 when there is no such event)
//   create NAME HOSTFILE  creates the auto-reset named event NAME, writes
//                       "ready" to HOSTFILE, waits for the event (at most
//                       10 s) and ends with 0 when it was set, 4 on time-out
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/Clock.h"
#include "platform/Modules.h"
#include "platform/Synch.h"
#include "platform/WideText.h"
#include "platform/WinMain.h"

namespace {

std::u16string Word(std::u16string_view line, std::size_t index) {
  std::size_t at = 0;
  for (std::size_t i = 0;; ++i) {
    while (at < line.size() && line[at] == u' ') ++at;
    const std::size_t end = std::min(line.find(u' ', at), line.size());
    if (i == index) return std::u16string(line.substr(at, end - at));
    if (end >= line.size()) return {};
    at = end;
  }
}

bool WriteText(const std::u16string& hostFile, const std::string& text) {
  std::FILE* file = std::fopen(platform::Utf16ToUtf8(hostFile).c_str(), "wb");
  if (file == nullptr) return false;
  std::fwrite(text.data(), 1, text.size(), file);
  std::fclose(file);
  return true;
}

}  // namespace

int WinMain(HINSTANCE, HINSTANCE, LPWSTR commandLine, int) {
  const std::u16string line(platform::WideView(commandLine));
  if (const char* log = std::getenv("KERNEL_CHILD_LOG"); log != nullptr && *log != '\0') {
    WriteText(platform::Utf8ToUtf16(log), platform::Utf16ToUtf8(line));
  }
  const std::u16string verb = Word(line, 0);
  if (verb == u"exit") return std::stoi(platform::Utf16ToUtf8(Word(line, 1)));
  if (verb == u"name") {
    WCHAR path[MAX_PATH] = {};
    GetModuleFileName(nullptr, path, MAX_PATH);
    return WriteText(Word(line, 1), platform::Utf16ToUtf8(path)) ? 0 : 1;
  }
  if (verb == u"wait") {
    for (;;) Sleep(INFINITE);
  }
  if (verb == u"set") {
    HANDLE event = OpenEvent(EVENT_ALL_ACCESS, FALSE, Word(line, 1).c_str());
    if (event == nullptr) return 3;
    SetEvent(event);
    CloseHandle(event);
    return 0;
  }
  if (verb == u"create") {
    HANDLE event = CreateEvent(nullptr, FALSE, FALSE, Word(line, 1).c_str());
    if (event == nullptr) return 5;
    WriteText(Word(line, 2), "ready");
    const DWORD waited = WaitForSingleObject(event, 10'000);
    CloseHandle(event);
    return waited == WAIT_OBJECT_0 ? 0 : 4;
  }
  return 2;
}
