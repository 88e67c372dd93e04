#pragma once
// 32-bit tokens for procedures. The handheld stores a window or dialog
// procedure in a 32-bit window slot (GWL_WNDPROC, DWL_DLGPROC) and the suite
// subclasses by reading the slot, casting it back to a procedure and
// calling it through CallWindowProc. A 64-bit address does not fit, so the
// slot holds a token that stands for the procedure in this process.
//
// Tokens lie in 0xFFFF0001..0xFFFFFFFF. Read back through a signed LONG they
// become pointers in the kernel's half of the address space, and through an
// unsigned DWORD pointers just under 4 GiB; neither can be the address of a
// function of this process, so CallWindowProc tells a token from a real
// procedure by its value.

#include <cstdint>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace platform {

class ProcedureTable {
 public:
  using Procedure = void (*)();

  static constexpr std::uint32_t kTokenBase = 0xFFFF'0000u;

  // The process's table. Thread-safe.
  static ProcedureTable& Instance();

  // The token of procedure, the same every time; 0 for null. A procedure
  // that is already a token keeps its value. Returns 0 when the table is full
  // (65535 distinct procedures).
  std::uint32_t TokenFor(Procedure procedure);
  // The procedure a token stands for; null for a token never handed out.
  Procedure Resolve(std::uint32_t token) const;
  // The token a procedure pointer carries, or 0 when it is a real address.
  static std::uint32_t TokenIn(Procedure procedure);

  // Procedures of any signature, cast through the generic type.
  template <class Fn>
  std::uint32_t TokenOf(Fn procedure) {
    return TokenFor(reinterpret_cast<Procedure>(procedure));
  }
  template <class Fn>
  Fn ResolveAs(std::uint32_t token) const {
    return reinterpret_cast<Fn>(Resolve(token));
  }
  // A real procedure for what may be a token or an address; null for a
  // token never handed out.
  template <class Fn>
  Fn Unwrap(Fn procedure) const {
    const std::uint32_t token = TokenIn(reinterpret_cast<Procedure>(procedure));
    return token == 0 ? procedure : ResolveAs<Fn>(token);
  }

 private:
  mutable std::mutex lock_;
  std::vector<Procedure> procedures_;  // token kTokenBase + 1 + i
  std::unordered_map<Procedure, std::uint32_t> tokens_;
};

}  // namespace platform
