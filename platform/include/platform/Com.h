#pragma once
// The component library's start and end on a thread. Nothing here makes
// objects: the calls keep the per-thread count a program's CoInitializeEx
// and CoUninitialize pairs expect, so code written for the handheld runs
// unchanged.

#include "platform/Types.h"

// CoInitializeEx's concurrency models.
#define COINIT_MULTITHREADED 0x0u
#define COINIT_APARTMENTTHREADED 0x2u

// A thread asked for the other concurrency model than its first call chose.
#define RPC_E_CHANGED_MODE (static_cast<HRESULT>(0x80010106u))

// S_OK on the thread's first call (or its first since the count went back
// to 0), S_FALSE when the thread is already initialised; either must be
// balanced by one CoUninitialize. RPC_E_CHANGED_MODE (not counted) for the
// other model than the thread's; E_INVALIDARG (not counted) for a reserved
// pointer that is not null or another flag.
HRESULT CoInitializeEx(LPVOID reserved, DWORD coInit);
// Takes one from the calling thread's count; nothing when it is 0.
void CoUninitialize();
