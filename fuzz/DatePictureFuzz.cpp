// Date and time pictures come from programs and from the registry, where a
// user may have written anything. Any text must format without crashing,
// every output must stay within what its picture can produce, and a
// picture written back from its tokens must read into the same tokens.
//
// Input: 16 bytes of SYSTEMTIME, 4 bytes of TIME_* flags, one byte choosing
// the locale, then the picture as UTF-16 (the same bytes are also tried as
// an ICU pattern).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "locale/DatePicture.h"
#include "locale/IcuPattern.h"
#include "locale/LocaleData.h"

namespace {

// Longer than any name or number a single picture character can become.
constexpr std::size_t kMaxExpansion = 64;

const std::vector<std::shared_ptr<const platform::LocaleData>>& Locales() {
  static const auto locales = [] {
    std::vector<std::shared_ptr<const platform::LocaleData>> list;
    for (const char* name : {"en_US", "de_DE", "ca_ES", "ja_JP", "zh_TW"}) {
      auto data = platform::LocaleData::Create(name);
      if (!data) std::abort();
      list.push_back(data.value());
    }
    return list;
  }();
  return locales;
}

void CheckRoundTrip(const std::u16string& picture, platform::PictureKind kind) {
  const auto tokens = platform::TokenizePicture(picture, kind);
  if (platform::TokenizePicture(platform::WritePicture(tokens), kind) != tokens) std::abort();
}

void CheckBounded(const platform::Result<std::u16string>& text, const std::u16string& picture) {
  if (text && text->size() > picture.size() * kMaxExpansion) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  constexpr std::size_t kHeader = sizeof(SYSTEMTIME) + sizeof(DWORD) + 1;
  if (size < kHeader) return 0;
  SYSTEMTIME time{};
  DWORD flags = 0;
  std::memcpy(&time, data, sizeof time);
  std::memcpy(&flags, data + sizeof time, sizeof flags);
  const auto& locales = Locales();
  const platform::LocaleData& locale = *locales[data[kHeader - 1] % locales.size()];
  std::u16string picture((size - kHeader) / 2, u'\0');
  std::memcpy(picture.data(), data + kHeader, picture.size() * 2);

  CheckRoundTrip(picture, platform::PictureKind::Date);
  CheckRoundTrip(picture, platform::PictureKind::Time);
  CheckBounded(platform::FormatDatePicture(picture, time, locale), picture);
  CheckBounded(platform::FormatTimePicture(picture, time, locale, flags), picture);

  // A pattern ICU might hand over becomes a picture that formats too.
  const std::u16string fromIcu = platform::PictureFromIcuPattern(picture, platform::PictureKind::Date);
  CheckRoundTrip(fromIcu, platform::PictureKind::Date);
  CheckBounded(platform::FormatDatePicture(fromIcu, time, locale), fromIcu);
  return 0;
}
