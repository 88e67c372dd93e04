/*
 * Builds live dialog windows from dialog templates. A template is first parsed from a module
 * resource or from memory. BuildDialog picks the font, since the template's sizes are in dialog
 * units based on it, then places and creates a hidden window and attaches a DialogRecord and the
 * procedure token. It then creates each control and sends WM_INITDIALOG. The order matters: the
 * record and procedure must exist before WM_SETFONT and the controls, so DefDlgProc can answer
 * them, and showing waits until WM_INITDIALOG has chosen the focus.
 */
#include "dialog/DialogBuilder.h"

#include <algorithm>

#include "dialog/DialogRecord.h"
#include "dialog/DialogUnits.h"
#include "gdi/Screen.h"
#include "platform/WideText.h"

namespace platform::dialog {
namespace {

// An in-memory template is read up to this size; a well-formed one ends
// long before, and its own counts stop the reader.
constexpr std::size_t kLargestTemplate = 1 << 20;

// Maps a template's class ordinal to a predefined control class name; any other ordinal yields
// null, which MakeControls reports as a missing class.
LPCWSTR PredefinedClass(WORD atom) {
  switch (atom) {
    case 0x80:
      return u"BUTTON";
    case 0x81:
      return u"EDIT";
    case 0x82:
      return u"STATIC";
    case 0x83:
      return u"LISTBOX";
    case 0x84:
      return u"SCROLLBAR";
    case 0x85:
      return u"COMBOBOX";
    default:
      return nullptr;
  }
}

// Reads the vertical dpi from a memory device context, falling back to 96 when none can be made or
// it reports no positive value.
int ScreenDpi() {
  HDC dc = CreateCompatibleDC(nullptr);
  const int dpi = dc != nullptr ? GetDeviceCaps(dc, LOGPIXELSY) : 96;
  if (dc != nullptr) DeleteDC(dc);
  return dpi > 0 ? dpi : 96;
}

// The template's font at the screen's dpi; the system font without one.
void ChooseFont(const DialogTemplate& dialogTemplate, DialogRecord& record) {
  if ((dialogTemplate.style & DS_SETFONT) == 0) {
    record.font = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
    return;
  }
  LOGFONT font{};
  const int dpi = ScreenDpi();
  // Converts points to pixels, rounded to the nearest pixel by the +36: 8 points at 96 dpi gives
  // (768 + 36) / 72 = 11, so lfHeight is -11, and the negative sign asks for that character
  // height.
  font.lfHeight = -((dialogTemplate.pointSize * dpi + 36) / 72);
  font.lfWeight = FW_NORMAL;
  CopyWide(font.lfFaceName, LF_FACESIZE, dialogTemplate.font);
  record.font = CreateFontIndirect(&font);
  // Only a created font is owned and later deleted; the stock fallback never is.
  record.ownsFont = record.font != nullptr;
  if (record.font == nullptr) record.font = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
}

HWND TopLevelOf(HWND window) {
  HWND current = window;
  while (current != nullptr && (GetWindowLong(current, GWL_STYLE) & WS_CHILD) != 0) current = GetParent(current);
  return current;
}

// Where the dialog's window goes: DS_CENTER centres it on the screen below
// the title bar; otherwise the template's position counts from the owner's
// client area (from the screen with DS_ABSALIGN or without an owner).
RECT PlaceWindow(const DialogTemplate& dialogTemplate, HWND parent, SIZE baseUnits) {
  // The template's rectangle in dialog units is converted to client pixels, then
  // AdjustWindowRectEx grows it to the full frame for the style.
  const RECT units{dialogTemplate.x, dialogTemplate.y, dialogTemplate.x + dialogTemplate.cx,
                   dialogTemplate.y + dialogTemplate.cy};
  const RECT pixels = DialogUnitsToPixels(units, baseUnits);
  RECT frame{0, 0, pixels.right - pixels.left, pixels.bottom - pixels.top};
  AdjustWindowRectEx(&frame, dialogTemplate.style, FALSE, dialogTemplate.exStyle);
  const LONG width = frame.right - frame.left;
  const LONG height = frame.bottom - frame.top;
  const bool child = (dialogTemplate.style & WS_CHILD) != 0;
  if (!child && (dialogTemplate.style & DS_CENTER) != 0) {
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    const int top = ScaleToScreen(kTitleBarHeight96);
    const LONG x = std::max<LONG>(0, (screenWidth - width) / 2);
    // Example: a 240x320 screen, a 200x150 frame and a title bar scaled to 26 give x = 20 and y =
    // 26 + (320 - 26 - 150) / 2 = 98. A frame larger than the screen is clamped to 0 across and to
    // the title bar's height down.
    const LONG y = std::max<LONG>(top, top + (screenHeight - top - height) / 2);
    return RECT{x, y, x + width, y + height};
  }
  POINT origin{pixels.left, pixels.top};
  // A child dialog's position is already relative to its parent's client area, so only a top-level
  // dialog with an owner and without DS_ABSALIGN is shifted onto the screen.
  if (!child && parent != nullptr && (dialogTemplate.style & DS_ABSALIGN) == 0) {
    POINT clientOrigin{0, 0};
    ClientToScreen(parent, &clientOrigin);
    origin.x += clientOrigin.x;
    origin.y += clientOrigin.y;
  }
  return RECT{origin.x, origin.y, origin.x + width, origin.y + height};
}

LPCWSTR ClassOf(const TemplateName& name) {
  // An ordinal class goes through PredefinedClass; a named class uses the template's own text,
  // which must outlive the CreateWindowEx call.
  if (name.ordinal) return PredefinedClass(*name.ordinal);
  return name.text.c_str();
}

// A control's picture named by a resource id (a static icon or bitmap).
void LoadPicture(HWND control, HINSTANCE instance, const DialogItemTemplate& item) {
  // Only controls whose text is a resource ordinal get a picture, and only static icons and
  // bitmaps; a resource that fails to load leaves the control without a picture.
  if (!item.text.ordinal) return;
  const DWORD kind = item.style & SS_TYPEMASK;
  if (kind == SS_ICON) {
    if (HICON icon = LoadIcon(instance, MAKEINTRESOURCE(*item.text.ordinal))) {
      SendMessage(control, STM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon));
    }
  } else if (kind == SS_BITMAP) {
    if (HBITMAP bitmap = LoadBitmap(instance, MAKEINTRESOURCE(*item.text.ordinal))) {
      SendMessage(control, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap));
    }
  }
}

