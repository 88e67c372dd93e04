#pragma once
// The device's control API, declared once: every verb with its HTTP method,
// its parameters (kind, whether required, range or words) and what it
// answers. The device registers its routes and checks every request's
// parameters from this table (CheckArgs), the CLI and the test harness
// build their requests from it, and the device serves it as JSON
// (`GET /api/verbs`, VerbsJson) to the web page and the browser tests, which
// build their calls from that list. A verb's address is /api/NAME.
//
// POST verbs take their parameters as a JSON object in the body; GET verbs
// take them from the address's query, as text.

#include <array>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace platform::device {

enum class HttpMethod : std::uint8_t { kGet, kPost };

// The integers any parameter may hold: coordinates and lengths of time
// far beyond any screen or hold, and nothing that wraps.
inline constexpr long long kApiIntegerLimit = 100000;

enum class ParamKind : std::uint8_t {
  kInteger,    // a JSON integer within min..max
  kText,       // a JSON string of min..max bytes (max 0: any length)
  kKeyName,    // a key or button name (KeyNames.h)
  kWord,       // one of the words of `words`, separated by '|'
  kSequence,   // a positive JSON integer
  kEvents,     // an array of at most max input events (kPenParams, kKeyEventParams)
  kProcessId,  // a positive decimal process id, as text (a query parameter)
};

struct ApiParam {
  std::string_view name;
  ParamKind kind = ParamKind::kInteger;
  bool required = true;
  long long min = -kApiIntegerLimit;
  long long max = kApiIntegerLimit;
  std::string_view words = {};
};

// The verbs. A switch over them without a case for each does not compile
// (-Wswitch -Werror), which is how the device is sure to serve them all.
enum class ApiVerb : std::uint8_t {
  kInfo,
  kVerbs,
  kScreen,
  kEvents,
  kWindows,
  kProcess,
  kInput,
  kPen,
  kTap,
  kDrag,
  kKey,
  kButton,
  kRotate,
  kPower,
  kLaunch,
  kBacklight,
  kStop,
};

struct VerbDeclaration {
  ApiVerb verb;
  std::string_view name;
  HttpMethod method;
  std::span<const ApiParam> params;
  // What a success answers: the JSON object's fields, or a content type.
  std::string_view answers;
  // Whether a browser may give the token in the address (?token=), for the
  // two addresses it loads without headers.
  bool tokenInAddress = false;
};

// ---- Parameters -----------------------------------------------------------

inline constexpr std::size_t kMaxStreamId = 64;
inline constexpr std::size_t kMaxBatchEvents = 256;
inline constexpr long long kMaxHoldMs = 10'000;

inline constexpr ApiParam kPointParams[] = {{"x"}, {"y"}};
inline constexpr ApiParam kDragParams[] = {{"x1"}, {"y1"}, {"x2"}, {"y2"}};
inline constexpr ApiParam kPenParams[] = {{"action", ParamKind::kWord, true, 0, 0, "down|move|up"}, {"x"}, {"y"}};
inline constexpr ApiParam kPressParams[] = {
    {"name", ParamKind::kKeyName},
    {"holdMs", ParamKind::kInteger, false, 0, kMaxHoldMs},
    {"state", ParamKind::kWord, false, 0, 0, "down|up"},
};
inline constexpr ApiParam kInputParams[] = {
    {"stream", ParamKind::kText, true, 1, kMaxStreamId},
    {"seq", ParamKind::kSequence},
    {"events", ParamKind::kEvents, true, 0, kMaxBatchEvents},
};
inline constexpr ApiParam kLaunchParams[] = {
    {"path", ParamKind::kText, true, 0, 0},
    {"args", ParamKind::kText, false, 0, 0},
};
inline constexpr ApiParam kProcessParams[] = {{"pid", ParamKind::kProcessId}};

