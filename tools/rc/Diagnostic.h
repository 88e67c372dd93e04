#pragma once
// Where a problem in a resource script is, and what it is. The compiler
// stops at the first problem and prints it as "file:line: message", the form
// editors and build logs recognise.

#include <optional>
#include <string>

namespace rc {

struct Location {
  std::string file;
  int line = 0;
};

struct Diagnostic {
  Location where;
  std::string message;

  std::string Format() const { return where.file + ":" + std::to_string(where.line) + ": error: " + message; }
};

// A value, or the problem that kept the compiler from producing it.
template <class T>
struct [[nodiscard]] Outcome {
  std::optional<T> value;
  std::optional<Diagnostic> problem;

  explicit operator bool() const { return value.has_value(); }
};

}  // namespace rc
