/*
 * Keeps hot keys in two lists, active_ and lent_, and routes key events through them. Lend moves a
 * holder into lent_. Whenever an active entry goes, through Unregister, ForgetWindow or
 * ForgetOwner, Restore brings back the latest lent entry for that key. Key tracks which keys are
 * down to derive the modifiers. It also records in taken_ the normalized key each press was taken
 * as, so the release reaches whoever holds that key by then.
 */
#include "window/HotKeyTable.h"

#include <algorithm>

#include "platform/Errors.h"
#include "platform/WindowMessages.h"

namespace platform {
namespace {

constexpr UINT kModifierMask = MOD_ALT | MOD_CONTROL | MOD_SHIFT | MOD_WIN;
// lParam of a key release: repeat count 1, the key was down, it goes up.
constexpr LPARAM kReleaseFlags = static_cast<LPARAM>(0xC000'0001u);

bool IsHardwareButton(UINT virtualKey) {
  return virtualKey >= VK_FIRST_HARDWARE_BUTTON && virtualKey <= VK_LAST_HARDWARE_BUTTON;
}

LPARAM HotKeyParam(UINT modifiers, UINT virtualKey) {
  // For example, MOD_ALT (1) with key 0x41 gives 0x00410001.
  return static_cast<LPARAM>((static_cast<DWORD>(virtualKey) << 16) | (modifiers & 0xFFFF));
}

}  // namespace

UINT HotKeyTable::Normalized(UINT modifiers, UINT virtualKey) {
  // MOD_KEYUP and unknown bits drop out. A hardware button always compares with MOD_WIN, so it
  // matches the same entry whether or not Win is down.
  UINT compared = modifiers & kModifierMask;
  if (IsHardwareButton(virtualKey)) compared |= MOD_WIN;
  return (compared << 8) | (virtualKey & 0xFF);
}

HotKeyTable::Entry* HotKeyTable::Holder(UINT normalized, UINT virtualKey) {
  for (Entry& entry : active_) {
    // The full virtualKey is compared too, because Normalized keeps only its low byte.
    if (entry.virtualKey == virtualKey && entry.Key() == normalized) return &entry;
  }
  return nullptr;
}

DWORD HotKeyTable::Register(std::uint32_t owner, WindowId window, int id, UINT modifiers, UINT virtualKey) {
  // MOD_KEYUP is accepted but Normalized ignores it, so a key with and without MOD_KEYUP is one
  // hot key.
  if (window == kNoWindow || (modifiers & ~(kModifierMask | MOD_KEYUP)) != 0 || virtualKey == 0 || virtualKey >= 0xFF) {
    return ERROR_INVALID_PARAMETER;
  }
  const UINT key = Normalized(modifiers, virtualKey);
  if (Holder(key, virtualKey) != nullptr) return ERROR_HOTKEY_ALREADY_REGISTERED;
  // The id check ignores the owner: a window's id must be unused in active_.
  const bool idTaken = std::any_of(active_.begin(), active_.end(),
                                   [&](const Entry& entry) { return entry.window == window && entry.id == id; });
  if (idTaken) return ERROR_HOTKEY_ALREADY_REGISTERED;
  active_.push_back(Entry{owner, window, id, modifiers, virtualKey});
  return 0;
}

bool HotKeyTable::Unregister(std::uint32_t owner, WindowId window, int id) {
  auto found = std::find_if(active_.begin(), active_.end(), [&](const Entry& entry) {
    return entry.owner == owner && entry.window == window && entry.id == id;
  });
  if (found == active_.end()) {
    // A lent hot key is still its window's to give up.
    const auto before = lent_.size();
    std::erase_if(lent_,
                  [&](const Entry& entry) { return entry.owner == owner && entry.window == window && entry.id == id; });
    return lent_.size() != before;
  }
  // Copied before erasing so Restore can bring back a lent hot key for the freed key.
  const Entry gone = *found;
  active_.erase(found);
  Restore(gone.Key(), gone.virtualKey);
  return true;
}

bool HotKeyTable::Lend(UINT modifiers, UINT virtualKey) {
  Entry* holder = Holder(Normalized(modifiers, virtualKey), virtualKey & 0xFF);
  if (holder == nullptr) return false;
  lent_.push_back(*holder);
  // The index comes from the pointer into active_. The copy into lent_ is made first, because the
  // erase invalidates holder.
  active_.erase(active_.begin() + (holder - active_.data()));
  return true;
}

void HotKeyTable::Restore(UINT normalized, UINT virtualKey) {
  // Nothing comes back while another hot key already holds the key.
  if (Holder(normalized, virtualKey) != nullptr) return;
  // Searched from the newest, so the latest lender returns first. std::next(it).base() is the
  // forward iterator to that same element.
  for (auto it = lent_.rbegin(); it != lent_.rend(); ++it) {
    if (it->virtualKey == virtualKey && it->Key() == normalized) {
      active_.push_back(*it);
      lent_.erase(std::next(it).base());
      return;
    }
  }
}

template <class Drop>
void HotKeyTable::Remove(Drop drop) {
  // Matching lent entries are dropped without restoring. Matching active entries are collected and
  // restored only after the erase has finished with active_.
  std::erase_if(lent_, drop);
  std::vector<Entry> freed;
  std::erase_if(active_, [&](const Entry& entry) {
    if (!drop(entry)) return false;
    freed.push_back(entry);
    return true;
  });
  for (const Entry& entry : freed) Restore(entry.Key(), entry.virtualKey);
}

void HotKeyTable::ForgetWindow(WindowId window) {
  Remove([window](const Entry& entry) { return entry.window == window; });
}

void HotKeyTable::ForgetOwner(std::uint32_t owner) {
  Remove([owner](const Entry& entry) { return entry.owner == owner; });
}

void HotKeyTable::Clear() {
  active_.clear();
  lent_.clear();
  // taken_ is emptied too, so a release after a reset goes the usual way.
  taken_.fill(std::nullopt);
}

UINT HotKeyTable::ModifiersDown() const {
  UINT modifiers = 0;
  auto any = [this](std::initializer_list<BYTE> keys) {
    return std::any_of(keys.begin(), keys.end(), [this](BYTE key) { return down_[key]; });
  };
  // Either the generic or the left/right code of a modifier counts as down.
  if (any({VK_MENU, VK_LMENU, VK_RMENU})) modifiers |= MOD_ALT;
  if (any({VK_CONTROL, VK_LCONTROL, VK_RCONTROL})) modifiers |= MOD_CONTROL;
  if (any({VK_SHIFT, VK_LSHIFT, VK_RSHIFT})) modifiers |= MOD_SHIFT;
  if (any({VK_LWIN, VK_RWIN})) modifiers |= MOD_WIN;
  return modifiers;
}

std::optional<HotKeyDelivery> HotKeyTable::Key(BYTE virtualKey, bool down) {
  if (down) {
    // Modifiers are read before this key is marked down, so pressing Ctrl alone is not Ctrl+Ctrl.
    const UINT key = Normalized(ModifiersDown(), virtualKey);
    down_[virtualKey] = true;
    const Entry* holder = Holder(key, virtualKey);
    if (holder == nullptr) {
      // A press no hot key takes clears any earlier taking, so its release goes the usual way.
      taken_[virtualKey].reset();
      return std::nullopt;
    }
    taken_[virtualKey] = key;
    return HotKeyDelivery{holder->owner, holder->window, WM_HOTKEY, static_cast<WPARAM>(holder->id),
                          HotKeyParam(holder->modifiers & ~MOD_KEYUP, virtualKey)};
  }
  down_[virtualKey] = false;
  const std::optional<UINT> takenAs = taken_[virtualKey];
  // Cleared on every release so the next press decides afresh.
  taken_[virtualKey].reset();
  if (!takenAs) return std::nullopt;
  // The release goes to whoever holds the key now: the press may have
  // started a program that borrowed the key meanwhile.
  const Entry* holder = Holder(*takenAs, virtualKey);
  if (holder == nullptr) return std::nullopt;
  if ((holder->modifiers & MOD_KEYUP) != 0) {
    return HotKeyDelivery{holder->owner, holder->window, WM_HOTKEY, static_cast<WPARAM>(holder->id),
                          HotKeyParam(holder->modifiers, virtualKey)};
  }
  // Without MOD_KEYUP the holder gets a plain WM_KEYUP carrying kReleaseFlags.
  return HotKeyDelivery{holder->owner, holder->window, WM_KEYUP, virtualKey, kReleaseFlags};
}

}  // namespace platform
