/*
 * Lists the gallery's scenes and how each brings the screen into the state it shows before calling
 * capture. Plain scenes build on a white page below the title band, pump the queue and capture.
 * The message box scene posts itself a message that is only handled inside MessageBox's modal
 * loop. Menu scenes pass capture to the builder, which calls it while the menu is open. Every
 * scene destroys what it made and pumps again afterwards.
 */
#include "GalleryScenes.h"

#include "ComplexScenes.h"
#include "gdi/Screen.h"
#include "platform/Dialogs.h"
#include "platform/Gdi.h"

namespace platform::gallery {
namespace {

BOOL QuietDialogProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG ? TRUE : FALSE; }

// Drains queued messages without waiting. With a dialog, each message goes to IsDialogMessage
// first and is dispatched only when IsDialogMessage declines it.
void Pump(HWND dialog) {
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (dialog == nullptr || !IsDialogMessage(dialog, &msg)) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
  }
}

// Static text, buttons, check boxes, radio buttons, a group box and edit
// boxes: normal, focused, pressed or checked, and disabled.
void BasicControls(const Capture& capture) {
  // Dialog resource 1 is set up as follows: box 30 checked, radio 42 chosen among 41 to 42, button
  // 22 drawn pressed, and edit 50 focused with characters 0 to 7 selected.
  HWND dialog = CreateDialog(nullptr, MAKEINTRESOURCE(1), nullptr, QuietDialogProc);
  if (dialog == nullptr) return;
  CheckDlgButton(dialog, 30, BST_CHECKED);
  CheckRadioButton(dialog, 41, 42, 42);
  SendDlgItemMessage(dialog, 22, BM_SETSTATE, TRUE, 0);
  HWND edit = GetDlgItem(dialog, 50);
  SetFocus(edit);
  SendMessage(edit, EM_SETSEL, 0, 7);
  Pump(dialog);
  UpdateWindow(dialog);
  capture();
  DestroyWindow(dialog);
  Pump(nullptr);
}

constexpr UINT kShown = WM_APP + 1;

// MessageBox runs its own loop, so kShown, posted beforehand, is handled there once the box is up.
// The capture pointer in lParam stays valid because QuestionBox is still inside MessageBox, and
// the posted IDOK click afterwards ends the box.
LRESULT CaptureProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != kShown) return DefWindowProc(window, message, wParam, lParam);
  HWND box = GetForegroundWindow();
  UpdateWindow(box);
  (*reinterpret_cast<const Capture*>(lParam))();
  PostMessage(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  return 0;
}

// A question with an icon, wrapped text and two buttons.
void QuestionBox(const Capture& capture) {
  // Registration happens once per process, and a failed registration skips the scene.
  static const bool registered = [] {
    WNDCLASS windowClass{};
    windowClass.lpfnWndProc = CaptureProc;
    windowClass.lpszClassName = u"VoltoraGalleryCapture";
    return RegisterClass(&windowClass) != 0;
  }();
  if (!registered) return;
  HWND helper = CreateWindowEx(0, u"VoltoraGalleryCapture", u"", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  PostMessage(helper, kShown, 0, reinterpret_cast<LPARAM>(&capture));
  MessageBox(nullptr, u"The battery is low. Turn the backlight down to make it last longer?", u"Battery",
             MB_OKCANCEL | MB_ICONQUESTION);
  DestroyWindow(helper);
  Pump(nullptr);
}

// A white page below the title band, as a program's window would be, for
// the common controls' scenes to build in.
HWND Page() {
  static const bool registered = [] {
    WNDCLASS windowClass{};
    windowClass.lpfnWndProc = DefWindowProc;
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    windowClass.lpszClassName = u"VoltoraGalleryPage";
    return RegisterClass(&windowClass) != 0;
  }();
  if (!registered) return nullptr;
  const int band = platform::ScaleToScreen(platform::kTitleBarHeight96);
  return CreateWindowEx(0, u"VoltoraGalleryPage", u"", WS_POPUP | WS_VISIBLE, 0, band, GetSystemMetrics(SM_CXSCREEN),
                        GetSystemMetrics(SM_CYSCREEN) - band, nullptr, nullptr, nullptr, nullptr);
}

// Used for builders that finish before returning: the scene builds, pumps so the page paints,
// captures, then tears down.
template <HWND (*Build)(HWND)>
void Built(const Capture& capture) {
  HWND page = Page();
  if (page == nullptr) return;
  Build(page);
  Pump(nullptr);
  capture();
  DestroyWindow(page);
  Pump(nullptr);
}

// A scene that runs a pop-up menu (owner-drawn items, or cascading
// sub-menus), captured while it is open.
template <HWND (*Build)(HWND, const std::function<void()>&)>
void WhileOpen(const Capture& capture) {
  HWND page = Page();
  if (page == nullptr) return;
  Build(page, capture);
  DestroyWindow(page);
  Pump(nullptr);
}

constexpr GalleryScene kScenes[] = {
    {"basic-controls", BasicControls},
    {"message-box", QuestionBox},
    {"combo", Built<BuildComboScene>},
    {"combo-open", Built<BuildOpenComboScene>},
    {"tabs", Built<BuildTabScene>},
    {"listview", Built<BuildListViewScene>},
    {"menubar", Built<BuildMenuBarScene>},
    {"popup-menu", WhileOpen<BuildPopupMenuScene>},
    {"cascade-menu", WhileOpen<BuildCascadeMenuScene>},
};

}  // namespace

std::span<const GalleryScene> Scenes() { return kScenes; }

}  // namespace platform::gallery
