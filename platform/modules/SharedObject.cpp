/*
 * Holds a dynamic loader handle together with the loader's link map entry for the same object.
 * Open and Program obtain both, and they close the handle again when the link map cannot be read.
 * Moves hand the pair over, and the destructor closes the handle. Symbol and Contains accept an
 * address only when the loader says its owning link map is the stored one. DataSymbol adds the
 * size recorded in the symbol table entry.
 */
#include "modules/SharedObject.h"

#include <dlfcn.h>
#include <elf.h>
#include <link.h>

#include <cstring>
#include <fstream>
#include <string>
#include <utility>

namespace platform {
namespace {

// Reading dlerror also clears it. The code comes from the wording of the message. When neither
// phrase appears, the caller's fallback code stays. When both phrases match, the undefined-symbol
// check wins because it comes second.
Error LoaderError(DWORD fallback) {
  const char* text = dlerror();
  std::string message = text != nullptr ? text : "the dynamic loader gave no reason";
  DWORD code = fallback;
  if (message.find("cannot open shared object file") != std::string::npos) code = ERROR_MOD_NOT_FOUND;
  if (message.find("undefined symbol") != std::string::npos) code = ERROR_PROC_NOT_FOUND;
  return MakeError(code, std::move(message));
}

}  // namespace

Result<SharedObject> SharedObject::Open(const std::filesystem::path& file) {
  // Clears any earlier loader message so that LoaderError reports this call's failure and not a
  // stale one.
  dlerror();
  // RTLD_NOW binds every reference during the call, so an unresolved symbol fails the open itself.
  // RTLD_LOCAL keeps these exports from satisfying libraries loaded later.
  void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) return LoaderError(ERROR_BAD_EXE_FORMAT);
  link_map* map = nullptr;
  if (dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr) {
    // The message is read before dlclose runs, because dlclose can change the loader's error
    // state.
    Error error = LoaderError(ERROR_BAD_EXE_FORMAT);
    dlclose(handle);
    return error;
  }
  return SharedObject(handle, map);
}

Result<SharedObject> SharedObject::Program() {
  dlerror();
  void* handle = dlopen(nullptr, RTLD_NOW);
  if (handle == nullptr) return LoaderError(ERROR_BAD_EXE_FORMAT);
  link_map* map = nullptr;
  if (dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr) {
    Error error = LoaderError(ERROR_BAD_EXE_FORMAT);
    dlclose(handle);
    return error;
  }
  return SharedObject(handle, map);
}

SharedObject::SharedObject(SharedObject&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)), map_(std::exchange(other.map_, nullptr)) {}

SharedObject& SharedObject::operator=(SharedObject&& other) noexcept {
  if (this != &other) {
    if (handle_ != nullptr) dlclose(handle_);
    handle_ = std::exchange(other.handle_, nullptr);
    map_ = std::exchange(other.map_, nullptr);
  }
  return *this;
}

SharedObject::~SharedObject() {
  if (handle_ != nullptr) dlclose(handle_);
}

// dlsym also searches the object's dependencies. Requiring the owning link map to be map_ drops
// those hits, so malloc looked up through a module that gets it from the C library yields null.
void* SharedObject::Symbol(const char* name) const {
  if (handle_ == nullptr || name == nullptr) return nullptr;
  void* address = dlsym(handle_, name);
  if (address == nullptr) return nullptr;
  Dl_info info{};
  link_map* owner = nullptr;
  if (dladdr1(address, &info, reinterpret_cast<void**>(&owner), RTLD_DL_LINKMAP) == 0 || owner != map_) return nullptr;
  return address;
}

bool SharedObject::Contains(const void* address) const {
  if (map_ == nullptr || address == nullptr) return false;
  Dl_info info{};
  link_map* owner = nullptr;
  return dladdr1(address, &info, reinterpret_cast<void**>(&owner), RTLD_DL_LINKMAP) != 0 && owner == map_;
}

std::span<const BYTE> SharedObject::DataSymbol(const char* name) const {
  void* address = Symbol(name);
  if (address == nullptr) return {};
  Dl_info info{};
  void* extra = nullptr;
  // When dli_saddr equals the address, the returned symbol entry starts exactly here. Its size
  // therefore belongs to this symbol and not to one that merely covers the address.
  if (dladdr1(address, &info, &extra, RTLD_DL_SYMENT) == 0 || extra == nullptr || info.dli_saddr != address) {
    return {};
  }
  const auto* symbol = static_cast<const ElfW(Sym)*>(extra);
  // A symbol recorded with size 0 gives an empty span.
  return {static_cast<const BYTE*>(address), static_cast<std::size_t>(symbol->st_size)};
}

// A file shorter than the header, such as an empty one, fails the read. A 64-bit process accepts
// only ELFCLASS64 files whose type is ET_DYN.
bool LooksLikeSharedObject(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  ElfW(Ehdr) header{};
  if (!in.read(reinterpret_cast<char*>(&header), sizeof header)) return false;
  if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0) return false;
#if __SIZEOF_POINTER__ == 8
  const unsigned char wantedClass = ELFCLASS64;
#else
  const unsigned char wantedClass = ELFCLASS32;
#endif
  return header.e_ident[EI_CLASS] == wantedClass && header.e_type == ET_DYN;
}

}  // namespace platform
