// The gallery's scenes of the combo box, tab control, list view, pop-up
// menu and menu bar.

#include "ComplexScenes.h"

#include <cstdint>
#include <string>
#include <vector>

#include "controls/ComboBox.h"
#include "controls/ControlMetrics.h"
#include "platform/CommonControls.h"
#include "platform/Menus.h"
#include "platform/ShellHelpers.h"
#include "platform/VirtualKeys.h"
#include "platform/WideText.h"
#include "shellhelpers/MenuBar.h"

namespace {

using platform::ScaleToScreen;

// Eight scheme names shared by the combo box, which lists all of them, and by the cascade menu's
// Schemes sub-menu, which uses the first four.
constexpr const char16_t* kPowerSchemes[] = {u"Balanced",     u"Long battery", u"Bright screen", u"Quiet",
                                             u"Presentation", u"Night",        u"Travel",        u"Custom"};

// Builds a drop-down list combo box at (8, 8) in scaled pixels, filled with every power scheme.
HWND MakeCombo(HWND parent) {
  HWND combo =
      CreateWindowEx(0, WC_COMBOBOX, u"", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, ScaleToScreen(8), ScaleToScreen(8),
                     ScaleToScreen(140), ScaleToScreen(100), parent, nullptr, nullptr, nullptr);
  // The strings are added in array order, so entry n is kPowerSchemes[n].
  for (const char16_t* scheme : kPowerSchemes) SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(scheme));
  // Selects index 1 ("Long battery"), so the closed box shows text rather than an empty face.
  SendMessage(combo, CB_SETCURSEL, 1, 0);
  return combo;
}

// A 16x16 picture: a coloured square with a white frame and a transparent
// corner notch, for the image lists of the scenes.
HBITMAP MakeSwatch(COLORREF color) {
  // The side is scaled with the screen, so at a scale of one it is 16 pixels, and it is larger on
  // denser screens.
  const int size = ScaleToScreen(16);
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(size) * static_cast<std::size_t>(size));
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      COLORREF c = color;
      // The outermost ring of pixels becomes the white frame.
      if (x == 0 || y == 0 || x == size - 1 || y == size - 1) c = RGB(255, 255, 255);
      // Pixels with x + y below size / 4 form the notch. This runs after the frame, so it also
      // covers frame pixels. At size 16 that is x + y < 4, which is ten pixels in the top-left
      // corner. Magenta is the colour MakeImages later masks out.
      if (x + y < size / 4) c = RGB(255, 0, 255);
      // Packs each pixel as 0x00RRGGBB, with blue in the low byte and the top byte left at zero,
      // matching the 32-bit layout given to CreateBitmap below.
      pixels[static_cast<std::size_t>(y * size + x)] = GetBValue(c) | (static_cast<std::uint32_t>(GetGValue(c)) << 8) |
                                                       (static_cast<std::uint32_t>(GetRValue(c)) << 16);
    }
  }
  // One plane at 32 bits per pixel, read from pixels row by row from the top.
  return CreateBitmap(size, size, 1, 32, pixels.data());
}

// Builds the three-image list (green, orange and blue swatches) that the tab and list view scenes
// index as 0, 1 and 2.
HIMAGELIST MakeImages() {
  const int size = ScaleToScreen(16);
  // ILC_MASK is needed so ImageList_AddMasked can turn the magenta notch transparent. The list
  // starts with room for three images and grows by one.
  HIMAGELIST images = ImageList_Create(size, size, ILC_COLOR32 | ILC_MASK, 3, 1);
  for (COLORREF color : {RGB(0, 128, 0), RGB(200, 120, 0), RGB(0, 64, 192)}) {
    HBITMAP swatch = MakeSwatch(color);
    // Magenta is the mask colour, so only the notch pixels become transparent.
    ImageList_AddMasked(images, swatch, RGB(255, 0, 255));
    // The bitmap is deleted right after each add, and the image list alone is kept.
    DeleteObject(swatch);
  }
  return images;
}

// The window class of the child that owns the pop-up menus and draws their owner-drawn items.
constexpr char16_t kMenuOwnerClass[] = u"ComplexSceneMenuOwner";

// State shared between TrackSceneMenu and MenuOwnerProc for the length of one open menu.
struct MenuOwnerData {
  // Called once while the menu is on screen, just before the menu is ended.
  std::function<void()> whileOpen;
  // Set once whileOpen has run, so later idle messages during the closing of the menu neither call
  // it again nor call EndMenu again.
  bool shown = false;
  // Keys the menu is given once it shows, as a user would press them.
  std::vector<WPARAM> keys;
};
// Points at the MenuOwnerData that TrackSceneMenu holds on its stack. It is non-null only while
// TrackPopupMenuEx runs, and MenuOwnerProc ignores idle messages when it is null.
MenuOwnerData* menuOwnerData = nullptr;

