/*
 * Checks how the registry store treats the database file under a device root: the settings it
 * opens with, files it cannot use as a registry, pages ruined after a close, an emptied file
 * beside its write-ahead log, a missing file and a missing change counter. Damage is made by
 * writing bytes or SQL straight to the files. ExpectEveryCallFails then runs each registry call
 * against HKEY_CURRENT_USER, and RegistryStore::Instance().Open() is asked for the error text.
 * Close() between steps drops the store's connection, so the next call opens the file again.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>

#include "base/HostFile.h"
#include "platform/Registry.h"
#include "registry/RegistrySchema.h"
#include "registry/RegistryStore.h"
#include "registry/tests/RegistryTestSupport.h"
#include "testsupport/ScopedDeviceRoot.h"

namespace {

using platform::ReadHostFile;
using platform::RegistryStore;
using platform::testing::ScopedDeviceRoot;
using registry_test::Bytes;
using registry_test::Create;
using registry_test::Get;
using registry_test::Key;
using registry_test::Set;

// mt19937 is fully determined by its seed, so the same seed always gives the same bytes. Each byte
// keeps the low 8 bits of one 32-bit output.
std::string RandomBytes(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  return bytes;
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // the caller touches the file again.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Runs SQL on a database file with a connection of its own.
void RunSql(const std::filesystem::path& path, const char* sql) {
  sqlite3* db = nullptr;
  // sqlite3_open creates the file when it is absent, so the SQL may build a new database. An
  // ASSERT here returns from this helper only, not from the calling test.
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

// Returns the first column of the first row as text, or an empty string when the open, the prepare
// or the step fails. sqlite3_finalize and sqlite3_close accept null, so cleanup runs on every
// path.
std::string QueryText(const std::filesystem::path& path, const char* sql) {
  sqlite3* db = nullptr;
  std::string text;
  if (sqlite3_open(path.c_str(), &db) == SQLITE_OK) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW) {
      text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    }
    sqlite3_finalize(stmt);
  }
  sqlite3_close(db);
  return text;
}

// Every call that needs the database answers one of the damage codes.
void ExpectEveryCallFails(const std::vector<LONG>& allowed) {
  // Each result must be one of the allowed codes; EXPECT_PRED1 prints any code that is not.
  auto isAllowed = [&](LONG rc) { return std::find(allowed.begin(), allowed.end(), rc) != allowed.end(); };
  Key key;
  DWORD size = 0;
  char16_t name[16];
  DWORD cch = 16;
  const auto data = Bytes(DWORD{1});
  EXPECT_PRED1(isAllowed, Create(HKEY_CURRENT_USER, u"Software\\X", key));
  // A failed create must leave the Key empty, so no handle is handed out for a database that
  // cannot be used.
  EXPECT_EQ(key.get(), nullptr);
  EXPECT_PRED1(isAllowed, RegOpenKeyEx(HKEY_CURRENT_USER, u"Software", 0, 0, key.out()));
  // These calls use the root handle directly, so they need no subkey to have been opened.
  EXPECT_PRED1(isAllowed, RegQueryValueEx(HKEY_CURRENT_USER, u"V", nullptr, nullptr, nullptr, &size));
  EXPECT_PRED1(isAllowed, RegSetValueEx(HKEY_CURRENT_USER, u"V", 0, REG_DWORD, data.data(), 4));
  EXPECT_PRED1(isAllowed, RegDeleteValue(HKEY_CURRENT_USER, u"V"));
  EXPECT_PRED1(isAllowed, RegDeleteKey(HKEY_CURRENT_USER, u"Software"));
  EXPECT_PRED1(isAllowed, RegEnumKeyEx(HKEY_CURRENT_USER, 0, name, &cch, nullptr, nullptr, nullptr, nullptr));
  EXPECT_PRED1(isAllowed, RegEnumValue(HKEY_CURRENT_USER, 0, name, &cch, nullptr, nullptr, nullptr, nullptr));
  EXPECT_PRED1(isAllowed, RegQueryInfoKey(HKEY_CURRENT_USER, nullptr, nullptr, nullptr, &size, nullptr, nullptr,
                                          nullptr, nullptr, nullptr, nullptr, nullptr));
}

TEST(RegistryStorage, DatabaseSettings) {
  ScopedDeviceRoot root;
  // The first Set creates the database. It must then be in WAL journal mode and carry the schema
  // version in user_version.
  ASSERT_EQ(Set(HKEY_CURRENT_USER, u"V", REG_DWORD, Bytes(DWORD{1})), ERROR_SUCCESS);
  const auto file = root.Root()->RegistryFile();
  EXPECT_EQ(QueryText(file, "PRAGMA journal_mode"), "wal");
  EXPECT_EQ(QueryText(file, "PRAGMA user_version"), std::to_string(platform::kRegistrySchemaVersion));
}

TEST(RegistryStorage, FilesThatAreNotRegistriesAreReportedAndKept) {
  struct DamageCase {
    const char* what;
    std::function<void(const std::filesystem::path&)> make;
  };
  // Cases: random bytes of three sizes, a text file, a valid SQLite database with an unrelated
  // table, and a database whose user_version is 99.
  const DamageCase cases[] = {
      {"a few random bytes", [](const auto& file) { WriteFile(file, RandomBytes(40, 1)); }},
      {"a page of random bytes", [](const auto& file) { WriteFile(file, RandomBytes(4096, 2)); }},
      {"many random bytes", [](const auto& file) { WriteFile(file, RandomBytes(100000, 3)); }},
      {"a text file", [](const auto& file) { WriteFile(file, "[HKEY_CURRENT_USER]\nnot a database\n"); }},
      {"another program's database",
       [](const auto& file) { RunSql(file, "CREATE TABLE notes(id INTEGER PRIMARY KEY, text TEXT)"); }},
      {"a registry of a newer layout", [](const auto& file) { RunSql(file, "PRAGMA user_version = 99"); }},
  };
  for (const DamageCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A new root for each case, so nothing from an earlier case remains.
    ScopedDeviceRoot root;
    const auto file = root.Root()->RegistryFile();
    c.make(file);
    // The exact bytes are kept to show later that nothing was written.
    const std::string before = ReadHostFile(file).value();

    ExpectEveryCallFails({ERROR_BADDB});
    // Open must fail with ERROR_BADDB, and its message must name the file path and say the file is
    // left as it is.
    auto session = RegistryStore::Instance().Open();
    ASSERT_FALSE(session.ok());
    EXPECT_EQ(session.error().code, static_cast<DWORD>(ERROR_BADDB));
    EXPECT_NE(session.error().message.find(file.string()), std::string::npos) << session.error().message;
    EXPECT_NE(session.error().message.find("left as it is"), std::string::npos) << session.error().message;

    RegistryStore::Instance().Close();
    // The comparison comes after Close, so a write made on the way out would also show.
    EXPECT_TRUE(ReadHostFile(file).value() == before) << "the damaged file is never rewritten";
    // A handle check needs no database.
    EXPECT_EQ(RegCloseKey(HKEY_CURRENT_USER), ERROR_SUCCESS);
  }
}

TEST(RegistryStorage, DamagedPagesAreReportedAndKept) {
  ScopedDeviceRoot root;
  const auto file = root.Root()->RegistryFile();
  {
    Key key;
    ASSERT_EQ(Create(HKEY_CURRENT_USER, u"Software\\Damaged", key), ERROR_SUCCESS);
    for (int i = 0; i < 200; ++i) {
      // Names are distinct: a letter picked by i % 26 followed by i / 26 + 1 x's, e.g. i = 27
      // gives ValueBxx.
      const std::u16string name = u"Value" + std::u16string(1, static_cast<char16_t>(u'A' + i % 26)) +
                                  std::u16string(static_cast<std::size_t>(i / 26) + 1, u'x');
      ASSERT_EQ(Set(key.get(), name.c_str(), REG_BINARY, std::vector<std::uint8_t>(100, 7)), ERROR_SUCCESS);
    }
  }
  // Closing the only connection folds the log into the file.
  RegistryStore::Instance().Close();
  // No log remains, so the main file alone holds every write.
  ASSERT_FALSE(std::filesystem::exists(file.string() + "-wal"));
  std::string bytes = ReadHostFile(file).value();
  // More than three 4096-byte pages are needed so that data pages exist past the header page.
  ASSERT_GT(bytes.size(), 3 * 4096u);
  const std::string garbage = RandomBytes(bytes.size() - 4096, 4);
  bytes.replace(4096, garbage.size(), garbage);  // keep the header page, ruin the rest
  WriteFile(file, bytes);

  // Either code is accepted for ruined pages.
  ExpectEveryCallFails({ERROR_REGISTRY_CORRUPT, ERROR_BADDB});
  RegistryStore::Instance().Close();
  // bytes is exactly what was written, so equality shows the store did not rewrite the file.
  EXPECT_TRUE(ReadHostFile(file).value() == bytes) << "the damaged file is never rewritten";
}

TEST(RegistryStorage, AnEmptiedDatabaseIsDamagedAndItsLogKept) {
  enum class When { kBeforeOpening, kWhileOpen };
  // Runs twice. In one run the store is closed and a log of random bytes lies beside the file; in
  // the other the connection stays open and the latest write is only in its log.
  for (const When when : {When::kBeforeOpening, When::kWhileOpen}) {
    SCOPED_TRACE(when == When::kBeforeOpening ? "emptied before it was opened" : "emptied while open");
    ScopedDeviceRoot root;
    const auto file = root.Root()->RegistryFile();
    const std::filesystem::path log = file.string() + "-wal";
    ASSERT_EQ(Set(HKEY_CURRENT_USER, u"Earlier", REG_DWORD, Bytes(DWORD{1})), ERROR_SUCCESS);
    if (when == When::kBeforeOpening) {
      RegistryStore::Instance().Close();
      // A log left by a process that died, holding the latest writes.
      WriteFile(log, RandomBytes(8192, 6));
    } else {
      ASSERT_EQ(Set(HKEY_CURRENT_USER, u"Latest", REG_DWORD, Bytes(DWORD{2})), ERROR_SUCCESS);
    }
    ASSERT_TRUE(std::filesystem::exists(log));
    const std::string logBefore = ReadHostFile(log).value();
    ASSERT_FALSE(logBefore.empty());
    // The main file is cut to 0 bytes while the log stays as it is.
    std::filesystem::resize_file(file, 0);

    ExpectEveryCallFails({ERROR_BADDB});
    auto session = RegistryStore::Instance().Open();
    ASSERT_FALSE(session.ok());
    // The message must call the file empty and damaged, rather than starting a new registry.
    EXPECT_NE(session.error().message.find(file.string() + " is empty"), std::string::npos) << session.error().message;
    EXPECT_NE(session.error().message.find("damaged"), std::string::npos) << session.error().message;
    RegistryStore::Instance().Close();
    // After Close the file is still 0 bytes and the log is unchanged byte for byte, so neither was
    // used to build a new database.
    EXPECT_EQ(std::filesystem::file_size(file), 0u) << "the file was taken for a new registry";
    ASSERT_TRUE(std::filesystem::exists(log));
    EXPECT_TRUE(ReadHostFile(log).value() == logBefore) << "the write-ahead log was changed";
  }
}

TEST(RegistryStorage, OnlyARootWithoutADatabaseGetsANewOne) {
  ScopedDeviceRoot root;
  const auto file = root.Root()->RegistryFile();
  // A fresh root has no database file; the first Set must create one.
  ASSERT_FALSE(std::filesystem::exists(file));
  ASSERT_EQ(Set(HKEY_CURRENT_USER, u"V", REG_DWORD, Bytes(DWORD{5})), ERROR_SUCCESS);
  RegistryStore::Instance().Close();
  // After Close the file is not empty, and the value reads back through a newly opened connection.
  EXPECT_GT(std::filesystem::file_size(file), 0u);
  EXPECT_EQ(Get(HKEY_CURRENT_USER, u"V"), Bytes(DWORD{5}));
  // Nothing is left of the making aside.
  for (const auto& entry : std::filesystem::directory_iterator(root.Path())) {
    // No file used while making the database remains in the root directory.
    EXPECT_EQ(entry.path().filename().string().find(".registry.db.new"), std::string::npos) << entry.path();
  }
  // A folder where the file belongs is not a registry either.
  RegistryStore::Instance().Close();
  std::filesystem::remove(file);
  // A directory at the file's path must be refused with ERROR_BADDB, like any other unusable file.
  std::filesystem::create_directory(file);
  ExpectEveryCallFails({ERROR_BADDB});
}

TEST(RegistryStorage, ARepairedFileIsPickedUpWithoutRestarting) {
  ScopedDeviceRoot root;
  const auto file = root.Root()->RegistryFile();
  // One page of random bytes makes the file unusable.
  WriteFile(file, RandomBytes(4096, 5));
  ExpectEveryCallFails({ERROR_BADDB});
  // Removing the file with no Close in between lets the next Set create a new database, and the
  // value reads back.
  std::filesystem::remove(file);
  EXPECT_EQ(Set(HKEY_CURRENT_USER, u"V", REG_DWORD, Bytes(DWORD{3})), ERROR_SUCCESS);
  EXPECT_EQ(Get(HKEY_CURRENT_USER, u"V"), Bytes(DWORD{3}));
}

TEST(RegistryStorage, WithoutTheChangeCounterTheRegistryIsNotUsed) {
  ScopedDeviceRoot root;
  // Something that cannot be mapped stands where the counter file belongs.
  std::filesystem::create_directories(root.Path() / ".run" / "registry-changes");
  // ERROR_CANTOPEN is the only code accepted here, and the Open message must name
  // registry-changes.
  ExpectEveryCallFails({ERROR_CANTOPEN});
  auto session = RegistryStore::Instance().Open();
  ASSERT_FALSE(session.ok());
  EXPECT_NE(session.error().message.find("registry-changes"), std::string::npos) << session.error().message;
}

}  // namespace
