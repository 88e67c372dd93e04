#pragma once
// The handheld's printf conventions for wide text. Arguments are captured
// with their types, so a conversion never reads memory it was not given:
// `%s` prints wide or narrow text whichever was passed, `%d %i %u %x %X`
// read 32-bit integers as the handheld does (64-bit with `ll` or `I64`),
// and `%f %e %g` take doubles, with flags, widths and precisions
// (`%2i`, `%.1f`, `%-8s`, `%*d`).

#include <span>
#include <string>
#include <type_traits>

#include "platform/Types.h"

namespace platform {

class FormatArg {
 public:
  enum class Kind { Signed, Unsigned, Double, Wide, Narrow, Pointer };

  template <class T>
  requires std::is_integral_v<T> FormatArg(T value)  // NOLINT(google-explicit-constructor): built from call arguments
      : kind_(std::is_signed_v<T> ? Kind::Signed : Kind::Unsigned), bits_(sizeof(T) * 8) {
    if constexpr (std::is_same_v<T, char16_t> || std::is_same_v<T, char32_t>) {
      kind_ = Kind::Unsigned;
    }
    if constexpr (std::is_signed_v<T>) {
      signed_ = static_cast<long long>(value);
    } else {
      unsigned_ = static_cast<unsigned long long>(value);
    }
  }
  template <class T>
  requires std::is_enum_v<T> FormatArg(T value) : FormatArg(static_cast<std::underlying_type_t<T>>(value)) {}  // NOLINT
  FormatArg(double value) : kind_(Kind::Double), double_(value) {}                                             // NOLINT
  FormatArg(const char16_t* text) : kind_(Kind::Wide), wide_(text) {}                                          // NOLINT
  FormatArg(const std::u16string& text) : kind_(Kind::Wide), wide_(text.c_str()) {}                            // NOLINT
  FormatArg(const char* text) : kind_(Kind::Narrow), narrow_(text) {}                                          // NOLINT
  FormatArg(const void* pointer) : kind_(Kind::Pointer), pointer_(pointer) {}                                  // NOLINT
  FormatArg(std::nullptr_t) : kind_(Kind::Pointer), pointer_(nullptr) {}                                       // NOLINT

  Kind kind() const { return kind_; }
  int bits() const { return bits_; }
  long long AsSigned() const;
  unsigned long long AsUnsigned() const;
  double AsDouble() const;
  const char16_t* wide() const { return kind_ == Kind::Wide ? wide_ : nullptr; }
  const char* narrow() const { return kind_ == Kind::Narrow ? narrow_ : nullptr; }
  const void* pointer() const { return pointer_; }

 private:
  Kind kind_;
  int bits_ = 64;
  union {
    long long signed_;
    unsigned long long unsigned_;
    double double_;
    const char16_t* wide_;
    const char* narrow_;
    const void* pointer_;
  };
};

// Formats into dst, whose capacity (terminator included) is given. The
// output is cut at the capacity and always terminated when capacity > 0.
// Returns the length the whole output has, so a result >= capacity means it
// was cut.
std::size_t FormatWide(char16_t* dst, std::size_t capacity, const char16_t* format, std::span<const FormatArg> args);
std::u16string FormatWideString(const char16_t* format, std::span<const FormatArg> args);

// The handheld's wsprintf writes at most this many characters.
inline constexpr std::size_t kWsprintfLimit = 1024;

}  // namespace platform

// Formats into a buffer the caller has sized (at most 1024 characters with
// the terminator, as on the handheld). Returns the characters written.
template <class... Args>
int wsprintf(LPWSTR dst, LPCWSTR format, const Args&... args) {
  const platform::FormatArg list[] = {platform::FormatArg(args)..., platform::FormatArg(0)};
  const std::size_t n = platform::FormatWide(dst, platform::kWsprintfLimit, format, std::span(list, sizeof...(Args)));
  return static_cast<int>(n < platform::kWsprintfLimit ? n : platform::kWsprintfLimit - 1);
}

// Bounded formatting: S_OK, or STRSAFE_E_INSUFFICIENT_BUFFER with the
// output cut to fit (and terminated).
template <class... Args>
HRESULT StringCchPrintf(LPWSTR dst, std::size_t capacity, LPCWSTR format, const Args&... args) {
  if (dst == nullptr || capacity == 0) return E_INVALIDARG;
  const platform::FormatArg list[] = {platform::FormatArg(args)..., platform::FormatArg(0)};
  const std::size_t n = platform::FormatWide(dst, capacity, format, std::span(list, sizeof...(Args)));
  return n < capacity ? S_OK : STRSAFE_E_INSUFFICIENT_BUFFER;
}

// As the handheld's _snwprintf: at most count characters; -1 when the output
// was cut, in which case dst is not terminated.
template <class... Args>
int _snwprintf(LPWSTR dst, std::size_t count, LPCWSTR format, const Args&... args) {
  const platform::FormatArg list[] = {platform::FormatArg(args)..., platform::FormatArg(0)};
  const std::u16string text = platform::FormatWideString(format, std::span(list, sizeof...(Args)));
  const std::size_t n = text.size() < count ? text.size() : count;
  text.copy(dst, n);
  if (text.size() < count) dst[n] = u'\0';
  return text.size() <= count ? static_cast<int>(text.size()) : -1;
}