bool IsButtonClass(const TemplateName& name) {
  // Matches a button by ordinal 0x80 or by the class name in any letter case.
  return (name.ordinal && *name.ordinal == 0x80) || FoldCase(name.text) == u"button";
}

HWND MakeControls(HWND dialog, HINSTANCE instance, const DialogTemplate& dialogTemplate, DialogRecord& record) {
  for (const DialogItemTemplate& item : dialogTemplate.items) {
    LPCWSTR className = ClassOf(item.windowClass);
    if (className == nullptr) {
      SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
      // With DS_NOFAILCREATE a control that cannot be made is skipped; otherwise the first failure
      // stops the build and returns null, with the last error set for a missing class.
      if ((dialogTemplate.style & DS_NOFAILCREATE) != 0) continue;
      return nullptr;
    }
    const RECT pixels = DialogUnitsToPixels(RECT{item.x, item.y, item.x + item.cx, item.y + item.cy}, record.baseUnits);
    // A text given as an ordinal names a resource, not a caption, so the control starts with empty
    // text and LoadPicture fills it in.
    LPCWSTR text = item.text.ordinal ? u"" : item.text.text.c_str();
    void* creationData = item.creationData.empty() ? nullptr : const_cast<BYTE*>(item.creationData.data());
    HWND control =
        CreateWindowEx(item.exStyle, className, text, item.style | WS_CHILD, pixels.left, pixels.top,
                       pixels.right - pixels.left, pixels.bottom - pixels.top, dialog,
                       reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(item.id)), instance, creationData);
    if (control == nullptr) {
      if ((dialogTemplate.style & DS_NOFAILCREATE) != 0) continue;
      return nullptr;
    }
    SendMessage(control, WM_SETFONT, reinterpret_cast<WPARAM>(record.font), FALSE);
    LoadPicture(control, instance, item);
    // The first push button styled as the default becomes the dialog's default id; later ones do
    // not replace it.
    if (record.defaultId == 0 && IsButtonClass(item.windowClass) && (item.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
      record.defaultId = item.id;
    }
  }
  return dialog;
}

}  // namespace

Result<DialogTemplate> TemplateFromResource(HINSTANCE instance, LPCWSTR name) {
  HRSRC resource = FindResource(instance, name, RT_DIALOG);
  if (resource == nullptr) return MakeError(ERROR_RESOURCE_NAME_NOT_FOUND, "the module has no such dialog");
  const auto* bytes = static_cast<const BYTE*>(LockResource(LoadResource(instance, resource)));
  if (bytes == nullptr) return MakeError(ERROR_RESOURCE_NAME_NOT_FOUND, "the dialog's bytes cannot be read");
  // The span's size comes from SizeofResource, so the parser cannot read past the resource.
  return ParseDialogTemplate(std::span<const BYTE>(bytes, SizeofResource(instance, resource)));
}

