/*
 * Checks the path-based file calls against a device root with one storage card: creating and
 * removing folders, DeleteFile, MoveFile and MoveFileEx, CopyFile, the attribute calls and
 * GetDiskFreeSpaceEx. RunCall sets the last error to kUnset, runs the call and keeps the error
 * only on failure. RunCases walks a table of such calls in order, so later cases rely on what
 * earlier ones did. After each table, host-side reads confirm what the calls did to the real
 * files. CardOnAnotherVolume repeats moves with the card on a separate file system.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "files/FileAttributes.h"
#include "files/tests/FilesTestSupport.h"
#include "platform/Files.h"
#include "testsupport/ScopedDeviceRoot.h"

namespace {

using platform::testing::Narrow;
using platform::testing::ReadHost;
using platform::testing::ScopedDeviceRoot;
using platform::testing::TempFolder;
using platform::testing::WriteHost;

using platform::testing::kUnset;

// A call's result and the last error it left.
struct Outcome {
  BOOL result;
  DWORD error;
};

// A successful call always yields kUnset whatever error it left, so a succeeding case must list
// kUnset. A failing call yields the error it set.
Outcome RunCall(const std::function<BOOL()>& call) {
  SetLastError(kUnset);
  const BOOL result = call();
  return {result, result ? kUnset : GetLastError()};
}

// card_ is declared before config_ and scoped_, and members are built in declaration order. That
// order makes the card folder exist and its path sit in config_ before ScopedDeviceRoot reads it.
class PathCalls : public ::testing::Test {
 protected:
  PathCalls() : config_("[storage]\ncard1=" + card_.Path().string() + "\n"), scoped_(config_.c_str()) {}

  std::filesystem::path Host(const char* relative) const { return scoped_.Path() / relative; }
  // False when stat fails, so a missing file never counts as read-only.
  bool ReadOnly(const char* relative) const {
    struct stat info {};
    return ::stat(Host(relative).c_str(), &info) == 0 && (info.st_mode & S_IWUSR) == 0;
  }

  TempFolder card_;
  std::string config_;
  ScopedDeviceRoot scoped_;
};

struct PathCase {
  const char* what;
  std::function<BOOL()> call;
  DWORD error;  // kUnset when the call succeeds
};

// Both the result and the error must match, so a call that fails with the expected error but
// returns TRUE is caught.
void RunCases(const std::vector<PathCase>& cases) {
  for (const PathCase& c : cases) {
    const Outcome outcome = RunCall(c.call);
    EXPECT_EQ(outcome.result != FALSE, c.error == kUnset) << c.what;
    EXPECT_EQ(outcome.error, c.error) << c.what;
  }
}

// Names compare without case, so "\\temp\\NEW" hits the folder just made. ".run2" at the root is
// refused as a host name. Removing a file gives ERROR_DIRECTORY, and neither the root nor a card
// can be removed.
TEST_F(PathCalls, CreateAndRemoveDirectories) {
  WriteHost(Host("Temp/full/file.txt"), "x");
  WriteHost(Host("Temp/file.txt"), "x");
  RunCases({
      {"create", [] { return CreateDirectory(u"\\Temp\\New", nullptr); }, kUnset},
      {"create again in another case", [] { return CreateDirectory(u"\\temp\\NEW", nullptr); }, ERROR_ALREADY_EXISTS},
      {"create over a file", [] { return CreateDirectory(u"\\Temp\\file.txt", nullptr); }, ERROR_ALREADY_EXISTS},
      {"create the root", [] { return CreateDirectory(u"\\", nullptr); }, ERROR_ALREADY_EXISTS},
      {"create in a missing folder", [] { return CreateDirectory(u"\\Temp\\No\\New", nullptr); }, ERROR_PATH_NOT_FOUND},
      {"create a bad name", [] { return CreateDirectory(u"\\Temp\\a|b", nullptr); }, ERROR_INVALID_NAME},
      {"create a host file", [] { return CreateDirectory(u"\\.run2", nullptr); }, ERROR_ACCESS_DENIED},
      {"remove", [] { return RemoveDirectory(u"\\TEMP\\new"); }, kUnset},
      {"remove again", [] { return RemoveDirectory(u"\\Temp\\New"); }, ERROR_FILE_NOT_FOUND},
      {"remove a full folder", [] { return RemoveDirectory(u"\\Temp\\full"); }, ERROR_DIR_NOT_EMPTY},
      {"remove a file", [] { return RemoveDirectory(u"\\Temp\\file.txt"); }, ERROR_DIRECTORY},
      {"remove the root", [] { return RemoveDirectory(u"\\"); }, ERROR_ACCESS_DENIED},
      {"remove a card", [] { return RemoveDirectory(u"\\Storage Card"); }, ERROR_ACCESS_DENIED},
  });
  EXPECT_FALSE(std::filesystem::exists(Host("Temp/New")));
  EXPECT_FALSE(std::filesystem::exists(Host(".run2")));
  EXPECT_TRUE(std::filesystem::exists(Host("Temp/full/file.txt")));
  EXPECT_TRUE(std::filesystem::is_directory(card_.Path()));
}

TEST_F(PathCalls, DeleteFile) {
  WriteHost(Host("Temp/gone.txt"), "x");
  WriteHost(Host("Temp/locked.txt"), "x");
  ::chmod(Host("Temp/locked.txt").c_str(), 0444);
  WriteHost(Host("Temp/open.txt"), "x");
  // Desired access 0 with read and write sharing still holds the file open, which is enough to
  // block deleting it.
  const HANDLE open =
      CreateFile(u"\\Temp\\open.txt", 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(open, INVALID_HANDLE_VALUE);
  RunCases({
      {"delete", [] { return DeleteFile(u"\\temp\\GONE.TXT"); }, kUnset},
      {"delete again", [] { return DeleteFile(u"\\Temp\\gone.txt"); }, ERROR_FILE_NOT_FOUND},
      {"delete in a missing folder", [] { return DeleteFile(u"\\No\\gone.txt"); }, ERROR_PATH_NOT_FOUND},
      {"delete a read-only file", [] { return DeleteFile(u"\\Temp\\locked.txt"); }, ERROR_ACCESS_DENIED},
      {"delete a folder", [] { return DeleteFile(u"\\Temp"); }, ERROR_ACCESS_DENIED},
      {"delete an open file", [] { return DeleteFile(u"\\Temp\\open.txt"); }, ERROR_SHARING_VIOLATION},
      {"delete device.ini", [] { return DeleteFile(u"\\device.ini"); }, ERROR_ACCESS_DENIED},
  });
  EXPECT_FALSE(std::filesystem::exists(Host("Temp/gone.txt")));
  EXPECT_TRUE(std::filesystem::exists(Host("Temp/locked.txt")));
  EXPECT_TRUE(std::filesystem::exists(Host("device.ini")));
  ASSERT_TRUE(CloseHandle(open));
  EXPECT_TRUE(DeleteFile(u"\\Temp\\open.txt"));
}

TEST_F(PathCalls, MoveFile) {
  WriteHost(Host("Temp/a.txt"), "a");
  WriteHost(Host("Temp/b.txt"), "b");
  WriteHost(Host("Temp/dir/inner.txt"), "inner");
  WriteHost(Host("Temp/open.txt"), "o");
  const HANDLE open =
      CreateFile(u"\\Temp\\open.txt", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(open, INVALID_HANDLE_VALUE);
  // The cases depend on order. "onto an existing file" runs while a.txt still exists, and "a
  // missing file" uses a.txt after it has gone. The case-only rename turns b.txt into B.TXT, which
  // later cases use. open.txt is held with read sharing only, so moving it is a sharing violation.
  RunCases({
      {"onto an existing file", [] { return MoveFile(u"\\Temp\\a.txt", u"\\Temp\\B.TXT"); }, ERROR_ALREADY_EXISTS},
      {"rename", [] { return MoveFile(u"\\Temp\\a.txt", u"\\My Documents\\c.txt"); }, kUnset},
      {"change only the case", [] { return MoveFile(u"\\temp\\b.txt", u"\\Temp\\B.TXT"); }, kUnset},
      {"a folder", [] { return MoveFile(u"\\Temp\\dir", u"\\My Documents\\Moved"); }, kUnset},
      {"a missing file", [] { return MoveFile(u"\\Temp\\a.txt", u"\\Temp\\z.txt"); }, ERROR_FILE_NOT_FOUND},
      {"into a missing folder", [] { return MoveFile(u"\\Temp\\B.TXT", u"\\No\\z.txt"); }, ERROR_PATH_NOT_FOUND},
      {"an open file", [] { return MoveFile(u"\\Temp\\open.txt", u"\\Temp\\z.txt"); }, ERROR_SHARING_VIOLATION},
      {"the root", [] { return MoveFile(u"\\", u"\\Temp\\root"); }, ERROR_ACCESS_DENIED},
      {"a card", [] { return MoveFile(u"\\Storage Card", u"\\Temp\\card"); }, ERROR_ACCESS_DENIED},
      {"to a host file", [] { return MoveFile(u"\\Temp\\B.TXT", u"\\device.ini"); }, ERROR_ACCESS_DENIED},
  });
  EXPECT_FALSE(std::filesystem::exists(Host("Temp/a.txt")));
  EXPECT_EQ(ReadHost(Host("My Documents/c.txt")), "a");
  EXPECT_EQ(ReadHost(Host("Temp/B.TXT")), "b");
  EXPECT_FALSE(std::filesystem::exists(Host("Temp/b.txt")));
  EXPECT_EQ(ReadHost(Host("My Documents/Moved/inner.txt")), "inner");
  EXPECT_EQ(ReadHost(Host("Temp/open.txt")), "o");
  EXPECT_TRUE(CloseHandle(open));
}

// Reads a handle from where it stands to the end.
std::string ReadToEnd(HANDLE file) {
  std::string text;
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) text.append(buffer, got);
  return text;
}

// After the replace, the reader still reads the old file: its first 100 bytes plus the remaining
// 65436 make the full 65536 'o's. A fresh open sees the new content.
TEST_F(PathCalls, MoveFileExReplacesWhileAReaderKeepsTheOldFile) {
  const std::string old(64 * 1024, 'o');
  WriteHost(Host("Temp/log.dat"), old);
  WriteHost(Host("Temp/log.new"), "the new log");
  const HANDLE reader = CreateFile(u"\\Temp\\log.dat", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                   OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  char head[100];
  DWORD got = 0;
  ASSERT_TRUE(ReadFile(reader, head, sizeof head, &got, nullptr));
  ASSERT_EQ(got, sizeof head);

  ASSERT_TRUE(MoveFileEx(u"\\Temp\\log.new", u"\\Temp\\log.dat", MOVEFILE_REPLACE_EXISTING)) << GetLastError();
  EXPECT_EQ(std::string(head, sizeof head) + ReadToEnd(reader), old);
  EXPECT_FALSE(std::filesystem::exists(Host("Temp/log.new")));
  const HANDLE fresh = CreateFile(u"\\Temp\\log.dat", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(fresh, INVALID_HANDLE_VALUE);
  EXPECT_EQ(ReadToEnd(fresh), "the new log");
  EXPECT_TRUE(CloseHandle(fresh));
  EXPECT_TRUE(CloseHandle(reader));
}

TEST_F(PathCalls, MoveFileExWithoutTheFlagIsMoveFileAndRefusesWhatItCannotReplace) {
  WriteHost(Host("Temp/a.txt"), "a");
  WriteHost(Host("Temp/b.txt"), "b");
  WriteHost(Host("Temp/locked.txt"), "locked");
  ::chmod(Host("Temp/locked.txt").c_str(), 0444);
  WriteHost(Host("Temp/dir/inner.txt"), "inner");
  WriteHost(Host("Temp/open.txt"), "open");
  const HANDLE open =
      CreateFile(u"\\Temp\\open.txt", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(open, INVALID_HANDLE_VALUE);
  // A constexpr local can be read inside the capture-less lambdas below.
  constexpr DWORD kReplace = MOVEFILE_REPLACE_EXISTING;
  // Flag values other than MOVEFILE_REPLACE_EXISTING are refused, alone or mixed with it. The last
  // four cases move the same file a.txt to c.txt, d.txt, D.TXT and finally onto b.txt, which is
  // why b.txt ends up holding "a".
  RunCases({
      {"without the flag onto a file", [] { return MoveFileEx(u"\\Temp\\a.txt", u"\\Temp\\b.txt", 0); },
       ERROR_ALREADY_EXISTS},
      {"onto a folder", [] { return MoveFileEx(u"\\Temp\\a.txt", u"\\Temp\\dir", kReplace); }, ERROR_ACCESS_DENIED},
      {"a folder onto a file", [] { return MoveFileEx(u"\\Temp\\dir", u"\\Temp\\b.txt", kReplace); },
       ERROR_ACCESS_DENIED},
      {"onto a read-only file", [] { return MoveFileEx(u"\\Temp\\a.txt", u"\\Temp\\locked.txt", kReplace); },
       ERROR_ACCESS_DENIED},
      {"onto a card", [] { return MoveFileEx(u"\\Temp\\a.txt", u"\\Storage Card", kReplace); }, ERROR_ACCESS_DENIED},
      {"onto a host file", [] { return MoveFileEx(u"\\Temp\\a.txt", u"\\device.ini", kReplace); }, ERROR_ACCESS_DENIED},
      {"an open file", [] { return MoveFileEx(u"\\Temp\\open.txt", u"\\Temp\\b.txt", kReplace); },
       ERROR_SHARING_VIOLATION},
      {"an unknown flag", [] { return MoveFileEx(u"\\Temp\\a.txt", u"\\Temp\\new.txt", 0x2); },
       ERROR_INVALID_PARAMETER},
      {"an unknown flag beside it", [] { return MoveFileEx(u"\\Temp\\a.txt", u"\\Temp\\b.txt", kReplace | 0x8); },
       ERROR_INVALID_PARAMETER},
      {"a missing file", [] { return MoveFileEx(u"\\Temp\\none.txt", u"\\Temp\\b.txt", kReplace); },
       ERROR_FILE_NOT_FOUND},
      {"without the flag to a new name", [] { return MoveFileEx(u"\\Temp\\a.txt", u"\\Temp\\c.txt", 0); }, kUnset},
      {"with the flag to a new name", [] { return MoveFileEx(u"\\Temp\\c.txt", u"\\Temp\\d.txt", kReplace); }, kUnset},
      {"onto itself in another case", [] { return MoveFileEx(u"\\Temp\\d.txt", u"\\Temp\\D.TXT", kReplace); }, kUnset},
      {"replacing", [] { return MoveFileEx(u"\\Temp\\D.TXT", u"\\Temp\\b.txt", kReplace); }, kUnset},
  });
  EXPECT_EQ(ReadHost(Host("Temp/b.txt")), "a");
  EXPECT_EQ(ReadHost(Host("Temp/locked.txt")), "locked");
  EXPECT_EQ(ReadHost(Host("Temp/open.txt")), "open");
  EXPECT_EQ(ReadHost(Host("Temp/dir/inner.txt")), "inner");
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(Host("Temp"))) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  // Only b.txt, dir, locked.txt and open.txt are left; no refused move left a stray file.
  EXPECT_EQ(names, (std::vector<std::string>{"b.txt", "dir", "locked.txt", "open.txt"}));
  EXPECT_TRUE(CloseHandle(open));
}

TEST_F(PathCalls, CopyFile) {
  WriteHost(Host("Temp/src.txt"), "source");
  WriteHost(Host("Temp/old.txt"), "old");
  WriteHost(Host("Temp/locked.txt"), "locked");
  ::chmod(Host("Temp/locked.txt").c_str(), 0444);
  // The source is marked hidden and given a fixed modification time, so the checks below can see
  // both carried over to the copy.
  ASSERT_TRUE(SetFileAttributes(u"\\Temp\\src.txt", FILE_ATTRIBUTE_HIDDEN));
  // The first entry, UTIME_OMIT, keeps the access time; the second sets only the modification
  // time, to whole seconds.
  const struct timespec times[2] = {{0, UTIME_OMIT}, {1083827289, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, Host("Temp/src.txt").c_str(), times, 0), 0);

  // Copying a file onto itself is a sharing violation when replacing is allowed. When replacing is
  // refused, ERROR_FILE_EXISTS comes first. Folders are refused as source and as target.
  RunCases({
      {"to a new name", [] { return CopyFile(u"\\Temp\\SRC.txt", u"\\My Documents\\copy.txt", TRUE); }, kUnset},
      {"refusing to replace", [] { return CopyFile(u"\\Temp\\src.txt", u"\\Temp\\OLD.txt", TRUE); }, ERROR_FILE_EXISTS},
      {"onto a read-only file", [] { return CopyFile(u"\\Temp\\src.txt", u"\\Temp\\locked.txt", FALSE); },
       ERROR_ACCESS_DENIED},
      {"onto itself", [] { return CopyFile(u"\\Temp\\src.txt", u"\\temp\\src.TXT", FALSE); }, ERROR_SHARING_VIOLATION},
      {"onto itself, refusing", [] { return CopyFile(u"\\Temp\\src.txt", u"\\Temp\\src.txt", TRUE); },
       ERROR_FILE_EXISTS},
      {"from nothing", [] { return CopyFile(u"\\Temp\\none.txt", u"\\Temp\\x.txt", FALSE); }, ERROR_FILE_NOT_FOUND},
      {"a folder", [] { return CopyFile(u"\\Temp", u"\\My Documents\\x", FALSE); }, ERROR_ACCESS_DENIED},
      {"onto a folder", [] { return CopyFile(u"\\Temp\\src.txt", u"\\Windows", FALSE); }, ERROR_ACCESS_DENIED},
      {"into a missing folder", [] { return CopyFile(u"\\Temp\\src.txt", u"\\No\\x.txt", FALSE); },
       ERROR_PATH_NOT_FOUND},
      {"replacing", [] { return CopyFile(u"\\Temp\\src.txt", u"\\Temp\\old.txt", FALSE); }, kUnset},
      {"to a card", [] { return CopyFile(u"\\Temp\\src.txt", u"\\Storage Card\\src.txt", TRUE); }, kUnset},
  });
  EXPECT_EQ(ReadHost(Host("My Documents/copy.txt")), "source");
  EXPECT_EQ(ReadHost(Host("Temp/old.txt")), "source");
  EXPECT_EQ(ReadHost(Host("Temp/locked.txt")), "locked");
  EXPECT_EQ(ReadHost(card_.Path() / "src.txt"), "source");
  // The copy keeps HIDDEN and gains ARCHIVE, and its modification time equals the source's.
  EXPECT_EQ(GetFileAttributes(u"\\My Documents\\copy.txt"), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE);
  struct stat info {};
  ASSERT_EQ(::stat(Host("My Documents/copy.txt").c_str(), &info), 0);
  EXPECT_EQ(info.st_mtim.tv_sec, 1083827289);

  // A source someone writes without sharing cannot be copied, and nothing
  // of the copies is left behind.
  const HANDLE writer = CreateFile(u"\\Temp\\src.txt", GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(writer, INVALID_HANDLE_VALUE);
  EXPECT_EQ(RunCall([] { return CopyFile(u"\\Temp\\src.txt", u"\\Temp\\y.txt", FALSE); }).error,
            static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  EXPECT_TRUE(CloseHandle(writer));
  // Listing Temp proves that the refused copy to y.txt left no partial file.
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(Host("Temp"))) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"locked.txt", "old.txt", "src.txt"}));
}

TEST_F(PathCalls, AttributesRoundTrip) {
  WriteHost(Host("Temp/f.txt"), "x");
  std::filesystem::create_directory(Host("Temp/d"));
  struct Step {
    const char16_t* path;
    DWORD set;
    DWORD get;
  };
  // A file ignores the DIRECTORY bit. A folder ignores READONLY and always reports DIRECTORY.
  // NORMAL clears every other bit.
  const Step steps[] = {
      {u"\\Temp\\f.txt", FILE_ATTRIBUTE_NORMAL, FILE_ATTRIBUTE_NORMAL},
      {u"\\Temp\\f.txt", FILE_ATTRIBUTE_READONLY, FILE_ATTRIBUTE_READONLY},
      {u"\\Temp\\f.txt", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM, FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM},
      {u"\\Temp\\f.txt", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE,
       FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE},
      {u"\\Temp\\f.txt", FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_DIRECTORY, FILE_ATTRIBUTE_ARCHIVE},
      {u"\\Temp\\d", FILE_ATTRIBUTE_HIDDEN, FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN},
      {u"\\Temp\\d", FILE_ATTRIBUTE_READONLY, FILE_ATTRIBUTE_DIRECTORY},
      {u"\\Temp\\d", FILE_ATTRIBUTE_NORMAL, FILE_ATTRIBUTE_DIRECTORY},
  };
  for (const Step& s : steps) {
    EXPECT_TRUE(SetFileAttributes(s.path, s.set)) << Narrow(s.path) << " " << s.set;
    EXPECT_EQ(GetFileAttributes(s.path), s.get) << Narrow(s.path) << " " << s.set;
  }
  // READONLY is the host's write permission, both ways.
  ASSERT_TRUE(SetFileAttributes(u"\\Temp\\f.txt", FILE_ATTRIBUTE_READONLY));
  EXPECT_TRUE(ReadOnly("Temp/f.txt"));
  ::chmod(Host("Temp/f.txt").c_str(), 0644);
  EXPECT_EQ(GetFileAttributes(u"\\Temp\\f.txt"), FILE_ATTRIBUTE_NORMAL);
  ASSERT_TRUE(SetFileAttributes(u"\\Temp\\f.txt", FILE_ATTRIBUTE_NORMAL));
  EXPECT_FALSE(ReadOnly("Temp/f.txt"));
}

TEST_F(PathCalls, AttributesOfSpecialPlacesAndFailures) {
  WriteHost(Host("Temp/.dotted"), "x");
  WriteHost(Host("Temp/forged.txt"), "x");
  const char garbage[] = "not a number";
  // The value leaves out the terminator. A stored value that is not a number is ignored, so the
  // file reads as a plain ARCHIVE file.
  ASSERT_EQ(::setxattr(Host("Temp/forged.txt").c_str(), platform::kAttributesXattr, garbage, sizeof garbage - 1, 0), 0);
  struct PathCase {
    const char16_t* path;
    DWORD attributes;
    DWORD error;
  };
  const PathCase cases[] = {
      {u"\\", FILE_ATTRIBUTE_DIRECTORY, kUnset},
      {u"\\Storage Card", FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_TEMPORARY, kUnset},
      {u"\\Windows", FILE_ATTRIBUTE_DIRECTORY, kUnset},
      {u"\\Temp\\.dotted", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE, kUnset},
      {u"\\Temp\\forged.txt", FILE_ATTRIBUTE_ARCHIVE, kUnset},
      {u"\\Temp\\missing", INVALID_FILE_ATTRIBUTES, ERROR_FILE_NOT_FOUND},
      {u"\\No\\missing", INVALID_FILE_ATTRIBUTES, ERROR_PATH_NOT_FOUND},
      {u"\\Temp\\?", INVALID_FILE_ATTRIBUTES, ERROR_INVALID_NAME},
      {u"\\device.ini", INVALID_FILE_ATTRIBUTES, ERROR_ACCESS_DENIED},
  };
  for (const PathCase& c : cases) {
    // Reset before each call, so a successful GetFileAttributes must leave the error untouched.
    SetLastError(kUnset);
    EXPECT_EQ(GetFileAttributes(c.path), c.attributes) << Narrow(c.path);
    EXPECT_EQ(GetLastError(), c.error) << Narrow(c.path);
  }
  // The root and cards cannot have attributes set; a missing file gives ERROR_FILE_NOT_FOUND.
  RunCases({
      {"set on the root", [] { return SetFileAttributes(u"\\", FILE_ATTRIBUTE_HIDDEN); }, ERROR_ACCESS_DENIED},
      {"set on a card", [] { return SetFileAttributes(u"\\Storage Card", FILE_ATTRIBUTE_HIDDEN); },
       ERROR_ACCESS_DENIED},
      {"set on nothing", [] { return SetFileAttributes(u"\\Temp\\missing", FILE_ATTRIBUTE_NORMAL); },
       ERROR_FILE_NOT_FOUND},
  });
}

TEST_F(PathCalls, NewAndWrittenFilesAreArchived) {
  const HANDLE created = CreateFile(u"\\Temp\\new.txt", GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY, nullptr);
  ASSERT_NE(created, INVALID_HANDLE_VALUE);
  // CREATE_NEW stores the requested attributes and adds ARCHIVE.
  EXPECT_EQ(GetFileAttributes(u"\\Temp\\new.txt"),
            FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE);
  DWORD written = 0;
  EXPECT_TRUE(WriteFile(created, "still writable", 14, &written, nullptr));  // the handle was opened for it
  ASSERT_TRUE(CloseHandle(created));

  ASSERT_TRUE(SetFileAttributes(u"\\Temp\\new.txt", FILE_ATTRIBUTE_NORMAL));
  const HANDLE writer = CreateFile(u"\\Temp\\new.txt", GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(writer, INVALID_HANDLE_VALUE);
  // Opening for write does not set ARCHIVE; the first write does.
  EXPECT_EQ(GetFileAttributes(u"\\Temp\\new.txt"), FILE_ATTRIBUTE_NORMAL);
  EXPECT_TRUE(WriteFile(writer, "x", 1, &written, nullptr));
  EXPECT_EQ(GetFileAttributes(u"\\Temp\\new.txt"), FILE_ATTRIBUTE_ARCHIVE);
  ASSERT_TRUE(CloseHandle(writer));

  // CREATE_ALWAYS gives the replaced file the new attributes.
  ASSERT_TRUE(SetFileAttributes(u"\\Temp\\new.txt", FILE_ATTRIBUTE_SYSTEM));
  const HANDLE replaced =
      CreateFile(u"\\Temp\\new.txt", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(replaced, INVALID_HANDLE_VALUE);
  // The replaced file drops SYSTEM and reads NORMAL plus ARCHIVE, which shows as ARCHIVE alone.
  EXPECT_EQ(GetFileAttributes(u"\\Temp\\new.txt"), FILE_ATTRIBUTE_ARCHIVE);
  ASSERT_TRUE(CloseHandle(replaced));
}

TEST_F(PathCalls, DiskSpaceOfTheRootAndOfACard) {
  WriteHost(Host("Temp/f.txt"), "x");
  // A folder under the root answers with the root's volume; a card answers with its own host
  // folder's volume.
  for (const auto& [device, host] : {std::pair{u"\\", scoped_.Path()}, std::pair{u"\\Temp", scoped_.Path()},
                                     std::pair{u"\\Storage Card", card_.Path()}}) {
    ULARGE_INTEGER available{}, total{}, free{};
    ASSERT_TRUE(GetDiskFreeSpaceEx(device, &available, &total, &free)) << Narrow(device);
    struct statvfs volume {};
    ASSERT_EQ(::statvfs(host.c_str(), &volume), 0);
    EXPECT_EQ(total.QuadPart, static_cast<ULONGLONG>(volume.f_blocks) * volume.f_frsize) << Narrow(device);
    EXPECT_LE(available.QuadPart, free.QuadPart);
    EXPECT_LE(free.QuadPart, total.QuadPart);
  }
  ULARGE_INTEGER total{};
  // A null name means the root, and any output pointer may be null.
  EXPECT_TRUE(GetDiskFreeSpaceEx(nullptr, nullptr, &total, nullptr));
  EXPECT_GT(total.QuadPart, 0u);
  // Relative names resolve from the root, including a card's lowercase bare name. A file gives
  // ERROR_DIRECTORY, climbing with ".." is an invalid name, and a host file is refused.
  RunCases({
      {"of a file", [] { return GetDiskFreeSpaceEx(u"\\Temp\\f.txt", nullptr, nullptr, nullptr); }, ERROR_DIRECTORY},
      {"of nothing", [] { return GetDiskFreeSpaceEx(u"\\No\\Where", nullptr, nullptr, nullptr); },
       ERROR_PATH_NOT_FOUND},
      {"of a relative path, from the root", [] { return GetDiskFreeSpaceEx(u"Temp", nullptr, nullptr, nullptr); },
       kUnset},
      {"of a card's bare name", [] { return GetDiskFreeSpaceEx(u"storage card", nullptr, nullptr, nullptr); }, kUnset},
      {"of a relative file", [] { return GetDiskFreeSpaceEx(u"Temp\\f.txt", nullptr, nullptr, nullptr); },
       ERROR_DIRECTORY},
      {"of a relative path to nothing", [] { return GetDiskFreeSpaceEx(u"No/Where", nullptr, nullptr, nullptr); },
       ERROR_PATH_NOT_FOUND},
      {"of a relative path that climbs", [] { return GetDiskFreeSpaceEx(u"..\\Temp", nullptr, nullptr, nullptr); },
       ERROR_INVALID_NAME},
      {"of a relative host file", [] { return GetDiskFreeSpaceEx(u"device.ini", nullptr, nullptr, nullptr); },
       ERROR_ACCESS_DENIED},
      {"of an empty name", [] { return GetDiskFreeSpaceEx(u"", nullptr, nullptr, nullptr); }, ERROR_PATH_NOT_FOUND},
  });
  // A relative name is the same folder from the root: the card's volume,
  // not the root's.
  ULARGE_INTEGER bare{}, rooted{};
  ASSERT_TRUE(GetDiskFreeSpaceEx(u"Storage Card", nullptr, &bare, nullptr));
  ASSERT_TRUE(GetDiskFreeSpaceEx(u"\\Storage Card", nullptr, &rooted, nullptr));
  EXPECT_EQ(bare.QuadPart, rooted.QuadPart);
}

// A card on another file system than the root, so moves between them are
// copies.
class CardOnAnotherVolume : public ::testing::Test {
 protected:
  // Compares the two st_dev values; false if either stat fails.
  static bool OtherVolume(const std::filesystem::path& a, const std::filesystem::path& b) {
    struct stat x {
    }, y{};
    return ::stat(a.c_str(), &x) == 0 && ::stat(b.c_str(), &y) == 0 && x.st_dev != y.st_dev;
  }
};

TEST_F(CardOnAnotherVolume, MovesFilesByCopyingAndRefusesFolders) {
  // Skipped when /dev/shm is absent or shares a device with the temp directory, since then no move
  // would cross file systems.
  if (!std::filesystem::is_directory("/dev/shm") || !OtherVolume("/dev/shm", std::filesystem::temp_directory_path())) {
    GTEST_SKIP() << "no second file system to hold the card";
  }
  TempFolder card("/dev/shm");
  const std::string config = "[storage]\ncard1=" + card.Path().string() + "\n";
  ScopedDeviceRoot scoped(config.c_str());
  WriteHost(scoped.Path() / "Temp" / "move.txt", "moving");
  std::filesystem::create_directory(scoped.Path() / "Temp" / "folder");
  WriteHost(card.Path() / "taken.txt", "taken");

  // A file moves across volumes: the target has the content and the source is gone.
  EXPECT_TRUE(MoveFile(u"\\Temp\\move.txt", u"\\Storage Card\\moved.txt"));
  EXPECT_EQ(ReadHost(card.Path() / "moved.txt"), "moving");
  EXPECT_FALSE(std::filesystem::exists(scoped.Path() / "Temp" / "move.txt"));

  // A folder cannot move across volumes and stays where it was.
  EXPECT_FALSE(MoveFile(u"\\Temp\\folder", u"\\Storage Card\\folder"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SAME_DEVICE));
  EXPECT_TRUE(std::filesystem::is_directory(scoped.Path() / "Temp" / "folder"));

  // Without the flag, an existing target is refused even on the same card.
  EXPECT_FALSE(MoveFile(u"\\Storage Card\\moved.txt", u"\\Storage Card\\taken.txt"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  EXPECT_TRUE(MoveFile(u"\\Storage Card\\moved.txt", u"\\Temp\\back.txt"));
  EXPECT_EQ(ReadHost(scoped.Path() / "Temp" / "back.txt"), "moving");

  // Replacing is one rename, which cannot cross file systems.
  EXPECT_FALSE(MoveFileEx(u"\\Temp\\back.txt", u"\\Storage Card\\taken.txt", MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SAME_DEVICE));
  EXPECT_EQ(ReadHost(scoped.Path() / "Temp" / "back.txt"), "moving");
  EXPECT_EQ(ReadHost(card.Path() / "taken.txt"), "taken");
}

}  // namespace
