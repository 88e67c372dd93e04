// voltora-rc: compiles a module's resource script and its ordinal table
// into a resource table and the C++ source that links it into the module.
//
//   voltora-rc --table OUT.vrt --source OUT.cpp [--depfile OUT.d]
//              [--include-dir DIR]... [--ordinal N=NAME]... [SCRIPT]
//
// Without a script the table holds the ordinals only. Problems are printed
// as "file:line: error: ..." and the exit status is 1; bad arguments give 2.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "OutputFiles.h"
#include "ScriptParser.h"
#include "TableWriter.h"

namespace {

// Prints the problem and the usage line to stderr and returns 2, the status main uses for bad
// arguments.
int Usage(const std::string& problem) {
  std::fprintf(stderr,
               "voltora-rc: %s\nusage: voltora-rc --table OUT.vrt --source OUT.cpp [--depfile OUT.d] "
               "[--include-dir DIR]... [--ordinal N=NAME]... [SCRIPT]\n",
               problem.c_str());
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path table;
  std::filesystem::path source;
  std::filesystem::path depfile;
  std::filesystem::path script;
  std::vector<std::filesystem::path> includeDirs;
  std::vector<rc::OrdinalExport> ordinals;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // An option given as the last argument has no value, so it falls through to the final branch
    // and is reported as unexpected.
    const bool hasValue = i + 1 < argc;
    if (arg == "--table" && hasValue) {
      table = argv[++i];
    } else if (arg == "--source" && hasValue) {
      source = argv[++i];
    } else if (arg == "--depfile" && hasValue) {
      depfile = argv[++i];
    } else if (arg == "--include-dir" && hasValue) {
      includeDirs.emplace_back(argv[++i]);
    } else if (arg == "--ordinal" && hasValue) {
      auto ordinal = rc::ParseOrdinal(argv[++i]);
      // A malformed ordinal is an argument problem, so it exits with 2 before any script is read.
      if (!ordinal) return Usage(ordinal.problem->message);
      ordinals.push_back(*ordinal.value);
    } else if (!arg.empty() && arg[0] != '-' && script.empty()) {
      script = arg;
    } else {
      return Usage("unexpected argument \"" + arg + "\"");
    }
  }
  if (table.empty() || source.empty()) return Usage("--table and --source are required");

  // The loader outlives the parser, so its list of files read is still there for the dependency
  // file.
  rc::FileLoader loader;
  std::vector<rc::Resource> resources;
  if (!script.empty()) {
    rc::ScriptParser parser(loader, includeDirs);
    auto parsed = parser.ParseFile(script);
    if (!parsed) {
      std::fprintf(stderr, "%s\n", parsed.problem->Format().c_str());
      return 1;
    }
    resources = std::move(*parsed.value);
  }
  // Runs even without a script, giving a table of ordinals alone; a repeated ordinal fails here
  // with status 1.
  auto bytes = rc::WriteTable(resources, ordinals);
  if (!bytes) {
    std::fprintf(stderr, "%s: error: %s\n", script.empty() ? "voltora-rc" : script.string().c_str(),
                 bytes.problem->message.c_str());
    return 1;
  }
  std::error_code ec;
  // The table's absolute path goes into the generated source, so the source does not depend on the
  // directory it is compiled from.
  const auto tablePath = std::filesystem::absolute(table, ec).lexically_normal();
  const auto text = rc::TableSource(tablePath, script.empty() ? "the ordinal list" : script.filename().string());
  if (!text) return Usage("the table path cannot contain quotes or backslashes: " + tablePath.string());
  const std::string tableBytes(bytes.value->begin(), bytes.value->end());
  // The table is written before the source, and short-circuiting skips the source when the table
  // fails, so that failure leaves the source as it was.
  if (!rc::WriteIfChanged(table, tableBytes) || !rc::WriteIfChanged(source, *text)) {
    std::fprintf(stderr, "voltora-rc: error: cannot write %s or %s\n", table.string().c_str(), source.string().c_str());
    return 1;
  }
  // The dependency file is written only after both outputs have succeeded.
  if (!depfile.empty()) {
    auto inputs = loader.FilesRead();
    if (!rc::WriteIfChanged(depfile, rc::DependencyList(std::filesystem::absolute(source, ec), inputs))) {
      std::fprintf(stderr, "voltora-rc: error: cannot write %s\n", depfile.string().c_str());
      return 1;
    }
  }
  return 0;
}
