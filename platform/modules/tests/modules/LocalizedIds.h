#pragma once
// Ids shared by Localized.rc and the tests that read its resources.
#define IDS_TITLE 1
#define IDS_CLASS 3
#define IDS_FULL 22
#define IDS_CHARGING 20
#define IDS_UNTRANSLATED 21
#define IDS_LONG 40
#define IDS_FIXED 1500
#define IDD_ABOUT 103
#define IDM_MAIN 102
#define IDR_MENUBAR 152
#define IDA_MAIN 3
#define IDB_ARROW 116
#define IDP_STRIP 146
#define IDI_APP 101
#define IDI_CORNER 117
#define IDC_VERSION_TEXT 1001
#define IDC_ICON (WM_USER + 1)
#define IDM_ABOUT 40003
#define IDM_EXIT 1
#define IDM_DONE 800

inline constexpr int kLocalizedHeaderOnlyValue = 5;  // not an id; the compiler skips it
