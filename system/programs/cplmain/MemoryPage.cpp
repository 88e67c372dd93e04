/*
 * Builds the Memory page. Its Main tab shows the total, used and free program and storage memory,
 * redrawn every kMemoryRefreshMs by a timer the tab starts and kills. The second tab is the
 * running-programs tab from RunningPrograms. Neither tab handles WM_PAGE_APPLY, so OK changes
 * nothing here.
 */
#include "cplmain/MemoryPage.h"

#include "CplMainIds.h"
#include "cplmain/PageText.h"
#include "cplmain/RunningPrograms.h"
#include "platform/Files.h"
#include "platform/Memory.h"

namespace platform::cplmain {
namespace {

constexpr UINT_PTR kMemoryRefreshTimer = 1;

void ShowAmounts(HWND page, int totalId, std::uint64_t total, std::uint64_t available) {
  // Clamped so that an available figure above the total gives 0 rather than wrapping round.
  const std::uint64_t used = total > available ? total - available : 0;
  SetDlgItemText(page, totalId, FormatBytes(total).c_str());
  // Relies on the used and free controls having ids one and two above the total's, as
  // IDC_PROGRAM_* and IDC_STORAGE_* do.
  SetDlgItemText(page, totalId + 1, FormatBytes(used).c_str());
  SetDlgItemText(page, totalId + 2, FormatBytes(available).c_str());
}

void Refresh(HWND page) {
  MEMORYSTATUS memory{};
  memory.dwLength = sizeof memory;
  GlobalMemoryStatus(&memory);
  ShowAmounts(page, IDC_PROGRAM_TOTAL, memory.dwTotalPhys, memory.dwAvailPhys);
  ULARGE_INTEGER available{};
  ULARGE_INTEGER total{};
  ULARGE_INTEGER free{};
  if (GetDiskFreeSpaceEx(u"\\", &available, &total, &free)) {
    // Free counts all free bytes on the root, not only the bytes this caller may use.
    ShowAmounts(page, IDC_STORAGE_TOTAL, total.QuadPart, free.QuadPart);
  } else {
    for (int id : {IDC_STORAGE_TOTAL, IDC_STORAGE_USED, IDC_STORAGE_FREE}) SetDlgItemText(page, id, u"Unknown");
  }
}

BOOL MainProcedure(HWND page, UINT message, WPARAM, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      Refresh(page);
      SetTimer(page, kMemoryRefreshTimer, kMemoryRefreshMs, nullptr);
      return TRUE;
    case WM_TIMER:
      Refresh(page);
      return TRUE;
    case WM_DESTROY:
      KillTimer(page, kMemoryRefreshTimer);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

const PageDescription& MemoryPage() {
  static const PageDescription page{u"Memory",
                                    {{IDD_MEMORY_MAIN, u"Main", MainProcedure},
                                     {IDD_MEMORY_PROGRAMS, u"Running Programs", RunningProgramsProcedure}}};
  return page;
}

}  // namespace platform::cplmain
