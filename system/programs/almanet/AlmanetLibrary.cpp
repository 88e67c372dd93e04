// Almanet.dll, the stand-in's forecast library. The suite's world clock
// calls it by ordinal on its downloader thread: 3 registers each city, 4
// fetches the forecasts of the registered cities, 5 hands out each one,
// 6 finishes. The forecasts come from the stand-in's table; the time of a
// forecast is the local time of the fetch.
#include <contracts/Almanet.h>

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "almanet/ForecastTable.h"
#include "platform/Clock.h"
#include "platform/Modules.h"
#include "platform/WideText.h"

namespace {

// Cities one run may register: a forecast index is a place in this list.
constexpr std::size_t kMaxCities = 64;

struct Registered {
  std::u16string idText;
  const platform::almanet::TableForecast* forecast;
};

struct Session {
  std::mutex lock;
  std::vector<Registered> cities;
  bool fetched = false;
  SYSTEMTIME fetchedAt{};
};

Session& Current() {
  static Session session;
  return session;
}

}  // namespace

VOLTORA_EXPORT int AlmanetRegisterCity(LPCWSTR idText, int forecastFlag, int* index) {
  if (idText == nullptr || index == nullptr || forecastFlag == 0) return 1;
  const std::u16string_view id = platform::WideView(idText);
  const auto forecast = platform::almanet::ForecastOfCity(id);
  if (!forecast) return 1;
  Session& session = Current();
  std::lock_guard guard(session.lock);
  if (session.cities.size() >= kMaxCities) return 1;
  *index = static_cast<int>(session.cities.size());
  session.cities.push_back(Registered{std::u16string(id), *forecast});
  return 0;
}

VOLTORA_EXPORT int AlmanetFetch() {
  Session& session = Current();
  std::lock_guard guard(session.lock);
  GetLocalTime(&session.fetchedAt);
  session.fetched = true;
  return 0;
}

VOLTORA_EXPORT int AlmanetForecast(int index, ForecastRecord* record, SYSTEMTIME* time, int) {
  Session& session = Current();
  std::lock_guard guard(session.lock);
  if (!session.fetched || record == nullptr || time == nullptr || index < 0 ||
      static_cast<std::size_t>(index) >= session.cities.size()) {
    return 1;
  }
  const Registered& city = session.cities[static_cast<std::size_t>(index)];
  platform::almanet::FillForecastRecord(*city.forecast, city.idText, *record);
  *time = session.fetchedAt;
  return 0;
}

VOLTORA_EXPORT void AlmanetFinish() {
  Session& session = Current();
  std::lock_guard guard(session.lock);
  session.cities.clear();
  session.fetched = false;
}
