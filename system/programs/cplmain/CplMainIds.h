#pragma once
// Resource and control ids of cplmain.cpl, shared by its code and its
// resource script.

// Icons, one per listed page.
#define IDI_POWER 101
#define IDI_MEMORY 102
#define IDI_BACKLIGHT 103
#define IDI_SYSTEM 104
#define IDI_CLOCK 105
#define IDI_TODAY 106

// The frame every page lives in: a heading and a tab strip along the bottom.
#define IDD_FRAME 200
#define IDC_TABS 201

// One dialog per tab.
#define IDD_POWER_BATTERY 210
#define IDD_MEMORY_MAIN 220
#define IDD_MEMORY_PROGRAMS 221
#define IDD_BACKLIGHT_BATTERY 230
#define IDD_BACKLIGHT_AC 231
#define IDD_BACKLIGHT_BRIGHTNESS 232
#define IDD_SYSTEM_GENERAL 240
#define IDD_SYSTEM_DEVICE 241
#define IDD_DATETIME 250
#define IDD_TODAY_ITEMS 260

// Power.
#define IDC_BATTERY_PERCENT 1001
#define IDC_BATTERY_STATE 1002
#define IDC_AC_LINE 1003
#define IDC_BATTERY_SCRIPTED 1004
#define IDC_BATTERY_GAUGE 1005

// Memory: main.
#define IDC_PROGRAM_TOTAL 1101
#define IDC_PROGRAM_USED 1102
#define IDC_PROGRAM_FREE 1103
#define IDC_STORAGE_TOTAL 1104
#define IDC_STORAGE_USED 1105
#define IDC_STORAGE_FREE 1106

// Memory: running programs.
#define IDC_PROGRAM_LIST 1201
#define IDC_ACTIVATE 1202
#define IDC_STOP 1203
#define IDC_PROGRAMS_STATUS 1204

// Backlight.
#define IDC_AUTO_OFF 1301
#define IDC_TIMEOUT 1302
#define IDC_BATTERY_LEVEL 1303
#define IDC_AC_LEVEL 1304
#define IDC_BRIGHTNESS 1305
#define IDC_BRIGHTNESS_SOURCE 1306

// System.
#define IDC_SYSTEM_VERSION 1401
#define IDC_SYSTEM_MODEL 1402
#define IDC_SYSTEM_PROCESSOR 1403
#define IDC_SYSTEM_MEMORY 1404
#define IDC_SYSTEM_OWNER 1405
#define IDC_DEVICE_NAME 1406
#define IDC_DEVICE_SCREEN 1407

// Date and time.
#define IDC_DATE 1501
#define IDC_TIME 1502
#define IDC_TIME_ZONE 1503
#define IDC_TIME_NOTE 1504

// Today.
#define IDC_TODAY_LIST 1601
#define IDC_TODAY_UP 1602
#define IDC_TODAY_DOWN 1603
#define IDC_TODAY_SHOWN 1604
#define IDC_TODAY_OPTIONS 1605
