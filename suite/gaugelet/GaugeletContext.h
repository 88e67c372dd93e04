#pragma once
// What the whole library shares, one per loaded library: the settings, the
// picture library, the fonts, the device's traits and the bank objects.
// Made on process attach, gone on detach.

#include <platform/GdiTypes.h>
#include <platform/Types.h>

#include <array>
#include <atomic>
#include <memory>
#include <mutex>

#include "Bank.h"
#include "GaugeletSettings.h"
#include "contracts/GaugeletPictures.h"
#include "foundation/CNibImage.h"
#include "foundation/CNibLocale.h"

namespace gaugelet {

class BacklightBank;

// Loads a picture: the file in \Windows when it exists, decodes and has the
// library picture's size (any size when there is no library picture), else
// the library's resource. FALSE when neither gave a picture.
// Whether a file of the device opens for reading, and whether a library
// loads (it is released again at once).
bool FileOpens(const char16_t* path);
bool LibraryLoads(const char16_t* path);

// Draws part of a picture at (x, y), leaving out its key colour (which
// LoadPicture set). Nothing for an empty picture or an empty part.
void DrawKeyed(HDC dc, int x, int y, const CNibImage& image, int sourceX, int sourceY, int width, int height);

// The image's key is set to the picture's key colour.
BOOL LoadPicture(CNibImage& image, HDC reference, HMODULE library, const GaugeletPicture& picture);
// The key colour of a picture: the title bar's blue for the title-bar
// pictures, magenta for the others.
COLORREF KeyOf(const GaugeletPicture& picture);
BOOL LoadPictureImage(CNibImage& image, HDC reference, HMODULE library, const GaugeletPicture& picture);

// The pictures the battery and memory banks draw their meters from.
struct MeterImages {
  CNibImage barVSmall, metersV, meterVNumbers, barHSmall, metersH, meterHNumbers;
  bool loaded = false;
  void Load(HDC reference, HMODULE library);
};

class GaugeletContext {
 public:
  static GaugeletContext& Current();
  // Whether Instance() exists (false before attach and after detach).
  static bool Exists();
  static void Attach(HINSTANCE instance);
  static void Detach();

  ~GaugeletContext();

  HINSTANCE Instance() const { return instance_; }
  HMODULE Pictures() const { return pictures_; }
  GaugeletSettings& Settings() { return settings_; }
  CNibLocale& Locale() { return locale_; }
  bool Capable() const { return capable_; }
  // Keyboard focus and the selection highlight (platform generation 4).
  bool KeyboardFocus() const { return keyboardFocus_; }

  // The fonts every bank draws with, made on first use.
  HFONT BoldFont();
  HFONT NormalFont();
  MeterImages& Meters() { return meters_; }

  // The bank of a kind, made (and Init'ed with the instance and owner) on
  // first need; null for a kind this build has no bank for or one that
  // could not be made. Kinds live until detach.
  Bank* BankOf(BankKind kind, HWND owner);
  // The bank of a kind when it exists.
  Bank* ExistingBank(BankKind kind) const;
  BacklightBank* Backlight(HWND owner);
  // Whether a cell of the bar (set by the strip as it builds its cells) or
  // a title-bar indicator (set by the title-bar surface) shows a kind, so
  // that its bank samples. Any thread.
  bool Shown(BankKind kind) const {
    const auto index = static_cast<std::size_t>(kind);
    return shown_[index] || onTitleBar_[index];
  }
  void SetShown(BankKind kind, bool shown) { shown_[static_cast<std::size_t>(kind)] = shown; }
  void SetOnTitleBar(BankKind kind, bool shown) { onTitleBar_[static_cast<std::size_t>(kind)] = shown; }
  // Whether this process runs the Today item. Only that process keeps the
  // history logs, speaks the card warnings and records new cards in the
  // icon table: another process that reads the banks (the hub's store
  // view, a program drawing the battery gauge) would replace the item's
  // logs with its own short rings, warn a second time and save its older
  // copy of the settings. Any thread.
  bool RunsItem() const { return runsItem_; }
  void SetRunsItem(bool runs) { runsItem_ = runs; }
  // The sampling order: battery, clock, memory, network, storage card,
  // time zone, background light.
  static constexpr BankKind kSamplingOrder[7] = {
      BankKind::kBattery,     BankKind::kClock,    BankKind::kMemoryUsed, BankKind::kNetworkMonitor,
      BankKind::kStorageCard, BankKind::kTimeZone, BankKind::kBacklight};

 private:
  explicit GaugeletContext(HINSTANCE instance);

  HINSTANCE instance_ = nullptr;
  HMODULE pictures_ = nullptr;
  GaugeletSettings settings_;
  CNibLocale locale_;
  bool capable_ = false;
  bool comInitialized_ = false;
  bool keyboardFocus_ = false;
  HFONT bold_ = nullptr;
  HFONT normal_ = nullptr;
  MeterImages meters_;
  // The worker looks banks up while the window thread may make new ones.
  mutable std::recursive_mutex banksLock_;
  std::array<std::unique_ptr<Bank>, kBankKinds> banks_;
  std::array<std::atomic<bool>, kBankKinds> shown_{};
  std::array<std::atomic<bool>, kBankKinds> onTitleBar_{};
  std::atomic<bool> runsItem_{false};
};

}  // namespace gaugelet
