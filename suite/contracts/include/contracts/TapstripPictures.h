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

// Down and up arrows, 3 frames side by side: normal, disabled, pressed.
inline constexpr TapstripPicture kPicScrollDown{604, u"\\Windows\\ScrollDown.bmp"};
inline constexpr TapstripPicture kPicScrollUp{605, u"\\Windows\\ScrollUp.bmp"};
// The options page looks for this name instead of ScrollDown.bmp.
inline constexpr char16_t kOptionsScrollDownFile[] = u"\\Windows\\ScrollDown.png";
// The icon strip: 16 x 16 cells side by side.
inline constexpr TapstripPicture kPicIcons{607, u"\\Windows\\Icons.bmp"};
inline constexpr int kIconCell = 16;
// The built-in pictures of the icon strip, by index (picture n is the cell at
// x = 16 n). The launch targets name them by these indexes.
inline constexpr int kIconLockDevice = 0;       // a padlock
inline constexpr int kIconVimoAlert = 1;        // a bell
inline constexpr int kIconVimoTask = 2;         // a stack of windows
inline constexpr int kIconVimo = 3;             // a gauge: the hub program
inline constexpr int kIconVimoStore = 4;        // a bar chart: the store view
inline constexpr int kIconVimoClean = 5;        // a broom
inline constexpr int kIconFolder = 6;           // a folder
inline constexpr int kIconMenus = 7;            // a menu of lines
inline constexpr int kIconButtons = 8;          // a hardware button
inline constexpr int kIconToday = 9;            // a house: the Today screen
inline constexpr int kIconBeam = 10;            // an infrared beam from a handheld
inline constexpr int kIconClock = 11;           // a clock
inline constexpr int kIconNetwork = 12;         // three connected computers
inline constexpr int kIconRegional = 13;        // a globe
inline constexpr int kIconConnections = 14;     // a plug on its cable
inline constexpr int kIconClosePrograms = 15;   // a window with a red cross
inline constexpr int kIconMicrophone = 16;      // a microphone
inline constexpr int kIconPassword = 17;        // a key
inline constexpr int kIconBacklight = 18;       // a sun
inline constexpr int kIconPower = 19;           // a battery: the power applet
inline constexpr int kIconBluetooth = 20;       // the short-range radio's rune
inline constexpr int kIconOwner = 21;           // a person
inline constexpr int kIconSettings = 22;        // a gear: any other settings page
inline constexpr int kIconMemory = 23;          // a chip
inline constexpr int kIconAbout = 24;           // an information mark
inline constexpr int kIconScreen = 25;          // a stylus on a screen
inline constexpr int kIconInput = 26;           // a keyboard
inline constexpr int kIconSounds = 27;          // a loudspeaker
inline constexpr int kIconRemovePrograms = 28;  // a box with a minus
inline constexpr int kIconFind = 29;            // a magnifying glass
inline constexpr int kIconDocument = 30;        // a page
inline constexpr int kIconWeather1 = 31;        // a sun behind a cloud
inline constexpr int kIconWeather2 = 32;        // a cloud with rain
inline constexpr int kIconNationalNews = 33;    // a newspaper with a flag
inline constexpr int kIconWorldNews = 34;       // a newspaper with a globe
inline constexpr int kIconLocalNews = 35;       // a newspaper with a house
inline constexpr int kIconBusinessNews = 36;    // a newspaper with a briefcase
inline constexpr int kIconSportsNews = 37;      // a newspaper with a ball
inline constexpr int kIconArtsNews = 38;        // a newspaper with a palette
inline constexpr int kIconTechNews = 39;        // a newspaper with a chip
inline constexpr int kIconPdaNews = 40;         // a newspaper with a handheld
inline constexpr int kIconPoliticsNews = 41;    // a newspaper with a columned hall
inline constexpr int kIconScienceNews = 42;     // a newspaper with a flask
inline constexpr int kIconHealthNews = 43;      // a newspaper with a red cross
inline constexpr int kIconFunNews = 44;         // a newspaper with a smile
inline constexpr int kIconGamingNews = 45;      // a newspaper with a game pad
inline constexpr int kIconStocks1 = 46;         // a rising price line
inline constexpr int kIconStocks2 = 47;         // price candles
inline constexpr int kIconLinks = 48;           // a chain link
inline constexpr int kIconPowerOff = 49;        // the power symbol
inline constexpr int kIconSuspend = 50;         // a moon
inline constexpr int kIconSoftReset = 51;       // a turning arrow
inline constexpr int kIconRotate = 52;          // a handheld turned on its side
inline constexpr int kIconVimoAdjust = 53;      // three sliders
inline constexpr int kIconVimoLight = 54;       // a torch with its beam
inline constexpr int kIconVimoTime = 55;        // a globe under a clock's hands
// The number of pictures the strip holds.
inline constexpr int kIconCount = 56;
// The task button: close buttons (4 frames: close, close pressed, OK, OK
// pressed), popup button, menu background, Today button.
inline constexpr TapstripPicture kPicCloseButtons{601, u"\\Windows\\VL_Close_Buttons.png"};
inline constexpr TapstripPicture kPicPopupButton{602, u"\\Windows\\VL_Popup_Button.png"};
inline constexpr TapstripPicture kPicPopupBack{160, u"\\Windows\\VL_Popup_Back.png"};
inline constexpr TapstripPicture kPicTodayButton{606, u"\\Windows\\VL_CW_Today.png"};
