/*
 * Two fixed banks with fixed icons: the launcher and the shortcuts. Each draws into its cell at
 * positions from per-size tables indexed by the bank size and scaled for DPI, loading its pictures
 * lazily on the first Draw through the context's picture library or instance. Taps start programs;
 * the launcher's bottom tap finds the battery bank of the same owner and opens its swap-battery
 * dialog.
 */
#include "FixedBanks.h"

#include <platform/Gdi.h>
#include <platform/ImageResources.h>

#include "BatteryBank.h"
#include "GaugeletContext.h"
#include "GaugeletIds.h"
#include "Launch.h"
#include "StoreView.h"
#include "foundation/DpiScale.h"

namespace gaugelet {

namespace {

// Heights per size, in unscaled pixels; a 0 gives Tiny no bottom part.
constexpr int kLauncherTop[3] = {20, 21, 15};
constexpr int kLauncherBottom[3] = {23, 12, 0};
constexpr int kShortcutsTop[3] = {22, 17, 15};
constexpr int kShortcutsBottom[3] = {16, 17, 0};
// Where the settings (right half) and help (left half) icons stand, by
// size; Tiny has no help icon.
constexpr POINT kSettingsAt[3] = {{4, 8}, {4, 3}, {4, 1}};
constexpr POINT kHelpAt[3] = {{4, 23}, {4, 18}, {0, 0}};

}  // namespace

LauncherBank::~LauncherBank() {
  // The icon came from LoadImage in Draw and is owned here.
  if (icon_ != nullptr) DestroyIcon(icon_);
}

int LauncherBank::Draw(const DrawArgs& args) {
  const int x = args.cell.left + DpiScale(3);
  const int y = args.cell.top + DpiScale(2);
  if (args.size == kTiny) {
    if (!tinyLoaded_) {
      LoadPicture(tinyIcon_, args.dc, context_.Pictures(), kPicLeftIcon);
      // Marked loaded even if LoadPicture fails, so the tiny picture is tried only once.
      tinyLoaded_ = true;
    }
    DrawKeyed(args.dc, x, y, tinyIcon_, 0, 0, tinyIcon_.width, tinyIcon_.height);
    return 1;
  }
  // At 16 x 16 the icon stays inside its 22-pixel cell; at 32 x 32 the
  // next bank would paint over it.
  const int side = DpiScale(16);
  // The icon is loaded once at the scaled 16-pixel side and reused.
  if (icon_ == nullptr)
    icon_ =
        static_cast<HICON>(LoadImage(context_.Instance(), MAKEINTRESOURCE(IDI_LAUNCHER), IMAGE_ICON, side, side, 0));
  if (icon_ != nullptr) DrawIconEx(args.dc, x, y, icon_, side, side, 0, nullptr, DI_NORMAL);
  return 1;
}

// The hub's store tab; without the hub, the store view alone.
int LauncherBank::TapTop(int) {
  // When the program cannot be started, the store view is opened in-process against this owner.
  if (!RunProgram(context_.Settings().values.installDir + u"\\Vimo.exe", u"-vs")) OpenStoreAlone(owner_);
  return 1;
}

int LauncherBank::TapBottom(int) {
  // The cast relies on BankOf returning the battery bank for kBattery; with no such bank nothing
  // happens.
  if (auto* battery = static_cast<BatteryBank*>(context_.BankOf(BankKind::kBattery, owner_))) battery->SwapBattery();
  return 1;
}

int LauncherBank::Width() { return DpiScale(22); }
int LauncherBank::TopHeight(BankSize size) { return DpiScale(kLauncherTop[size]); }
int LauncherBank::BottomHeight(BankSize size) { return DpiScale(kLauncherBottom[size]); }

int ShortcutsBank::Draw(const DrawArgs& args) {
  if (!loaded_) {
    LoadPicture(icons_, args.dc, context_.Pictures(), kPicRightIcons);
    loaded_ = true;
  }
  // The icons picture holds two icons side by side; the right half is settings, the left half
  // help.
  const int half = icons_.width / 2;
  const POINT settings = kSettingsAt[args.size];
  DrawKeyed(args.dc, args.cell.left + DpiScale(settings.x), args.cell.top + DpiScale(settings.y), icons_, half, 0, half,
            icons_.height);
  // Tiny has no help icon, so its table entry is never read.
  if (args.size != kTiny) {
    const POINT help = kHelpAt[args.size];
    DrawKeyed(args.dc, args.cell.left + DpiScale(help.x), args.cell.top + DpiScale(help.y), icons_, 0, 0, half,
              icons_.height);
  }
  return 1;
}

int ShortcutsBank::TapTop(int) {
  RunProgram(kControlPanelProgram, u"cplmain.cpl,13,1");
  return 1;
}

int ShortcutsBank::TapBottom(int) {
  RunProgram(u"peghelp", u"file:gghelp.htp#Main_Contents");
  return 1;
}

int ShortcutsBank::Width() { return DpiScale(21); }
int ShortcutsBank::TopHeight(BankSize size) { return DpiScale(kShortcutsTop[size]); }
int ShortcutsBank::BottomHeight(BankSize size) { return DpiScale(kShortcutsBottom[size]); }

}  // namespace gaugelet
