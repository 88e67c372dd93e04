#pragma once
// Results of the picture generator's steps: a value, or the problem that
// stopped the build, worded for the person who has to fix the art.

#include <string>
#include <utility>
#include <variant>

namespace art {

// What went wrong and, when known, where: a file and, for a problem in a
// line of text, the line. Printed as "file:line: error: ..." so that editors
// and build logs can jump to it.
struct Problem {
  std::string file;
  int line = 0;
  std::string message;

  std::string Format() const {
    if (file.empty()) return "error: " + message;
    if (line <= 0) return file + ": error: " + message;
    return file + ":" + std::to_string(line) + ": error: " + message;
  }
};

inline Problem MakeProblem(std::string message) { return Problem{{}, 0, std::move(message)}; }

// Gives a problem raised without a location (by a decoder, say) the file
// and line it belongs to, keeping a location that is already there.
inline Problem Locate(Problem problem, std::string file, int line) {
  if (problem.file.empty()) {
    problem.file = std::move(file);
    problem.line = line;
  }
  return problem;
}

template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::move(value)) {}            // NOLINT(google-explicit-constructor)
  Result(Problem problem) : state_(std::move(problem)) {}  // NOLINT(google-explicit-constructor)

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }
  T& value() & { return std::get<0>(state_); }
  const T& value() const& { return std::get<0>(state_); }
  T&& value() && { return std::get<0>(std::move(state_)); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  const Problem& problem() const { return std::get<1>(state_); }

 private:
  std::variant<T, Problem> state_;
};

template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Problem problem) : problem_(std::move(problem)), ok_(false) {}  // NOLINT(google-explicit-constructor)

  bool ok() const { return ok_; }
  explicit operator bool() const { return ok_; }
  const Problem& problem() const { return problem_; }

 private:
  Problem problem_;
  bool ok_ = true;
};

}  // namespace art
