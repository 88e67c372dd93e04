/*
 * Checks request parameters against the declared verb table and renders that table as JSON.
 * CheckArgs walks a verb's declared parameters, not the request's fields, and hands each present
 * value, or null for a missing required one, to CheckValue, which dispatches on the kind and
 * returns the first fault as a sentence. Input batches go through CheckInputEvent, which checks an
 * event's type and then the parameters that type selects. ParamJson publishes the same ranges and
 * words the checks enforce.
 */
#include "device/ControlApi.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

#include "device/KeyNames.h"

namespace platform::device {
namespace {

using nlohmann::json;

std::string Quoted(std::string_view name) { return "'" + std::string(name) + "'"; }

// The words of a kWord parameter: "down|move|up" holds down, move and up.
std::vector<std::string_view> Words(std::string_view words) {
  std::vector<std::string_view> out;
  // start may equal the size so a trailing bar yields an empty last word; "down|up" gives down and
  // up, and "" gives one empty word.
  for (std::size_t start = 0; start <= words.size();) {
    std::size_t bar = words.find('|', start);
    if (bar == std::string_view::npos) bar = words.size();
    out.push_back(words.substr(start, bar - start));
    start = bar + 1;
  }
  return out;
}

// "down, move or up".
std::string WordList(std::string_view words) {
  const auto list = Words(words);
  std::string out;
  for (std::size_t i = 0; i < list.size(); ++i) {
    // The last separator is " or ", the earlier ones commas; with three words, i=1 adds ", " and
    // i=2 adds " or ".
    if (i > 0) out += i + 1 == list.size() ? " or " : ", ";
    out += list[i];
  }
  return out;
}

bool IsWord(std::string_view words, const std::string& value) {
  for (std::string_view word : Words(words)) {
    if (word == value) return true;
  }
  return false;
}

std::optional<std::string> CheckInteger(const ApiParam& param, const json& value) {
  if (!value.is_number_integer()) return Quoted(param.name) + " must be an integer";
  // A number above the largest signed one is read as unsigned; taken as
  // signed it would wrap to a small negative one.
  const bool huge = value.is_number_unsigned() && value.get<std::uint64_t>() > kApiIntegerLimit;
  const long long number = huge ? 0 : value.get<long long>();
  // A value such as 200000 fails this general bound before the parameter's own range, so it gets
  // the shorter message.
  if (huge || number < -kApiIntegerLimit || number > kApiIntegerLimit) return Quoted(param.name) + " is out of range";
  if (number < param.min || number > param.max) {
    return Quoted(param.name) + " is " + std::to_string(param.min) + " to " + std::to_string(param.max);
  }
  return std::nullopt;
}

std::optional<std::string> CheckText(const ApiParam& param, const json& value) {
  if (!value.is_string()) return Quoted(param.name) + " must be a string";
  // With max 0 neither bound is checked, so min is ignored too.
  if (param.max == 0) return std::nullopt;
  // The length is the string's byte count.
  const auto size = static_cast<long long>(value.get_ref<const std::string&>().size());
  if (size < param.min || size > param.max) {
    return Quoted(param.name) + " is " + std::to_string(param.min) + " to " + std::to_string(param.max) + " characters";
  }
  return std::nullopt;
}

std::optional<std::string> CheckValue(const ApiParam& param, const json& value) {
  switch (param.kind) {
    case ParamKind::kInteger:
      return CheckInteger(param, value);
    case ParamKind::kText:
      return CheckText(param, value);
    case ParamKind::kKeyName:
      if (!value.is_string()) return Quoted(param.name) + " must be a string";
      if (!VirtualKeyNamed(value.get<std::string>())) return "there is no key named '" + value.get<std::string>() + "'";
      return std::nullopt;
    case ParamKind::kWord:
      if (!value.is_string() || !IsWord(param.words, value.get<std::string>())) {
        return Quoted(param.name) + " is " + WordList(param.words);
      }
      return std::nullopt;
    case ParamKind::kSequence:
      if (!value.is_number_integer() ||
          (value.is_number_unsigned() ? value.get<std::uint64_t>() == 0 : value.get<long long>() <= 0)) {
        return Quoted(param.name) + " must be a positive integer";
      }
      return std::nullopt;
    case ParamKind::kEvents:
      if (!value.is_array()) return Quoted(param.name) + " must be an array";
      // The count is checked before any event, so an oversized batch is refused without walking
      // it.
      if (static_cast<long long>(value.size()) > param.max) {
        return "a batch carries at most " + std::to_string(param.max) + " events";
      }
      for (const json& event : value) {
        if (auto fault = CheckInputEvent(event)) return fault;
      }
      return std::nullopt;
    case ParamKind::kProcessId: {
      // A non-string gives empty text, which fails. Signs are refused because strtol would accept
      // them; *end catches trailing text such as "12a", errno an overflow of long, and pid <= 0 a
      // "0".
      const std::string text = value.is_string() ? value.get<std::string>() : std::string();
      char* end = nullptr;
      errno = 0;
      const long pid = std::strtol(text.c_str(), &end, 10);
      if (text.empty() || text[0] == '+' || text[0] == '-' || *end != '\0' || errno != 0 || pid <= 0 || pid > INT_MAX) {
        return Quoted(param.name) + " must be a process id";
      }
      return std::nullopt;
    }
  }
  // Reached only for a kind value outside the enumerators, since every case returns.
  return Quoted(param.name) + " has a kind the device does not know";
}

// How the served list names each kind, in ParamKind's order.
constexpr std::string_view kKindNames[] = {"integer", "text", "key", "word", "sequence", "events", "pid"};
static_assert(std::size(kKindNames) == static_cast<std::size_t>(ParamKind::kProcessId) + 1);

json ParamJson(const ApiParam& param) {
  // The kind's enumerator indexes kKindNames, whose length the static_assert above ties to the
  // enumeration.
  json out{{"name", param.name}, {"required", param.required}, {"type", kKindNames[static_cast<int>(param.kind)]}};
  if (param.kind == ParamKind::kInteger) {
    out["min"] = param.min;
    out["max"] = param.max;
  } else if (param.kind == ParamKind::kText && param.max != 0) {
    out["length"] = {param.min, param.max};
  } else if (param.kind == ParamKind::kWord) {
    out["words"] = Words(param.words);
  } else if (param.kind == ParamKind::kEvents) {
    out["max"] = param.max;
  }
  return out;
}

}  // namespace

const VerbDeclaration* FindVerb(std::string_view name) {
  for (const VerbDeclaration& declared : kApiVerbs) {
    if (declared.name == name) return &declared;
  }
  return nullptr;
}

std::string PathOf(const VerbDeclaration& declared) { return "/api/" + std::string(declared.name); }

std::optional<std::string> CheckArgs(std::span<const ApiParam> params, const json& args) {
  if (!args.is_object()) return std::string("the parameters are not a JSON object");
  for (const ApiParam& param : params) {
    auto it = args.find(param.name);
    if (it == args.end()) {
      if (!param.required) continue;
      // A missing value is answered as a mistyped one.
      if (auto fault = CheckValue(param, json())) return fault;
      continue;
    }
    if (auto fault = CheckValue(param, *it)) return fault;
  }
  return std::nullopt;
}

std::optional<std::string> CheckInputEvent(const json& event) {
  if (!event.is_object()) return std::string("each event must be a JSON object");
  if (auto fault = CheckArgs(kEventTypeParam, event)) return fault;
  // The type was checked just above, so it is present and one of the three words; key and button
  // share the key-event parameters.
  return CheckArgs(event["type"] == "pen" ? std::span<const ApiParam>(kPenParams) : kKeyEventParams, event);
}

json VerbsJson() {
  json verbs = json::array();
  for (const VerbDeclaration& declared : kApiVerbs) {
    json params = json::array();
    for (const ApiParam& param : declared.params) params.push_back(ParamJson(param));
    verbs.push_back(json{{"name", declared.name},
                         {"method", declared.method == HttpMethod::kGet ? "GET" : "POST"},
                         {"path", PathOf(declared)},
                         {"params", params},
                         {"answers", declared.answers},
                         {"tokenInAddress", declared.tokenInAddress}});
  }
  return json{{"verbs", verbs}};
}

}  // namespace platform::device
