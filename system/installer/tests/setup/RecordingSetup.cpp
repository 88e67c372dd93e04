// A setup library that writes every hook call, with its arguments, to the
// file named by $SETUP_RECORD. $SETUP_ANSWER_INIT, $SETUP_ANSWER_EXIT and
// $SETUP_ANSWER_UNINSTALL set what Install_Init, Install_Exit and
// Uninstall_Init answer (default 0, go on).
#include <cstdlib>
#include <fstream>
#include <string>

#include "installer/SetupHooks.h"
#include "platform/Modules.h"
#include "platform/WideText.h"

namespace {

// Opens the file in append mode for each line and closes it at the end of the statement, so the
// lines from earlier calls stay in the file; with SETUP_RECORD unset nothing is written.
void Record(const std::string& line) {
  if (const char* file = std::getenv("SETUP_RECORD")) std::ofstream(file, std::ios::app) << line << '\n';
}

// Text that atoi cannot read as a number also answers 0.
int Answer(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr ? std::atoi(value) : 0;
}

}  // namespace

// BOOL arguments are written as integers, so a firstCall of TRUE shows as "first=1".
VOLTORA_EXPORT codeINSTALL_INIT Install_Init(HWND, BOOL firstCall, BOOL previouslyInstalled, LPCWSTR installDir) {
  Record("Install_Init first=" + std::to_string(firstCall) + " previous=" + std::to_string(previouslyInstalled) +
         " dir=" + platform::Utf16ToUtf8(installDir));
  return static_cast<codeINSTALL_INIT>(Answer("SETUP_ANSWER_INIT"));
}

VOLTORA_EXPORT codeINSTALL_EXIT Install_Exit(HWND, LPCWSTR installDir, WORD failedDirs, WORD failedFiles,
                                             WORD failedRegKeys, WORD failedRegVals, WORD failedShortcuts) {
  // The five counts follow "failed=" in parameter order, separated by commas; one failed file and
  // nothing else gives "failed=0,1,0,0,0".
  Record("Install_Exit dir=" + platform::Utf16ToUtf8(installDir) + " failed=" + std::to_string(failedDirs) + "," +
         std::to_string(failedFiles) + "," + std::to_string(failedRegKeys) + "," + std::to_string(failedRegVals) + "," +
         std::to_string(failedShortcuts));
  return static_cast<codeINSTALL_EXIT>(Answer("SETUP_ANSWER_EXIT"));
}

VOLTORA_EXPORT codeUNINSTALL_INIT Uninstall_Init(HWND, LPCWSTR installDir) {
  Record("Uninstall_Init dir=" + platform::Utf16ToUtf8(installDir));
  return static_cast<codeUNINSTALL_INIT>(Answer("SETUP_ANSWER_UNINSTALL"));
}

// This is the one hook with a fixed answer, and no environment variable changes it.
VOLTORA_EXPORT codeUNINSTALL_EXIT Uninstall_Exit(HWND) {
  Record("Uninstall_Exit");
  return codeUNINSTALL_EXIT_DONE;
}
