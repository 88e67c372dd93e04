/*
 * Exercises the platform's Win32-style file calls against a per-test host directory: create
 * dispositions, refused opens, reads and writes with the file pointer, 64-bit positions, access
 * checks, time conversion and setting, and share modes within one process and across a fork. Each
 * device path such as \Temp\x.txt is expected to land under the fixture's host directory, and each
 * test checks the result both through the API and by reading the host file directly. Most tests
 * are tables of cases run in a loop, with the last error preset to kUnset so a call that fails to
 * set an error is caught. Handle closes every opened file when its scope ends, which later cases
 * rely on to release share locks.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "files/FileTime.h"
#include "files/tests/FilesTestSupport.h"
#include "platform/Files.h"
#include "testsupport/ScopedDeviceRoot.h"

namespace {

using platform::testing::ReadHost;
using platform::testing::ScopedDeviceRoot;
using platform::testing::WriteHost;

using platform::testing::kUnset;

// A handle closed at the end of a test, whatever it asserted.
class Handle {
 public:
  // Takes ownership of a handle returned by CreateFile, including INVALID_HANDLE_VALUE from a
  // failed open.
  explicit Handle(HANDLE handle) : handle_(handle) {}
  ~Handle() {
    // A failed open is never passed to CloseHandle.
    if (Valid()) CloseHandle(handle_);
  }
  // Copying is barred so the same handle is not closed twice.
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  HANDLE Get() const { return handle_; }
  bool Valid() const { return handle_ != INVALID_HANDLE_VALUE; }

 private:
  HANDLE handle_;
};

// Passes no security attributes and no template, so only access, share, disposition and attributes
// vary between calls.
HANDLE Open(const char16_t* path, DWORD access, DWORD share, DWORD creation, DWORD attributes = FILE_ATTRIBUTE_NORMAL) {
  return CreateFile(path, access, share, nullptr, creation, attributes, nullptr);
}

// Reads at most 64 bytes in one ReadFile call from the current pointer and shrinks the string to
// what was read, so at the end of the file it returns an empty string.
std::string ReadAll(HANDLE file) {
  std::string text(64, '\0');
  DWORD read = 0;
  EXPECT_TRUE(ReadFile(file, text.data(), static_cast<DWORD>(text.size()), &read, nullptr));
  text.resize(read);
  return text;
}

// Gives each test a fresh device root; Host maps a relative path onto that root's host directory.
class FileCalls : public ::testing::Test {
 protected:
  std::filesystem::path Host(const char* relative) const { return scoped_.Path() / relative; }
  ScopedDeviceRoot scoped_;
};

// The table pairs each creation disposition with a file that is absent or holds "old", and gives
// the expected handle validity, last error and content afterwards.
TEST_F(FileCalls, CreationDispositionsAndTheirLastErrors) {
  struct Case {
    DWORD creation;
    bool existsBefore;
    bool succeeds;
    DWORD lastError;
    const char* contentAfter;  // null: the file does not exist afterwards
  };
  const Case cases[] = {
      {CREATE_NEW, false, true, ERROR_SUCCESS, ""},
      {CREATE_NEW, true, false, ERROR_FILE_EXISTS, "old"},
      {CREATE_ALWAYS, false, true, ERROR_SUCCESS, ""},
      {CREATE_ALWAYS, true, true, ERROR_ALREADY_EXISTS, ""},
      {OPEN_EXISTING, false, false, ERROR_FILE_NOT_FOUND, nullptr},
      {OPEN_EXISTING, true, true, ERROR_SUCCESS, "old"},
      {OPEN_ALWAYS, false, true, ERROR_SUCCESS, ""},
      {OPEN_ALWAYS, true, true, ERROR_ALREADY_EXISTS, "old"},
      {TRUNCATE_EXISTING, false, false, ERROR_FILE_NOT_FOUND, nullptr},
      {TRUNCATE_EXISTING, true, true, ERROR_SUCCESS, ""},
  };
  // Every case starts from the same state: the file removed, then rewritten with "old" only when
  // the case wants it to exist.
  for (const Case& c : cases) {
    const auto host = Host("Temp/data.bin");
    std::filesystem::remove(host);
    if (c.existsBefore) WriteHost(host, "old");
    SetLastError(kUnset);
    // Share mode 0 is fine here because the previous case's Handle was destroyed at the end of its
    // iteration.
    Handle file(Open(u"\\TEMP\\data.bin", GENERIC_READ | GENERIC_WRITE, 0, c.creation));
    // The label names the numeric disposition so a failing case can be told apart in the output.
    const std::string label =
        "creation " + std::to_string(c.creation) + (c.existsBefore ? " on a file" : " on nothing");
    EXPECT_EQ(file.Valid(), c.succeeds) << label;
    // Success cases are checked too, since CREATE_ALWAYS and OPEN_ALWAYS on an existing file
    // succeed yet report ERROR_ALREADY_EXISTS.
    EXPECT_EQ(GetLastError(), c.lastError) << label;
    // A null contentAfter means the host file must not exist, e.g. OPEN_EXISTING on nothing must
    // not create one.
    EXPECT_EQ(std::filesystem::exists(host), c.contentAfter != nullptr) << label;
    if (c.contentAfter != nullptr) {
      EXPECT_EQ(ReadHost(host), c.contentAfter) << label;
    }
  }
}

// The host file is made read-only with mode 0444 so that write opens on it are expected to be
// refused.
TEST_F(FileCalls, OpensThatAreRefused) {
  WriteHost(Host("Temp/locked.txt"), "keep");
  ::chmod(Host("Temp/locked.txt").c_str(), 0444);
  // The link points outside the device root; opening it through the device path is expected to be
  // refused.
  std::filesystem::create_symlink("/etc/hostname", Host("Temp/link"));
  struct Case {
    const char16_t* path;
    DWORD access;
    DWORD creation;
    DWORD error;
  };
  // Cases cover a missing parent directory, directories and the root opened as files, wildcard and
  // relative names, the read-only file, the outside link, and dispositions 0 and 6, which are not
  // valid values; TRUNCATE_EXISTING with read-only access and a null path are also refused.
  const Case cases[] = {
      {u"\\Temp\\missing\\x.txt", GENERIC_WRITE, OPEN_ALWAYS, ERROR_PATH_NOT_FOUND},
      {u"\\Windows", GENERIC_READ, OPEN_EXISTING, ERROR_ACCESS_DENIED},
      {u"\\", GENERIC_READ, OPEN_EXISTING, ERROR_ACCESS_DENIED},
      {u"\\Temp\\*.txt", GENERIC_READ, OPEN_EXISTING, ERROR_INVALID_NAME},
      {u"Temp\\x.txt", GENERIC_READ, OPEN_ALWAYS, ERROR_INVALID_NAME},
      {u"\\Temp\\locked.txt", GENERIC_WRITE, OPEN_EXISTING, ERROR_ACCESS_DENIED},
      {u"\\Temp\\locked.txt", GENERIC_READ, CREATE_ALWAYS, ERROR_ACCESS_DENIED},
      {u"\\Temp\\link", GENERIC_READ, OPEN_EXISTING, ERROR_ACCESS_DENIED},
      {u"\\Temp\\link", GENERIC_WRITE, CREATE_ALWAYS, ERROR_ACCESS_DENIED},
      {u"\\Temp\\x.txt", GENERIC_READ, 0, ERROR_INVALID_PARAMETER},
      {u"\\Temp\\x.txt", GENERIC_READ, 6, ERROR_INVALID_PARAMETER},
      {u"\\Temp\\locked.txt", GENERIC_READ, TRUNCATE_EXISTING, ERROR_INVALID_PARAMETER},
      {nullptr, GENERIC_READ, OPEN_EXISTING, ERROR_INVALID_PARAMETER},
  };
  // No Handle here may be valid; a case that opened by mistake is still closed by its Handle at
  // the end of the iteration.
  for (const Case& c : cases) {
    SetLastError(kUnset);
    Handle file(Open(c.path, c.access, FILE_SHARE_READ, c.creation));
    const std::string label = c.path != nullptr ? platform::testing::Narrow(c.path) : "(null)";
    EXPECT_FALSE(file.Valid()) << label;
    EXPECT_EQ(GetLastError(), c.error) << label;
  }
  // The refused write and CREATE_ALWAYS opens must leave the read-only file's content intact.
  EXPECT_EQ(ReadHost(Host("Temp/locked.txt")), "keep");
  // A plain read open still works, so the refusals above came from the requested access rather
  // than the file being unreachable.
  Handle reader(Open(u"\\Temp\\locked.txt", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING));
  EXPECT_TRUE(reader.Valid());
}

TEST_F(FileCalls, ReadWriteAndThePointer) {
  Handle file(Open(u"\\Temp\\rw.txt", GENERIC_READ | GENERIC_WRITE, 0, CREATE_NEW));
  ASSERT_TRUE(file.Valid());
  DWORD written = 0;
  ASSERT_TRUE(WriteFile(file.Get(), "hello world", 11, &written, nullptr));
  EXPECT_EQ(written, 11u);
  // After writing 11 bytes the pointer sits at offset 11, the end of the file.
  EXPECT_EQ(ReadAll(file.Get()), "");  // at the end: TRUE with nothing read

  EXPECT_EQ(SetFilePointer(file.Get(), 0, nullptr, FILE_BEGIN), 0u);
  char five[5];
  DWORD read = 0;
  ASSERT_TRUE(ReadFile(file.Get(), five, 5, &read, nullptr));
  EXPECT_EQ(std::string(five, read), "hello");
  // After reading five bytes the pointer is at 5; moving by 1 from the current position gives 6.
  EXPECT_EQ(SetFilePointer(file.Get(), 1, nullptr, FILE_CURRENT), 6u);
  EXPECT_EQ(ReadAll(file.Get()), "world");
  // From the end of an 11-byte file, -5 also lands on offset 6.
  EXPECT_EQ(SetFilePointer(file.Get(), -5, nullptr, FILE_END), 6u);
  EXPECT_EQ(ReadAll(file.Get()), "world");

  EXPECT_EQ(SetFilePointer(file.Get(), 5, nullptr, FILE_BEGIN), 5u);
  // Cuts the file at the pointer, leaving "hello" (5 bytes).
  ASSERT_TRUE(SetEndOfFile(file.Get()));
  // Preset to kUnset so the check below proves GetFileSize wrote the high part.
  DWORD high = kUnset;
  EXPECT_EQ(GetFileSize(file.Get(), &high), 5u);
  EXPECT_EQ(high, 0u);
  EXPECT_TRUE(FlushFileBuffers(file.Get()));
  EXPECT_EQ(ReadHost(Host("Temp/rw.txt")), "hello");

  SetLastError(kUnset);
  // From the end of the 5-byte file, -6 would be offset -1, which is refused.
  EXPECT_EQ(SetFilePointer(file.Get(), -6, nullptr, FILE_END), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NEGATIVE_SEEK));
  // Move method 7 is none of FILE_BEGIN, FILE_CURRENT or FILE_END.
  EXPECT_EQ(SetFilePointer(file.Get(), 0, nullptr, 7), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(SetFilePointer(file.Get(), 0, nullptr, FILE_CURRENT), 5u);  // unmoved by the failures
}

TEST_F(FileCalls, SixtyFourBitPositionsAndSizes) {
  Handle file(Open(u"\\Temp\\big.bin", GENERIC_READ | GENERIC_WRITE, 0, CREATE_NEW));
  ASSERT_TRUE(file.Valid());
  LONG high = 1;  // 4 GiB + 16
  // With high = 1 and low = 16 the target is 4294967312; the low part is returned and the high
  // part written back.
  EXPECT_EQ(SetFilePointer(file.Get(), 16, &high, FILE_BEGIN), 16u);
  EXPECT_EQ(high, 1);
  DWORD written = 0;
  ASSERT_TRUE(WriteFile(file.Get(), "x", 1, &written, nullptr));
  DWORD sizeHigh = 0;
  // Writing one byte there makes the size 4294967313, reported as low 17 and high 1.
  EXPECT_EQ(GetFileSize(file.Get(), &sizeHigh), 17u);
  EXPECT_EQ(sizeHigh, 1u);

  high = -1;  // back by 4 GiB from the end: 17 + 1
  // High -1 with low 1 combines to a move of -4294967295; from the end at 4294967313 that lands on
  // 18, with high written back as 0.
  EXPECT_EQ(SetFilePointer(file.Get(), 1, &high, FILE_END), 18u);
  EXPECT_EQ(high, 0);

  // A position whose low part is 0xFFFFFFFF succeeds with NO_ERROR.
  high = 0;
  SetLastError(kUnset);
  // Low -1 read as unsigned with high 0 is position 4294967295, whose low part equals
  // INVALID_SET_FILE_POINTER, so only the last error tells success from failure.
  EXPECT_EQ(SetFilePointer(file.Get(), -1, &high, FILE_BEGIN), 0xFFFFFFFFu);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(NO_ERROR));

  // Without the high part, a position past 32 bits cannot be reported.
  EXPECT_EQ(SetFilePointer(file.Get(), 0, nullptr, FILE_END), INVALID_SET_FILE_POINTER);
  // The end lies at 4294967313, which does not fit in the 32-bit return when no high pointer is
  // given.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST_F(FileCalls, AccessAndHandlesAreChecked) {
  WriteHost(Host("Temp/a.txt"), "abc");
  // Both share flags are given on all three opens so they coexist; only their access differs:
  // read, write, and 0 for a query-only handle.
  Handle reader(Open(u"\\Temp\\a.txt", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING));
  Handle writer(Open(u"\\Temp\\a.txt", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING));
  Handle query(Open(u"\\Temp\\a.txt", 0, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING));
  ASSERT_TRUE(reader.Valid() && writer.Valid() && query.Valid());
  char buffer[4];
  DWORD count = kUnset;
  FILETIME time{};
  OVERLAPPED overlapped{};

  struct Case {
    const char* what;
    std::function<BOOL()> call;
    DWORD error;
  };
  // Each case is a call that must fail; OVERLAPPED structures, a null buffer and null or invalid
  // handles are refused, as are operations the handle's access does not allow.
  const Case cases[] = {
      {"write on a reader", [&] { return WriteFile(reader.Get(), "x", 1, &count, nullptr); }, ERROR_ACCESS_DENIED},
      {"read on a writer", [&] { return ReadFile(writer.Get(), buffer, 1, &count, nullptr); }, ERROR_ACCESS_DENIED},
      {"read on a query handle", [&] { return ReadFile(query.Get(), buffer, 1, &count, nullptr); },
       ERROR_ACCESS_DENIED},
      {"end of file on a reader", [&] { return SetEndOfFile(reader.Get()); }, ERROR_ACCESS_DENIED},
      {"flush on a reader", [&] { return FlushFileBuffers(reader.Get()); }, ERROR_ACCESS_DENIED},
      {"time set on a reader", [&] { return SetFileTime(reader.Get(), nullptr, nullptr, &time); }, ERROR_ACCESS_DENIED},
      {"overlapped read", [&] { return ReadFile(reader.Get(), buffer, 1, &count, &overlapped); },
       ERROR_INVALID_PARAMETER},
      {"overlapped write", [&] { return WriteFile(writer.Get(), "x", 1, &count, &overlapped); },
       ERROR_INVALID_PARAMETER},
      {"null buffer", [&] { return ReadFile(reader.Get(), nullptr, 1, &count, nullptr); }, ERROR_INVALID_PARAMETER},
      {"null handle", [&] { return ReadFile(nullptr, buffer, 1, &count, nullptr); }, ERROR_INVALID_HANDLE},
      {"invalid handle", [&] { return WriteFile(INVALID_HANDLE_VALUE, "x", 1, &count, nullptr); },
       ERROR_INVALID_HANDLE},
      {"time of a bad handle", [&] { return GetFileTime(INVALID_HANDLE_VALUE, &time, nullptr, nullptr); },
       ERROR_INVALID_HANDLE},
  };
  for (const Case& c : cases) {
    SetLastError(kUnset);
    count = kUnset;
    // count is reset before every call so a failure that reports moved bytes is caught.
    EXPECT_FALSE(c.call()) << c.what;
    EXPECT_EQ(GetLastError(), c.error) << c.what;
    // A failing call may either clear the byte count or leave it untouched, but must not report a
    // transfer.
    EXPECT_TRUE(count == 0 || count == kUnset) << c.what << ": no bytes are reported moved";
  }
  // None of the refused writes may have reached the host file.
  EXPECT_EQ(ReadHost(Host("Temp/a.txt")), "abc");

  // A query handle still tells the size and times.
  EXPECT_EQ(GetFileSize(query.Get(), nullptr), 3u);
  EXPECT_TRUE(GetFileTime(query.Get(), nullptr, nullptr, &time));

  // A closed handle, or a search handle, is not a file.
  const HANDLE closed = Open(u"\\Temp\\a.txt", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING);
  ASSERT_TRUE(CloseHandle(closed));
  EXPECT_EQ(GetFileSize(closed, nullptr), INVALID_FILE_SIZE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  WIN32_FIND_DATA found{};
  // A search handle from FindFirstFile must not be accepted by ReadFile, yet FindClose still
  // releases it.
  const HANDLE search = FindFirstFile(u"\\Temp\\*", &found);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(ReadFile(search, buffer, 1, &count, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_TRUE(FindClose(search));
}

// FILETIME counts 100-nanosecond units from 1601; e.g. {1, 500} becomes 116444736000000000 +
// 10000000 + 5 = 116444736010000005.
TEST(FileTime, ConvertsBetweenEpochs) {
  struct Case {
    struct timespec host;
    ULONGLONG units;
  };
  // The last case is the 1601 epoch itself, expressed in seconds before 1970, which maps to 0.
  const Case cases[] = {
      {{0, 0}, 116444736000000000ULL},
      {{1, 500}, 116444736010000005ULL},
      {{1083827289, 0}, 127283008890000000ULL},  // 2004-05-06 07:08:09 UTC
      {{-11644473600LL, 0}, 0},
  };
  for (const Case& c : cases) {
    const FILETIME time = platform::FileTimeOf(c.host);
    const ULONGLONG units = (static_cast<ULONGLONG>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    EXPECT_EQ(units, c.units) << c.host.tv_sec;
    const struct timespec back = platform::TimespecOf(time);
    EXPECT_EQ(back.tv_sec, c.host.tv_sec);
    // Converting back loses anything below 100 ns, so the expected nanoseconds are rounded down to
    // a multiple of 100.
    EXPECT_EQ(back.tv_nsec, c.host.tv_nsec / 100 * 100);
  }
  // One second before 1601 is expected to clamp to an all-zero FILETIME rather than wrap.
  const FILETIME before1601 = platform::FileTimeOf({-11644473601LL, 0});
  EXPECT_EQ(before1601.dwLowDateTime | before1601.dwHighDateTime, 0u);
}

TEST_F(FileCalls, TimesAreSetAndReadAsFiletimes) {
  Handle file(Open(u"\\Temp\\t.txt", GENERIC_READ | GENERIC_WRITE, 0, CREATE_NEW));
  ASSERT_TRUE(file.Valid());
  // 123456700 ns is a multiple of 100, so the write time is expected to survive the round trip
  // exactly.
  const FILETIME written = platform::FileTimeOf({1083827289, 123456700});
  const FILETIME accessed = platform::FileTimeOf({1083827000, 0});
  const FILETIME creation = platform::FileTimeOf({1, 0});
  ASSERT_TRUE(SetFileTime(file.Get(), &creation, &accessed, &written));
  FILETIME gotWrite{}, gotAccess{}, gotCreation{};
  ASSERT_TRUE(GetFileTime(file.Get(), &gotCreation, &gotAccess, &gotWrite));
  EXPECT_EQ(gotWrite.dwLowDateTime, written.dwLowDateTime);
  EXPECT_EQ(gotWrite.dwHighDateTime, written.dwHighDateTime);
  EXPECT_EQ(gotAccess.dwLowDateTime, accessed.dwLowDateTime);
  // The requested creation time is not expected to be stored; the host's own creation time is
  // reported instead.
  EXPECT_NE(gotCreation.dwHighDateTime, creation.dwHighDateTime);  // the host keeps its own

  // The host file's modification time must match the FILETIME that was set, down to the
  // nanosecond.
  struct stat info {};
  ASSERT_EQ(::stat(Host("Temp/t.txt").c_str(), &info), 0);
  EXPECT_EQ(info.st_mtim.tv_sec, 1083827289);
  EXPECT_EQ(info.st_mtim.tv_nsec, 123456700);

  // Null times leave the others alone.
  const FILETIME later = platform::FileTimeOf({1100000000, 0});
  // Only the access time is passed; the write time set earlier must stay as it was.
  ASSERT_TRUE(SetFileTime(file.Get(), nullptr, &later, nullptr));
  ASSERT_TRUE(GetFileTime(file.Get(), nullptr, &gotAccess, &gotWrite));
  EXPECT_EQ(gotWrite.dwLowDateTime, written.dwLowDateTime);
  EXPECT_EQ(gotAccess.dwLowDateTime, later.dwLowDateTime);
}

TEST_F(FileCalls, ShareModesDecideWhichOpensMeet) {
  constexpr DWORD R = GENERIC_READ;
  constexpr DWORD W = GENERIC_WRITE;
  constexpr DWORD SR = FILE_SHARE_READ;
  constexpr DWORD SW = FILE_SHARE_WRITE;
  struct Mode {
    DWORD access;
    DWORD share;
  };
  struct Case {
    Mode first;
    Mode second;
    bool secondSucceeds;
  };
  // A second open is expected to succeed only when its access fits the first open's share flags
  // and the first open's access fits its share flags; handles with 0 access appear on both sides.
  const Case cases[] = {
      {{R, SR}, {R, SR}, true},
      {{R, SR}, {W, SR | SW}, false},
      {{R, SR | SW}, {W, SR | SW}, true},
      {{W, SR}, {R, SR | SW}, true},
      {{W, SR}, {R, SR}, false},
      {{W, 0}, {R, SR | SW}, false},
      {{R | W, SR | SW}, {R | W, SR | SW}, true},
      {{0, 0}, {R, SR | SW}, false},
      {{0, SR | SW}, {R, 0}, true},
      {{R, SR}, {0, 0}, false},
  };
  WriteHost(Host("Temp/shared.txt"), "x");
  for (const Case& c : cases) {
    // Both handles are destroyed at the end of each iteration, so every case starts with the file
    // unopened.
    Handle first(CreateFile(u"\\Temp\\shared.txt", c.first.access, c.first.share, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(first.Valid());
    SetLastError(kUnset);
    Handle second(
        CreateFile(u"\\Temp\\shared.txt", c.second.access, c.second.share, nullptr, OPEN_EXISTING, 0, nullptr));
    // Shifting by 30 prints the generic access bits as 2 for read, 1 for write and 3 for both.
    const std::string label = std::to_string(c.first.access >> 30) + "/" + std::to_string(c.first.share) + " then " +
                              std::to_string(c.second.access >> 30) + "/" + std::to_string(c.second.share);
    EXPECT_EQ(second.Valid(), c.secondSucceeds) << label;
    if (!c.secondSucceeds) {
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION)) << label;
    }
  }
  // Closing releases the file.
  { Handle exclusive(Open(u"\\Temp\\shared.txt", R | W, 0, OPEN_EXISTING)); }
  Handle again(Open(u"\\Temp\\shared.txt", R | W, 0, OPEN_EXISTING));
  EXPECT_TRUE(again.Valid());
}

TEST_F(FileCalls, ATruncatingOpenThatConflictsLeavesTheContent) {
  WriteHost(Host("Temp/kept.txt"), "content");
  Handle reader(Open(u"\\Temp\\kept.txt", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING));
  // CREATE_ALWAYS asks for write access, which the reader's FILE_SHARE_READ does not allow.
  Handle truncating(Open(u"\\Temp\\kept.txt", GENERIC_WRITE, FILE_SHARE_READ, CREATE_ALWAYS));
  EXPECT_FALSE(truncating.Valid());
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  // The refused open must not have truncated the file before failing.
  EXPECT_EQ(ReadHost(Host("Temp/kept.txt")), "content");
}

TEST_F(FileCalls, ShareModesHoldAcrossProcesses) {
  WriteHost(Host("Temp/across.txt"), "x");
  int toParent[2];
  int toChild[2];
  // toParent carries the child's open result, and toChild carries the byte that lets the child
  // exit, so the parent checks while the child still holds the file.
  ASSERT_EQ(::pipe(toParent), 0);
  ASSERT_EQ(::pipe(toChild), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The child opens with share mode 0, so any other open or delete should be refused while it
    // runs.
    const HANDLE file = Open(u"\\Temp\\across.txt", GENERIC_READ | GENERIC_WRITE, 0, OPEN_EXISTING);
    const char opened = file != INVALID_HANDLE_VALUE ? '1' : '0';
    char done = 0;
    // Exit code 2 marks a pipe failure; _exit skips the exit handlers and destructors copied from
    // the parent.
    if (::write(toParent[1], &opened, 1) != 1 || ::read(toChild[0], &done, 1) != 1) ::_exit(2);
    ::_exit(0);
  }
  char opened = 0;
  ASSERT_EQ(::read(toParent[0], &opened, 1), 1);
  ASSERT_EQ(opened, '1');
  {
    // Even a read open that shares everything must meet the other process's exclusive open.
    Handle blocked(Open(u"\\Temp\\across.txt", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING));
    EXPECT_FALSE(blocked.Valid());
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    EXPECT_FALSE(DeleteFile(u"\\Temp\\across.txt"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  }
  const char done = 'x';
  // Releases the child, which then exits without closing the handle itself.
  ASSERT_EQ(::write(toChild[1], &done, 1), 1);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // The child must have exited with status 0: both pipe steps succeeded.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // Closes all four pipe ends in the parent; the child's copies went away when it exited.
  for (int fd : {toParent[0], toParent[1], toChild[0], toChild[1]}) ::close(fd);
  // The child's exit released its open.
  Handle after(Open(u"\\Temp\\across.txt", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING));
  EXPECT_TRUE(after.Valid());
}

}  // namespace
