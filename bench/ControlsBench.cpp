// What the list view costs to paint: a full screen of report rows (the
// virtual list of a program's process or file view), every text asked of
// the parent with LVN_GETDISPINFO, at 96 and 192 dpi. Each runs ten times;
// the median is the figure to quote.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/CommonControls.h"
#include "platform/WideText.h"
#include "root/DeviceRoot.h"
#include "window/StandaloneScreen.h"
#include "window/WindowManager.h"

namespace {

class BenchRoot {
 public:
  BenchRoot() {
    std::string pattern = (std::filesystem::temp_directory_path() / "voltora-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
    platform::DeviceRoot::Use(path_);
    WNDCLASS windowClass{};
    // The lambda captures nothing, so it converts to a plain window procedure. Each
    // LVN_GETDISPINFO that asks for text is answered with "Process" and the row number, converted
    // to UTF-16 and copied within cchTextMax; for example, row 42 shows "Process 42". Every other
    // message goes to DefWindowProc.
    windowClass.lpfnWndProc = [](HWND window, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
      if (message == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->code == LVN_GETDISPINFO) {
        auto* info = reinterpret_cast<NMLVDISPINFO*>(lParam);
        if (info->item.mask & LVIF_TEXT) {
          const std::u16string text = platform::Utf8ToUtf16("Process " + std::to_string(info->item.iItem));
          platform::CopyWide(info->item.pszText, static_cast<std::size_t>(info->item.cchTextMax), text);
        }
        return 0;
      }
      return DefWindowProc(window, message, wParam, lParam);
    };
    windowClass.lpszClassName = u"VoltoraControlsBench";
    RegisterClass(&windowClass);
  }
  ~BenchRoot() {
    platform::DeviceRoot::Forget();
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }

 private:
  std::filesystem::path path_;
};

// A namespace-scope object, so the device root and the window class exist before any benchmark
// creates a window.
const BenchRoot root;

void ListViewPaint(benchmark::State& state) {
  // The scale is 1 or 2 from Arg, giving a 240x320 screen at 96 dpi or 480x640 at 192. The parent
  // starts 26*scale down, so 26 + 294 fills the 320 rows.
  const int scale = static_cast<int>(state.range(0));
  platform::WindowManager::Instance().UseBackend(
      std::make_shared<platform::StandaloneScreen>(platform::ScreenInfo{240 * scale, 320 * scale, 96 * scale}));
  HWND parent = CreateWindowEx(0, u"VoltoraControlsBench", u"", WS_POPUP | WS_VISIBLE, 0, 26 * scale, 240 * scale,
                               294 * scale, nullptr, nullptr, nullptr, nullptr);
  // With LVS_OWNERDATA the list stores no text: it takes the count of 10000 and fetches each
  // visible row's text from the parent while it paints.
  HWND list = CreateWindowEx(0, WC_LISTVIEW, u"", WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDATA, 0, 0, 240 * scale,
                             294 * scale, parent, nullptr, nullptr, nullptr);
  for (int column = 0; column < 3; ++column) {
    LVCOLUMN info{};
    info.mask = LVCF_TEXT | LVCF_WIDTH;
    info.cx = 80 * scale;
    info.pszText = const_cast<LPWSTR>(u"Column");
    ListView_InsertColumn(list, column, &info);
  }
  ListView_SetItemCount(list, 10000);
  ListView_SetExtendedListViewStyle(list, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  // Selecting row 3 puts a highlighted row on the painted page.
  ListView_SetItemState(list, 3, LVIS_SELECTED, LVIS_SELECTED);
  // The first paint happens outside the timed loop.
  UpdateWindow(list);
  for (auto _ : state) {
    // TRUE also erases the background, so each iteration repaints the whole list.
    InvalidateRect(list, nullptr, TRUE);
    UpdateWindow(list);
  }
  // The rows counter records how many rows fit on a page, so the two scales can be compared per
  // row.
  state.counters["rows"] = ListView_GetCountPerPage(list);
  // Destroying the parent also destroys its child list.
  DestroyWindow(parent);
}
BENCHMARK(ListViewPaint)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond)->Repetitions(10)->ReportAggregatesOnly(true);

}  // namespace
