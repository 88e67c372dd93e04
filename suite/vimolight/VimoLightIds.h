#pragma once
// Resource and control ids of VimoLight.dll.

#define IDD_LIGHT 105
#define IDS_LIGHT_MESSAGE 105
#define IDC_SWITCH 1001
