#pragma once
// Window classes: what RegisterClass records and every window of the class
// shares. Classes are known to the whole process by name (compared without
// case) or by atom; the module that registered a class is remembered but
// does not scope the name, since the suite's modules all live in one
// process and find each other's classes by name.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/Result.h"
#include "platform/WindowTypes.h"

namespace platform {

struct WindowClass {
  ATOM atom = 0;
  std::u16string name;
  UINT style = 0;
  std::uint32_t procToken = 0;  // the class procedure's token (ProcedureTable)
  int wndExtra = 0;             // bytes of cbWndExtra, rounded up to whole LONGs
  HINSTANCE instance = nullptr;
  HICON icon = nullptr;
  HCURSOR cursor = nullptr;
  HBRUSH background = nullptr;
  std::u16string menuName;   // empty when the menu is named by number
  LPCWSTR menuId = nullptr;  // the menu's number, or null
  std::vector<std::uint8_t> classExtra;
  int windows = 0;  // live windows of the class
};

// Not thread-safe: the window manager calls it under its lock.
class ClassTable {
 public:
  // The limits a class can ask for; larger sizes are refused rather than
  // allocated.
  static constexpr int kMaxExtraBytes = 4096;

  Result<std::shared_ptr<WindowClass>> Register(const WNDCLASS& description);
  Result<void> Unregister(LPCWSTR nameOrAtom);
  // By name, or by atom when the pointer's value is below 0x10000.
  std::shared_ptr<WindowClass> Find(LPCWSTR nameOrAtom) const;

 private:
  std::unordered_map<std::u16string, std::shared_ptr<WindowClass>> byName_;  // folded names
  std::unordered_map<ATOM, std::shared_ptr<WindowClass>> byAtom_;
  ATOM nextAtom_ = 0xC000;
};

// The platform's own classes (the controls' "BUTTON", "EDIT", "STATIC"...)
// are registered by the layers above this one through the registrars of
// window/BuiltinClasses.h; the window calls run them, without the engine
// lock, before they first look a class up, so the classes exist on first
// use in every process. Thread-safe.
void EnsureBuiltinClasses();

}  // namespace platform
