/*
 * Keeps the last error per thread, so one thread's failure never changes what another reads, and
 * writes debug text to stderr tagged with the process id.
 */
#include <unistd.h>

#include <cstdio>

#include "platform/Errors.h"
#include "platform/WideText.h"

namespace {
thread_local DWORD lastError = ERROR_SUCCESS;
}

DWORD GetLastError() { return lastError; }

void SetLastError(DWORD error) { lastError = error; }

void OutputDebugString(LPCWSTR text) {
  std::string line = platform::Utf16ToUtf8(platform::WideView(text));
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  std::fprintf(stderr, "[%d] %s\n", static_cast<int>(getpid()), line.c_str());
}
