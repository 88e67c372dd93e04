#pragma once
// The names a resource script may use for numbers: the platform's own
// constants (window and control styles, key codes, dialog result ids), and
// every `#define NAME value` of the script or of a header it includes, so
// that C++ code and the script share one list of ids.

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

namespace rc {

class Symbols {
 public:
  // A table that knows the platform's constants.
  static Symbols WithBuiltins();

  // Defines name; a second definition with a different value is refused
  // (false), the same value again is accepted, as a C preprocessor would.
  bool Define(const std::string& name, std::int64_t value);
  std::optional<std::int64_t> Lookup(const std::string& name) const;

 private:
  std::unordered_map<std::string, std::int64_t> values_;
};

}  // namespace rc
