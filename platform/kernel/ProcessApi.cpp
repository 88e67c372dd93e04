// CreateProcess and the calls on process handles, over the process table.
#include <unistd.h>

#include "kernel/KernelHandles.h"
#include "kernel/ProcessCreation.h"
#include "kernel/ProcessTable.h"
#include "platform/Processes.h"
#include "platform/WideText.h"

using platform::ProcessObject;
using platform::ProcessTable;

namespace platform {

// A name holding a backslash or slash is taken as it is; otherwise it goes under \Windows and
// gains .exe only when it has no dot, so "calc" becomes \Windows\calc.exe and "app.cpl" becomes
// \Windows\app.cpl.
std::u16string ProgramPathOf(std::u16string_view name) {
  if (name.find_first_of(u"\\/") != std::u16string_view::npos) return std::u16string(name);
  std::u16string path = u"\\Windows\\" + std::u16string(name);
  if (name.find(u'.') == std::u16string_view::npos) path += u".exe";
  return path;
}

Result<std::shared_ptr<ProcessObject>> StartProcess(LPCWSTR applicationName, LPCWSTR commandLine) {
  std::u16string path;
  std::u16string line = commandLine != nullptr ? std::u16string(WideView(commandLine)) : std::u16string();
  // An empty application name counts as none, so the program comes from the line's first part and
  // only the rest is passed on.
  if (applicationName != nullptr && *applicationName != u'\0') {
    path = WideView(applicationName);
  } else {
    auto split = SplitCommandLine(line);
    if (!split) return MakeError(ERROR_INVALID_PARAMETER, "no program is named");
    path = std::move(split->path);
    line = std::move(split->arguments);
  }
  // The limit applies to the arguments alone, after any program path has been split off the line.
  if (line.size() > kMaxCommandLine) {
    return MakeError(ERROR_FILENAME_EXCED_RANGE, "a command line of " + std::to_string(line.size()) +
                                                     " characters is longer than " + std::to_string(kMaxCommandLine));
  }
  // Either source of the path goes through ProgramPathOf, so a bare name gets the \Windows folder
  // in both cases.
  return ProcessTable::Process().Start(ProgramPathOf(path), line);
}

}  // namespace platform

BOOL CreateProcess(LPCWSTR applicationName, LPWSTR commandLine, LPSECURITY_ATTRIBUTES, LPSECURITY_ATTRIBUTES, BOOL,
                   DWORD, LPVOID, LPCWSTR, LPSTARTUPINFO, LPPROCESS_INFORMATION processInformation) {
  auto process = platform::StartProcess(applicationName, commandLine);
  if (!process) {
    SetLastError(process.error().code);
    return FALSE;
  }
  if (processInformation != nullptr) {
    *processInformation = PROCESS_INFORMATION{};
    // Both ids are the process id, and both handles name the one ProcessObject, so the thread
    // handle signals when the process ends.
    processInformation->dwProcessId = static_cast<DWORD>((*process)->Pid());
    processInformation->dwThreadId = static_cast<DWORD>((*process)->Pid());
    processInformation->hProcess = platform::InsertHandle(*process);
    processInformation->hThread = platform::InsertHandle(*process);
    if (processInformation->hProcess == nullptr || processInformation->hThread == nullptr) {
      // The table is full; the program runs on, watched by the table, and
      // no half of the pair is left open.
      const DWORD error = GetLastError();
      if (processInformation->hProcess != nullptr) CloseHandle(processInformation->hProcess);
      if (processInformation->hThread != nullptr) CloseHandle(processInformation->hThread);
      *processInformation = PROCESS_INFORMATION{};
      SetLastError(error);
      return FALSE;
    }
  }
  // A success clears any last error left by earlier calls.
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

HANDLE OpenProcess(DWORD, BOOL, DWORD processId) {
  // An id the table cannot find comes back with the table's ERROR_INVALID_PARAMETER.
  auto process = ProcessTable::Process().Open(static_cast<pid_t>(processId));
  if (!process) {
    SetLastError(process.error().code);
    return nullptr;
  }
  return platform::InsertHandle(std::move(process.value()));
}

BOOL TerminateProcess(HANDLE handle, UINT exitCode) {
  // A pseudo-handle resolves too, so GetCurrentProcess's value reaches the table's Terminate,
  // which exits this process.
  auto process = platform::KernelObjectAs<ProcessObject>(handle);
  if (!process) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (auto ended = ProcessTable::Process().Terminate(*process, exitCode); !ended) {
    SetLastError(ended.error().code);
    return FALSE;
  }
  return TRUE;
}

BOOL GetExitCodeProcess(HANDLE handle, LPDWORD exitCode) {
  auto process = platform::KernelObjectAs<ProcessObject>(handle);
  if (!process) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (exitCode == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *exitCode = process->ExitCode().value_or(STILL_ACTIVE);
  return TRUE;
}

DWORD GetCurrentProcessId() { return static_cast<DWORD>(::getpid()); }

// A constant, not a table entry: ResolveHandle maps it to the calling process, and it never needs
// closing.
HANDLE GetCurrentProcess() { return platform::kCurrentProcessHandle; }