// Draws the owner-drawn items: a battery gauge swatch and a label.
LRESULT MenuOwnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_MEASUREITEM: {
      auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      // Every owner-drawn item gets the same size: 110 by 22 scaled pixels.
      measure->itemWidth = static_cast<UINT>(ScaleToScreen(110));
      measure->itemHeight = static_cast<UINT>(ScaleToScreen(22));
      return TRUE;
    }
    case WM_DRAWITEM: {
      auto* draw = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
      const bool selected = (draw->itemState & ODS_SELECTED) != 0;
      platform::FillSolid(draw->hDC, draw->rcItem, selected ? GetSysColor(COLOR_HIGHLIGHT) : GetSysColor(COLOR_MENU));
      // The level comes from the item data, which BuildPopupMenuScene sets to 100, 55 or 15.
      const int level = static_cast<int>(draw->itemData);
      const RECT gauge{draw->rcItem.left + ScaleToScreen(6), draw->rcItem.top + ScaleToScreen(5),
                       draw->rcItem.left + ScaleToScreen(36), draw->rcItem.bottom - ScaleToScreen(5)};
      platform::FrameFlat(draw->hDC, gauge, selected ? RGB(255, 255, 255) : RGB(0, 0, 0));
      // The fill is inset by two pixels inside the frame, and its width is proportional to the
      // level. At a scale of one the gauge is 30 wide, so the inner width is 26. Level 55 fills 26
      // * 55 / 100 = 14 pixels, level 15 fills 3, and level 100 fills all 26.
      const RECT fill{gauge.left + 2, gauge.top + 2, gauge.left + 2 + (gauge.right - gauge.left - 4) * level / 100,
                      gauge.bottom - 2};
      // Levels above 30 are drawn green and lower ones red. Of the three items, only the 15 item
      // is red.
      platform::FillSolid(draw->hDC, fill, level > 30 ? RGB(0, 160, 0) : RGB(200, 0, 0));
      // Exactly 100 gives "Full", anything else above 30 gives "Half", and the rest give "Low". So
      // the items read Full, Half and Low.
      const std::u16string label = level == 100 ? u"Full" : level > 30 ? u"Half" : u"Low";
      const RECT text{gauge.right + ScaleToScreen(6), draw->rcItem.top, draw->rcItem.right, draw->rcItem.bottom};
      platform::DrawControlText(draw->hDC, nullptr, label.c_str(), text,
                                selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : GetSysColor(COLOR_MENUTEXT));
      return TRUE;
    }
    case WM_ENTERIDLE:
      // Only reacts to idle messages from a menu (MSGF_MENU), and only while a scene's menu runs
      // and whileOpen has not yet run. In that case lParam is the menu's window.
      if (wParam == MSGF_MENU && menuOwnerData != nullptr && !menuOwnerData->shown) {
        // First idle with keys queued: all of them are posted to the menu window at once and the
        // list is emptied. whileOpen waits for a later idle, which comes after the keys have been
        // handled and the sub-menus have opened.
        if (!menuOwnerData->keys.empty()) {
          for (WPARAM key : menuOwnerData->keys) PostMessage(reinterpret_cast<HWND>(lParam), WM_KEYDOWN, key, 0);
          menuOwnerData->keys.clear();
          return 0;
        }
        // Marked shown before the callback runs, so re-entrant idle messages during whileOpen or
        // EndMenu do nothing.
        menuOwnerData->shown = true;
        if (menuOwnerData->whileOpen) menuOwnerData->whileOpen();
        // Closes the menu so that TrackPopupMenuEx returns and the scene builder can return.
        EndMenu();
      }
      return 0;
    default:
      return DefWindowProc(window, message, wParam, lParam);
  }
}

}  // namespace

HWND BuildComboScene(HWND parent) {
  HWND combo = MakeCombo(parent);
  // Paints the combo box now rather than waiting for the next message pump.
  UpdateWindow(combo);
  return combo;
}

HWND BuildOpenComboScene(HWND parent) {
  HWND combo = MakeCombo(parent);
  // The combo box is given focus before its list is dropped.
  SetFocus(combo);
  SendMessage(combo, CB_SHOWDROPDOWN, TRUE, 0);
  // When the combo state and its open list exist, hot is set to 3 so the fourth scheme ("Quiet")
  // is drawn as hot in the open list.
  if (auto state = platform::FindComboState(combo); state && state->list != nullptr) {
    state->hot = 3;
    // The list is invalidated and updated at once, so the new hot item is on screen before the
    // function returns.
    InvalidateRect(state->list, nullptr, TRUE);
    UpdateWindow(state->list);
  }
  return combo;
}

