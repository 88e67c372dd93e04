// Vimo.exe: the hub's entry point. The command line is the program's
// arguments joined by blanks, as the device passes a tab switch.
#include <platform/WideText.h>
#include <platform/WindowTypes.h>

#include <string>

#include "CHubApp.h"

int main(int argc, char** argv) {
  std::u16string commandLine;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) commandLine += u' ';
    commandLine += platform::Utf8ToUtf16(argv[i]);
  }
  CHubApp app;
  if (app.Start(nullptr, commandLine.c_str()) == nullptr) return 0;
  return app.Run(SW_SHOW);
}
