/*
 * Maps a city id text to one of four fixed five-day forecasts and copies that forecast into a
 * ForecastRecord. ForecastOfCity checks the text and picks a row by the id modulo the table size.
 * FillForecastRecord then writes that row's title, icons, heap-copied texts and temperature
 * strings.
 */
#include "almanet/ForecastTable.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>

namespace platform::almanet {
namespace {

// Icons: 0 sunny, 1 mostly sunny, 2 partly cloudy, 3 mostly cloudy,
// 4 cloudy, 6 showers, 7 rain, 9 thunderstorms, 12 snow, 13 light snow,
// 17 windy, 19 fog, 25 cold.
constexpr TableForecast kForecasts[] = {
    {"Fair week",
     {{0, "Sunny", 78, 58, "Sunny all day with a light breeze from the west."},
      {1, "Mostly sunny", 80, 60, "Mostly sunny; a few high clouds in the afternoon."},
      {2, "Partly cloudy", 76, 57, "Clouds come and go; staying dry."},
      {0, "Sunny", 82, 61, "Clear skies and warm."},
      {1, "Mostly sunny", 79, 59, "Mostly sunny and pleasant."}}},
    {"Wet days ahead",
     {{6, "Showers", 64, 51, "Scattered showers through the day, heaviest at noon."},
      {7, "Rain", 60, 49, "Steady rain; about an inch by evening."},
      {9, "Thunderstorms", 66, 53, "Thunderstorms likely in the afternoon."},
      {3, "Mostly cloudy", 63, 50, "Mostly cloudy with a chance of drizzle."},
      {2, "Partly cloudy", 67, 52, "Breaks of sun as the rain moves off."}}},
    {"Winter weather",
     {{12, "Snow", 30, 19, "Snow, 3 to 5 inches, falling mostly overnight."},
      {25, "Cold", 24, 11, "Bitterly cold with a north wind."},
      {4, "Cloudy", 31, 20, "Grey and cold."},
      {13, "Light snow", 33, 24, "Light snow at times; little accumulation."},
      {0, "Sunny", 35, 22, "Sunny but cold."}}},
    {"Changeable",
     {{19, "Fog", 58, 47, "Morning fog, clearing by late morning."},
      {17, "Windy", 62, 48, "Windy, gusts to 35 mph."},
      {2, "Partly cloudy", 65, 50, "Partly cloudy and milder."},
      {6, "Showers", 61, 49, "A few showers, mainly in the evening."},
      {1, "Mostly sunny", 66, 51, "Mostly sunny."}}},
};

// The terminator is copied too; a failed malloc returns null.
char* Copy(const char* text) {
  const std::size_t length = std::strlen(text) + 1;
  auto* copy = static_cast<char*>(std::malloc(length));
  if (copy != nullptr) std::memcpy(copy, text, length);
  return copy;
}

// The slot's old text is freed first, so the slot must hold null or a malloc copy; if the copy
// fails, the slot ends up null.
void Replace(char*& slot, const char* text) {
  std::free(slot);
  slot = Copy(text);
}

// The slot is zero-filled, then at most kForecastTemperatureChars - 1 characters are copied, so
// the text always ends in a terminator; for example, -11 becomes u"-11".
void PutTemperature(WCHAR (&slot)[kForecastTemperatureChars], int degrees) {
  const std::string text = std::to_string(degrees);
  std::fill(std::begin(slot), std::end(slot), u'\0');
  std::copy_n(text.begin(), std::min<std::size_t>(text.size(), kForecastTemperatureChars - 1), slot);
}

}  // namespace

std::optional<const TableForecast*> ForecastOfCity(std::u16string_view idText) {
  // Six digits cap the id at 999999, so the loop below cannot overflow unsigned.
  if (idText.empty() || idText.size() > 6) return std::nullopt;
  unsigned id = 0;
  for (char16_t c : idText) {
    if (c < u'0' || c > u'9') return std::nullopt;
    id = id * 10 + static_cast<unsigned>(c - u'0');
  }
  if (id == 0) return std::nullopt;
  // Leading zeros drop out of the value, so "000123" and "123" both give 123 % 4 = 3, which is the
  // changeable week.
  return &kForecasts[id % std::size(kForecasts)];
}

void FillForecastRecord(const TableForecast& forecast, std::u16string_view idText, ForecastRecord& record) {
  record.present = 1;
  // The title keeps the id text as given, leading zeros included, and each digit is narrowed to
  // one char.
  std::string title = std::string(forecast.title) + " (city ";
  for (char16_t c : idText) title += static_cast<char>(c);
  title += ")";
  // snprintf cuts a long title to fit the record's buffer and always terminates it.
  std::snprintf(record.title, sizeof record.title, "%s", title.c_str());
  for (int day = 0; day < kForecastDays; ++day) {
    const ForecastDay& source = forecast.days[day];
    record.icons[day] = source.icon;
    Replace(record.shortTexts[day], source.shortText);
    Replace(record.longTexts[day], source.longText);
    PutTemperature(record.highs[day], source.high);
    PutTemperature(record.lows[day], source.low);
  }
}

}  // namespace platform::almanet
