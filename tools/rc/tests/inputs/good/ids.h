#pragma once
// Ids shared with C++ code; the compiler reads the numeric #defines only.
#include <cstdint>

#define IDS_HELLO 5
#define IDD_MAIN (100 + 3)
#define IDC_BUTTON 0x40
#define MAKE_ID(x) ((x) + 1)
#define GREETING "not a number"
/*
#define COMMENTED_OUT 1
*/
namespace ids {
inline constexpr int kNotSeen = 1;
}
