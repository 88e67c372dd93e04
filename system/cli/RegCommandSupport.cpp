/*
 * Builds the sentences the reg actions print. Each helper returns a single sentence ending in a
 * period. RegFail adds the "reg: " prefix and writes the sentence to standard error. It then
 * returns the exit code it was given, so callers can return its result directly.
 */
#include "cli/RegCommandSupport.h"

namespace platform::cli {

int RegFail(int code, const std::string& sentence) {
  std::fprintf(stderr, "reg: %s\n", sentence.c_str());
  return code;
}

std::string DescribeFailure(std::string_view doing, const Error& error) {
  return "cannot " + std::string(doing) + ": " + error.message + ".";
}

std::string DescribeKeyFailure(std::string_view doing, const KeyArgument& key, const Error& error) {
  // Only ERROR_FILE_NOT_FOUND is said as "does not exist"; every other code keeps the operation,
  // the key and the error's message.
  if (error.code == ERROR_FILE_NOT_FOUND) return "the key " + key.display + " does not exist.";
  return DescribeFailure(std::string(doing) + " " + key.display, error);
}

std::string DescribeMissingValue(const KeyArgument& key, std::u16string_view name) {
  if (name.empty()) return key.display + " has no default value.";
  return key.display + " has no value named \"" + Utf16ToUtf8(name) + "\".";
}

std::string Count(std::size_t n, std::string_view noun) {
  // The noun gets an "s" for every count but one, so 0 gives "0 keys".
  return std::to_string(n) + " " + std::string(noun) + (n == 1 ? "" : "s");
}

std::string DisplayValueName(std::u16string_view name) {
  return name.empty() ? std::string("the default value") : "the value \"" + Utf16ToUtf8(name) + "\"";
}

int ParseKeyOrFail(std::string_view text, KeyArgument& key) {
  if (auto parsed = ParseKeyArgument(text, key); !parsed) return RegFail(kExitUsage, parsed.error().message + ".");
  return kExitOk;
}

std::u16string ValueNameArgument(std::string_view text) {
  // Only "@" needs mapping here; an empty argument already converts to an empty name, which is the
  // default value.
  if (text == "@") return {};
  return Utf8ToUtf16(text);
}

}  // namespace platform::cli
