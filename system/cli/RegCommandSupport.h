#pragma once
// What the reg actions share: messages, the registry session, and the text
// of values as the registry text format writes them.

#include <cstdio>
#include <span>
#include <string>
#include <string_view>

#include "base/Result.h"
#include "cli/RegKeyArgument.h"
#include "cli/Subcommand.h"
#include "platform/WideText.h"
#include "registry/RegistryStore.h"

namespace platform::cli {

using RegArgs = std::span<const std::string>;

// Prints "reg: <sentence>" on standard error and returns the exit code.
int RegFail(int code, const std::string& sentence);
// The message for a failed operation on a key or value, as one sentence.
std::string DescribeFailure(std::string_view doing, const Error& error);
// The sentence for a key that could not be opened: "does not exist" when it
// is missing, the error otherwise.
std::string DescribeKeyFailure(std::string_view doing, const KeyArgument& key, const Error& error);
// "HKEY_CURRENT_USER\Software has no value named "Count"."
std::string DescribeMissingValue(const KeyArgument& key, std::u16string_view name);
// "1 key", "2 keys".
std::string Count(std::size_t n, std::string_view noun);
// A value name for messages: "Count", or "the default value".
std::string DisplayValueName(std::u16string_view name);
// A key argument, or the exit code after saying what is wrong with it.
int ParseKeyOrFail(std::string_view text, KeyArgument& key);
// "" and "@" both name the default value.
std::u16string ValueNameArgument(std::string_view text);

int RegExport(RegArgs args);
int RegImport(RegArgs args);

}  // namespace platform::cli
