/*
 * Loads a .cpl library, starts its session and keeps one inquiry result per applet; the destructor
 * ends the session from what was inquired. Inquire and Run are only reachable on a library Open
 * returned. Run inquires first, so any applet it opens also gets its CPL_STOP.
 */
#include "applets/AppletLibrary.h"

#include <algorithm>

#include "platform/Modules.h"

namespace platform::programs {

namespace {

// The name fields are fixed arrays the library fills; one without a
// terminator is cut at the array's end rather than read past it.
std::u16string FixedText(const WCHAR* text, std::size_t capacity) {
  const WCHAR* end = std::find(text, text + capacity, u'\0');
  return std::u16string(text, end);
}

}  // namespace

std::u16string DescribeAppletError(AppletError error, const std::u16string& library) {
  switch (error) {
    case AppletError::kNotFound:
      return u"The control panel library " + library + u" could not be loaded.";
    case AppletError::kNoEntryPoint:
      return library + u" is not a control panel library: it has no CPlApplet entry point.";
    case AppletError::kInitFailed:
      return u"The control panel library " + library + u" failed to start.";
    case AppletError::kNoSuchApplet:
      return library + u" has no applet with that number.";
  }
  // Reached only for a value outside the listed errors, and then only the library name is
  // returned.
  return library;
}

std::unique_ptr<AppletLibrary> AppletLibrary::Open(const std::u16string& path, HWND parent, AppletError* error) {
  HMODULE module = LoadLibrary(path.c_str());
  if (module == nullptr) {
    *error = AppletError::kNotFound;
    return nullptr;
  }
  const auto entry = reinterpret_cast<APPLET_PROC>(GetProcAddress(module, "CPlApplet"));
  if (entry == nullptr) {
    FreeLibrary(module);
    *error = AppletError::kNoEntryPoint;
    return nullptr;
  }
  std::unique_ptr<AppletLibrary> library(new AppletLibrary(module, entry, path, parent));
  // The object exists before CPL_INIT so that a refusal still frees the module through the
  // destructor.
  if (entry(parent, CPL_INIT, 0, 0) == 0) {
    // A library that refused to start gets no CPL_EXIT; the destructor only
    // frees it.
    *error = AppletError::kInitFailed;
    return nullptr;
  }
  library->initialized_ = true;
  // A negative count is taken as zero, so Inquire then refuses every index.
  library->count_ = std::max<LONG>(0, entry(parent, CPL_GETCOUNT, 0, 0));
  return library;
}

AppletLibrary::~AppletLibrary() {
  if (initialized_) {
    // Stops go out in index order, each with the lData its inquiry returned, and only for slots
    // that were filled.
    for (const auto& applet : inquired_) {
      if (applet) entry_(parent_, CPL_STOP, applet->index, applet->data);
    }
    entry_(parent_, CPL_EXIT, 0, 0);
  }
  FreeLibrary(module_);
}

const AppletInfo* AppletLibrary::Inquire(int index) {
  if (index < 0 || index >= count_) return nullptr;
  // Both tables grow to count_ only on first use, so a library never inquired keeps them empty.
  if (inquired_.size() < static_cast<std::size_t>(count_)) inquired_.resize(static_cast<std::size_t>(count_));
  auto& slot = inquired_[static_cast<std::size_t>(index)];
  if (slot) return slot.get();
  if (refused_.size() < static_cast<std::size_t>(count_)) refused_.resize(static_cast<std::size_t>(count_));
  // A refusal is remembered, so that applet is asked only once and never gets CPL_STOP.
  if (refused_[static_cast<std::size_t>(index)]) return nullptr;
  NEWCPLINFO raw{};
  // The library can check dwSize against its own structure; the test library refuses the inquiry
  // when they differ.
  raw.dwSize = sizeof raw;
  if (entry_(parent_, CPL_NEWINQUIRE, index, reinterpret_cast<LPARAM>(&raw)) != 0) {
    // An applet that does not answer its inquiry is not there: a library
    // may count past gaps in its numbering.
    refused_[static_cast<std::size_t>(index)] = true;
    return nullptr;
  }
  slot = std::make_unique<AppletInfo>();
  slot->index = index;
  slot->data = raw.lData;
  slot->icon = raw.hIcon;
  slot->name = FixedText(raw.szName, std::size(raw.szName));
  slot->info = FixedText(raw.szInfo, std::size(raw.szInfo));
  return slot.get();
}

bool AppletLibrary::Run(int index, const std::u16string* tab) {
  const AppletInfo* applet = Inquire(index);
  if (applet == nullptr) return false;
  // A nonzero answer means the applet took the tab and no CPL_DBLCLK follows. Zero falls through
  // to CPL_DBLCLK, as the test tab "dblclk" shows.
  if (tab != nullptr && entry_(parent_, CPL_STARTWPARMS, index, reinterpret_cast<LPARAM>(tab->c_str())) != 0) {
    return true;
  }
  entry_(parent_, CPL_DBLCLK, index, applet->data);
  return true;
}

}  // namespace platform::programs