HWND BuildTabScene(HWND parent) {
  RECT client{};
  GetClientRect(parent, &client);
  // The tab control fills the parent's whole client area, with its tabs along the bottom
  // (TCS_BOTTOM).
  HWND tab = CreateWindowEx(0, WC_TABCONTROL, u"", WS_CHILD | WS_VISIBLE | TCS_BOTTOM, 0, 0, client.right,
                            client.bottom, parent, nullptr, nullptr, nullptr);
  // The control is given a new list from MakeImages, which each of the three tabs indexes in turn.
  TabCtrl_SetImageList(tab, MakeImages());
  int image = 0;
  for (const char16_t* name : {u"Battery", u"Memory", u"Storage"}) {
    TCITEM item{};
    item.mask = TCIF_TEXT | TCIF_IMAGE;
    item.pszText = const_cast<LPWSTR>(name);
    // Tab n uses image n: Battery is green, Memory orange and Storage blue.
    item.iImage = image++;
    TabCtrl_InsertItem(tab, TabCtrl_GetItemCount(tab), &item);
  }
  // Selects the middle tab, "Memory", so both a selected and an unselected tab are drawn.
  TabCtrl_SetCurSel(tab, 1);
  UpdateWindow(tab);
  return tab;
}

HWND BuildListViewScene(HWND parent) {
  RECT client{};
  GetClientRect(parent, &client);
  HWND list = CreateWindowEx(0, WC_LISTVIEW, u"", WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SHOWSELALWAYS, 0, 0,
                             client.right, client.bottom, parent, nullptr, nullptr, nullptr);
  // Full-row selection and grid lines, so the selected row and the cell borders both show.
  ListView_SetExtendedListViewStyle(list, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  // The small image list, indexed by each row's iImage.
  ListView_SetImageList(list, MakeImages(), LVSIL_SMALL);
  const char16_t* headers[] = {u"Program", u"Memory"};
  // Column 0 is the left-aligned program name, 150 scaled pixels wide. Column 1 is the
  // right-aligned memory figure, 70 wide.
  for (int column = 0; column < 2; ++column) {
    LVCOLUMN info{};
    info.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
    info.fmt = column == 1 ? LVCFMT_RIGHT : LVCFMT_LEFT;
    info.cx = column == 0 ? ScaleToScreen(150) : ScaleToScreen(70);
    info.pszText = const_cast<LPWSTR>(headers[column]);
    ListView_InsertColumn(list, column, &info);
  }
  const char16_t* programs[] = {u"Vimo",      u"Calendar",   u"Contacts", u"Inbox",     u"Notes", u"Tasks",
                                u"Word",      u"Excel",      u"Pictures", u"Explorer",  u"Media", u"Games",
                                u"Solitaire", u"Calculator", u"Settings", u"Messenger", u"Voice", u"Terminal",
                                u"Clock",     u"Backup",     u"Search",   u"Help"};
  // index is both the row inserted and the input to its icon and memory figure.
  int index = 0;
  for (const char16_t* program : programs) {
    LVITEM item{};
    item.mask = LVIF_TEXT | LVIF_IMAGE;
    item.iItem = index;
    item.pszText = const_cast<LPWSTR>(program);
    // Icons cycle green, orange, blue down the 22 rows.
    item.iImage = index % 3;
    ListView_InsertItem(list, &item);
    // The memory figure grows by 37 KB per row. Row 0 shows "120 KB", row 2 ("Contacts") shows
    // "194 KB", and the last row, 21, shows "897 KB".
    const std::u16string size = platform::Utf8ToUtf16(std::to_string(120 + index * 37) + " KB");
    ListView_SetItemText(list, index, 1, size.c_str());
    ++index;
  }
  // The list view gets focus so the focused and selected row is drawn as it would be in use.
  // LVS_SHOWSELALWAYS keeps the selection visible in any case.
  SetFocus(list);
  // Selects and focuses row 2, "Contacts".
  ListView_SetItemState(list, 2, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  UpdateWindow(list);
  return list;
}

namespace {

// A child filling parent that owns the scenes' pop-up menus.
HWND MakeMenuOwner(HWND parent) {
  // The class is registered once per process, the first time a menu scene runs. Later calls reuse
  // it, and the registration result is kept only so the static initialiser runs once.
  static const bool registered = [] {
    WNDCLASS windowClass{};
    windowClass.lpfnWndProc = MenuOwnerProc;
    windowClass.lpszClassName = kMenuOwnerClass;
    windowClass.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
    return RegisterClass(&windowClass) != 0;
  }();
  (void)registered;
  RECT client{};
  GetClientRect(parent, &client);
  // The owner covers the parent's client area, so the capture behind the menu shows the owner's
  // window-coloured background.
  HWND owner = CreateWindowEx(0, kMenuOwnerClass, u"", WS_CHILD | WS_VISIBLE, 0, 0, client.right, client.bottom, parent,
                              nullptr, nullptr, nullptr);
  UpdateWindow(owner);
  return owner;
}

// Runs menu from x pixels into owner until the owner's idle handler ends
// it, then destroys it.
void TrackSceneMenu(HWND owner, HMENU menu, int x, MenuOwnerData data) {
  // data lives in this frame for the whole of TrackPopupMenuEx, which is as long as MenuOwnerProc
  // reads it through the global.
  menuOwnerData = &data;
  POINT at{x, ScaleToScreen(20)};
  ClientToScreen(owner, &at);
  // TPM_RETURNCMD makes any chosen command come back as the return value, which is discarded,
  // instead of being sent to the owner. The call returns only after the idle handler's EndMenu.
  TrackPopupMenuEx(menu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RETURNCMD, at.x, at.y, owner, nullptr);
  // The global is cleared before the menu is destroyed, so no later idle message reaches freed
  // state.
  menuOwnerData = nullptr;
  DestroyMenu(menu);
}

}  // namespace

HWND BuildPopupMenuScene(HWND parent, const std::function<void()>& whileOpen) {
  HWND owner = MakeMenuOwner(parent);
  HMENU menu = CreatePopupMenu();
  AppendMenu(menu, MF_STRING, 1, u"&Refresh\tF5");
  AppendMenu(menu, MF_STRING | MF_CHECKED, 2, u"Show &gauge");
  AppendMenu(menu, MF_STRING | MF_GRAYED, 3, u"Calibrate");
  AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
  // Three owner-drawn items with levels 100, 55 and 15.
  for (ULONG_PTR level : {ULONG_PTR{100}, ULONG_PTR{55}, ULONG_PTR{15}}) {
    // For MF_OWNERDRAW the last argument becomes the item's data rather than text, which is where
    // MenuOwnerProc reads the level. The ids are 110, 65 and 25.
    AppendMenu(menu, MF_OWNERDRAW, 10 + level, reinterpret_cast<LPCWSTR>(level));
  }
  // Opens 20 scaled pixels in from the owner's left, with no keys, so whileOpen runs on the first
  // menu idle.
  TrackSceneMenu(owner, menu, ScaleToScreen(20), MenuOwnerData{whileOpen, false, {}});
  return owner;
}

HWND BuildCascadeMenuScene(HWND parent, const std::function<void()>& whileOpen) {
  HWND owner = MakeMenuOwner(parent);
  HMENU schemes = CreatePopupMenu();
  // The first four scheme names get ids 40 to 43. Only n == 1 ("Long battery", id 41) is checked.
  for (int n = 0; n < 4; ++n) {
    AppendMenu(schemes, MF_STRING | (n == 1 ? MF_CHECKED : 0), 40 + static_cast<UINT_PTR>(n), kPowerSchemes[n]);
  }
  HMENU power = CreatePopupMenu();
  // For MF_POPUP the id argument carries the sub-menu's handle. The same pattern links power into
  // menu below.
  AppendMenu(power, MF_POPUP, reinterpret_cast<UINT_PTR>(schemes), u"&Schemes");
  AppendMenu(power, MF_STRING, 31, u"&Backlight...");
  AppendMenu(power, MF_SEPARATOR, 0, nullptr);
  AppendMenu(power, MF_STRING | MF_GRAYED, 32, u"Hibernate");
  HMENU menu = CreatePopupMenu();
  AppendMenu(menu, MF_STRING, 1, u"&Refresh");
  AppendMenu(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(power), u"&Power");
  AppendMenu(menu, MF_STRING, 2, u"&About");
  // Power, then its Schemes, then the second scheme: three levels open.
  TrackSceneMenu(owner, menu, ScaleToScreen(4),
                 MenuOwnerData{whileOpen, false, {VK_DOWN, VK_DOWN, VK_RIGHT, VK_RIGHT, VK_DOWN}});
  return owner;
}

HWND BuildMenuBarScene(HWND parent) {
  // CreateMenu builds a bar-style menu, whose top-level items are a plain command, a Tools
  // sub-menu and a grayed command.
  HMENU menu = CreateMenu();
  AppendMenu(menu, MF_STRING, 401, u"Refresh");
  HMENU tools = CreatePopupMenu();
  AppendMenu(tools, MF_STRING, 402, u"Options...");
  AppendMenu(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(tools), u"Tools");
  AppendMenu(menu, MF_STRING | MF_GRAYED, 403, u"Alarm");
  // The menu and parent are handed to the platform menu bar, and the window it returns is the
  // scene's result.
  return platform::CreateMenuBarForMenu(parent, menu, true);
}
