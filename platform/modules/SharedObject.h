#pragma once
// An open ELF shared object (or the running program) from the dynamic
// loader, closed when the object goes. Lookups see only the object's own
// exports: the loader would also search the libraries it depends on, which
// the handheld's GetProcAddress never does.

#include <filesystem>
#include <span>

#include "base/Result.h"
#include "platform/Types.h"

struct link_map;

namespace platform {

class SharedObject {
 public:
  // dlopen(RTLD_NOW | RTLD_LOCAL). Failures are mapped to the handheld's
  // codes: a missing library ERROR_MOD_NOT_FOUND, a missing symbol
  // ERROR_PROC_NOT_FOUND, anything else ERROR_BAD_EXE_FORMAT; the message
  // keeps the loader's own words.
  static Result<SharedObject> Open(const std::filesystem::path& file);
  // The running program.
  static Result<SharedObject> Program();

  SharedObject(SharedObject&& other) noexcept;
  SharedObject& operator=(SharedObject&& other) noexcept;
  SharedObject(const SharedObject&) = delete;
  SharedObject& operator=(const SharedObject&) = delete;
  ~SharedObject();

  // The address of an export of this object itself, or null.
  void* Symbol(const char* name) const;
  // An exported data object of this object with the size its symbol
  // records; empty when missing or sizeless.
  std::span<const BYTE> DataSymbol(const char* name) const;
  // Whether the address lies in this object's mapped code or data.
  bool Contains(const void* address) const;

 private:
  SharedObject(void* handle, link_map* map) : handle_(handle), map_(map) {}
  void* handle_ = nullptr;
  link_map* map_ = nullptr;
};

// True when the file starts like an ELF shared object of this machine's
// class; the cheap check that turns data files into ERROR_BAD_EXE_FORMAT
// before the dynamic loader sees them.
bool LooksLikeSharedObject(const std::filesystem::path& file);

}  // namespace platform
