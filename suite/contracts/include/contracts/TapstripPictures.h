#pragma once
// The pictures Tapstrip.dll takes from its picture library (TapstripHi.dll on
// a high-resolution screen, TapstripLo.dll otherwise), by resource number, and
// the files in \Windows that replace them when present. Every picture is a
// resource of the type "PNG"; sizes are at 96 dpi, doubled in the
// high-resolution library.

inline constexpr char16_t kTapstripPictureType[] = u"PNG";

// The bar's pictures leave out magenta; the task button's pictures (601,
// 602, 160, 606) the title bar's blue.
inline constexpr unsigned kTapstripBarKey = 0xFF00FF;       // RGB(255, 0, 255)
inline constexpr unsigned kTapstripTitleBarKey = 0xB55510;  // RGB(16, 85, 181) as a COLORREF

struct TapstripPicture {
  unsigned id;
  const char16_t* file;  // override in \Windows, or nullptr
};

// Down and up arrows, 3 frames: normal, disabled, pressed.
inline constexpr TapstripPicture kPicScrollDown{604, u"\\Windows\\ScrollDown.bmp"};
inline constexpr TapstripPicture kPicScrollUp{605, u"\\Windows\\ScrollUp.bmp"};
// The options page looks for this name instead of ScrollDown.bmp.
inline constexpr char16_t kOptionsScrollDownFile[] = u"\\Windows\\ScrollDown.png";
// The icon strip: 16 x 16 cells side by side.
inline constexpr TapstripPicture kPicIcons{607, u"\\Windows\\Icons.bmp"};
inline constexpr int kIconCell = 16;
// The task button: close buttons (4 frames: close, close pressed, OK, OK
// pressed), popup button, menu background, Today button.
inline constexpr TapstripPicture kPicCloseButtons{601, u"\\Windows\\VL_Close_Buttons.png"};
inline constexpr TapstripPicture kPicPopupButton{602, u"\\Windows\\VL_Popup_Button.png"};
inline constexpr TapstripPicture kPicPopupBack{160, u"\\Windows\\VL_Popup_Back.png"};
inline constexpr TapstripPicture kPicTodayButton{606, u"\\Windows\\VL_CW_Today.png"};
