#pragma once
// Resource ids of Vimo.exe, shared by its resource script and its code.

#define IDS_TITLE 1
#define IDS_CLASS 3
#define IDA_HUB 3
#define IDI_VIMO 101
#define IDR_MENUBAR 102
#define IDM_HUB 102
#define IDD_ABOUT 103
#define IDD_PANE 105

// The scroll arrows: 96-dpi bitmaps and their high-resolution variants.
#define IDB_ARROW_DOWN 116
#define IDB_ARROW_UP 117
#define IDB_ARROW_RIGHT 118
#define IDB_ARROW_LEFT 119
#define IDB_ARROW_RIGHT_HI 141
#define IDB_ARROW_UP_HI 142
#define IDB_ARROW_DOWN_HI 143
#define IDB_ARROW_LEFT_HI 144
// The icon strips, PNG: eight icons in tab order.
#define IDP_ICON_STRIP_HI 146
#define IDP_ICON_STRIP 147

// Commands.
#define IDM_EXIT 1
#define IDM_ABOUT 40003

// About box controls.
#define IDC_ABOUT_ICON 1001
#define IDC_ABOUT_VERSION 1002
#define IDC_ABOUT_LINE 1003
