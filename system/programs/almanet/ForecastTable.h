#pragma once
// The forecasts the Almanet stand-in hands out: a small table of five-day
// forecasts, one chosen for each city by its id, so a city always gets the
// same forecast and neighbouring ids get different ones.

#include <contracts/Almanet.h>

#include <optional>
#include <string_view>

namespace platform::almanet {

struct ForecastDay {
  std::uint8_t icon;  // weather icon index 0-25
  const char* shortText;
  int high;  // degrees Fahrenheit
  int low;
  const char* longText;
};

struct TableForecast {
  const char* title;
  ForecastDay days[kForecastDays];
};

// The table's forecast of a city id (the decimal id text, leading zeros
// allowed, up to 6 digits); nothing for a text that is not such an id or
// for id 0, which is an empty slot.
std::optional<const TableForecast*> ForecastOfCity(std::u16string_view idText);

// Fills record with a forecast of the table for cityId: present, the title
// with the id, icons, texts (copies made with malloc; the texts the record
// held are freed) and temperatures.
void FillForecastRecord(const TableForecast& forecast, std::u16string_view idText, ForecastRecord& record);

}  // namespace platform::almanet
