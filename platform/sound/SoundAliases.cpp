/*
 * Maps the two system sound aliases to device paths, preferring a per-user registry value over the
 * built-in file. It writes a synthesized tone file into place when the built-in one is missing.
 * Callers resolve the name with AliasPath and call EnsureDefaultSound before opening the file.
 */
#include "sound/SoundAliases.h"

#include <array>

#include "base/HostFile.h"
#include "files/DevicePath.h"
#include "platform/Registry.h"
#include "platform/WideText.h"
#include "sound/WaveFile.h"

namespace platform {
namespace {

struct Alias {
  std::u16string_view name;
  std::u16string_view file;
  std::array<int, 2> tones;  // Hz, 0 for none
  int toneMs;
};

// The default sound is one soft tone; the exclamation rises in two steps.
constexpr Alias kAliases[] = {
    {kDefaultAlias, u"\\Windows\\Default.wav", {880, 0}, 180},
    {kExclamationAlias, u"\\Windows\\Exclam.wav", {660, 990}, 120},
};

// Linear, case-insensitive search of the table, so "systemdefault" finds the default entry.
const Alias* Find(std::u16string_view name) {
  for (const Alias& alias : kAliases) {
    if (CompareWideNoCase(alias.name, name) == 0) return &alias;
  }
  return nullptr;
}

std::optional<std::u16string> RegistryPath(std::u16string_view alias) {
  HKEY key = nullptr;
  const std::u16string subKey = u"ControlPanel\\Sounds\\" + std::u16string(alias);
  if (RegOpenKeyEx(HKEY_CURRENT_USER, subKey.c_str(), 0, 0, &key) != ERROR_SUCCESS) return std::nullopt;
  WCHAR path[MAX_PATH] = {};
  DWORD type = 0;
  // One WCHAR is held back so the zero-filled buffer stays terminated even when the stored string
  // fills the rest.
  DWORD size = sizeof path - sizeof(WCHAR);
  const LONG read = RegQueryValueEx(key, u"Sound", nullptr, &type, reinterpret_cast<BYTE*>(path), &size);
  RegCloseKey(key);
  // An empty or non-string value counts as unset, so the built-in file is used.
  if (read != ERROR_SUCCESS || type != REG_SZ || path[0] == u'\0') return std::nullopt;
  return std::u16string(WideView(path));
}

}  // namespace

std::optional<std::u16string> AliasPath(std::u16string_view alias) {
  const Alias* found = Find(alias);
  if (found == nullptr) return std::nullopt;
  // found->name is the table's spelling, so the registry key is opened with that case rather than
  // the caller's.
  if (auto configured = RegistryPath(found->name)) return configured;
  return std::u16string(found->file);
}

void EnsureDefaultSound(std::u16string_view alias) {
  const Alias* found = Find(alias);
  if (found == nullptr) return;
  // An existing file is left as it is, whether it is the built-in one or placed there by the user.
  if (HostPathOf(found->file, PathUse::Existing)) return;
  auto target = HostPathOf(found->file, PathUse::Create);
  if (!target) return;
  std::vector<int> tones;
  // Zero entries are dropped, so the default alias synthesizes one tone and the exclamation two.
  for (int tone : found->tones) {
    if (tone != 0) tones.push_back(tone);
  }
  // A failure leaves the file missing, which the caller reports.
  [[maybe_unused]] auto written = ReplaceHostFile(*target, SynthesizeTone(tones, found->toneMs), 0644);
}

}  // namespace platform
