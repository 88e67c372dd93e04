#pragma once
// What the suite relies on of the sibling news, weather and stock product
// Almanet when it is installed, and what a stand-in for it must answer:
// where it is found, the page requests its window takes, and its library's
// forecast calls with the record they fill. Every use is optional; a
// device without Almanet has none of the file, key, window or library.

#include <platform/Types.h>

#include <cstdint>
#include <cstdlib>

// ---- Presence --------------------------------------------------------------

// The help file whose presence makes the launcher list Almanet's pages.
inline constexpr char16_t kAlmanetHelpFile[] = u"\\windows\\alhelp.htp";
// The key below HKEY_LOCAL_MACHINE that opens when Almanet is installed;
// its value InstallDir + "\" + kAlmanetLibrary is the forecast library.
inline constexpr char16_t kAlmanetKey[] = u"Software\\Apps\\Quillon Almanet";
inline constexpr char16_t kAlmanetInstallDirValue[] = u"InstallDir";
inline constexpr char16_t kAlmanetLibrary[] = u"Almanet.dll";

// ---- Page requests ---------------------------------------------------------

// Almanet's top-level window has this class. Posting it WM_USER with a page
// code in wParam and 0 in lParam opens that page; nothing comes back.
inline constexpr char16_t kAlmanetWindowClass[] = u"Almanet";

struct AlmanetPage {
  unsigned code;
  const char16_t* name;
};

// The pages in the launcher's order (its string 143 + index names each); a
// page name not in the table asks for the first.
inline constexpr AlmanetPage kAlmanetPages[] = {
    {1000, u"Weather 1"},    {1001, u"Weather 2"},     {2000, u"National News"}, {2001, u"World News"},
    {2002, u"Local News"},   {2003, u"Business News"}, {2004, u"Sports News"},   {2005, u"Arts News"},
    {2006, u"Tech News"},    {2007, u"PDA News"},      {2008, u"Politics News"}, {2009, u"Science News"},
    {2010, u"Health News"},  {2011, u"Fun News"},      {2012, u"Gaming News"},   {3000, u"Stock Page 1"},
    {3001, u"Stock Page 2"}, {4000, u"Links"},
};
inline constexpr unsigned kAlmanetDefaultPage = 1000;

// ---- Forecasts by library call ---------------------------------------------

inline constexpr int kForecastDays = 5;
inline constexpr int kForecastTitleBytes = 64;
inline constexpr int kForecastTemperatureChars = 16;
// The icon index of a day without a forecast.
inline constexpr std::uint8_t kForecastNoIcon = 21;

// Five days of forecast for one city, as the library's ordinal 5 fills it.
// The field order and widths are shared with Almanet. Texts are 8-bit; the
// owned texts are allocated with malloc, and whoever replaces or drops one
// frees it with free (ordinal 5 frees the texts it replaces, so a record
// holds null or a text of its own in each). Temperatures are Fahrenheit
// texts such as u"72"; icons are weather icon indexes 0-25.
struct ForecastRecord {
  std::int32_t present;  // non-zero when a forecast is present
  char title[kForecastTitleBytes];
  std::uint8_t icons[kForecastDays];
  char* shortTexts[kForecastDays];
  WCHAR highs[kForecastDays][kForecastTemperatureChars];
  WCHAR lows[kForecastDays][kForecastTemperatureChars];
  char* longTexts[kForecastDays];
};

// Frees the record's owned texts and leaves it empty (no forecast, every
// icon kForecastNoIcon).
inline void ClearForecastRecord(ForecastRecord& record) {
  for (int day = 0; day < kForecastDays; ++day) {
    std::free(record.shortTexts[day]);
    std::free(record.longTexts[day]);
  }
  record = ForecastRecord{};
  for (std::uint8_t& icon : record.icons) icon = kForecastNoIcon;
}

// The library's exports, by ordinal only, called in the order 3 (per
// city), 4, 5 (per registered city), 6, on one thread.
inline constexpr unsigned kAlmanetOrdinalRegisterCity = 3;
inline constexpr unsigned kAlmanetOrdinalFetch = 4;
inline constexpr unsigned kAlmanetOrdinalForecast = 5;
inline constexpr unsigned kAlmanetOrdinalFinish = 6;

// Ordinal 3: registers a city by its id text (the decimal city id with its
// leading zeros) with its forecast flag; 0 on success with the city's
// forecast index in *index (the caller presets it to -1).
using AlmanetRegisterCityProc = int (*)(LPCWSTR idText, int forecastFlag, int* index);
// Ordinal 4: fetches the forecasts of the registered cities.
using AlmanetFetchProc = int (*)();
// Ordinal 5: fills record and time (zeroed by the caller) with the
// forecast of an index and the time it was made; the last argument is 0.
// 0 on success.
using AlmanetForecastProc = int (*)(int index, ForecastRecord* record, SYSTEMTIME* time, int reserved);
// Ordinal 6: finishes; the registrations are forgotten.
using AlmanetFinishProc = void (*)();