Result<DialogTemplate> TemplateFromMemory(LPCDLGTEMPLATE dialogTemplate) {
  if (dialogTemplate == nullptr) return MakeError(ERROR_INVALID_PARAMETER, "no template");
  return ParseDialogTemplate(std::span<const BYTE>(reinterpret_cast<const BYTE*>(dialogTemplate), kLargestTemplate));
}

HWND BuildDialog(HINSTANCE instance, const DialogTemplate& dialogTemplate, HWND parent, DLGPROC procedure, LPARAM param,
                 Showing showing) {
  const bool child = (dialogTemplate.style & WS_CHILD) != 0;
  // A child dialog is owned by its parent itself; a top-level one by the parent's top-level
  // ancestor, which is also what PlaceWindow offsets from.
  HWND owner = child ? parent : TopLevelOf(parent);
  if (child && parent == nullptr) {
    SetLastError(ERROR_TLW_WITH_WSCHILD);
    return nullptr;
  }
  // The font comes first: the window's size is in its units.
  DialogRecord measured;
  // The font is chosen on a stand-alone record: no window exists yet, and the window's size
  // depends on the font's base units.
  ChooseFont(dialogTemplate, measured);
  measured.baseUnits = MeasureBaseUnits(measured.font);
  const RECT placed = PlaceWindow(dialogTemplate, owner, measured.baseUnits);

  // A template naming no class, or one given only as an ordinal, gets the dialog class registered
  // by DialogClassName.
  LPCWSTR className = dialogTemplate.windowClass.ordinal || dialogTemplate.windowClass.text.empty()
                          ? DialogClassName()
                          : dialogTemplate.windowClass.text.c_str();
  // WS_VISIBLE is removed so that nothing shows before the controls exist and WM_INITDIALOG has
  // run.
  const DWORD style = dialogTemplate.style & ~static_cast<DWORD>(WS_VISIBLE);
  HWND dialog =
      CreateWindowEx(dialogTemplate.exStyle, className, dialogTemplate.caption.c_str(), style, placed.left, placed.top,
                     placed.right - placed.left, placed.bottom - placed.top, owner, nullptr, instance, nullptr);
  if (dialog == nullptr) {
    // No record owns the font yet, so it is deleted here; from AddDialog on, WM_NCDESTROY deletes
    // it.
    if (measured.ownsFont) DeleteObject(measured.font);
    return nullptr;
  }
  auto record = AddDialog(dialog);
  record->font = measured.font;
  record->ownsFont = measured.ownsFont;
  record->baseUnits = measured.baseUnits;
  // Uses the DLGPROC overload, which stores the procedure's token in DWL_DLGPROC; from here
  // DefDlgProc calls the procedure for each message.
  SetWindowLong(dialog, DWL_DLGPROC, procedure);

  if ((dialogTemplate.style & DS_SETFONT) != 0) {
    SendMessage(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(record->font), FALSE);
  }
  if (MakeControls(dialog, instance, dialogTemplate, *record) == nullptr || !IsWindow(dialog)) {
    // The error is saved across DestroyWindow, because the destruction messages can change the
    // last error before the caller reads it.
    const DWORD error = GetLastError();
    DestroyWindow(dialog);
    SetLastError(error);
    return nullptr;
  }
  HWND firstTab = GetNextDlgTabItem(dialog, nullptr, FALSE);
  // wParam is the first tab stop; a nonzero answer asks for it to get focus, and a zero answer
  // keeps whatever focus the procedure set inside the dialog.
  const LRESULT focusFirst = SendMessage(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(firstTab), param);
  // The procedure may have destroyed the dialog during WM_INITDIALOG; null is returned without an
  // error being set.
  if (!IsWindow(dialog)) return nullptr;
  if (focusFirst != 0) {
    record->savedFocus = firstTab;
  } else {
    HWND focus = GetFocus();
    if (focus != nullptr && IsChild(dialog, focus)) record->savedFocus = focus;
  }
  const bool ended = record->ended.load();
  // Shown only when the caller leaves showing to the template, the template asks for WS_VISIBLE,
  // and EndDialog was not called during WM_INITDIALOG; RunModal passes Showing::Never and shows
  // the dialog itself.
  if (showing == Showing::AsTemplateSays && (dialogTemplate.style & WS_VISIBLE) != 0 && !ended) {
    ShowWindow(dialog, SW_SHOW);
    if ((dialogTemplate.style & DS_SETFOREGROUND) != 0) SetForegroundWindow(dialog);
  }
  return dialog;
}

}  // namespace platform::dialog
