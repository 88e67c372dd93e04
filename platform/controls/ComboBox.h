#pragma once
// The drop-down list combo box: the closed field (ComboBox.cpp) and its
// pop-up list (ComboDropList.cpp) share this state. The list is a
// top-level pop-up owned by the combo box's top-level window; it is made
// when the list opens and destroyed when it closes, and holds the pen
// capture meanwhile, so a tap anywhere reaches it and a tap outside closes
// it.

#include <memory>
#include <string>
#include <vector>

#include "platform/ComboBox.h"

namespace platform {

struct ComboItem {
  std::u16string text;
  LPARAM data = 0;
};

struct ComboState {
  HWND self = nullptr;
  std::vector<ComboItem> items;
  int selection = -1;
  HFONT font = nullptr;
  int droppedHeight = 0;  // the height the creator gave, list included
  // The open list, or null.
  HWND list = nullptr;
  int top = 0;             // first item the list shows
  int hot = -1;            // the item the list highlights
  bool penInList = false;  // the pen went down or moved into the list
  bool draggingThumb = false;
  int thumbGrab = 0;  // pen offset inside the thumb while dragging it
  bool focused = false;
};

// The state of a combo box window, or null.
std::shared_ptr<ComboState> FindComboState(HWND combo);

int ComboItemHeight(const ComboState& state);
int ComboFieldHeight(const ComboState& state);

// How a pick in the list ends.
enum class ComboClose { Pick, Cancel };

// Opens the list (CBN_DROPDOWN first); does nothing when it is open.
void OpenComboList(HWND combo);
// Closes the list: a pick selects the list's hot item (CBN_SELCHANGE when
// it changed, then CBN_SELENDOK), a cancel sends CBN_SELENDCANCEL; both end
// with CBN_CLOSEUP.
void CloseComboList(HWND combo, ComboClose how);
// Sets the selection and tells the parent when notify (CBN_SELCHANGE then
// CBN_SELENDOK).
void SetComboSelection(HWND combo, int index, bool notify);

// The list's class, registered with the combo box's.
void RegisterComboDropListClass();
// Creates the list window for a combo box at the given screen rectangle.
HWND CreateComboDropList(HWND combo, const RECT& screen);
// The number of rows the list shows.
int ComboListRows(const ComboState& state);
// Scrolls the list so that item shows.
void ScrollComboListTo(ComboState& state, int item);

}  // namespace platform
