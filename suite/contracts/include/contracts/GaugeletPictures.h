#pragma once
// The pictures Gaugelet.dll takes from its picture library (GaugeletHi.dll on
// a high-resolution screen, GaugeletLo.dll otherwise), by resource number, and
// the files in \Windows that replace them when present. Every picture is a
// resource of the type "PNG". Frame layouts are given beside each number;
// sizes are at 96 dpi, the high-resolution library holds them doubled.

// Resource type of every picture.
inline constexpr char16_t kGaugeletPictureType[] = u"PNG";

// Key colours: the bar's pictures leave out magenta, the title-bar pictures
// (128-132) the title bar's blue.
inline constexpr unsigned kGaugeletBarKey = 0xFF00FF;       // RGB(255, 0, 255)
inline constexpr unsigned kGaugeletTitleBarKey = 0xB55510;  // RGB(16, 85, 181) as a COLORREF

struct GaugeletPicture {
  unsigned id;
  const char16_t* file;  // override in \Windows, or nullptr
};

// Memory icons per bank size (Big, Small, Tiny): program memory left, storage
// memory right (2 frames across).
inline constexpr GaugeletPicture kPicMemory[3] = {
    {101, u"\\Windows\\GG_Memory_0.bmp"}, {102, u"\\Windows\\GG_Memory_1.bmp"}, {103, u"\\Windows\\GG_Memory_2.bmp"}};
// Storage-card icons per bank size: 12 frames across.
inline constexpr GaugeletPicture kPicStorageCard[3] = {{105, u"\\Windows\\GG_StgCard_0.bmp"},
                                                       {106, u"\\Windows\\GG_StgCard_1.bmp"},
                                                       {107, u"\\Windows\\GG_StgCard_2.bmp"}};
inline constexpr int kStorageCardIconCount = 12;
// Shortcuts bank: help icon left, settings icon right (2 frames across).
inline constexpr GaugeletPicture kPicRightIcons{108, u"\\Windows\\GG_RightIcons.bmp"};
// Battery frame, 3 frames across (Big, Small, Tiny).
inline constexpr GaugeletPicture kPicBattery{109, u"\\Windows\\GG_Battery.bmp"};
// Charging mark (Small, Tiny) and its Big form.
inline constexpr GaugeletPicture kPicCharge{110, u"\\Windows\\GG_Charge.bmp"};
inline constexpr GaugeletPicture kPicChargeLarge{111, u"\\Windows\\GG_Charge_Large.bmp"};
// Charged mark (Big) and its Small form.
inline constexpr GaugeletPicture kPicCharged{112, u"\\Windows\\GG_Charged.bmp"};
inline constexpr GaugeletPicture kPicChargedSmall{195, u"\\Windows\\GG_Charged_Small.bmp"};
// Horizontal meter (3 frames stacked: empty, filled, unknown), its fill
// bands (3 stacked) and its digit strip (13 glyphs: 0-9, %, h, m).
inline constexpr GaugeletPicture kPicMetersH{113, u"\\Windows\\GG_Meters_H.bmp"};
inline constexpr GaugeletPicture kPicBarHSmall{115, u"\\Windows\\GG_Bar_H_Small.bmp"};
inline constexpr GaugeletPicture kPicMeterHNumbers{122, u"\\Windows\\GG_Meter_H_Numbers.bmp"};
// Vertical meter (3 frames stacked), its fill bands (3 stacked), its digits.
inline constexpr GaugeletPicture kPicMetersV{114, u"\\Windows\\GG_Meters_V.bmp"};
inline constexpr GaugeletPicture kPicBarVSmall{116, u"\\Windows\\GG_Bar_V_Small.bmp"};
inline constexpr GaugeletPicture kPicMeterVNumbers{123, u"\\Windows\\GG_Meter_V_Numbers.bmp"};
// Meter fill and meter of the store overview.
inline constexpr GaugeletPicture kPicStoreBar{117, u"\\Windows\\VS_Bar.bmp"};
inline constexpr GaugeletPicture kPicStoreMeter{125, u"\\Windows\\VS_Meter.bmp"};
// Backlight: auto button (2 frames across: off, on), slider bar, knob, icon.
inline constexpr GaugeletPicture kPicBacklightAuto{120, u"\\Windows\\GG_BacklightAuto.bmp"};
inline constexpr GaugeletPicture kPicBacklightBar{126, u"\\Windows\\GG_BacklightBar.bmp"};
inline constexpr GaugeletPicture kPicBacklightKnob{127, u"\\Windows\\GG_BacklightKnob.bmp"};
inline constexpr GaugeletPicture kPicBacklight{189, u"\\Windows\\GG_Backlight.bmp"};
// Backup-battery warning.
inline constexpr GaugeletPicture kPicWarnIcon{121, u"\\Windows\\GG_WarnIcon.bmp"};
// Clock face.
inline constexpr GaugeletPicture kPicClock{124, u"\\Windows\\GG_Clock.bmp"};
// Title-bar pictures (keyed on the title bar's blue): meter bars (3 stacked:
// empty, filled, unknown), memory and card icons (10 px wide each, across:
// memory, then card icon n at n + 1), digit strip, battery outline, battery
// meter bars (3 stacked).
inline constexpr GaugeletPicture kPicTitleBars{128, u"\\Windows\\VL_TitleBar_Bars.bmp"};
inline constexpr GaugeletPicture kPicTitleIcons{129, u"\\Windows\\VL_TitleBar_Icons.bmp"};
inline constexpr GaugeletPicture kPicTitleNumbers{130, u"\\Windows\\VL_TitleBar_Numbers.bmp"};
inline constexpr GaugeletPicture kPicTitleBattery{131, u"\\Windows\\VL_TitleBar_Battery.bmp"};
inline constexpr GaugeletPicture kPicTitleGauges{132, u"\\Windows\\VL_TitleBar_Gaugelets.bmp"};
// Launcher bank icon in Tiny size.
inline constexpr GaugeletPicture kPicLeftIcon{133, u"\\Windows\\GG_LeftIcon.bmp"};
// Battery meter bars, Tiny (3 stacked) and Small (3 stacked).
inline constexpr GaugeletPicture kPicBattMeterTiny{134, u"\\Windows\\GG_Batt_Meter_Tiny.bmp"};
inline constexpr GaugeletPicture kPicBattMeterSmall{190, nullptr};
// Graph zoom buttons: left half longer, right half shorter.
inline constexpr GaugeletPicture kPicZoomButtons{148, nullptr};
// Network activity icons, 5 frames across, per bank size.
inline constexpr GaugeletPicture kPicNet[3] = {
    {149, u"\\Windows\\GG_Net_Large.bmp"}, {155, u"\\Windows\\GG_Net_Small.bmp"}, {154, u"\\Windows\\GG_Net_Tiny.bmp"}};
// Scroll arrows of the bar: overlay and band, each with a left and a right
// half.
inline constexpr GaugeletPicture kPicArrowOverlay{208, nullptr};
inline constexpr GaugeletPicture kPicArrowBand{209, nullptr};

// The digit strip's glyph start positions at 96 dpi (0-9, %, h, m); a glyph
// ends where the next begins.
inline constexpr int kDigitGlyphStarts[14] = {0, 4, 7, 11, 15, 19, 23, 27, 31, 35, 39, 44, 48, 53};
