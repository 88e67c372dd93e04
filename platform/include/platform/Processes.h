#pragma once
// Processes: programs of the device started by device path, their waitable
// handles (signalled when they end), exit codes, and ShellExecuteEx, which
// opens programs, shortcuts, folders and documents by their association.
// Under a device the device starts the programs, so every process of the
// device is in its one table; alone, a program starts them itself.

#include "platform/Synch.h"
#include "platform/Threads.h"
#include "platform/Types.h"

// The longest command line a program can be given, in UTF-16 units.
#define MAX_COMMAND_LINE 32767

#define PROCESS_ALL_ACCESS 0x001F0FFFu
#define PROCESS_TERMINATE 0x0001u
#define PROCESS_QUERY_INFORMATION 0x0400u

struct STARTUPINFO {
  DWORD cb;
  LPWSTR lpReserved;
  LPWSTR lpDesktop;
  LPWSTR lpTitle;
  DWORD dwX, dwY, dwXSize, dwYSize, dwXCountChars, dwYCountChars, dwFillAttribute, dwFlags;
  WORD wShowWindow;
  WORD cbReserved2;
  LPBYTE lpReserved2;
  HANDLE hStdInput, hStdOutput, hStdError;
};
using LPSTARTUPINFO = STARTUPINFO*;

struct PROCESS_INFORMATION {
  HANDLE hProcess;
  HANDLE hThread;
  DWORD dwProcessId;
  DWORD dwThreadId;
};
using LPPROCESS_INFORMATION = PROCESS_INFORMATION*;

// Starts the program at the device path applicationName (a name without a
// folder, such as "peghelp", is a program in \Windows, with ".exe" added
// when it has no extension) with commandLine
// handed whole to its WinMain (never through a shell). With a null
// applicationName the command line begins with the program's path (quoted,
// or up to the first ".exe " or space) and the rest is its command line.
// processInformation receives a process handle and a thread handle (both to
// be closed; the thread handle names the same process, the handheld's main
// thread being its process here) and the process id. Errors:
// ERROR_FILE_NOT_FOUND / ERROR_PATH_NOT_FOUND (no such program),
// ERROR_BAD_EXE_FORMAT (not an ELF program), ERROR_ACCESS_DENIED (not
// executable, or a path leading out of the device root),
// ERROR_INVALID_NAME (a path the device cannot have),
// ERROR_FILENAME_EXCED_RANGE (a command line over MAX_COMMAND_LINE),
// ERROR_INVALID_PARAMETER (no program named). The unused parameters are
// accepted and ignored, as on the handheld.
BOOL CreateProcess(LPCWSTR applicationName, LPWSTR commandLine, LPSECURITY_ATTRIBUTES processAttributes,
                   LPSECURITY_ATTRIBUTES threadAttributes, BOOL inheritHandles, DWORD creationFlags, LPVOID environment,
                   LPCWSTR currentDirectory, LPSTARTUPINFO startupInfo, LPPROCESS_INFORMATION processInformation);
// A handle to a running (or recently ended) process of the device; NULL
// with ERROR_INVALID_PARAMETER when there is no such process.
HANDLE OpenProcess(DWORD access, BOOL inherit, DWORD processId);
// Ends the process with the exit code. FALSE with ERROR_ACCESS_DENIED when
// it has already ended, ERROR_INVALID_HANDLE for a handle that is not a
// process.
BOOL TerminateProcess(HANDLE process, UINT exitCode);
// STILL_ACTIVE while the process runs, then its exit code (a process ended
// by a signal gives 128 + the signal's number).
BOOL GetExitCodeProcess(HANDLE process, LPDWORD exitCode);
DWORD GetCurrentProcessId();
// A pseudo-handle naming the calling process.
HANDLE GetCurrentProcess();

// ---- ShellExecuteEx ----

#define SEE_MASK_NOCLOSEPROCESS 0x00000040u
#define SEE_MASK_FLAG_NO_UI 0x00000400u

#define ERROR_NO_ASSOCIATION 1155L
// hInstApp values of a failed ShellExecuteEx.
#define SE_ERR_FNF 2
#define SE_ERR_PNF 3
#define SE_ERR_ACCESSDENIED 5
#define SE_ERR_NOASSOC 31

struct SHELLEXECUTEINFO {
  DWORD cbSize;
  ULONG fMask;
  HWND hwnd;
  LPCWSTR lpVerb;
  LPCWSTR lpFile;
  LPCWSTR lpParameters;
  LPCWSTR lpDirectory;
  int nShow;
  HINSTANCE hInstApp;
  LPVOID lpIDList;
  LPCWSTR lpClass;
  HKEY hkeyClass;
  DWORD dwHotKey;
  HANDLE hIcon;
  HANDLE hProcess;
};
using LPSHELLEXECUTEINFO = SHELLEXECUTEINFO*;

// Opens lpFile (verb null or "open", without case): a program (".exe") runs
// with lpParameters as its command line; a shortcut (".lnk") opens its
// target with the shortcut's arguments; a folder opens in
// \Windows\FExplore.exe; any other file opens with the command of its
// association, HKEY_CLASSES_ROOT\.ext -> class -> Shell\Open\Command, whose
// "%1" is replaced by the file's path (the path is appended when the
// command has no %1). On success hInstApp is greater than 32 and, with
// SEE_MASK_NOCLOSEPROCESS, hProcess is the new process's handle (the
// caller closes it). On failure FALSE, hInstApp is an SE_ERR_ value and the
// last error says why: ERROR_FILE_NOT_FOUND, ERROR_NO_ASSOCIATION,
// ERROR_NOT_SUPPORTED (another verb), CreateProcess's errors.
BOOL ShellExecuteEx(LPSHELLEXECUTEINFO info);
