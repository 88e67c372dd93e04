#pragma once
// The device's hot keys: which window of which process holds a key with its
// modifiers, and where a key goes when one does. The device keeps one table
// for all its processes; a standalone screen keeps one for its process.
//
// A key held by a hot key goes to the holder whoever is in front: its press
// as WM_HOTKEY, its release as WM_HOTKEY with MOD_KEYUP when the holder
// asked for releases, else as WM_KEYUP to the holder's window, so that the
// window in front never sees a release without its press.
//
// UnregisterFunc1 lends a key: the holder's hot key is set aside until the
// key is free again (its new holder unregistered it or went away), and then
// comes back. So a program may borrow a button of the shell and the shell
// has it again when the program is done.
//
// Not thread-safe: the owner guards it with its own lock.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/WindowTypes.h"
#include "window/WindowId.h"

namespace platform {

// A message a hot key sends, and to whom: owner is the holder's process
// (the device's connection id; 0 on a standalone screen).
struct HotKeyDelivery {
  std::uint32_t owner = 0;
  WindowId window = kNoWindow;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
};

class HotKeyTable {
 public:
  // 0, or ERROR_INVALID_PARAMETER (unknown modifier bits, key 0 or 255, no
  // window) or ERROR_HOTKEY_ALREADY_REGISTERED (the key with these
  // modifiers is held, or window already has a hot key with this id).
  DWORD Register(std::uint32_t owner, WindowId window, int id, UINT modifiers, UINT virtualKey);
  // False when owner's window has no hot key with this id.
  bool Unregister(std::uint32_t owner, WindowId window, int id);
  // UnregisterFunc1: sets the key's holder aside; false when none held it.
  bool Lend(UINT modifiers, UINT virtualKey);
  // A window or a process went away with its hot keys.
  void ForgetWindow(WindowId window);
  void ForgetOwner(std::uint32_t owner);
  // Every hot key goes (the device was reset).
  void Clear();

  // A key of the device went down or up: where it goes when a hot key takes
  // it, nothing when it takes the usual way to the window in front.
  std::optional<HotKeyDelivery> Key(BYTE virtualKey, bool down);

  // The hot key's place in the table; the modifiers as the key compares
  // them (no MOD_KEYUP; MOD_WIN always for the hardware buttons).
  static UINT Normalized(UINT modifiers, UINT virtualKey);

 private:
  struct Entry {
    std::uint32_t owner = 0;
    WindowId window = kNoWindow;
    int id = 0;
    UINT modifiers = 0;  // as registered
    UINT virtualKey = 0;
    UINT Key() const { return Normalized(modifiers, virtualKey); }
  };

  // The active hot key for a normalized key, or null.
  Entry* Holder(UINT normalized, UINT virtualKey);
  // After a key became free: the latest hot key lent for it comes back.
  void Restore(UINT normalized, UINT virtualKey);
  UINT ModifiersDown() const;
  template <class Drop>
  void Remove(Drop drop);

  std::vector<Entry> active_;
  std::vector<Entry> lent_;  // oldest first
  std::array<bool, 256> down_{};
  // Keys whose press a hot key took, with the modifiers it was taken with.
  std::array<std::optional<UINT>, 256> taken_{};
};

}  // namespace platform
