#pragma once
// One loaded control panel library (.cpl) and the session the control panel
// holds with it: Open() loads it and sends CPL_INIT and CPL_GETCOUNT; the
// destructor sends CPL_STOP for every applet inquired and CPL_EXIT, then
// frees the library, so every session ends the same way whatever happened
// in between.

#include <memory>
#include <string>
#include <vector>

#include "applets/AppletProtocol.h"

namespace platform::programs {

enum class AppletError {
  kNotFound,      // the library could not be loaded
  kNoEntryPoint,  // it exports no CPlApplet
  kInitFailed,    // CPL_INIT answered 0
  kNoSuchApplet,  // the index is not below CPL_GETCOUNT's answer
};

// A sentence for the user about what went wrong with library.
std::u16string DescribeAppletError(AppletError error, const std::u16string& library);

struct AppletInfo {
  int index = 0;
  LONG_PTR data = 0;     // lData, handed back with CPL_DBLCLK and CPL_STOP
  HICON icon = nullptr;  // owned by the library; valid while it is loaded
  std::u16string name;
  std::u16string info;
};

class AppletLibrary {
 public:
  struct Opened;
  // Loads path (a device path) and starts the session. parent is the window
  // the applets' dialogs belong to (may be null).
  static std::unique_ptr<AppletLibrary> Open(const std::u16string& path, HWND parent, AppletError* error);
  ~AppletLibrary();
  AppletLibrary(const AppletLibrary&) = delete;
  AppletLibrary& operator=(const AppletLibrary&) = delete;

  const std::u16string& Path() const { return path_; }
  int Count() const { return count_; }
  // CPL_NEWINQUIRE for applet index (remembered for CPL_STOP); nullptr for
  // an index out of range or one whose inquiry answered nonzero (no such
  // applet; it gets no CPL_STOP either).
  const AppletInfo* Inquire(int index);
  // Opens applet index: with a tab, CPL_STARTWPARMS first and CPL_DBLCLK
  // only when the applet does not take it (answers nonzero); without one,
  // CPL_DBLCLK. Returns false for an index out of range.
  bool Run(int index, const std::u16string* tab);

 private:
  AppletLibrary(HMODULE module, APPLET_PROC entry, std::u16string path, HWND parent)
      : module_(module), entry_(entry), path_(std::move(path)), parent_(parent) {}

  HMODULE module_;
  APPLET_PROC entry_;
  std::u16string path_;
  HWND parent_;
  bool initialized_ = false;
  int count_ = 0;
  std::vector<std::unique_ptr<AppletInfo>> inquired_;
  std::vector<bool> refused_;
};

}  // namespace platform::programs
