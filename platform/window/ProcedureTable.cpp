/*
 * Maps procedures to 32-bit tokens and back. TokenFor passes through a pointer that already
 * carries a token, otherwise looks it up or appends it under the mutex. Resolve turns a token back
 * into a procedure by its index.
 */
#include "window/ProcedureTable.h"

namespace platform {

ProcedureTable& ProcedureTable::Instance() {
  // Never destroyed: procedures are called from thread-exit and process-exit
  // paths after static destructors may have run.
  static ProcedureTable* table = new ProcedureTable;
  return *table;
}

std::uint32_t ProcedureTable::TokenIn(Procedure procedure) {
  const auto value = reinterpret_cast<std::uintptr_t>(procedure);
  const auto low = static_cast<std::uint32_t>(value);
  // The upper half must be all zeros or all ones, so that a 32-bit slot read back zero- or
  // sign-extended still counts as a token. Two 16-bit shifts stay defined where uintptr_t has 32
  // bits.
  const std::uintptr_t high = value >> 16 >> 16;
  const bool extended = high == 0 || high == (~std::uintptr_t{0} >> 16 >> 16);
  return extended && low > kTokenBase ? low : 0;
}

std::uint32_t ProcedureTable::TokenFor(Procedure procedure) {
  if (procedure == nullptr) return 0;
  if (const std::uint32_t token = TokenIn(procedure); token != 0) return token;
  std::lock_guard guard(lock_);
  if (auto it = tokens_.find(procedure); it != tokens_.end()) return it->second;
  // The cap of 65535 keeps the largest token at kTokenBase + 65535, which is 0xFFFFFFFF.
  if (procedures_.size() >= 0xFFFFu) return 0;
  procedures_.push_back(procedure);
  const std::uint32_t token = kTokenBase + static_cast<std::uint32_t>(procedures_.size());
  tokens_.emplace(procedure, token);
  return token;
}

ProcedureTable::Procedure ProcedureTable::Resolve(std::uint32_t token) const {
  if (token <= kTokenBase) return nullptr;
  std::lock_guard guard(lock_);
  // Token kTokenBase + 1 maps to index 0.
  const std::size_t index = token - kTokenBase - 1;
  return index < procedures_.size() ? procedures_[index] : nullptr;
}

}  // namespace platform
