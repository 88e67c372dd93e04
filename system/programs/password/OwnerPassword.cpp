/*
 * Stores the owner password as a PBKDF2-HMAC-SHA256 hash with a random 16-byte salt in one
 * REG_BINARY value, and checks typed passwords against it. The value is 56 bytes long: the version
 * and the round count as little-endian 32-bit numbers, then the salt, then the hash. IsPasswordSet
 * and CheckPassword both read through ReadRecord, so a value with the wrong type, size, version or
 * round count counts as no password. SetPassword writes with kRounds, and ClearPassword deletes
 * the value but keeps the key.
 */
#include "OwnerPassword.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "platform/Errors.h"
#include "platform/Registry.h"
#include "platform/WideText.h"

namespace platform::password {
namespace {

constexpr std::uint32_t kVersion = 1;
// About 50 ms on the handheld-sized machines this runs on: slow enough to
// make guessing from a copied registry costly, quick enough at the lock.
constexpr std::uint32_t kRounds = 100'000;
constexpr std::uint32_t kMinRounds = 1'000;
constexpr std::uint32_t kMaxRounds = 10'000'000;
constexpr std::size_t kSaltBytes = 16;
constexpr std::size_t kHashBytes = 32;
// 8 header bytes (version and rounds) + 16 salt + 32 hash = 56.
constexpr std::size_t kRecordBytes = 8 + kSaltBytes + kHashBytes;

struct Record {
  std::uint32_t rounds = kRounds;
  std::array<std::uint8_t, kSaltBytes> salt{};
  std::array<std::uint8_t, kHashBytes> hash{};
};

// Closes a registry key when it goes.
class Key {
 public:
  explicit Key(HKEY key = nullptr) : key_(key) {}
  ~Key() {
    if (key_ != nullptr) RegCloseKey(key_);
  }
  Key(const Key&) = delete;
  Key& operator=(const Key&) = delete;
  HKEY Get() const { return key_; }
  HKEY* Out() { return &key_; }

 private:
  HKEY key_;
};

// Little-endian: 100000 (0x186A0) is stored as A0 86 01 00.
void PutU32(std::uint8_t* at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint32_t GetU32(const std::uint8_t* at) {
  return std::uint32_t{at[0]} | (std::uint32_t{at[1]} << 8) | (std::uint32_t{at[2]} << 16) |
         (std::uint32_t{at[3]} << 24);
}

std::optional<Record> ReadRecord() {
  Key key;
  if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, kPasswordKey, 0, KEY_READ, key.Out()) != ERROR_SUCCESS) return std::nullopt;
  // Any stored length other than 56 is rejected, either by a failed read or by the size check
  // below.
  std::array<std::uint8_t, kRecordBytes + 1> bytes{};
  DWORD type = 0;
  DWORD size = static_cast<DWORD>(bytes.size());
  const LONG read = RegQueryValueEx(key.Get(), kHashValue, nullptr, &type, bytes.data(), &size);
  // A missing value is the plain no-password case and prints nothing; every other rejection below
  // is reported on stderr.
  if (read == ERROR_FILE_NOT_FOUND) return std::nullopt;
  Record record;
  const bool sane =
      read == ERROR_SUCCESS && type == REG_BINARY && size == kRecordBytes && GetU32(bytes.data()) == kVersion;
  if (sane) record.rounds = GetU32(bytes.data() + 4);
  // Round counts outside 1,000 to 10,000,000, such as 500 or 20,000,000, reject the whole record.
  if (!sane || record.rounds < kMinRounds || record.rounds > kMaxRounds) {
    std::fprintf(stderr, "password: the stored password is not in a form this device knows; it is ignored\n");
    return std::nullopt;
  }
  std::memcpy(record.salt.data(), bytes.data() + 8, kSaltBytes);
  std::memcpy(record.hash.data(), bytes.data() + 8 + kSaltBytes, kHashBytes);
  return record;
}

std::optional<std::array<std::uint8_t, kHashBytes>> HashOf(std::u16string_view password, const Record& record) {
  // Hashes the UTF-8 form of the password, so the stored hash depends on that encoding rather than
  // on the UTF-16 bytes.
  const std::string text = Utf16ToUtf8(password);
  std::array<std::uint8_t, kHashBytes> hash{};
  if (PKCS5_PBKDF2_HMAC(text.data(), static_cast<int>(text.size()), record.salt.data(),
                        static_cast<int>(record.salt.size()), static_cast<int>(record.rounds), EVP_sha256(),
                        static_cast<int>(hash.size()), hash.data()) != 1) {
    return std::nullopt;
  }
  return hash;
}

}  // namespace

bool IsPasswordSet() { return ReadRecord().has_value(); }

Result<void> SetPassword(std::u16string_view password) {
  // An empty input is refused with ERROR_INVALID_PARAMETER; removing a password goes through
  // ClearPassword.
  if (password.empty()) return MakeError(ERROR_INVALID_PARAMETER, "an empty password is no password; clear it instead");
  // A new Record starts with kRounds, so each new password uses the current round count.
  Record record;
  if (RAND_bytes(record.salt.data(), static_cast<int>(record.salt.size())) != 1) {
    return MakeError(ERROR_GEN_FAILURE, "no random salt could be made");
  }
  const auto hash = HashOf(password, record);
  if (!hash) return MakeError(ERROR_GEN_FAILURE, "the password could not be hashed");
  std::array<std::uint8_t, kRecordBytes> bytes{};
  PutU32(bytes.data(), kVersion);
  PutU32(bytes.data() + 4, record.rounds);
  std::memcpy(bytes.data() + 8, record.salt.data(), kSaltBytes);
  std::memcpy(bytes.data() + 8 + kSaltBytes, hash->data(), kHashBytes);
  Key key;
  DWORD disposition = 0;
  LONG result =
      RegCreateKeyEx(HKEY_LOCAL_MACHINE, kPasswordKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, key.Out(), &disposition);
  if (result == ERROR_SUCCESS) {
    result = RegSetValueEx(key.Get(), kHashValue, 0, REG_BINARY, bytes.data(), static_cast<DWORD>(bytes.size()));
  }
  if (result != ERROR_SUCCESS) return MakeError(static_cast<DWORD>(result), "the password could not be stored");
  return {};
}

Result<void> ClearPassword() {
  Key key;
  // A missing key means there is nothing to clear and counts as success, as does a missing value
  // below.
  if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, kPasswordKey, 0, KEY_ALL_ACCESS, key.Out()) != ERROR_SUCCESS) return {};
  const LONG result = RegDeleteValue(key.Get(), kHashValue);
  if (result != ERROR_SUCCESS && result != ERROR_FILE_NOT_FOUND) {
    return MakeError(static_cast<DWORD>(result), "the password could not be cleared");
  }
  return {};
}

bool CheckPassword(std::u16string_view password) {
  const auto record = ReadRecord();
  // With no readable record the check fails, which is why LockScreen tests IsPasswordSet before
  // relying on this.
  if (!record) return false;
  const auto hash = HashOf(password, *record);
  // CRYPTO_memcmp takes the same time wherever the bytes differ, so the comparison time does not
  // reveal how much of the hash matched.
  return hash && CRYPTO_memcmp(hash->data(), record->hash.data(), kHashBytes) == 0;
}

}  // namespace platform::password
