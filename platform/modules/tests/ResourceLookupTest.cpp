/*
 * Checks resource lookup against Localized.dll, which the Resources fixture loads before each test
 * and frees after it. It covers strings at their ids and at the +7000 translations, LoadString
 * results both in place and copied, templates by name and type, and raw bytes compared with the
 * source files. It also covers alignment, bad handles and decoding into GDI objects.
 * ImageResources swaps in RecordingDecoder and later restores the previous decoder, to show which
 * bytes and sizes an image request hands over.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "ModuleTestSupport.h"
#include "gdi/ImageDecoder.h"
#include "modules/ImageDecoderHook.h"
#include "modules/LocalizedIds.h"
#include "platform/Errors.h"
#include "platform/Gdi.h"
#include "platform/ImageResources.h"
#include "platform/Resources.h"

namespace {

using platform::testing::ModuleTest;

// Reads a whole source file into a string; a file that cannot be opened gives an empty string.
std::string SourceFile(const std::string& relative) {
  std::ifstream in(std::string(VOLTORA_TEST_SOURCES) + "/" + relative, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Returns "<missing>" when the resource is not found, so a missing resource differs from an empty
// one. Otherwise it copies exactly SizeofResource bytes.
std::string Bytes(HMODULE module, LPCWSTR name, LPCWSTR type) {
  const HRSRC resource = FindResource(module, name, type);
  if (resource == nullptr) return "<missing>";
  const auto* data = static_cast<const char*>(LockResource(LoadResource(module, resource)));
  return std::string(data, SizeofResource(module, resource));
}

class Resources : public ModuleTest {
 protected:
  void SetUp() override {
    ModuleTest::SetUp();
    Install("Localized.dll");
    module_ = MustLoad(u"Localized.dll");
  }
  void TearDown() override { FreeLibrary(module_); }

  HMODULE module_ = nullptr;
};

struct StringCase {
  UINT id;
  const char16_t* text;  // null: no such string
};
void PrintTo(const StringCase& c, std::ostream* out) { *out << "string " << c.id; }

class LocalizedStrings : public Resources, public ::testing::WithParamInterface<StringCase> {};

// A missing string still leaves a terminated empty buffer and returns 0. A found string returns
// its length without the terminator.
TEST_P(LocalizedStrings, LoadAtTheirLocalizedIds) {
  WCHAR buffer[100];
  const int length = LoadString(module_, GetParam().id, buffer, 100);
  if (GetParam().text == nullptr) {
    EXPECT_EQ(length, 0);
    EXPECT_EQ(buffer[0], u'\0');
  } else {
    EXPECT_EQ(std::u16string(buffer), GetParam().text);
    EXPECT_EQ(length, static_cast<int>(std::u16string(GetParam().text).size()));
  }
}

// German lives at id + 7000; a missing translation is simply missing, and
// ids above 1000 exist once.
INSTANTIATE_TEST_SUITE_P(
    Modules, LocalizedStrings,
    ::testing::Values(StringCase{IDS_TITLE, u"Voltora"}, StringCase{7000 + IDS_TITLE, u"Voltora (Deutsch)"},
                      StringCase{IDS_CHARGING, u"Charging"}, StringCase{7000 + IDS_CHARGING, u"L\u00e4dt"},
                      StringCase{IDS_FULL, u"Full"}, StringCase{7000 + IDS_FULL, u"Voll"},
                      StringCase{IDS_UNTRANSLATED, u"Charged"}, StringCase{7000 + IDS_UNTRANSLATED, nullptr},
                      StringCase{IDS_FIXED, u"Never translated"}, StringCase{7000 + IDS_FIXED, nullptr},
                      StringCase{0, u"String zero"}, StringCase{2, nullptr}, StringCase{12000 + IDS_TITLE, nullptr},
                      StringCase{70000, nullptr}));

// Five units hold four characters and a terminator, so the string is cut to "A st" and 4 is
// returned. One unit holds only the terminator. A null buffer with a nonzero size gives
// ERROR_INVALID_PARAMETER.
TEST_F(Resources, LoadStringCutsToTheBufferAndTerminates) {
  WCHAR buffer[5];
  std::fill(std::begin(buffer), std::end(buffer), u'#');
  EXPECT_EQ(LoadString(module_, IDS_LONG, buffer, 5), 4);
  EXPECT_EQ(std::u16string(buffer), u"A st");
  EXPECT_EQ(LoadString(module_, IDS_LONG, buffer, 1), 0);
  EXPECT_EQ(buffer[0], u'\0');
  SetLastError(0);
  EXPECT_EQ(LoadString(module_, IDS_LONG, nullptr, 5), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

// A size of 0 makes LoadString store a pointer to the text inside the module instead of copying
// it. The text has 8 units, the word before it holds 8, and the unit after it is 0.
TEST_F(Resources, LoadStringWithoutABufferGivesTheStringInPlace) {
  LPCWSTR text = nullptr;
  const int length = LoadString(module_, IDS_CHARGING, reinterpret_cast<LPWSTR>(&text), 0);
  ASSERT_EQ(length, 8);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(std::u16string_view(text, 8), u"Charging");
  EXPECT_EQ(static_cast<WORD>(text[-1]), 8) << "the length word precedes the text";
  EXPECT_EQ(text[8], u'\0');
  // In place: inside the module's string block, not a copy.
  const HRSRC block = FindResource(module_, MAKEINTRESOURCE(IDS_CHARGING / 16 + 1), RT_STRING);
  const auto* start = static_cast<const char*>(LockResource(LoadResource(module_, block)));
  const auto* at = reinterpret_cast<const char*>(text);
  EXPECT_TRUE(at > start && at < start + SizeofResource(module_, block));

  // A missing string overwrites the pointer with null.
  text = u"untouched";
  EXPECT_EQ(LoadString(module_, 7000 + IDS_UNTRANSLATED, reinterpret_cast<LPWSTR>(&text), 0), 0);
  EXPECT_EQ(text, nullptr);
}

struct FoundCase {
  const char* what;
  WORD name;
  LPCWSTR type;
  bool found;
};
void PrintTo(const FoundCase& c, std::ostream* out) { *out << c.what; }

class LocalizedTemplates : public Resources, public ::testing::WithParamInterface<FoundCase> {};

// A resource that is not found must set ERROR_RESOURCE_NAME_NOT_FOUND.
TEST_P(LocalizedTemplates, ExistWhereTheScriptPutThem) {
  SetLastError(0);
  const HRSRC resource = FindResource(module_, MAKEINTRESOURCE(GetParam().name), GetParam().type);
  EXPECT_EQ(resource != nullptr, GetParam().found);
  if (!GetParam().found) {
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Modules, LocalizedTemplates,
    ::testing::Values(
        FoundCase{"Dialog", IDD_ABOUT, RT_DIALOG, true}, FoundCase{"GermanDialog", 7000 + IDD_ABOUT, RT_DIALOG, true},
        FoundCase{"FrenchDialog", 12000 + IDD_ABOUT, RT_DIALOG, false}, FoundCase{"Menu", IDM_MAIN, RT_MENU, true},
        FoundCase{"GermanMenu", 7000 + IDM_MAIN, RT_MENU, true}, FoundCase{"MenuBar", IDR_MENUBAR, RT_MENUBAR, true},
        FoundCase{"GermanMenuBar", 7000 + IDR_MENUBAR, RT_MENUBAR, true},
        FoundCase{"Accelerators", IDA_MAIN, RT_ACCELERATOR, true},
        FoundCase{"AcceleratorsAreNotTranslated", 7000 + IDA_MAIN, RT_ACCELERATOR, false},
        FoundCase{"Bitmap", IDB_ARROW, RT_BITMAP, true}, FoundCase{"IconGroup", IDI_APP, RT_GROUP_ICON, true},
        FoundCase{"Version", 1, RT_VERSION, true}, FoundCase{"WrongType", IDD_ABOUT, RT_MENU, false}),
    [](const auto& info) { return std::string(info.param.what); });

// String names and types match regardless of case, and #146 names the numeric id 146 as text.
TEST_F(Resources, NamedTypesAndNamesMatchWithoutCase) {
  EXPECT_EQ(Bytes(module_, u"world", u"city"), "named");
  EXPECT_EQ(Bytes(module_, MAKEINTRESOURCE(IDP_STRIP), u"png"), SourceFile("inputs/images/strip.png"));
  EXPECT_EQ(Bytes(module_, u"#146", u"PNG"), SourceFile("inputs/images/strip.png"));
  EXPECT_EQ(Bytes(module_, MAKEINTRESOURCE(IDB_ARROW), RT_BITMAP), SourceFile("inputs/images/arrow.bmp"));
}

// The bytes include 0xff, other values above 0x7f and a final 0, so any conversion or trimming
// would change the 13 bytes compared.
TEST_F(Resources, RawDataKeepsItsBytes) {
  const std::string expected{1, 2, '\xff', 0x34, 0x12, '\xef', '\xbe', '\xad', '\xde', 'a', 'b', '\xe9', 0};
  EXPECT_EQ(Bytes(module_, MAKEINTRESOURCE(5), RT_RCDATA), expected);
}

// Dialogs, menus and version data come back 4-byte aligned, so their words can be read in place.
TEST_F(Resources, ResourceDataIsAlignedForInPlaceReading) {
  for (const auto& [name, type] :
       {std::pair{IDD_ABOUT, RT_DIALOG}, std::pair{IDM_MAIN, RT_MENU}, std::pair{1, RT_VERSION}}) {
    const HRSRC resource = FindResource(module_, MAKEINTRESOURCE(name), type);
    ASSERT_NE(resource, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(LockResource(LoadResource(module_, resource))) % 4, 0u);
  }
}

// Lookup with a bad module, a null name or an empty name returns null. An HRSRC is only honoured
// by the module that produced it, and an arbitrary pointer is refused as an HRSRC.
TEST_F(Resources, BadHandlesAreRefused) {
  int notAModule = 0;
  SetLastError(0);
  EXPECT_EQ(FindResource(reinterpret_cast<HMODULE>(&notAModule), MAKEINTRESOURCE(1), RT_VERSION), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_EQ(FindResource(module_, nullptr, RT_VERSION), nullptr);
  EXPECT_EQ(FindResource(module_, u"", RT_VERSION), nullptr);
  // A resource handle of one module means nothing to another.
  const HRSRC resource = FindResource(module_, MAKEINTRESOURCE(1), RT_VERSION);
  ASSERT_NE(resource, nullptr);
  EXPECT_EQ(LoadResource(GetModuleHandle(nullptr), resource), nullptr);
  EXPECT_EQ(SizeofResource(GetModuleHandle(nullptr), resource), 0u);
  EXPECT_EQ(LoadResource(module_, reinterpret_cast<HRSRC>(&notAModule)), nullptr);
}

// The library carries pictures but no string block, so the string block lookup reports <missing>.
TEST_F(Resources, AResourceOnlyLibraryLoadsAndServesItsPictures) {
  Install("Pictures.dll");
  const HMODULE pictures = MustLoad(u"Pictures.dll");
  EXPECT_EQ(Bytes(pictures, MAKEINTRESOURCE(607), u"PNG"), SourceFile("inputs/images/strip.png"));
  EXPECT_EQ(Bytes(pictures, MAKEINTRESOURCE(109), RT_BITMAP), SourceFile("inputs/images/arrow.bmp"));
  EXPECT_EQ(Bytes(pictures, MAKEINTRESOURCE(IDS_TITLE / 16 + 1), RT_STRING), "<missing>");
  FreeLibrary(pictures);
}

// A null module means the program itself. Its string 2 has 14 characters, and the module's strings
// are not found there.
TEST_F(Resources, TheProgramsOwnResourcesAreFoundThroughTheNullModule) {
  WCHAR buffer[32];
  EXPECT_EQ(LoadString(nullptr, 2, buffer, 32), 14);
  EXPECT_EQ(std::u16string(buffer), u"Program string");
  EXPECT_EQ(Bytes(GetModuleHandle(nullptr), MAKEINTRESOURCE(77), RT_RCDATA), "program data");
  EXPECT_EQ(LoadString(nullptr, IDS_LONG, buffer, 32), 0) << "the module's strings are not the program's";
}

// The decoder the platform installs when it loads makes real GDI objects:
// bitmaps at the screen's 32 bits, at their own size or the one asked for,
// and icons whose mask comes from the picture's alpha.
TEST_F(Resources, ThePlatformDecodesBitmapsAndIcons) {
  const std::string file = SourceFile("inputs/images/arrow.bmp");
  // The reference decode of the same file, made with default options.
  auto expected = platform::DecodeImage(std::span(reinterpret_cast<const std::uint8_t*>(file.data()), file.size()), {});
  ASSERT_TRUE(expected.ok());
  const HBITMAP arrow = LoadBitmap(module_, MAKEINTRESOURCE(IDB_ARROW));
  ASSERT_NE(arrow, nullptr) << GetLastError();
  BITMAP info{};
  ASSERT_EQ(GetObject(arrow, sizeof info, &info), static_cast<int>(sizeof info));
  EXPECT_EQ(info.bmWidth, expected->width);
  EXPECT_EQ(info.bmHeight, expected->height);
  EXPECT_EQ(info.bmBitsPixel, 32);
  const HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, arrow);
  for (int y = 0; y < expected->height; ++y) {
    for (int x = 0; x < expected->width; ++x) {
      const std::uint32_t pixel = expected->pixels[static_cast<std::size_t>(y) * expected->width + x];
      // Decoded pixels keep red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7. For
      // example, 0xC82814 compares equal with RGB(200, 40, 20).
      EXPECT_EQ(GetPixel(dc, x, y), RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF)) << x << "," << y;
    }
  }
  SelectObject(dc, old);
  DeleteObject(arrow);

  // Asking for 8 by 6 must give a bitmap of exactly that size.
  const auto stretched = static_cast<HBITMAP>(LoadImage(module_, MAKEINTRESOURCE(IDB_ARROW), IMAGE_BITMAP, 8, 6, 0));
  ASSERT_NE(stretched, nullptr);
  ASSERT_EQ(GetObject(stretched, sizeof info, &info), static_cast<int>(sizeof info));
  EXPECT_EQ(info.bmWidth, 8);
  EXPECT_EQ(info.bmHeight, 6);
  DeleteObject(stretched);

  // At its own 8 x 8, drawn over blue: the transparent and the mostly
  // see-through corner pixels keep the blue, the opaque body is the red.
  const auto corner = static_cast<HICON>(LoadImage(module_, MAKEINTRESOURCE(IDI_CORNER), IMAGE_ICON, 0, 0, 0));
  ASSERT_NE(corner, nullptr) << GetLastError();
  // An 8 by 8, 32-bit canvas that matches the icon's own size.
  const HBITMAP canvas = CreateBitmap(8, 8, 1, 32, nullptr);
  old = SelectObject(dc, canvas);
  const HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
  const RECT all{0, 0, 8, 8};
  FillRect(dc, &all, blue);
  EXPECT_TRUE(DrawIconEx(dc, 0, 0, corner, 0, 0, 0, nullptr, DI_NORMAL));
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(dc, 1, 1), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(dc, 2, 0), RGB(200, 40, 20));
  EXPECT_EQ(GetPixel(dc, 7, 7), RGB(200, 40, 20));
  SelectObject(dc, old);
  DeleteObject(blue);
  DeleteObject(canvas);
  DestroyIcon(corner);
  DeleteDC(dc);
}

// Image files are device paths: they make bitmaps and one-image icons, and
// a path outside the root or a file that is no image is refused.
TEST_F(Resources, ImagesLoadFromDeviceFiles) {
  // The files are written in one case and loaded in another, so device paths match without case.
  // The arrow is 4 by 2.
  WriteFile("Windows/GG_Arrow.bmp", SourceFile("inputs/images/arrow.bmp"));
  WriteFile("Windows/Corner.png", SourceFile("inputs/images/round8.png"));
  WriteFile("Windows/Broken.bmp", "BM not really");
  const auto bitmap =
      static_cast<HBITMAP>(LoadImage(nullptr, u"\\windows\\gg_arrow.BMP", IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
  ASSERT_NE(bitmap, nullptr) << GetLastError();
  BITMAP info{};
  ASSERT_EQ(GetObject(bitmap, sizeof info, &info), static_cast<int>(sizeof info));
  EXPECT_EQ(info.bmWidth, 4);
  EXPECT_EQ(info.bmHeight, 2);
  DeleteObject(bitmap);
  // LR_DEFAULTSIZE gives the icon the default 32-pixel width.
  const auto icon = static_cast<HICON>(
      LoadImage(nullptr, u"\\Windows\\Corner.png", IMAGE_ICON, 0, 0, LR_LOADFROMFILE | LR_DEFAULTSIZE));
  ASSERT_NE(icon, nullptr) << GetLastError();
  ICONINFO parts{};
  ASSERT_TRUE(GetIconInfo(icon, &parts));
  ASSERT_EQ(GetObject(parts.hbmColor, sizeof info, &info), static_cast<int>(sizeof info));
  EXPECT_EQ(info.bmWidth, 32);
  // GetIconInfo hands back bitmaps that the caller must delete.
  DeleteObject(parts.hbmColor);
  DeleteObject(parts.hbmMask);
  DestroyIcon(icon);

  struct Refused {
    const char16_t* path;
    DWORD error;
  };
  // A missing file, a path climbing out of the root, contents that are no image, and a folder each
  // leave their own code.
  for (const Refused& c :
       {Refused{u"\\Windows\\Missing.bmp", ERROR_FILE_NOT_FOUND},
        Refused{u"\\Windows\\..\\..\\etc\\passwd", ERROR_INVALID_NAME},
        Refused{u"\\Windows\\Broken.bmp", ERROR_INVALID_DATA}, Refused{u"\\Windows", ERROR_ACCESS_DENIED}}) {
    SetLastError(0);
    EXPECT_EQ(LoadImage(nullptr, c.path, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE), nullptr);
    EXPECT_EQ(GetLastError(), c.error) << std::string(c.path, c.path + std::char_traits<char16_t>::length(c.path));
  }
}

// A stand-in for the GDI's decoder: it remembers what it was asked for.
std::vector<platform::ImageResourceRequest> decoded;
// Records the request and returns the request count as the handle, so the first call gives 1 and
// every result is non-null.
HANDLE RecordingDecoder(const platform::ImageResourceRequest& request) {
  decoded.push_back(request);
  return reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(decoded.size()));
}

class ImageResources : public Resources {
 protected:
  // The decoder is swapped after the fixture loads the module, and it is restored before the
  // module is freed.
  void SetUp() override {
    Resources::SetUp();
    decoded.clear();
    previous_ = platform::SetImageDecoder(&RecordingDecoder);
  }
  void TearDown() override {
    platform::SetImageDecoder(previous_);
    Resources::TearDown();
  }
  // at() throws on an index past the recorded requests instead of reading past them.
  std::string DecodedBytes(std::size_t i) const {
    return std::string(reinterpret_cast<const char*>(decoded.at(i).bytes.data()), decoded.at(i).bytes.size());
  }
  platform::ImageDecoder previous_ = nullptr;
};

// Bitmap 999 is missing and never reaches the decoder, so still only one request is recorded.
TEST_F(ImageResources, BitmapsHandTheirFileToTheDecoder) {
  EXPECT_NE(LoadBitmap(module_, MAKEINTRESOURCE(IDB_ARROW)), nullptr);
  ASSERT_EQ(decoded.size(), 1u);
  EXPECT_EQ(decoded[0].type, static_cast<UINT>(IMAGE_BITMAP));
  EXPECT_EQ(DecodedBytes(0), SourceFile("inputs/images/arrow.bmp"));
  EXPECT_EQ(LoadBitmap(module_, MAKEINTRESOURCE(999)), nullptr);
  EXPECT_EQ(decoded.size(), 1u);
}

// Sizes 16 and 32 get their own images. Size 20 gets the 32 image although 16 is nearer, 64 gets
// the largest and 8 the smallest. LoadIcon asks for 32.
TEST_F(ImageResources, IconsPickTheImageNearestTheAskedSize) {
  struct Case {
    int size;
    const char* file;
  };
  for (const Case& c : {Case{16, "icon16.png"}, Case{32, "icon32.png"}, Case{20, "icon32.png"}, Case{64, "icon32.png"},
                        Case{8, "icon16.png"}}) {
    decoded.clear();
    EXPECT_NE(LoadImage(module_, MAKEINTRESOURCE(IDI_APP), IMAGE_ICON, c.size, c.size, 0), nullptr);
    ASSERT_EQ(decoded.size(), 1u);
    EXPECT_EQ(DecodedBytes(0), SourceFile(std::string("inputs/images/") + c.file)) << c.size;
  }
  decoded.clear();
  EXPECT_NE(LoadIcon(module_, MAKEINTRESOURCE(IDI_APP)), nullptr);
  EXPECT_EQ(DecodedBytes(0), SourceFile("inputs/images/icon32.png"));
  EXPECT_EQ(decoded[0].width, 32);
}

// With no decoder installed, image loads fail with ERROR_NOT_SUPPORTED. TearDown puts the previous
// decoder back.
TEST_F(ImageResources, WithoutADecoderImagesAreNotSupported) {
  platform::SetImageDecoder(nullptr);
  SetLastError(0);
  EXPECT_EQ(LoadBitmap(module_, MAKEINTRESOURCE(IDB_ARROW)), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SUPPORTED));
}

}  // namespace
