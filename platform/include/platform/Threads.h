#pragma once
// Threads: CreateThread gives a waitable handle that is signalled when the
// thread ends. A thread id is the host's thread id; the window manager gives
// a thread its message queue on first use, whoever started the thread.

#include "platform/Synch.h"
#include "platform/Types.h"

#define STILL_ACTIVE 259u
#define CREATE_SUSPENDED 0x00000004u

// The handheld's eight priorities, most urgent first.
#define THREAD_PRIORITY_TIME_CRITICAL 0
#define THREAD_PRIORITY_HIGHEST 1
#define THREAD_PRIORITY_ABOVE_NORMAL 2
#define THREAD_PRIORITY_NORMAL 3
#define THREAD_PRIORITY_BELOW_NORMAL 4
#define THREAD_PRIORITY_LOWEST 5
#define THREAD_PRIORITY_ABOVE_IDLE 6
#define THREAD_PRIORITY_IDLE 7
#define THREAD_PRIORITY_ERROR_RETURN 0x7FFFFFFF

using LPTHREAD_START_ROUTINE = DWORD (*)(LPVOID parameter);

// Starts start(parameter) on a new thread; its result is the thread's exit
// code. CREATE_SUSPENDED is not supported (ERROR_NOT_SUPPORTED). threadId,
// when given, receives the new thread's id. NULL on failure.
HANDLE CreateThread(LPSECURITY_ATTRIBUTES attributes, DWORD stackSize, LPTHREAD_START_ROUTINE start, LPVOID parameter,
                    DWORD flags, LPDWORD threadId);
// Ends the calling thread with an exit code: its stack unwinds (destructors
// run) and its handle is signalled.
[[noreturn]] void ExitThread(DWORD exitCode);
// STILL_ACTIVE while the thread runs. FALSE with ERROR_INVALID_HANDLE for a
// handle that is not a thread.
BOOL GetExitCodeThread(HANDLE thread, LPDWORD exitCode);
// Records the priority and maps it to the thread's nice value as far as the
// host allows: lowering a thread's urgency always works, raising it above
// normal needs a privilege this process may lack, and is then only
// recorded. FALSE with ERROR_INVALID_PARAMETER for a value outside 0-7.
BOOL SetThreadPriority(HANDLE thread, int priority);
// The recorded priority (THREAD_PRIORITY_NORMAL until one is set);
// THREAD_PRIORITY_ERROR_RETURN with ERROR_INVALID_HANDLE for a bad handle.
int GetThreadPriority(HANDLE thread);
// A pseudo-handle naming the calling thread in the calls above; it needs
// no closing.
HANDLE GetCurrentThread();
DWORD GetCurrentThreadId();
