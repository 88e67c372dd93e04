/*
 * Dispatches the `reg` commands by name to handlers that parse a key argument, open a session from
 * RegistryStore, and print either results or a "reg:" error with an exit code. RunReg looks up the
 * first argument in kActions and passes the rest on; export and import come from the transfer
 * commands. Query reads inside one read snapshot. Set writes inside a transaction that is
 * committed only after SetValue succeeds, while Delete calls the session with neither. Wrong
 * arguments return kExitUsage before any session is opened; failures after that return
 * kExitFailed.
 */
#include "cli/RegCommand.h"

#include <cstring>
#include <vector>

#include "cli/RegCommandSupport.h"
#include "platform/Registry.h"
#include "platform/WideText.h"
#include "registry/KeyPath.h"
#include "registry/RegistryText.h"

namespace platform::cli {
namespace {

// Printed to standard output by `reg help`, and to standard error when `reg` gets no arguments.
constexpr const char* kRegHelp =
    "usage: voltora reg COMMAND ...\n"
    "\n"
    "  query KEY [VALUE]                 show a key's values and subkeys, or one value\n"
    "  set KEY VALUE --dword N           set a DWORD (decimal, or hex as 0x2A)\n"
    "  set KEY VALUE --sz TEXT           set a string\n"
    "  set KEY VALUE --binary HEX        set binary data, as \"0a ff 3c\"\n"
    "  delete KEY [VALUE]                delete a key with all its subkeys, or one value\n"
    "  export [KEY] [FILE|-]             write keys as text (all keys; standard output)\n"
    "  import FILE|-                     read keys and values written by export\n"
    "  help                              show this text\n"
    "\n"
    "KEY is a root and a path: HKCU\\Software\\Quillon, HKLM\\..., HKCR\\..., or the long\n"
    "names HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_CLASSES_ROOT. VALUE \"\" or @ is the\n"
    "key's default value. set creates the key when it is missing.\n";

// The arguments are ignored, so `reg help extra` still succeeds.
int Help(RegArgs) {
  std::fputs(kRegHelp, stdout);
  return kExitOk;
}

// fwrite writes the whole string by its size, so a line holding a NUL byte is not cut short as it
// would be with fputs.
void PrintLine(const std::string& line) {
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
}

// With one argument prints the key header, every value line, then the subkey names as ";" lines;
// with two prints only the matching value's line.
int Query(RegArgs args) {
  if (args.empty() || args.size() > 2) return RegFail(kExitUsage, "query needs a KEY and at most one VALUE.");
  KeyArgument key;
  if (const int code = ParseKeyOrFail(args[0], key); code != kExitOk) return code;
  auto session = RegistryStore::Instance().Open();
  if (!session) return RegFail(kExitFailed, DescribeFailure("read " + key.display, session.error()));
  // Values and subkeys from one snapshot, so they describe the same moment.
  auto snapshot = session->BeginRead();
  if (!snapshot) return RegFail(kExitFailed, DescribeFailure("read " + key.display, snapshot.error()));
  // A missing key comes back as ERROR_FILE_NOT_FOUND, which DescribeKeyFailure turns into "the key
  // ... does not exist."
  auto id = session->OpenKey(key.root, key.parts);
  if (!id) return RegFail(kExitFailed, DescribeKeyFailure("read", key, id.error()));
  auto values = session->Values(*id);
  if (!values) return RegFail(kExitFailed, DescribeKeyFailure("read", key, values.error()));

  if (args.size() == 2) {
    // Shown under the name it was created with, however it was typed.
    const std::u16string name = ValueNameArgument(args[1]);
    // Both sides go through FoldCase, so "count" finds a value stored as "Count"; when several
    // fold alike, the first in the order of Values wins.
    const std::u16string folded = FoldCase(name);
    for (NamedValue& value : *values) {
      if (FoldCase(value.name) != folded) continue;
      // The matched value's name and data are moved out, since the loop returns right after.
      PrintLine(FormatValueLine(TextValue{std::move(value.name), value.type, std::move(value.data)}));
      return kExitOk;
    }
    // An empty name, from "" or "@", gets the sentence "has no default value".
    return RegFail(kExitFailed, DescribeMissingValue(key, name));
  }
  // Subkeys are read only for the whole-key listing, after the values succeeded.
  auto children = session->SubKeys(*id);
  if (!children) return RegFail(kExitFailed, DescribeKeyFailure("read", key, children.error()));
  // The string views in key.parts are copied into owned strings for FormatKeyHeader.
  std::vector<std::u16string> parts(key.parts.begin(), key.parts.end());
  PrintLine(FormatKeyHeader(key.root, parts));
  for (NamedValue& value : *values) {
    PrintLine(FormatValueLine(TextValue{std::move(value.name), value.type, std::move(value.data)}));
  }
  if (!children->empty()) {
    // Count pluralises the noun: three children print "; 3 subkeys:", one prints "; 1 subkey:".
    PrintLine("; " + Count(children->size(), "subkey") + ":");
    for (const SubKeyEntry& child : *children) PrintLine(";   " + Utf16ToUtf8(child.name));
  }
  return kExitOk;
}

// The type and bytes a set command gives, or the exit code of a usage error.
int ParseSetData(RegArgs args, DWORD& type, std::vector<std::uint8_t>& data) {
  // Set passes args.subspan(2) of exactly four arguments, so there are always two entries here:
  // the flag and its text.
  const std::string& flag = args[0];
  const std::string& text = args[1];
  if (flag == "--dword") {
    auto number = ParseDwordText(text);
    if (!number) {
      return RegFail(kExitUsage, "--dword needs a whole number from 0 to 4294967295, or hex such as 0x2A; \"" + text +
                                     "\" is not one.");
    }
    type = REG_DWORD;
    data.resize(4);
    // Copies the first four bytes of the parsed number into data in host byte order.
    std::memcpy(data.data(), &*number, 4);
  } else if (flag == "--sz") {
    const std::u16string wide = Utf8ToUtf16(text);
    // REG_SZ data is the UTF-16 units plus a zero terminator, two bytes each: "abc" gives (3 + 1)
    // * 2 = 8 bytes, and assign leaves the last two zero.
    data.assign((wide.size() + 1) * 2, 0);
    std::memcpy(data.data(), wide.data(), wide.size() * 2);
    type = REG_SZ;
  } else if (flag == "--binary") {
    auto bytes = ParseHexText(text);
    if (!bytes) {
      return RegFail(kExitUsage,
                     "--binary needs pairs of hex digits, such as \"0a ff 3c\"; \"" + text + "\" is not that.");
    }
    type = REG_BINARY;
    data = std::move(bytes.value());
  } else {
    // Flags are matched exactly, so "--DWORD" lands here as a usage error.
    return RegFail(kExitUsage, "set takes the data as --dword N, --sz TEXT or --binary HEX, not \"" + flag + "\".");
  }
  return kExitOk;
}

// Parses the key, the value name and the data first, so any usage error leaves the registry
// untouched.
int Set(RegArgs args) {
  if (args.size() != 4) {
    return RegFail(kExitUsage, "set needs a KEY, a VALUE and the data: --dword N, --sz TEXT or --binary HEX.");
  }
  KeyArgument key;
  if (const int code = ParseKeyOrFail(args[0], key); code != kExitOk) return code;
  const std::u16string name = ValueNameArgument(args[1]);
  // An invalid value name is reported with the message CheckValueName gives, before a session is
  // opened.
  if (auto checked = CheckValueName(name); !checked) return RegFail(kExitUsage, checked.error().message + ".");
  DWORD type = 0;
  std::vector<std::uint8_t> data;
  if (const int code = ParseSetData(args.subspan(2), type, data); code != kExitOk) return code;

  auto session = RegistryStore::Instance().Open();
  if (!session) return RegFail(kExitFailed, DescribeFailure("write " + key.display, session.error()));
  auto transaction = session->BeginWrite();
  if (!transaction) return RegFail(kExitFailed, DescribeFailure("write " + key.display, transaction.error()));
  // Opens the key, or creates it when it is missing; its id is then the target of SetValue.
  auto created = session->CreateKey(key.root, key.parts, {});
  if (!created) return RegFail(kExitFailed, DescribeFailure("create " + key.display, created.error()));
  auto set = session->SetValue(created->id, name, type, data);
  // Commit runs only when SetValue succeeded, and its result replaces set, so the one check below
  // covers both steps.
  if (set) set = transaction->Commit();
  if (!set) return RegFail(kExitFailed, DescribeFailure("write " + key.display, set.error()));
  // DisplayValueName prints "the default value" for an empty name.
  std::printf("Set %s of %s.\n", DisplayValueName(name).c_str(), key.display.c_str());
  return kExitOk;
}

// With one argument removes the key and everything below it; with two removes just one value from
// the key.
int Delete(RegArgs args) {
  if (args.empty() || args.size() > 2) return RegFail(kExitUsage, "delete needs a KEY and at most one VALUE.");
  KeyArgument key;
  if (const int code = ParseKeyOrFail(args[0], key); code != kExitOk) return code;
  auto session = RegistryStore::Instance().Open();
  if (!session) return RegFail(kExitFailed, DescribeFailure("delete from " + key.display, session.error()));
  // The key is deleted straight from its root and parts, without opening it first.
  if (args.size() == 1) {
    auto deleted = session->DeleteKey(key.root, key.parts);
    if (!deleted) return RegFail(kExitFailed, DescribeKeyFailure("delete", key, deleted.error()));
    std::printf("Deleted the key %s and everything below it.\n", key.display.c_str());
    return kExitOk;
  }
  auto id = session->OpenKey(key.root, key.parts);
  if (!id) return RegFail(kExitFailed, DescribeKeyFailure("delete from", key, id.error()));
  const std::u16string name = ValueNameArgument(args[1]);
  auto deleted = session->DeleteValue(*id, name);
  // Only a not-found error becomes the missing-value sentence; any other error keeps the session's
  // own message.
  if (!deleted && deleted.error().code == ERROR_FILE_NOT_FOUND) {
    return RegFail(kExitFailed, DescribeMissingValue(key, name));
  }
  if (!deleted) return RegFail(kExitFailed, DescribeFailure("delete from " + key.display, deleted.error()));
  std::printf("Deleted %s from %s.\n", DisplayValueName(name).c_str(), key.display.c_str());
  return kExitOk;
}

// One entry of the reg command table: the exact name and the handler that gets the arguments after
// it.
struct RegAction {
  std::string_view name;
  int (*run)(RegArgs args);
};

constexpr RegAction kActions[] = {
    {"query", &Query},      {"set", &Set},          {"delete", &Delete},
    {"export", &RegExport}, {"import", &RegImport}, {"help", &Help},
};

}  // namespace

// With no arguments prints the help to standard error and exits 2. Names are compared exactly, so
// "Query" is reported as no command.
int RunReg(std::span<const std::string> args) {
  if (args.empty()) {
    std::fputs(kRegHelp, stderr);
    return kExitUsage;
  }
  for (const RegAction& action : kActions) {
    // subspan(1) drops the command name, so each handler sees only its own arguments.
    if (action.name == args[0]) return action.run(args.subspan(1));
  }
  return RegFail(kExitUsage, "there is no command \"" + args[0] + "\"; 'voltora reg help' lists them.");
}

}  // namespace platform::cli