// The events of an input batch: {type: pen} with the pen's parameters, or
// {type: key|button, name, state}.
inline constexpr ApiParam kEventTypeParam[] = {{"type", ParamKind::kWord, true, 0, 0, "pen|key|button"}};
inline constexpr ApiParam kKeyEventParams[] = {{"name", ParamKind::kKeyName},
                                               {"state", ParamKind::kWord, true, 0, 0, "down|up"}};

// ---- The verbs ------------------------------------------------------------

// clang-format off
inline constexpr std::array kApiVerbs = {
  VerbDeclaration{ApiVerb::kInfo, "info", HttpMethod::kGet, {}, "{width, height, dpi, display: on|off}"},
  VerbDeclaration{ApiVerb::kVerbs, "verbs", HttpMethod::kGet, {}, "{verbs: [{name, method, path, params, answers}]}"},
  VerbDeclaration{ApiVerb::kScreen, "screen.png", HttpMethod::kGet, {}, "image/png", true},
  VerbDeclaration{ApiVerb::kEvents, "events", HttpMethod::kGet, {}, "text/event-stream", true},
  VerbDeclaration{ApiVerb::kWindows, "windows", HttpMethod::kGet, {},
              "{windows: [{id, pid, class, title, rect, visible, foreground}]}"},
  VerbDeclaration{ApiVerb::kProcess, "process", HttpMethod::kGet, kProcessParams, "{pid, running, exitCode?}"},
  VerbDeclaration{ApiVerb::kInput, "input", HttpMethod::kPost, kInputParams, "{applied}"},
  VerbDeclaration{ApiVerb::kPen, "pen", HttpMethod::kPost, kPenParams, "{ok}"},
  VerbDeclaration{ApiVerb::kTap, "tap", HttpMethod::kPost, kPointParams, "{ok}"},
  VerbDeclaration{ApiVerb::kDrag, "drag", HttpMethod::kPost, kDragParams, "{ok}"},
  VerbDeclaration{ApiVerb::kKey, "key", HttpMethod::kPost, kPressParams, "{ok}"},
  VerbDeclaration{ApiVerb::kButton, "button", HttpMethod::kPost, kPressParams, "{ok}"},
  VerbDeclaration{ApiVerb::kRotate, "rotate", HttpMethod::kPost, {}, "{width, height}"},
  VerbDeclaration{ApiVerb::kPower, "power", HttpMethod::kPost, {}, "{on}"},
  VerbDeclaration{ApiVerb::kLaunch, "launch", HttpMethod::kPost, kLaunchParams, "{pid}"},
  VerbDeclaration{ApiVerb::kBacklight, "backlight", HttpMethod::kGet, {}, "{percent, host, shown}"},
  VerbDeclaration{ApiVerb::kStop, "stop", HttpMethod::kPost, {}, "{ok}"},
};
// clang-format on

// The table lists each verb once, at its enumerator's place.
constexpr bool ApiTableInOrder() {
  for (std::size_t i = 0; i < kApiVerbs.size(); ++i) {
    if (static_cast<std::size_t>(kApiVerbs[i].verb) != i) return false;
  }
  return kApiVerbs.size() == static_cast<std::size_t>(ApiVerb::kStop) + 1;
}
static_assert(ApiTableInOrder());

constexpr const VerbDeclaration& DeclarationOf(ApiVerb verb) { return kApiVerbs[static_cast<std::size_t>(verb)]; }
// The verb of a name ("tap"), or null.
const VerbDeclaration* FindVerb(std::string_view name);
// "/api/NAME".
std::string PathOf(const VerbDeclaration& declared);

// ---- The codec ------------------------------------------------------------

// The sentence that says what is wrong with a request's parameters, or
// nothing when every one is present where required and of its kind and
// range. Parameters the verb does not know are ignored. For a GET verb,
// `args` holds the query's parameters as strings.
std::optional<std::string> CheckArgs(std::span<const ApiParam> params, const nlohmann::json& args);
// The same for one event of an input batch: its type, then its fields.
std::optional<std::string> CheckInputEvent(const nlohmann::json& event);

// The table as JSON, for GET /api/verbs.
nlohmann::json VerbsJson();

}  // namespace platform::device
