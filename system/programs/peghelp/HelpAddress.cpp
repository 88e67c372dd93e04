/*
 * Turns a help request into a file and a topic, and finds the file on the device. Parsing strips
 * spaces, quotes and an optional file: prefix, then splits at the first '#'. Lookup tries a
 * backslash path alone, or a bare name in each help folder in order, and returns the first
 * candidate that exists and is not a directory.
 */
#include "peghelp/HelpAddress.h"

#include "platform/Files.h"
#include "platform/WideText.h"

namespace platform::programs {

HelpAddress ParseHelpAddress(std::u16string_view text) {
  while (!text.empty() && (text.front() == u' ' || text.front() == u'"')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == u' ' || text.back() == u'"')) text.remove_suffix(1);
  // The prefix matches in any case, so "FILE:" and "file:" both work.
  if (text.size() >= 5 && platform::CompareWideNoCase(text.substr(0, 5), u"file:") == 0) text.remove_prefix(5);
  HelpAddress address;
  // "file:gghelp.htp#Main_Contents" gives the file "gghelp.htp" and the topic "Main_Contents".
  // "#Topic" leaves the file empty, and text with no '#' leaves the topic empty.
  const std::size_t hash = text.find(u'#');
  address.file = std::u16string(text.substr(0, hash));
  if (hash != std::u16string_view::npos) address.topic = std::u16string(text.substr(hash + 1));
  return address;
}

std::vector<std::u16string> HelpFolders() { return {u"\\Windows", u"\\Program Files\\Quillon\\Voltina"}; }

std::optional<std::u16string> LocateHelpFile(const std::u16string& file) {
  if (file.empty()) return std::nullopt;
  std::vector<std::u16string> candidates;
  // A leading backslash marks a full device path, which is tried on its own.
  if (file.front() == u'\\') {
    candidates.push_back(file);
  } else {
    for (const std::u16string& folder : HelpFolders()) candidates.push_back(folder + u"\\" + file);
  }
  for (const std::u16string& path : candidates) {
    const DWORD attributes = GetFileAttributes(path.c_str());
    // A directory with the same name does not count as the file.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return path;
  }
  return std::nullopt;
}

}  // namespace platform::programs
