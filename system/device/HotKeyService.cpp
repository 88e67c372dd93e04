/*
 * Answers a client's hot key requests by passing them to the input policy's hot key table, first
 * checking window ownership through the server state wherever a request names a window.
 */
#include "device/HotKeyService.h"

#include "platform/Errors.h"

namespace platform::device {

using namespace link;

void HotKeyService::Handle(Incoming& in, const HotKeyRegister& request) {
  // A hot key's messages go to its window, so the window must be the
  // client's own: no process registers keys for another's windows.
  DWORD error = ERROR_INVALID_WINDOW_HANDLE;
  if (state_.OwnsNumber(in.client, request.window)) {
    error = state_.policy.HotKeys().Register(in.client.Id(), request.window, request.id, request.modifiers,
                                             request.virtualKey);
  }
  // Success is answered as 1 with error 0. A window that is not the client's gives
  // ERROR_INVALID_WINDOW_HANDLE; otherwise the error is whatever code the table returned.
  in.Answer(Message(Outcome{error == 0 ? 1u : 0u, error}));
}

void HotKeyService::Handle(Incoming& in, const HotKeyUnregister& request) {
  const bool gone = state_.policy.HotKeys().Unregister(in.client.Id(), request.window, request.id);
  in.Answer(Message(Outcome{gone ? 1u : 0u, gone ? 0 : ERROR_HOTKEY_NOT_REGISTERED}));
}

void HotKeyService::Handle(Incoming& in, const HotKeyLend& request) {
  const bool lent = state_.policy.HotKeys().Lend(request.modifiers, request.virtualKey);
  in.Answer(Message(Outcome{lent ? 1u : 0u, lent ? 0 : ERROR_HOTKEY_NOT_REGISTERED}));
}

void HotKeyService::Handle(Incoming& in, const HotKeysForget& request) {
  // This request gets no answer either way; a window that is not the client's own makes the server
  // Break the client.
  if (!state_.OwnsNumber(in.client, request.window))
    return in.client.Break("it dropped the hot keys of a window not its own");
  state_.policy.HotKeys().ForgetWindow(request.window);
}

}  // namespace platform::device
