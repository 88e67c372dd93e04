/*
 * Holds the one context per loaded library and the picture helpers the banks draw with. Attach
 * makes the context on the first call, and Current dereferences it without a check, so every
 * caller must run between Attach and Detach. The constructor reads the screen, the locale and the
 * picture library, starts COM, probes the device, then opens and loads the settings. Banks are
 * made lazily by BankOf under a recursive lock, while ExistingBank only looks them up. LoadPicture
 * goes through LoadPictureImage, which prefers a file override of the library picture's size, and
 * then stamps the key colour that DrawKeyed leaves out.
 */
#include "GaugeletContext.h"

#include <platform/Com.h>
#include <platform/Dialogs.h>
#include <platform/Files.h>
#include <platform/Gdi.h>
#include <platform/GdiText.h>
#include <platform/Modules.h>

#include <cstring>

#include "BacklightBank.h"
#include "BatteryBank.h"
#include "GaugeletIds.h"
#include "MemoryBank.h"
#include "StorageCardBank.h"
#include "foundation/CNibResString.h"
#include "foundation/CNibUtility.h"
#include "foundation/DpiScale.h"

namespace gaugelet {

namespace {

// Null before Attach and after Detach; Current dereferences it unchecked.
GaugeletContext* context = nullptr;

// The caller owns the font; the context keeps the two it makes and deletes them in its destructor.
HFONT MakeFont(LONG weight) {
  LOGFONT font{};
  font.lfHeight = DpiScale(13);
  font.lfWeight = weight;
  // The size includes the terminator (7 char16_t, 14 bytes), so the face name is copied already
  // zero-ended.
  std::memcpy(font.lfFaceName, u"Tahoma", sizeof(u"Tahoma"));
  return CreateFontIndirect(&font);
}

}  // namespace

bool FileOpens(const char16_t* path) {
  // OPEN_EXISTING makes a missing file fail instead of being created; the handle is closed at
  // once, since only the open matters.
  HANDLE file = CreateFile(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  CloseHandle(file);
  return true;
}

bool LibraryLoads(const char16_t* path) {
  HMODULE module = LoadLibrary(path);
  if (module == nullptr) return false;
  FreeLibrary(module);
  return true;
}

void DrawKeyed(HDC dc, int x, int y, const CNibImage& image, int sourceX, int sourceY, int width, int height) {
  // A picture that failed to load has no image DC, so nothing is drawn for it.
  if (image.GetImageDC() == nullptr || width <= 0 || height <= 0) return;
  // Source and destination share one size, so nothing is stretched; the key kept as an int on the
  // image is turned back into a COLORREF.
  TransparentBlt(dc, x, y, width, height, image.GetImageDC(), sourceX, sourceY, width, height,
                 static_cast<COLORREF>(image.key));
}

BOOL LoadPicture(CNibImage& image, HDC reference, HMODULE library, const GaugeletPicture& picture) {
  const BOOL loaded = LoadPictureImage(image, reference, library, picture);
  // The key is set even when loading failed, so the image always carries its picture's key.
  image.key = static_cast<int>(KeyOf(picture));
  return loaded;
}

COLORREF KeyOf(const GaugeletPicture& picture) {
  // The range test needs the title-bar pictures' ids to run contiguously from kPicTitleBars to
  // kPicTitleGauges.
  return picture.id >= kPicTitleBars.id && picture.id <= kPicTitleGauges.id ? kGaugeletTitleBarKey : kGaugeletBarKey;
}

BOOL LoadPictureImage(CNibImage& image, HDC reference, HMODULE library, const GaugeletPicture& picture) {
  CNibImage fromLibrary;
  // The library picture goes into a temporary only to learn its width and height.
  const BOOL haveLibrary =
      library != nullptr && fromLibrary.LoadPngImage(reference, library, picture.id, kGaugeletPictureType, nullptr);
  if (picture.file != nullptr &&
      image.LoadPngImage(reference, nullptr, 0, kGaugeletPictureType, reinterpret_cast<LPCWSTR>(picture.file))) {
    // An override of another size would draw over its neighbours.
    if (!haveLibrary || (image.width == fromLibrary.width && image.height == fromLibrary.height)) return TRUE;
  }
  // Reached when the file was absent, failed to decode, or had another size; without a library
  // picture the image is left released.
  if (!haveLibrary) {
    image.Release();
    return FALSE;
  }
  // The resource is loaded again into the image itself; the temporary is dropped with this scope.
  return image.LoadPngImage(reference, library, picture.id, kGaugeletPictureType, nullptr);
}

void MeterImages::Load(HDC reference, HMODULE library) {
  // The flag is set whatever the results, so a picture that failed is not tried again.
  if (loaded) return;
  LoadPicture(barVSmall, reference, library, kPicBarVSmall);
  LoadPicture(metersV, reference, library, kPicMetersV);
  LoadPicture(meterVNumbers, reference, library, kPicMeterVNumbers);
  LoadPicture(barHSmall, reference, library, kPicBarHSmall);
  LoadPicture(metersH, reference, library, kPicMetersH);
  LoadPicture(meterHNumbers, reference, library, kPicMeterHNumbers);
  loaded = true;
}

GaugeletContext& GaugeletContext::Current() { return *context; }
bool GaugeletContext::Exists() { return context != nullptr; }

void GaugeletContext::Attach(HINSTANCE instance) {
  // A second Attach keeps the existing context.
  if (context == nullptr) context = new GaugeletContext(instance);
}

void GaugeletContext::Detach() {
  delete context;
  context = nullptr;
}

GaugeletContext::GaugeletContext(HINSTANCE instance) : instance_(instance), settings_(GetSystemMetrics(SM_CXSCREEN)) {
  // Made before anything else in the constructor needs it; DllMain deletes it only after Detach.
  CNibUtility::Instance();
  ReadScreenMetrics();
  locale_.Load();
  // IsVga depends on the metrics read just above, so ReadScreenMetrics must come first.
  pictures_ = LoadLibrary(IsVga() ? u"\\Windows\\GaugeletHi.dll" : u"\\Windows\\GaugeletLo.dll");
  if (pictures_ == nullptr) {
    CNibResString text(locale_.LocalizedId(IDS_NO_PICTURES));
    CNibResString caption(locale_.LocalizedId(IDS_ERROR));
    // Falls back to fixed English text when the localized strings are missing; construction goes
    // on with pictures_ left null.
    MessageBox(nullptr, text.text != nullptr ? text.text : u"Unable to load Gaugelet Resource file",
               caption.text != nullptr ? caption.text : u"Error", MB_OK);
  }
  // Remembered so the destructor calls CoUninitialize only after a successful initialization.
  comInitialized_ = SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED));
  // The probes short-circuit: the first one that succeeds stops the rest.
  capable_ = FileOpens(u"\\windows\\mycpl.cpl") || LibraryLoads(u"IPAQUtil.dll") || LibraryLoads(u"DellUtil.dll");
  keyboardFocus_ = CNibUtility::Instance()->GetPlatformClass() >= 4;
  // The key is opened before Load, which reads through it.
  settings_.Open();
  settings_.Load();
  settings_.LoadElapsed();
}

