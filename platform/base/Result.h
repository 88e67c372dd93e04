/*
 * Result<T> holds either a value or an Error in a variant and is built implicitly from either, so
 * a function returns a plain value or MakeError(...). Result<void> keeps only an error and a flag.
 * Both are nodiscard, so an ignored result draws a warning.
 */
#pragma once
// Results of internal operations that can fail: a value or an error with
// the platform's error code and a sentence for people.

#include <string>
#include <utility>
#include <variant>

#include "platform/Errors.h"

namespace platform {

struct Error {
  DWORD code = ERROR_INVALID_DATA;
  std::string message;
};

template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::move(value)) {}      // NOLINT(google-explicit-constructor)
  Result(Error error) : state_(std::move(error)) {}  // NOLINT(google-explicit-constructor)

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }
  // value() and operator* require ok(); on an error, std::get throws std::bad_variant_access.
  T& value() & { return std::get<0>(state_); }
  const T& value() const& { return std::get<0>(state_); }
  T&& value() && { return std::get<0>(std::move(state_)); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  const Error& error() const { return std::get<1>(state_); }

 private:
  std::variant<T, Error> state_;
};

template <>
class [[nodiscard]] Result<void> {
 public:
  // A default-made Result<void> is a success; only an Error makes it a failure.
  Result() = default;
  Result(Error error) : error_(std::move(error)), ok_(false) {}  // NOLINT(google-explicit-constructor)
  bool ok() const { return ok_; }
  explicit operator bool() const { return ok_; }
  const Error& error() const { return error_; }

 private:
  Error error_;
  bool ok_ = true;
};

inline Error MakeError(DWORD code, std::string message) { return Error{code, std::move(message)}; }

}  // namespace platform
