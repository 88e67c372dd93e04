/*
 * Fills the two read-only About tabs once, on WM_INITDIALOG. General shows the OS version, the
 * configured model, the uname machine, the physical memory and the user locale's language, country
 * and owner time zone. Device ID shows the host name and the screen's size and dpi. Each tab
 * procedure acts on WM_INITDIALOG alone and leaves every other message unhandled. SystemPage hands
 * out one static description of both tabs.
 */
#include "cplmain/SystemPage.h"

#include <sys/utsname.h>
#include <unistd.h>

#include "CplMainIds.h"
#include "clock/TimeZoneQueries.h"
#include "cplmain/PageText.h"
#include "platform/Dialogs.h"
#include "platform/Locale.h"
#include "platform/Memory.h"
#include "platform/WideText.h"
#include "root/DeviceRoot.h"

namespace platform::cplmain {
namespace {

// GetLocaleInfo's length counts the terminating null, so length - 1 characters are kept. A result
// of 0 (failure) or 1 (empty) gives an empty string.
std::u16string LocaleText(LCTYPE type) {
  WCHAR text[80] = {};
  const int length = GetLocaleInfo(LOCALE_USER_DEFAULT, type, text, 80);
  return length > 1 ? std::u16string(text, static_cast<std::size_t>(length - 1)) : std::u16string();
}

void StartGeneral(HWND page) {
  OSVERSIONINFO version{};
  version.dwOSVersionInfoSize = sizeof version;
  // The pointer from the temporary string lives until the end of this full expression, which is
  // long enough for SetDlgItemText.
  SetDlgItemText(page, IDC_SYSTEM_VERSION, GetVersionEx(&version) ? DescribeVersion(version).c_str() : u"Unknown");
  const std::string model = DeviceRoot::Current()->Config().GetOr("system", "model", "");
  SetDlgItemText(page, IDC_SYSTEM_MODEL, model.empty() ? u"Unknown" : Utf8ToUtf16(model).c_str());
  utsname host{};
  SetDlgItemText(page, IDC_SYSTEM_PROCESSOR, uname(&host) == 0 ? Utf8ToUtf16(host.machine).c_str() : u"Unknown");
  MEMORYSTATUS memory{};
  memory.dwLength = sizeof memory;
  GlobalMemoryStatus(&memory);
  // 64 MiB is 67108864 bytes, which is past the kilobyte range. The tenths are (671088640 +
  // 524288) / 1048576 = 640, so the text reads "64.0 MB RAM".
  SetDlgItemText(page, IDC_SYSTEM_MEMORY, (FormatBytes(memory.dwTotalPhys) + u" RAM").c_str());
  // Language and country go on the first line and the owner's time zone id on the second.
  const std::u16string owner = LocaleText(LOCALE_SENGLANGUAGE) + u" (" + LocaleText(LOCALE_SENGCOUNTRY) + u")\n" +
                               Utf8ToUtf16(OwnerTimeZoneId());
  SetDlgItemText(page, IDC_SYSTEM_OWNER, owner.c_str());
}

void StartDevice(HWND page) {
  char name[256] = {};
  // The zeroed buffer and the size one short of it keep the name terminated even when gethostname
  // truncates it.
  if (gethostname(name, sizeof name - 1) == 0) {
    std::string host(name);
    // The device's name is the host's, without its domain.
    host = host.substr(0, host.find('.'));
    SetDlgItemText(page, IDC_DEVICE_NAME, Utf8ToUtf16(host).c_str());
  } else {
    SetDlgItemText(page, IDC_DEVICE_NAME, u"Unknown");
  }
  HDC screen = GetDC(nullptr);
  // LOGPIXELSY gives the vertical dots per inch.
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  // Reads like "240 × 320 at 96 dpi".
  const std::u16string text = FormatNumber(static_cast<std::uint64_t>(GetSystemMetrics(SM_CXSCREEN))) + u" \u00d7 " +
                              FormatNumber(static_cast<std::uint64_t>(GetSystemMetrics(SM_CYSCREEN))) + u" at " +
                              FormatNumber(static_cast<std::uint64_t>(dpi)) + u" dpi";
  SetDlgItemText(page, IDC_DEVICE_SCREEN, text.c_str());
}

BOOL GeneralProcedure(HWND page, UINT message, WPARAM, LPARAM) {
  if (message != WM_INITDIALOG) return FALSE;
  StartGeneral(page);
  return TRUE;
}

BOOL DeviceProcedure(HWND page, UINT message, WPARAM, LPARAM) {
  if (message != WM_INITDIALOG) return FALSE;
  StartDevice(page);
  return TRUE;
}

}  // namespace

// Major 4, minor 21 and build 1088 give "Version 4.21 (Build 1088)".
std::u16string DescribeVersion(const OSVERSIONINFO& version) {
  return u"Version " + FormatNumber(version.dwMajorVersion) + u"." + FormatNumber(version.dwMinorVersion) +
         u" (Build " + FormatNumber(version.dwBuildNumber) + u")";
}

const PageDescription& SystemPage() {
  static const PageDescription page{
      u"About",
      {{IDD_SYSTEM_GENERAL, u"General", GeneralProcedure}, {IDD_SYSTEM_DEVICE, u"Device ID", DeviceProcedure}}};
  return page;
}

}  // namespace platform::cplmain