GaugeletContext::~GaugeletContext() {
  // Banks go first, while the fonts, pictures and COM they may still use are alive.
  for (auto& bank : banks_) bank.reset();
  if (bold_ != nullptr) DeleteObject(bold_);
  if (normal_ != nullptr) DeleteObject(normal_);
  if (pictures_ != nullptr) FreeLibrary(pictures_);
  if (comInitialized_) CoUninitialize();
}

HFONT GaugeletContext::BoldFont() {
  if (bold_ == nullptr) bold_ = MakeFont(FW_BOLD);
  return bold_;
}

HFONT GaugeletContext::NormalFont() {
  if (normal_ == nullptr) normal_ = MakeFont(FW_NORMAL);
  return normal_;
}

Bank* GaugeletContext::BankOf(BankKind kind, HWND owner) {
  const auto index = static_cast<std::size_t>(kind);
  // kNone and out-of-range kinds return null before the lock is taken, and banks_ is never filled
  // for them.
  if (index >= banks_.size() || kind == BankKind::kNone) return nullptr;
  // A recursive mutex, so a bank's Init that calls back into BankOf or ExistingBank on the same
  // thread does not deadlock.
  std::lock_guard guard(banksLock_);
  if (!banks_[index]) {
    std::unique_ptr<Bank> bank;
    switch (kind) {
      case BankKind::kBacklight:
        bank = std::make_unique<BacklightBank>(*this);
        break;
      case BankKind::kBattery:
        bank = std::make_unique<BatteryBank>(*this);
        break;
      case BankKind::kMemoryUsed:
        bank = std::make_unique<MemoryBank>(*this);
        break;
      case BankKind::kStorageCard:
        bank = std::make_unique<StorageCardBank>(*this);
        break;
      default:
        // Kinds still to come leave their cells empty.
        return nullptr;
    }
    // Init runs before the bank is stored, so ExistingBank never returns a bank that has not been
    // initialized; only the first caller's owner is used.
    bank->Init(instance_, owner);
    banks_[index] = std::move(bank);
  }
  return banks_[index].get();
}

Bank* GaugeletContext::ExistingBank(BankKind kind) const {
  const auto index = static_cast<std::size_t>(kind);
  std::lock_guard guard(banksLock_);
  // Never creates a bank; a slot BankOf has not filled gives null.
  return index < banks_.size() ? banks_[index].get() : nullptr;
}

BacklightBank* GaugeletContext::Backlight(HWND owner) {
  return static_cast<BacklightBank*>(BankOf(BankKind::kBacklight, owner));
}

}  // namespace gaugelet
