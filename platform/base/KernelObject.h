#pragma once
// The base of every object a kernel handle names: open files, find
// searches, events, threads and processes.

#include <optional>
#include <string>

namespace platform {

// An object that handles refer to. The handle table holds it by shared_ptr,
// so an object lives while any handle names it or any call is still using
// it; its destructor releases what it holds on the host (descriptors,
// listings), which is how closing the last handle closes the object.
class KernelObject {
 public:
  KernelObject() = default;
  KernelObject(const KernelObject&) = delete;
  KernelObject& operator=(const KernelObject&) = delete;
  virtual ~KernelObject();

  // What kind of object this is, for messages ("file", "find search").
  virtual const char* Kind() const = 0;

  // The device path of the program a process object runs, which
  // GetModuleFileName gives for a process handle; nothing for the rest.
  virtual std::optional<std::u16string> ImagePath() const { return std::nullopt; }
};

}  // namespace platform
