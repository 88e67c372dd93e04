#pragma once
// Events and waits: kernel objects with a signalled state that threads wait
// for. Events, threads and processes are waitable; files and find searches
// are not. Time-outs are milliseconds of the device clock, so a test's
// manual clock ends them when it is advanced past them.

#include "platform/Errors.h"
#include "platform/Handles.h"
#include "platform/Types.h"

#ifndef INFINITE
#define INFINITE 0xFFFFFFFFu
#endif

#define WAIT_OBJECT_0 0x00000000u
#define WAIT_ABANDONED 0x00000080u
#define WAIT_TIMEOUT 0x00000102u
#define WAIT_FAILED 0xFFFFFFFFu
// The most handles one wait takes.
#define MAXIMUM_WAIT_OBJECTS 64

// EventModify actions.
#define EVENT_PULSE 1
#define EVENT_RESET 2
#define EVENT_SET 3

#define EVENT_ALL_ACCESS 0x001F0003u
#define SYNCHRONIZE 0x00100000u

// A new event, or with a name the event of that name (names are compared
// exactly): opening an existing one returns a new handle to it, leaves its
// state and kind as they are, and sets ERROR_ALREADY_EXISTS (else the last
// error is 0). Under a device a named event is one object for every process
// of the device. Attributes are ignored. NULL on failure.
HANDLE CreateEvent(LPSECURITY_ATTRIBUTES attributes, BOOL manualReset, BOOL initialState, LPCWSTR name);
// A handle to an existing named event; NULL with ERROR_FILE_NOT_FOUND when
// there is none of that name.
HANDLE OpenEvent(DWORD access, BOOL inherit, LPCWSTR name);
// Signals, resets or pulses an event (one of the EVENT_ actions). A pulse
// releases the threads waiting now (manual reset) or one of them (auto
// reset) and leaves the event reset. FALSE with ERROR_INVALID_HANDLE for a
// handle that is not an event, ERROR_INVALID_PARAMETER for another action.
BOOL EventModify(HANDLE event, DWORD action);
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);
BOOL PulseEvent(HANDLE event);

// Waits until the object is signalled (WAIT_OBJECT_0) or the time-out of
// device time passes (WAIT_TIMEOUT); 0 only tests. An auto-reset event is
// reset by the wait it releases. WAIT_FAILED with ERROR_INVALID_HANDLE for a
// handle that is not open or names an object that cannot be waited for.
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);
// Waits for any (WAIT_OBJECT_0 + the lowest index signalled) or, with
// waitAll, for all of the objects at once (WAIT_OBJECT_0; none is taken
// until all are signalled). WAIT_FAILED with ERROR_INVALID_PARAMETER for
// 0 or more than MAXIMUM_WAIT_OBJECTS handles or a null array.
DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds);

// ---- Waiting for objects and messages together ----

// What of the calling thread's queue ends MsgWaitForMultipleObjects.
#define QS_KEY 0x0001u
#define QS_MOUSEMOVE 0x0002u
#define QS_MOUSEBUTTON 0x0004u
#define QS_MOUSE (QS_MOUSEMOVE | QS_MOUSEBUTTON)
#define QS_POSTMESSAGE 0x0008u
#define QS_TIMER 0x0010u
#define QS_PAINT 0x0020u
#define QS_SENDMESSAGE 0x0040u
#define QS_HOTKEY 0x0080u
#define QS_INPUT (QS_MOUSE | QS_KEY)
#define QS_ALLEVENTS (QS_INPUT | QS_POSTMESSAGE | QS_TIMER | QS_PAINT | QS_HOTKEY)
#define QS_ALLINPUT (QS_ALLEVENTS | QS_SENDMESSAGE)

// Waits as WaitForMultipleObjects does (count may be 0), and also ends with
// WAIT_OBJECT_0 + count as soon as the calling thread's message queue holds
// something wakeMask names: input (QS_INPUT), posted messages and WM_QUIT
// (QS_POSTMESSAGE), messages other threads sent (QS_SENDMESSAGE), a window
// to paint (QS_PAINT) or a timer that is due (QS_TIMER). What is already
// waiting counts, so a loop that empties its queue with PeekMessage and then
// calls this never misses a message. Nothing is taken from the queue. With
// waitAll the objects must all be signalled, but a message ends the wait
// still.
DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds, DWORD wakeMask);
