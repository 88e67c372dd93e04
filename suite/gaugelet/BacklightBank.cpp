/*
 * Runs a gauge bank that shows and sets the screen backlight level for the current power source.
 * Levels are read from two registry values, one for AC and one for battery, into the cached
 * Readings held by readings_. Sample refreshes that cache, and SetLevel writes a level back and
 * signals the named change event; both hold update_ so their read-and-store steps do not
 * interleave. Draw paints the icon, auto button, slider bar and knob at positions from
 * PlacementFor, while PenDown, PenMove and TapAt carry a knob drag through dragKnob_ (-1 when
 * none) to a new level. Init must run first, since it opens the key, creates the event and seeds
 * the readings.
 */
#include "BacklightBank.h"

#include <platform/Backlight.h>
#include <platform/Files.h>
#include <platform/Gdi.h>
#include <platform/Modules.h>
#include <platform/Power.h>
#include <platform/Processes.h>
#include <platform/Registry.h>
#include <platform/Synch.h>

#include <algorithm>
#include <string>

#include "BatteryBank.h"
#include "GaugeletContext.h"
#include "Launch.h"
#include "contracts/GaugeletPictures.h"
#include "foundation/DpiScale.h"

namespace gaugelet {

namespace {

constexpr char16_t kBacklightKey[] = u"ControlPanel\\BackLight";
constexpr char16_t kAcLevelValue[] = u"ACBacklightLuminanceLevel";
constexpr char16_t kBatteryLevelValue[] = u"BacklightLuminanceLevel";

std::optional<DWORD> ReadDword(HKEY key, const char16_t* name) {
  DWORD type = 0;
  DWORD value = 0;
  DWORD size = sizeof(value);
  // A null key, a failed query, a value that is not a DWORD, or one of another size all give no
  // value.
  if (key == nullptr ||
      RegQueryValueEx(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS ||
      type != REG_DWORD || size != sizeof(value))
    return std::nullopt;
  return value;
}

}  // namespace

BacklightBank::BacklightBank(GaugeletContext& context) : context_(context) {}

BacklightBank::~BacklightBank() {
  if (key_ != nullptr) RegCloseKey(key_);
  if (changeEvent_ != nullptr) CloseHandle(changeEvent_);
}

int BacklightBank::Init(HINSTANCE instance, HWND owner) {
  Bank::Init(instance, owner);
  dragKnob_ = -1;
  applets_ = ChooseApplets(DeviceProbe{FileOpens, LibraryLoads, context_.Capable(), u""});
  // Created when missing: a level set on a device that never had one must
  // still reach the backlight.
  DWORD disposition = 0;
  // On failure key_ stays null, and the later reads and writes then skip the registry.
  RegCreateKeyEx(HKEY_CURRENT_USER, kBacklightKey, 0, nullptr, 0, 0, nullptr, &key_, &disposition);
  // An auto-reset event, created unsignalled; SetLevel signals it after each write.
  changeEvent_ = CreateEvent(nullptr, FALSE, FALSE, platform::kBacklightChangeEvent);
  // Read starts from the cached readings, so the initial values stand for any value the registry
  // lacks.
  readings_.Set(Read());
  return 1;
}

BacklightBank::Readings BacklightBank::Read() const {
  Readings readings = readings_.Get();
  // A missing value, or an index above 3, keeps the level as it was.
  if (const auto index = ReadDword(key_, kAcLevelValue))
    if (const auto level = LevelOfIndex(*index)) readings.acLevel = *level;
  if (const auto index = ReadDword(key_, kBatteryLevelValue))
    if (const auto level = LevelOfIndex(*index)) readings.batteryLevel = *level;
  readings.onAc = OnAc();
  return readings;
}

bool BacklightBank::WantsSample(DWORD) { return context_.Shown(BankKind::kBacklight); }

int BacklightBank::Sample() {
  std::lock_guard guard(update_);
  // Holding update_ keeps this read and store from interleaving with SetLevel's.
  return readings_.Exchange(Read()) ? 1 : 0;
}

bool BacklightBank::IsAcPresent() const { return readings_.Get().onAc; }

bool BacklightBank::OnAc() const {
  // The battery bank's last power status, when it has one: the device is
  // not read twice for one answer.
  if (const auto* battery = static_cast<const BatteryBank*>(context_.ExistingBank(BankKind::kBattery))) {
    const BatteryBank::Reading reading = battery->Current();
    // Only a status other than 254 is taken from the battery bank; otherwise the device itself is
    // asked.
    if (reading.status.ACLineStatus != 254) return reading.onAc;
  }
  SYSTEM_POWER_STATUS_EX2 status{};
  // A failed query counts as not on AC, so the battery level is the one shown.
  return GetSystemPowerStatusEx2(&status, sizeof(status), FALSE) != 0 && status.ACLineStatus == AC_LINE_ONLINE;
}

int BacklightBank::ShownLevel() const {
  const Readings readings = readings_.Get();
  return readings.onAc ? readings.acLevel : readings.batteryLevel;
}

void BacklightBank::SetLevel(int level) {
  // Out-of-range levels are pinned, so -5 becomes 0 and anything above maximum_ becomes maximum_.
  level = std::clamp(level, 0, maximum_);
  std::lock_guard guard(update_);
  // Read afresh under the lock so the level goes to the current power source and the other
  // source's level keeps its registry value.
  Readings readings = Read();
  if (readings.onAc)
    readings.acLevel = level;
  else
    readings.batteryLevel = level;
  readings_.Set(readings);
  const DWORD index = IndexOfLevel(level);
  // Only the value for the current power source is written, as the index IndexOfLevel gives.
  if (key_ != nullptr)
    RegSetValueEx(key_, readings.onAc ? kAcLevelValue : kBatteryLevelValue, 0, REG_DWORD,
                  reinterpret_cast<const BYTE*>(&index), sizeof(index));
  if (changeEvent_ != nullptr) SetEvent(changeEvent_);
}

BacklightBank::Placement BacklightBank::PlacementFor(BankSize size) {
  switch (size) {
    case kBig:
      return {{DpiScale(14), DpiScale(7)}, {DpiScale(28), DpiScale(11)}, {DpiScale(13), DpiScale(35)}, true};
    case kSmall:
      return {{DpiScale(14), DpiScale(2)}, {DpiScale(28), DpiScale(5)}, {DpiScale(13), DpiScale(25)}, true};
    case kTiny:
      break;
  }
  // kTiny, and any size not listed, zeroes the two icon positions and keeps only the slider, with
  // the icons turned off.
  return {{0, 0}, {0, 0}, {DpiScale(11), DpiScale(6)}, false};
}

RECT BacklightBank::KnobRect(const Placement& place, int knobLeft) const {
  // The knob is centred vertically on the slider's y: with y 35 and a 14-high knob it spans 28 to
  // 42.
  const int top = place.slider.y - knob_.height / 2;
  return RECT{knobLeft, top, knobLeft + knob_.width, top + knob_.height};
}

void BacklightBank::LoadImages(HDC reference) {
  // Pictures load once per bank; later calls return at once.
  if (imagesLoaded_) return;
  const HMODULE pictures = context_.Pictures();
  LoadPicture(icon_, reference, pictures, kPicBacklight);
  LoadPicture(autoButton_, reference, pictures, kPicBacklightAuto);
  LoadPicture(bar_, reference, pictures, kPicBacklightBar);
  LoadPicture(knob_, reference, pictures, kPicBacklightKnob);
  imagesLoaded_ = true;
}

int BacklightBank::Draw(const DrawArgs& args) {
  LoadImages(args.dc);
  const Placement place = PlacementFor(args.size);
  const int left = args.cell.left;
  const int top = args.cell.top;
  const Readings readings = readings_.Get();
  if (place.showIcons) {
    DrawKeyed(args.dc, left + place.icon.x, top + place.icon.y, icon_, 0, 0, icon_.width, icon_.height);
    // The auto button image holds two frames side by side, and the right-hand one is shown while
    // automatic_ is set.
    const int frame = autoButton_.width / 2;
    DrawKeyed(args.dc, left + place.autoButton.x, top + place.autoButton.y, autoButton_, automatic_ ? frame : 0, 0,
              frame, autoButton_.height);
  }
  DrawKeyed(args.dc, left + place.slider.x, top + place.slider.y, bar_, 0, 0, bar_.width, bar_.height);
  const int shown = readings.onAc ? readings.acLevel : readings.batteryLevel;
  // During a drag the knob follows the pen rather than the stored level.
  const int knobLeft = dragKnob_ >= 0 ? dragKnob_ : KnobLeft(shown, maximum_, place.slider.x, bar_.width, knob_.width);
  const RECT knob = KnobRect(place, knobLeft);
  DrawKeyed(args.dc, left + knob.left, top + knob.top, knob_, 0, 0, knob_.width, knob_.height);
  return 1;
}

int BacklightBank::TapTop(int) { return 0; }

int BacklightBank::IsSingleArea() { return 1; }

int BacklightBank::TapAt(int x, int y, int, BankSize size) {
  const Placement place = PlacementFor(size);
  // A tap while dragging ends the drag: the knob's last position, kept on the bar, becomes the
  // level.
  if (dragKnob_ >= 0) {
    const int knobLeft = ClampKnob(dragKnob_, place.slider.x, bar_.width, knob_.width);
    SetLevel(LevelAt(knobLeft, maximum_, place.slider.x, bar_.width, knob_.width));
    dragKnob_ = -1;
    return 1;
  }
  // Tiny banks have no icons, so a tap there does nothing more.
  if (!place.showIcons) return 0;
  const auto inside = [x, y](POINT at, int width, int height) {
    return x >= at.x && x < at.x + width && y >= at.y && y < at.y + height;
  };
  if (inside(place.icon, icon_.width, icon_.height)) {
    RunApplet(applets_.backlight);
    return 1;
  }
  // Only the shown frame's width counts, since Draw shows half of the image.
  if (inside(place.autoButton, autoButton_.width / 2, autoButton_.height)) {
    automatic_ = !automatic_;
    return 1;
  }
  return 0;
}

int BacklightBank::PenDown(int x, int y, int, BankSize size) {
  const Placement place = PlacementFor(size);
  const int knobLeft = KnobLeft(ShownLevel(), maximum_, place.slider.x, bar_.width, knob_.width);
  RECT knob = KnobRect(place, knobLeft);
  const int slack = DpiScale(2);
  knob.left -= slack;
  knob.right += slack;
  // The knob's box, as KnobRect gives it without the cell offset Draw adds, is widened by 2 scaled
  // pixels on each side; a pen outside it cancels any drag.
  if (x >= knob.left && x < knob.right && y >= knob.top && y < knob.bottom) {
    dragKnob_ = knobLeft;
    // The offset keeps the same point of the knob under the pen: grabbing at x 45 on a knob at 40
    // gives 5, and a move to 60 puts the knob at 55 before clamping.
    grabOffset_ = x - knobLeft;
  } else {
    dragKnob_ = -1;
  }
  return 1;
}

int BacklightBank::PenMove(int x, int, int, BankSize size) {
  // Moves without a drag started by PenDown are not handled.
  if (dragKnob_ < 0) return 0;
  const Placement place = PlacementFor(size);
  dragKnob_ = ClampKnob(x - grabOffset_, place.slider.x, bar_.width, knob_.width);
  return 1;
}

void BacklightBank::RunApplet(const std::u16string& argument) const { RunProgram(kControlPanelProgram, argument); }

}  // namespace gaugelet
