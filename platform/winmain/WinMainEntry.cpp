// main() of every program: hands the command line to the program's WinMain.
#include <string>

#include "platform/Modules.h"
#include "platform/WideText.h"
#include "platform/WinMain.h"
#include "platform/WindowTypes.h"

int main(int argc, char** argv) {
  // The device starts a program with the whole command line as its one
  // argument; someone starting it by hand may type several, which are
  // joined as the handheld's shell would have passed them.
  std::string line;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) line += ' ';
    line += argv[i];
  }
  std::u16string commandLine = platform::Utf8ToUtf16(line);
  return WinMain(GetModuleHandle(nullptr), nullptr, commandLine.data(), SW_SHOW);
}
