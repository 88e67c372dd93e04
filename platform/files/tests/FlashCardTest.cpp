/*
 * Checks the storage-card enumeration calls FindFirstFlashCard and FindNextFlashCard, both called
 * directly and through the ordinals of a loaded module, plus GetDiskFreeSpaceEx on the names they
 * return. CardConfig writes the [storage] section that ScopedDeviceRoot takes. Enumerate walks the
 * cards and checks each one's attributes. Free space answers are compared with statvfs of the
 * matching host folder.
 */
#include <gtest/gtest.h>
#include <sys/statvfs.h>

#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "FilesTestSupport.h"
#include "platform/FlashCards.h"
#include "platform/Modules.h"
#include "testsupport/ScopedDeviceRoot.h"

namespace platform::testing {
namespace {

// Keys are numbered from 1 in list order, so {A, B} gives "card1=A\ncard2=B\n".
std::string CardConfig(const std::vector<std::filesystem::path>& folders) {
  std::string config = "[storage]\n";
  for (std::size_t i = 0; i < folders.size(); ++i) {
    config += "card" + std::to_string(i + 1) + "=" + folders[i].string() + "\n";
  }
  return config;
}

// Taking function pointers lets the same walk serve the direct calls and those fetched by
// GetProcAddress. With no cards the first call fails, and the failure must be ERROR_NO_MORE_FILES.
std::vector<std::string> Enumerate(PFN_FindFirstFlashCard first, PFN_FindNextFlashCard next) {
  std::vector<std::string> names;
  WIN32_FIND_DATA data{};
  HANDLE search = first(&data);
  if (search == INVALID_HANDLE_VALUE) {
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
    return names;
  }
  do {
    // Every card must report exactly DIRECTORY plus TEMPORARY.
    EXPECT_EQ(data.dwFileAttributes, static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_TEMPORARY));
    names.push_back(Narrow(WideView(data.cFileName)));
  } while (next(search, &data));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
  EXPECT_TRUE(FindClose(search));
  return names;
}

// The second entry names a folder that does not exist, so it is skipped. The third becomes
// "Storage Card2", which means the suffixes count mounted cards, not configuration keys.
TEST(FlashCardTest, CardsAreListedInMountOrder) {
  TempFolder first;
  TempFolder third;
  ScopedDeviceRoot root(CardConfig({first.Path(), first.Path() / "missing", third.Path()}).c_str());
  EXPECT_EQ(Enumerate(&FindFirstFlashCard, &FindNextFlashCard),
            (std::vector<std::string>{"Storage Card", "Storage Card2"}));
}

// A root with no configuration has no cards.
TEST(FlashCardTest, ADeviceWithoutCardsHasNone) {
  ScopedDeviceRoot root;
  EXPECT_TRUE(Enumerate(&FindFirstFlashCard, &FindNextFlashCard).empty());
  // Clearing the error first shows that ERROR_INVALID_PARAMETER comes from the null data pointer.
  SetLastError(0);
  EXPECT_EQ(FindFirstFlashCard(nullptr), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST(FlashCardTest, TheSystemModuleExportsThemByOrdinal) {
  TempFolder card;
  ScopedDeviceRoot root(CardConfig({card.Path()}).c_str());
  // LoadLibrary is given only a bare name, so it must find the copy in the device's Windows
  // folder.
  std::filesystem::copy_file(NOTE_PRJ_MODULE, root.Path() / "Windows" / "Note_prj.dll");
  HMODULE module = LoadLibrary(u"Note_prj.dll");
  ASSERT_NE(module, nullptr) << GetLastError();
  auto first =
      reinterpret_cast<PFN_FindFirstFlashCard>(GetProcAddress(module, MAKEINTRESOURCE(NOTE_PRJ_FIND_FIRST_FLASH_CARD)));
  auto next =
      reinterpret_cast<PFN_FindNextFlashCard>(GetProcAddress(module, MAKEINTRESOURCE(NOTE_PRJ_FIND_NEXT_FLASH_CARD)));
  ASSERT_NE(first, nullptr);
  ASSERT_NE(next, nullptr);
  // The ordinal export and the named export must resolve to the same function.
  EXPECT_EQ(reinterpret_cast<FARPROC>(first), GetProcAddress(module, "FindFirstFlashCard"));
  EXPECT_EQ(Enumerate(first, next), (std::vector<std::string>{"Storage Card"}));
  EXPECT_TRUE(FreeLibrary(module));
}

// The card's total is the host folder's f_blocks times f_frsize. Available space may be lower than
// free space but never higher.
TEST(FlashCardTest, FreeSpaceOfACardIsItsHostFolders) {
  TempFolder card;
  ScopedDeviceRoot root(CardConfig({card.Path()}).c_str());
  ULARGE_INTEGER available{};
  ULARGE_INTEGER total{};
  ULARGE_INTEGER free{};
  ASSERT_TRUE(GetDiskFreeSpaceEx(u"\\Storage Card", &available, &total, &free));
  struct statvfs host {};
  ASSERT_EQ(::statvfs(card.Path().c_str(), &host), 0);
  EXPECT_EQ(total.QuadPart, static_cast<ULONGLONG>(host.f_blocks) * host.f_frsize);
  EXPECT_LE(available.QuadPart, free.QuadPart);
  EXPECT_GT(total.QuadPart, 0u);
}

TEST(FlashCardTest, EachEnumeratedNameGivesItsCardsFreeSpace) {
  // The storage-card bank passes each found name as it is, without a
  // leading backslash; a card on a file system of its own shows that it is
  // the card's volume that answers, not the root's.
  TempFolder first;
  // The second card goes under /dev/shm when that folder exists, so the two cards can sit on
  // different volumes. Otherwise both share the temp directory, and the comparison cannot tell the
  // cards' volumes apart.
  const bool shm = std::filesystem::is_directory("/dev/shm");
  TempFolder second(shm ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path());
  ScopedDeviceRoot root(CardConfig({first.Path(), second.Path()}).c_str());
  const std::filesystem::path hosts[] = {first.Path(), second.Path()};
  WIN32_FIND_DATA data{};
  HANDLE search = FindFirstFlashCard(&data);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  std::size_t found = 0;
  do {
    // Checked before hosts is indexed, so an extra card fails the test instead of reading past the
    // array.
    ASSERT_LT(found, std::size(hosts));
    // Cards come back as bare names such as "Storage Card", so GetDiskFreeSpaceEx must resolve a
    // relative name from the root.
    ASSERT_NE(data.cFileName[0], u'\\');
    ULARGE_INTEGER available{}, total{}, free{};
    ASSERT_TRUE(GetDiskFreeSpaceEx(data.cFileName, &available, &total, &free)) << Narrow(WideView(data.cFileName));
    struct statvfs host {};
    // found indexes hosts, which requires the cards to arrive in configuration order.
    ASSERT_EQ(::statvfs(hosts[found].c_str(), &host), 0);
    EXPECT_EQ(total.QuadPart, static_cast<ULONGLONG>(host.f_blocks) * host.f_frsize)
        << Narrow(WideView(data.cFileName));
    EXPECT_LE(available.QuadPart, free.QuadPart);
    ++found;
  } while (FindNextFlashCard(search, &data));
  EXPECT_TRUE(FindClose(search));
  EXPECT_EQ(found, std::size(hosts));
}

}  // namespace
}  // namespace platform::testing
