#pragma once
// The applets of every control panel library in \Windows (*.cpl), as the
// control panel and the shell's Settings window list them: one entry per
// applet, in library name order and then applet order, each with its icon
// and name. The catalog keeps the libraries loaded so that the icons stay
// valid, and ends their sessions when it is destroyed.

#include <memory>
#include <string>
#include <vector>

#include "applets/AppletLibrary.h"

namespace platform::programs {

class AppletCatalog {
 public:
  struct Entry {
    AppletLibrary* library;   // owned by the catalog
    std::u16string fileName;  // "cplmain.cpl"
    AppletInfo info;
  };

  // Reads folder (a device path, \Windows by default). A library that fails
  // to load or has no CPlApplet is left out; the others are listed.
  static AppletCatalog Read(HWND parent, const std::u16string& folder = u"\\Windows");

  const std::vector<Entry>& Entries() const { return entries_; }
  // Opens entry number position as the control panel does on a tap.
  bool Open(std::size_t position);
  // The command line that opens an entry through ctlpnl.exe ("cplmain.cpl,3").
  static std::u16string CommandLine(const Entry& entry);

 private:
  std::vector<std::unique_ptr<AppletLibrary>> libraries_;
  std::vector<Entry> entries_;
};

}  // namespace platform::programs
