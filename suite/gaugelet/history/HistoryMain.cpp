// voltora-history: prints one of Gaugelet's 24-hour logs of the device as
// timestamped samples, oldest first.
//
//   voltora-history battery|memory|download|upload|total [--csv|--json] [--root DIR]
//
// Exit codes: 0 printed, 1 nothing to print (with the reason), 2 a wrong
// command line.
#include <platform/HostRoot.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "HistoryFile.h"
#include "HistoryOutput.h"

namespace {

using gaugelet::history::Format;

// main prints this to stdout when help is asked for, and Usage prints it to stderr after a wrong
// command line.
constexpr const char* kUsage =
    "usage: voltora-history battery|memory|download|upload|total [--csv|--json] [--root DIR]\n"
    "\n"
    "Prints one of Gaugelet's 24-hour logs of the device, oldest sample first, one\n"
    "every 15 s, the newest stamped with the log's last-write time (UTC). Battery and\n"
    "memory are in percent, the network rates in bytes per second. The device root is\n"
    "DIR, or $VOLTORA_ROOT, or ~/.local/share/voltora/device.\n";

constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

// Exit 2 means the command line itself was wrong.
int Usage() {
  std::fputs(kUsage, stderr);
  return kExitUsage;
}

// Exit 1 means the command line was understood but there is nothing to print; the reason goes to
// stderr, and stdout stays empty.
int Failed(const std::string& why) {
  std::fprintf(stderr, "voltora history: %s\n", why.c_str());
  return kExitFailed;
}

struct Request {
  std::string log;
  Format format = Format::kTable;
  std::optional<std::string> root;
};

// Words may come in any order. It needs exactly one log name and accepts at most one format flag;
// a root is given as "--root DIR" or "--root=DIR", and a later root replaces an earlier one. Any
// other dash word, a second name, a repeated format or an empty root gives nullopt. Example:
// "battery --csv --json" fails at "--json".
std::optional<Request> ParseArguments(int argc, char** argv) {
  Request request;
  bool formatGiven = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--csv" || arg == "--json") {
      if (formatGiven) return std::nullopt;
      formatGiven = true;
      request.format = arg == "--csv" ? Format::kCsv : Format::kJson;
    } else if (arg == "--root" && i + 1 < argc && *argv[i + 1] != '\0') {
      request.root = argv[++i];
    } else if (arg.starts_with("--root=") && arg.size() > 7) {
      request.root = std::string(arg.substr(7));
    } else if (arg.starts_with("-") || !request.log.empty()) {
      return std::nullopt;
    } else {
      request.log = arg;
    }
  }
  if (request.log.empty()) return std::nullopt;
  return request;
}

// Exact, case-sensitive match against kHistoryLogs; nullptr for any other name.
const HistoryLogFile* LogNamed(std::string_view name) {
  for (const HistoryLogFile& log : kHistoryLogs) {
    if (name == log.name) return &log;
  }
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  // Help is recognised only as the sole argument, so "battery --help" is a usage error.
  if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "help")) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  const auto request = ParseArguments(argc, argv);
  if (!request) return Usage();
  const HistoryLogFile* log = LogNamed(request->log);
  if (log == nullptr) {
    return Failed("there is no log \"" + request->log + "\"; the logs are battery, memory, download, upload and total");
  }
  // The platform makes a root where none is at its first call; a mistyped
  // root must not become an empty device, so it is checked before.
  std::error_code ec;
  // The path is made absolute so that a relative --root resolves against the current folder.
  // setenv overwrites an inherited VOLTORA_ROOT, which is how the command line wins over the
  // environment.
  if (request->root) ::setenv("VOLTORA_ROOT", std::filesystem::absolute(*request->root, ec).c_str(), 1);
  const std::filesystem::path root = platform::DeviceRootFolder();
  // is_directory also gives false when the query sets ec, so an unreadable root is reported as
  // missing.
  if (!std::filesystem::is_directory(root, ec)) return Failed("there is no device root at " + root.string());

  // The folder comes from Gaugelet's own setting, so the tool reads the same file the bar writes.
  const std::u16string path = HistoryLogPathIn(gaugelet::history::InstallDir(), *log);
  const auto read = gaugelet::history::ReadLog(path);
  if (const auto* why = std::get_if<std::string>(&read)) return Failed(*why);
  const auto& contents = std::get<gaugelet::history::LogContents>(read);
  const auto rows = gaugelet::history::RowsOf(contents.ring, *log, contents.lastWrite);
  // RowsOf gives nothing only when the oldest row's time would fall before the start of FILETIME.
  if (!rows) return Failed("the last-write time of the log is too early to stamp its samples");
  const std::string text = gaugelet::history::Render(*rows, *log, request->format);
  std::fwrite(text.data(), 1, text.size(), stdout);
  // A failed flush, for example to a closed pipe, turns a printed log into exit 1.
  return std::fflush(stdout) == 0 ? 0 : kExitFailed;
}
