/*
 * Lets the owner reorder, show or hide and configure the custom Today items, writing nothing until
 * WM_PAGE_APPLY. StartTodayPage reads the registry items, keeps the custom ones, loads each one's
 * module to find its options export and records the order they came in. Move, ToggleShown and
 * Options edit TodayState, and Fill redraws the whole list from it with a chosen row selected.
 * Apply compares against the values first read, writes only the differences and posts one
 * broadcast when any change was made. The modules stay loaded until the state is destroyed by Drop
 * on WM_DESTROY.
 */
#include "cplmain/TodayPage.h"

#include <utility>
#include <vector>

#include "CplMainIds.h"
#include "base/WindowStates.h"
#include "platform/CommonControls.h"
#include "platform/Modules.h"
#include "platform/WideText.h"
#include "shell/TodayItemList.h"

namespace platform::cplmain {
namespace {

// entry holds the edited values, while wasEnabled and wasOptions keep the values first read so
// Apply can tell what changed.
struct ShownItem {
  shell::TodayItemEntry entry;
  bool wasEnabled = true;
  DWORD wasOptions = 0;
  HMODULE module = nullptr;  // loaded while the page lives, for the options
  bool hasOptions = false;
};

struct TodayState {
  std::vector<ShownItem> items;
  std::vector<std::u16string> firstOrder;  // the names as the registry ordered them
  bool optionsRan = false;
  // The modules loaded for the options are freed only when the page's state is dropped.
  ~TodayState() {
    for (ShownItem& item : items) {
      if (item.module != nullptr) FreeLibrary(item.module);
    }
  }
};

HWND List(HWND page) { return GetDlgItem(page, IDC_TODAY_LIST); }

int SelectedRow(HWND page) { return ListView_GetNextItem(List(page), -1, LVNI_SELECTED); }

void UpdateControls(HWND page, const TodayState& state) {
  const int row = SelectedRow(page);
  // chosen bounds the row first, and && keeps items[row] from being read when no valid row is
  // selected.
  const bool chosen = row >= 0 && static_cast<std::size_t>(row) < state.items.size();
  EnableWindow(GetDlgItem(page, IDC_TODAY_SHOWN), chosen);
  EnableWindow(GetDlgItem(page, IDC_TODAY_UP), chosen && row > 0);
  EnableWindow(GetDlgItem(page, IDC_TODAY_DOWN), chosen && static_cast<std::size_t>(row) + 1 < state.items.size());
  EnableWindow(GetDlgItem(page, IDC_TODAY_OPTIONS), chosen && state.items[static_cast<std::size_t>(row)].hasOptions);
  CheckDlgButton(page, IDC_TODAY_SHOWN,
                 chosen && state.items[static_cast<std::size_t>(row)].entry.enabled ? BST_CHECKED : BST_UNCHECKED);
}

// Rebuilds every row. selected -1 leaves nothing selected.
void Fill(HWND page, const TodayState& state, int selected) {
  HWND list = List(page);
  ListView_DeleteAllItems(list);
  int row = 0;
  for (const ShownItem& item : state.items) {
    std::u16string name = item.entry.name;
    LVITEM line{};
    line.mask = LVIF_TEXT;
    line.iItem = row;
    line.pszText = name.data();
    ListView_InsertItem(list, &line);
    std::u16string shown = item.entry.enabled ? u"On" : u"Off";
    ListView_SetItemText(list, row, 1, shown.data());
    ++row;
  }
  if (selected >= 0) ListView_SetItemState(list, selected, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  UpdateControls(page, state);
}

void StartTodayPage(HWND page) {
  TodayState& state = WindowStates<TodayState>::Make(page);
  for (shell::TodayItemEntry& entry : shell::ReadTodayItems()) {
    // Only custom items are listed; the other kinds are neither shown nor written.
    if (entry.type != tlitCustom) continue;
    ShownItem item;
    item.wasEnabled = entry.enabled;
    item.wasOptions = entry.optionFlags;
    // When the module does not load, module stays null and hasOptions stays false, so Options is
    // disabled for that item.
    item.module = LoadLibrary(entry.dllPath.c_str());
    item.hasOptions =
        item.module != nullptr && GetProcAddress(item.module, MAKEINTRESOURCEA(TODAY_ORDINAL_OPTIONS)) != nullptr;
    item.entry = std::move(entry);
    // firstOrder is filled alongside items, so both always have the same length; Apply relies on
    // this.
    state.firstOrder.push_back(item.entry.name);
    state.items.push_back(std::move(item));
  }
  HWND list = List(page);
  RECT area{};
  GetClientRect(list, &area);
  // The Shown column takes a quarter of the width: a 240-pixel list gives 60 for it and 180 for
  // the name.
  const int stateWidth = (area.right - area.left) / 4;
  std::u16string nameHeading = u"Item";
  std::u16string stateHeading = u"Shown";
  LVCOLUMN column{};
  column.mask = LVCF_WIDTH | LVCF_TEXT;
  column.cx = area.right - area.left - stateWidth;
  column.pszText = nameHeading.data();
  ListView_InsertColumn(list, 0, &column);
  column.cx = stateWidth;
  column.pszText = stateHeading.data();
  ListView_InsertColumn(list, 1, &column);
  // The first row is selected when there is one.
  Fill(page, state, state.items.empty() ? -1 : 0);
}

void Move(HWND page, TodayState& state, int step) {
  const int row = SelectedRow(page);
  const int other = row + step;
  // Moves past either end are ignored; at row 0, a step of -1 gives other = -1 and nothing
  // changes.
  if (row < 0 || other < 0 || static_cast<std::size_t>(other) >= state.items.size()) return;
  // Swapping whole ShownItems moves each module and its first-read values along with the item.
  std::swap(state.items[static_cast<std::size_t>(row)], state.items[static_cast<std::size_t>(other)]);
  Fill(page, state, other);
}

void ToggleShown(HWND page, TodayState& state) {
  const int row = SelectedRow(page);
  if (row < 0) return;
  ShownItem& item = state.items[static_cast<std::size_t>(row)];
  // The check box's state after the click becomes the item's shown value.
  item.entry.enabled = IsDlgButtonChecked(page, IDC_TODAY_SHOWN) == BST_CHECKED;
  Fill(page, state, row);
}

void Options(HWND page, TodayState& state) {
  const int row = SelectedRow(page);
  if (row < 0) return;
  ShownItem& shown = state.items[static_cast<std::size_t>(row)];
  if (!shown.hasOptions) return;
  TODAYLISTITEM item{};
  CopyWide(item.szName, std::size(item.szName), shown.entry.name);
  item.tlit = tlitCustom;
  // dwOrder passes the item's current row, not its stored order.
  item.dwOrder = static_cast<DWORD>(row);
  item.fEnabled = shown.entry.enabled;
  item.fOptions = TRUE;
  item.grfFlags = shown.entry.optionFlags;
  CopyWide(item.szDLLPath, std::size(item.szDLLPath), shown.entry.dllPath);
  item.hinstDLL = shown.module;
  HWND owner = GetParent(page);
  // -1 means no dialog ran. Any other result takes the flags the dialog left, whether it answered
  // OK or Cancel.
  if (RunTodayItemOptions(item, owner != nullptr ? owner : page) != -1) {
    shown.entry.optionFlags = item.grfFlags;
    // The item keeps its own settings; the shell has to load it again to
    // see them, whatever the dialog answered.
    state.optionsRan = true;
  }
}

// moved compares names position by position with the first order. For example, [A, B, C] becoming
// [B, A, C] sets moved, so all three items are written with orders 0, 1 and 2.
void Apply(const TodayState& state) {
  bool changed = state.optionsRan;
  bool moved = false;
  for (std::size_t position = 0; position < state.items.size(); ++position) {
    moved = moved || state.items[position].entry.name != state.firstOrder[position];
  }
  for (std::size_t position = 0; position < state.items.size(); ++position) {
    const ShownItem& item = state.items[position];
    // The orders the installer gave are kept until the owner moves an
    // item; then every item gets its place in the list.
    if (moved) shell::SetTodayItemOrder(item.entry.name, static_cast<DWORD>(position));
    // Only a real change is written: enabling an item also forgets that it
    // crashed the shell, which a mere OK must not do.
    if (item.entry.enabled != item.wasEnabled) {
      shell::SetTodayItemEnabled(item.entry.name, item.entry.enabled);
      changed = true;
    }
    if (item.entry.optionFlags != item.wasOptions) {
      shell::SetTodayItemOptions(item.entry.name, item.entry.optionFlags);
      changed = true;
    }
  }
  // One posted broadcast covers all changes; nothing is sent when only an unchanged OK was
  // pressed.
  if (changed || moved) PostMessage(HWND_BROADCAST, WM_SETTINGCHANGE, SETTINGCHANGE_TODAYITEMS, 0);
}

BOOL TodayProcedure(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    StartTodayPage(page);
    return TRUE;
  }
  // Messages before WM_INITDIALOG or after Drop get the default handling.
  auto state = WindowStates<TodayState>::Find(page);
  if (state == nullptr) return FALSE;
  switch (message) {
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header->idFrom == IDC_TODAY_LIST && header->code == LVN_ITEMCHANGED) UpdateControls(page, *state);
      return TRUE;
    }
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDC_TODAY_UP:
          Move(page, *state, -1);
          return TRUE;
        case IDC_TODAY_DOWN:
          Move(page, *state, 1);
          return TRUE;
        case IDC_TODAY_SHOWN:
          ToggleShown(page, *state);
          return TRUE;
        case IDC_TODAY_OPTIONS:
          Options(page, *state);
          return TRUE;
        default:
          return FALSE;
      }
    case WM_PAGE_APPLY:
      Apply(*state);
      return TRUE;
    case WM_DESTROY:
      WindowStates<TodayState>::Drop(page);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

// Returns -1 without opening a dialog when there is no module or no export at the options ordinal.
// Otherwise it returns DialogBoxParam's own result, with the item passed as the dialog's
// parameter.
INT_PTR RunTodayItemOptions(TODAYLISTITEM& item, HWND owner) {
  if (item.hinstDLL == nullptr) return -1;
  const auto procedure =
      reinterpret_cast<PFNCUSTOMOPTIONSDLGPROC>(GetProcAddress(item.hinstDLL, MAKEINTRESOURCEA(TODAY_ORDINAL_OPTIONS)));
  if (procedure == nullptr) return -1;
  return DialogBoxParam(item.hinstDLL, MAKEINTRESOURCE(IDD_TODAY_CUSTOM), owner, procedure,
                        reinterpret_cast<LPARAM>(&item));
}

const PageDescription& TodayPage() {
  static const PageDescription page{u"Today", {{IDD_TODAY_ITEMS, u"Items", TodayProcedure}}};
  return page;
}

}  // namespace platform::cplmain
