// reg export and reg import: keys to and from the registry text format.
#include <cstdio>
#include <string>
#include <vector>

#include "base/HostFile.h"
#include "cli/RegCommandSupport.h"
#include "registry/RegistryText.h"
#include "registry/RegistryTransfer.h"
#include "registry/RootKeys.h"

namespace platform::cli {
namespace {

// Reads in 64 KiB chunks until fread returns 0, then uses ferror to tell a read error from end of
// file.
Result<std::string> ReadStandardInput() {
  std::string text;
  char buffer[65536];
  while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, stdin)) text.append(buffer, n);
  if (std::ferror(stdin)) return MakeError(ERROR_READ_FAULT, "cannot read standard input");
  return text;
}

}  // namespace

// No arguments exports every root to standard output. One argument is the key when LooksLikeKey
// accepts it and the target otherwise. Two arguments are the key and then the target.
int RegExport(RegArgs args) {
  if (args.size() > 2) return RegFail(kExitUsage, "export takes at most a KEY and a FILE.");
  std::string keyText;
  std::string target = "-";
  if (args.size() == 2) {
    keyText = args[0];
    target = args[1];
  } else if (args.size() == 1) {
    (LooksLikeKey(args[0]) ? keyText : target) = args[0];
  }

  auto session = RegistryStore::Instance().Open();
  if (!session) return RegFail(kExitFailed, DescribeFailure("export", session.error()));
  RegistryDocument document;
  if (keyText.empty()) {
    // Every root's keys are appended to one document, in the order of kAllRoots.
    for (KeyId root : kAllRoots) {
      auto tree = ReadRegistryTree(*session, root, {});
      if (!tree) return RegFail(kExitFailed, DescribeFailure("export", tree.error()));
      for (TextKey& key : tree->keys) document.keys.push_back(std::move(key));
    }
  } else {
    KeyArgument key;
    if (const int code = ParseKeyOrFail(keyText, key); code != kExitOk) return code;
    auto tree = ReadRegistryTree(*session, key.root, key.parts);
    if (!tree) return RegFail(kExitFailed, DescribeKeyFailure("export", key, tree.error()));
    // A single-key export uses the tree's document as a whole.
    document = std::move(tree.value());
  }

  const std::string text = FormatRegistryText(document);
  // Standard output gets only the text, with no summary line, so the output can be read back by
  // import.
  if (target == "-") {
    std::fwrite(text.data(), 1, text.size(), stdout);
    return kExitOk;
  }
  // Written aside and renamed, so an earlier export is never left half
  // overwritten; only over a regular file, never through a link or into a
  // FIFO or device.
  if (auto written = WriteOutputFile(target, text); !written) {
    return RegFail(kExitFailed, "cannot write " + target + ": " + written.error().message + ".");
  }
  // Counts every key in the document, subkeys included.
  std::printf("Exported %s to %s.\n", Count(document.keys.size(), "key").c_str(), target.c_str());
  return kExitOk;
}

// The whole input is read and parsed before a session is opened, so unreadable or malformed text
// never reaches the registry.
int RegImport(RegArgs args) {
  if (args.size() != 1) return RegFail(kExitUsage, "import needs one FILE, or - for standard input.");
  const std::string& source = args[0];
  const std::string name = source == "-" ? "standard input" : source;
  auto text = source == "-" ? ReadStandardInput() : ReadHostFile(source);
  if (!text) return RegFail(kExitFailed, "cannot read " + name + ": " + text.error().message + ".");
  auto document = ParseRegistryText(*text);
  if (!document) {
    return RegFail(kExitFailed, "cannot import " + name + ": " + document.error().message + ". Nothing was changed.");
  }
  auto session = RegistryStore::Instance().Open();
  if (!session) return RegFail(kExitFailed, DescribeFailure("import " + name, session.error()));
  // On success, counts holds the numbers of keys and values written, and both are printed.
  auto counts = WriteRegistryDocument(*session, *document);
  if (!counts) {
    return RegFail(kExitFailed, DescribeFailure("import " + name, counts.error()) + " Nothing was changed.");
  }
  std::printf("Imported %s and %s from %s.\n", Count(counts->keys, "key").c_str(),
              Count(counts->values, "value").c_str(), name.c_str());
  return kExitOk;
}

}  // namespace platform::cli
