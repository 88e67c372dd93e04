// CreateEvent and its kin over EventObject and the table of named events.
#include "kernel/EventObject.h"
#include "kernel/KernelHandles.h"
#include "kernel/NamedEvents.h"
#include "platform/Synch.h"
#include "platform/WideText.h"

using platform::EventObject;
using platform::EventReset;

HANDLE CreateEvent(LPSECURITY_ATTRIBUTES, BOOL manualReset, BOOL initialState, LPCWSTR name) {
  const EventReset reset = manualReset ? EventReset::Manual : EventReset::Auto;
  // A null or empty name makes a private event of this process, kept outside the named table.
  if (name == nullptr || *name == u'\0') {
    HANDLE handle = platform::InsertHandle(std::make_shared<EventObject>(reset, initialState != FALSE));
    // On success the last error is cleared; on failure InsertHandle has already set it.
    if (handle != nullptr) SetLastError(ERROR_SUCCESS);
    return handle;
  }
  auto opened = platform::NamedEvents::Process().Create(platform::WideView(name), reset, initialState != FALSE);
  if (!opened) {
    SetLastError(opened.error().code);
    return nullptr;
  }
  HANDLE handle = platform::InsertHandle(opened->event);
  // ERROR_ALREADY_EXISTS tells the caller that an existing named event was opened rather than
  // created.
  if (handle != nullptr) SetLastError(opened->existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return handle;
}

HANDLE OpenEvent(DWORD, BOOL, LPCWSTR name) {
  // An event without a name cannot be looked up, so OpenEvent refuses it.
  if (name == nullptr || *name == u'\0') {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto event = platform::NamedEvents::Process().Open(platform::WideView(name));
  if (!event) {
    SetLastError(event.error().code);
    return nullptr;
  }
  return platform::InsertHandle(std::move(event.value()));
}

BOOL EventModify(HANDLE handle, DWORD action) {
  // A handle that does not resolve to an event fails with ERROR_INVALID_HANDLE before the action
  // is looked at.
  auto event = platform::KernelObjectAs<EventObject>(handle);
  if (!event) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // Set, Clear and Pulse are virtual, so a device-wide event reaches its shared word and the
  // device through this same switch.
  switch (action) {
    case EVENT_SET:
      event->Set();
      return TRUE;
    case EVENT_RESET:
      event->Clear();
      return TRUE;
    case EVENT_PULSE:
      event->Pulse();
      return TRUE;
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
  }
}

// All three public calls share EventModify for its handle check and its error codes.
BOOL SetEvent(HANDLE event) { return EventModify(event, EVENT_SET); }
BOOL ResetEvent(HANDLE event) { return EventModify(event, EVENT_RESET); }
BOOL PulseEvent(HANDLE event) { return EventModify(event, EVENT_PULSE); }
