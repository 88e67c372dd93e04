/*
 * Keeps the process's class table: Register checks a WNDCLASS, gives it the next free atom and a
 * procedure token, and files one shared WindowClass under both its case-folded name and its atom.
 * Find and Unregister look a class up either way, so the two maps must always change together. The
 * built-in classes come from running their registrars.
 */
#include "window/WindowClass.h"

#include "platform/WideText.h"
#include "window/BuiltinClasses.h"
#include "window/ProcedureTable.h"

namespace platform {
namespace {

// IS_INTRESOURCE holds when the pointer's value fits in 16 bits, so a small integer cast to a
// pointer is taken as an atom and never read as text.
bool IsAtom(LPCWSTR nameOrAtom) { return IS_INTRESOURCE(nameOrAtom); }

ATOM AtomOf(LPCWSTR nameOrAtom) { return static_cast<ATOM>(reinterpret_cast<std::uintptr_t>(nameOrAtom)); }

// Class names are short identifiers; a longer one is a caller's mistake.
constexpr std::size_t kMaxNameLength = 256;

}  // namespace

Result<std::shared_ptr<WindowClass>> ClassTable::Register(const WNDCLASS& description) {
  // An atom is refused as the new class's name, since a registered class needs text to be found
  // by.
  if (description.lpszClassName == nullptr || IsAtom(description.lpszClassName) || description.lpfnWndProc == nullptr ||
      description.cbWndExtra < 0 || description.cbClsExtra < 0 || description.cbWndExtra > kMaxExtraBytes ||
      description.cbClsExtra > kMaxExtraBytes) {
    return MakeError(ERROR_INVALID_PARAMETER, "RegisterClass needs a name, a procedure and sensible extra sizes");
  }
  const std::u16string_view name = WideView(description.lpszClassName);
  if (name.empty() || name.size() > kMaxNameLength) {
    return MakeError(ERROR_INVALID_PARAMETER, "a class name has 1 to 256 characters");
  }
  // Folding makes "Button" and "BUTTON" the same key, so the second registration fails with
  // ERROR_CLASS_ALREADY_EXISTS.
  std::u16string key = FoldCase(name);
  if (byName_.count(key) != 0) return MakeError(ERROR_CLASS_ALREADY_EXISTS, "the class is already registered");
  // nextAtom_ starts at 0xC000 and wraps to 0 once 0xFFFF has been handed out, which ends
  // registration; Unregister never gives atoms back.
  if (nextAtom_ == 0) return MakeError(ERROR_NOT_ENOUGH_MEMORY, "no class atoms are left");
  const std::uint32_t token = ProcedureTable::Instance().TokenOf(description.lpfnWndProc);
  if (token == 0) return MakeError(ERROR_NOT_ENOUGH_MEMORY, "the procedure table is full");

  auto windowClass = std::make_shared<WindowClass>();
  windowClass->atom = nextAtom_++;
  windowClass->name = std::u16string(name);
  windowClass->style = description.style;
  windowClass->procToken = token;
  // Rounds up to a multiple of 4: 5 becomes 8, 8 stays 8, 0 stays 0.
  windowClass->wndExtra = (description.cbWndExtra + 3) / 4 * 4;
  windowClass->instance = description.hInstance;
  windowClass->icon = description.hIcon;
  windowClass->cursor = description.hCursor;
  windowClass->background = description.hbrBackground;
  if (description.lpszMenuName != nullptr) {
    // A numbered menu keeps the pointer itself in menuId and leaves menuName empty.
    if (IsAtom(description.lpszMenuName)) {
      windowClass->menuId = description.lpszMenuName;
    } else {
      windowClass->menuName = std::u16string(WideView(description.lpszMenuName));
    }
  }
  windowClass->classExtra.assign(static_cast<std::size_t>(description.cbClsExtra), 0);
  byName_.emplace(std::move(key), windowClass);
  byAtom_.emplace(windowClass->atom, windowClass);
  return windowClass;
}

Result<void> ClassTable::Unregister(LPCWSTR nameOrAtom) {
  auto windowClass = Find(nameOrAtom);
  if (!windowClass) return MakeError(ERROR_CLASS_DOES_NOT_EXIST, "no such class");
  // WindowLifecycle raises windows when a window is made and Unlink lowers it, so a class cannot
  // go while any window uses it.
  if (windowClass->windows > 0) return MakeError(ERROR_CLASS_HAS_WINDOWS, "windows of the class still exist");
  // Folding the stored name again yields the key Register filed it under.
  byName_.erase(FoldCase(windowClass->name));
  byAtom_.erase(windowClass->atom);
  return {};
}

std::shared_ptr<WindowClass> ClassTable::Find(LPCWSTR nameOrAtom) const {
  if (nameOrAtom == nullptr) return nullptr;
  if (IsAtom(nameOrAtom)) {
    auto it = byAtom_.find(AtomOf(nameOrAtom));
    return it == byAtom_.end() ? nullptr : it->second;
  }
  auto it = byName_.find(FoldCase(WideView(nameOrAtom)));
  return it == byName_.end() ? nullptr : it->second;
}

void EnsureBuiltinClasses() { RunBuiltinClassRegistrars(); }

}  // namespace platform
