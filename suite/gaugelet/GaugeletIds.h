#pragma once
// Resource ids of Gaugelet.dll; translations at id + 1000 x language.

// The launcher bank's icon (the hub's).
#define IDI_LAUNCHER 50

// The bank kinds' names, by kind (None, Battery, ... Time Zone).
#define IDS_KIND_FIRST 11
// The sizes' names: Big, Small, Tiny.
#define IDS_SIZE_FIRST 40
// The battery's words.
#define IDS_CHARGING 20
#define IDS_CHARGED 21
#define IDS_FULL 22
// The swap-battery dialog's text (with the battery's number) and caption.
#define IDS_SWAP_BATTERY 840
#define IDS_SWAP_CAPTION 841
// The picture library could not be loaded.
#define IDS_NO_PICTURES 900
#define IDS_ERROR 901

// The store view: its dialog (a tab control), the page every tab shows and
// the menu bar it has when it stands alone.
#define IDD_STORE 210
#define IDC_STORE_TABS 609
#define IDD_STORE_PAGE 151
#define IDR_STORE_MENUBAR 152
// The overview pages' labels and texts.
#define IDS_MAIN_BATTERY 24
#define IDS_PROGRAM_MEMORY 25
#define IDS_STORAGE_MEMORY 26
#define IDS_MB_FREE 27
#define IDS_BACKUP_BATTERY 37
#define IDS_EXTERNAL_BATTERY 38
#define IDS_NO_CARD 839
// The graphs' tab titles (the overview pages' tabs show pictures).
#define IDS_TAB_BATTERY 829
#define IDS_TAB_MEMORY 830
#define IDS_TAB_NETWORK 828
// The graphs' titles (the memory graph's is the memory kind's name),
// vertical-axis captions, legend and zoom units.
#define IDS_GRAPH_BATTERY 43
#define IDS_GRAPH_MEMORY 13
#define IDS_GRAPH_NETWORK 45
#define IDS_AXIS_BATTERY 846
#define IDS_AXIS_MEMORY 847
#define IDS_AXIS_NETWORK 848
#define IDS_UPLOAD 842
#define IDS_DOWNLOAD 843
#define IDS_TOTAL 844
#define IDS_MINUTES 836
#define IDS_HOUR 837
#define IDS_HOURS 838
