// ShellExecuteEx: what a tap on a file does. Programs run, shortcuts open
// their targets, folders open in the file explorer, and documents open with
// the program their extension is associated with in HKEY_CLASSES_ROOT.
#include <filesystem>
#include <string>

#include "files/DevicePath.h"
#include "files/Shortcut.h"
#include "kernel/KernelHandles.h"
#include "kernel/ProcessCreation.h"
#include "platform/Processes.h"
#include "platform/Registry.h"
#include "platform/WideText.h"

namespace platform {
namespace {

constexpr const char16_t* kFolderProgram = u"\\Windows\\FExplore.exe";
// A shortcut may name another shortcut; a loop of them ends here.
constexpr int kMaxShortcutHops = 4;

std::u16string ExtensionOf(std::u16string_view path) {
  const auto slash = path.find_last_of(u"\\/");
  const auto dot = path.rfind(u'.');
  if (dot == std::u16string_view::npos || (slash != std::u16string_view::npos && dot < slash)) return {};
  return FoldCase(path.substr(dot));
}

// A registry string value (the default value for an empty name), without
// its terminator; nothing when missing or not a string.
std::optional<std::u16string> ReadString(HKEY root, const std::u16string& subKey) {
  HKEY key = nullptr;
  if (RegOpenKeyEx(root, subKey.c_str(), 0, 0, &key) != ERROR_SUCCESS) return std::nullopt;
  WCHAR buffer[MAX_PATH * 2] = {};
  DWORD type = 0;
  DWORD size = sizeof(buffer) - sizeof(WCHAR);
  const LONG read = RegQueryValueEx(key, u"", nullptr, &type, reinterpret_cast<LPBYTE>(buffer), &size);
  RegCloseKey(key);
  if (read != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return std::nullopt;
  std::u16string value(buffer, size / sizeof(WCHAR));
  while (!value.empty() && value.back() == u'\0') value.pop_back();
  return value;
}

// The command that opens a document of an extension: %1 becomes the path.
Result<std::u16string> AssociatedCommand(std::u16string_view path) {
  const std::u16string extension = ExtensionOf(path);
  if (extension.empty()) return MakeError(ERROR_NO_ASSOCIATION, "the file has no extension");
  const auto fileClass = ReadString(HKEY_CLASSES_ROOT, extension);
  if (!fileClass || fileClass->empty()) return MakeError(ERROR_NO_ASSOCIATION, "nothing opens this kind of file");
  auto command = ReadString(HKEY_CLASSES_ROOT, *fileClass + u"\\Shell\\Open\\Command");
  if (!command || command->empty()) return MakeError(ERROR_NO_ASSOCIATION, "nothing opens this kind of file");
  const auto marker = command->find(u"%1");
  if (marker == std::u16string::npos) {
    *command += u" \"" + std::u16string(path) + u"\"";
  } else {
    command->replace(marker, 2, path);
  }
  return *command;
}

Result<std::shared_ptr<ProcessObject>> Open(std::u16string path, std::u16string parameters, int hops) {
  auto host = HostPathOf(path, PathUse::Existing);
  if (!host) return host.error();
  std::error_code ec;
  if (std::filesystem::is_directory(*host, ec)) return StartProcess(kFolderProgram, path.c_str());
  const std::u16string extension = ExtensionOf(path);
  if (extension == u".exe") return StartProcess(path.c_str(), parameters.c_str());
  if (extension == u".lnk") {
    if (hops >= kMaxShortcutHops) return MakeError(ERROR_FILE_NOT_FOUND, "too many shortcuts lead to each other");
    auto shortcut = ReadShortcut(path);
    if (!shortcut) return shortcut.error();
    std::u16string arguments = shortcut->arguments;
    if (!parameters.empty()) arguments += (arguments.empty() ? u"" : u" ") + parameters;
    return Open(shortcut->path, std::move(arguments), hops + 1);
  }
  auto command = AssociatedCommand(path);
  if (!command) return command.error();
  return StartProcess(nullptr, command->c_str());
}

// hInstApp's value for a failure, as the handheld's callers test it.
int InstanceErrorOf(DWORD code) {
  switch (code) {
    case ERROR_FILE_NOT_FOUND:
      return SE_ERR_FNF;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
      return SE_ERR_PNF;
    case ERROR_NO_ASSOCIATION:
      return SE_ERR_NOASSOC;
    default:
      return SE_ERR_ACCESSDENIED;
  }
}

}  // namespace
}  // namespace platform

BOOL ShellExecuteEx(LPSHELLEXECUTEINFO info) {
  if (info == nullptr || info->lpFile == nullptr || *info->lpFile == u'\0') {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  info->hProcess = nullptr;
  auto fail = [&](DWORD code) {
    info->hInstApp = reinterpret_cast<HINSTANCE>(static_cast<std::uintptr_t>(platform::InstanceErrorOf(code)));
    SetLastError(code);
    return FALSE;
  };
  if (info->lpVerb != nullptr && *info->lpVerb != u'\0' &&
      platform::FoldCase(platform::WideView(info->lpVerb)) != u"open") {
    return fail(ERROR_NOT_SUPPORTED);
  }
  const std::u16string parameters =
      info->lpParameters != nullptr ? std::u16string(platform::WideView(info->lpParameters)) : u"";
  auto process = platform::Open(std::u16string(platform::WideView(info->lpFile)), parameters, 0);
  if (!process) return fail(process.error().code);
  if ((info->fMask & SEE_MASK_NOCLOSEPROCESS) != 0) {
    info->hProcess = platform::InsertHandle(std::move(process.value()));
    if (info->hProcess == nullptr) return fail(GetLastError());
  }
  // Any value above 32 says it worked.
  info->hInstApp = reinterpret_cast<HINSTANCE>(static_cast<std::uintptr_t>(42));
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}
