#pragma once
// `install PAYLOAD`: installs the package laid out in the folder PAYLOAD
// (package.ini at its top) into the device root. `uninstall [KEY]` removes
// the package registered at HKEY_LOCAL_MACHINE\KEY (by default the suite's,
// Software\Apps\Quillon Voltora).

#include <span>
#include <string>

namespace platform::cli {

int RunInstall(std::span<const std::string> args);
int RunUninstall(std::span<const std::string> args);

}  // namespace platform::cli
