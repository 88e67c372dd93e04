#pragma once
// Resources of a module: strings, dialog templates, menus, menu bars,
// accelerators, images, icons, raw data and version information, written
// in the module's resource script and compiled into it. Their binary
// layouts are described in docs/architecture.md; the platform's parsers of
// them are in platform/modules/ (DialogTemplate.h, MenuTemplate.h, ...).

#include "platform/Modules.h"

struct HRSRC__;
using HRSRC = HRSRC__*;
using HGLOBAL = HANDLE;

#define RT_CURSOR MAKEINTRESOURCE(1)
#define RT_BITMAP MAKEINTRESOURCE(2)
#define RT_ICON MAKEINTRESOURCE(3)
#define RT_MENU MAKEINTRESOURCE(4)
#define RT_DIALOG MAKEINTRESOURCE(5)
#define RT_STRING MAKEINTRESOURCE(6)
#define RT_FONTDIR MAKEINTRESOURCE(7)
#define RT_FONT MAKEINTRESOURCE(8)
#define RT_ACCELERATOR MAKEINTRESOURCE(9)
#define RT_RCDATA MAKEINTRESOURCE(10)
#define RT_MESSAGETABLE MAKEINTRESOURCE(11)
#define RT_GROUP_CURSOR MAKEINTRESOURCE(12)
#define RT_GROUP_ICON MAKEINTRESOURCE(14)
#define RT_VERSION MAKEINTRESOURCE(16)
// Shell menu bars are stored as RT_RCDATA under their own id, as the
// handheld's shell looks them up.
#define RT_MENUBAR RT_RCDATA

// Finds a resource by name and type, each a MAKEINTRESOURCE id or a string
// (compared without case). A null module is the program. NULL with
// ERROR_RESOURCE_NAME_NOT_FOUND when there is none, ERROR_INVALID_HANDLE
// for a module that is not loaded.
HRSRC FindResource(HMODULE module, LPCWSTR name, LPCWSTR type);
// The resource's data handle; LockResource turns it into a pointer to the
// read-only bytes, which stay valid while the module is loaded.
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
DWORD SizeofResource(HMODULE module, HRSRC resource);
LPVOID LockResource(HGLOBAL data);

// Copies string id of the module (NULL: the program) into buffer, cut to
// capacity - 1 characters and terminated; returns the characters copied,
// 0 when the string does not exist or is empty. With capacity 0, buffer is
// taken as an LPCWSTR* and receives a pointer to the read-only string in
// place, whose length word precedes it in memory (the text is also
// terminated there); the return value is its length.
int LoadString(HINSTANCE instance, UINT id, LPWSTR buffer, int capacity);
