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
