#pragma once
// The background-light bank: the backlight level as a slider with a knob,
// an automatic-mode button and the backlight icon. Dragging the knob sets
// the level for the current power source. The device has no maker's
// brightness library, so the levels are the backlight's registry values
// (HKEY_CURRENT_USER\ControlPanel\BackLight, "ACBacklightLuminanceLevel" and
// "BacklightLuminanceLevel", 0 brightest to 3) and a change is announced
// with the named event "BackLightChangeEvent", on which the device's
// backlight applies it.
//
// The bank also answers whether the AC adapter is present, for the battery
// bank, and holds the control-panel pages the battery and backlight taps
// open.

#include <platform/Types.h>

#include <atomic>
#include <mutex>

#include "BacklightRules.h"
#include "Bank.h"
#include "Guarded.h"
#include "foundation/CNibImage.h"

namespace gaugelet {

class GaugeletContext;

class BacklightBank : public Bank {
 public:
  explicit BacklightBank(GaugeletContext& context);
  ~BacklightBank() override;

  int Init(HINSTANCE instance, HWND owner) override;
  int Draw(const DrawArgs& args) override;
  int Sample() override;
  // Only while a cell shows the bank: its readings are only drawn.
  bool WantsSample(DWORD tick) override;
  int TapTop(int slot) override;
  int TapAt(int x, int y, int slot, BankSize size) override;
  int PenDown(int x, int y, int slot, BankSize size) override;
  int PenMove(int x, int y, int slot, BankSize size) override;
  int IsSingleArea() override;

  bool IsAcPresent() const;
  // Sets the level of the current power source and tells the backlight.
  void SetLevel(int level);
  // The level shown now: the AC level on AC, else the battery level.
  int ShownLevel() const;
  const AppletChoice& Applets() const { return applets_; }

  // The levels as the bank reads them.
  struct Readings {
    int acLevel = 0;
    int batteryLevel = 0;
    bool onAc = false;
    friend bool operator==(const Readings&, const Readings&) = default;
  };

 private:
  // Whether the device runs on its AC adapter.
  bool OnAc() const;
  // Reads the registry's levels and the power source into a copy of the
  // readings.
  Readings Read() const;
  // The cell's pieces at a size, relative to the cell.
  struct Placement {
    POINT icon;
    POINT autoButton;
    POINT slider;
    bool showIcons;
  };
  static Placement PlacementFor(BankSize size);
  RECT KnobRect(const Placement& place, int knobLeft) const;
  void LoadImages(HDC reference);
  void RunApplet(const std::u16string& argument) const;

  GaugeletContext& context_;
  HKEY key_ = nullptr;
  HANDLE changeEvent_ = nullptr;
  int maximum_ = kRegistryMaximum;
  Guarded<Readings> readings_;
  // Held while the levels are read and replaced, so that a sample never
  // puts back levels read before a level was set.
  std::mutex update_;
  std::atomic<bool> automatic_{false};
  AppletChoice applets_;
  // Drag state, window thread only: the knob's left edge while dragging
  // (-1 when not) and where on the knob the pen took it.
  int dragKnob_ = -1;
  int grabOffset_ = 0;
  bool imagesLoaded_ = false;
  CNibImage icon_, autoButton_, bar_, knob_;
};

}  // namespace gaugelet
