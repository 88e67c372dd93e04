// Another process of the device, for the registry tests (the device root
// comes from $VOLTORA_ROOT, as for every program of the device):
//
//   registry_test_helper stress WORKER ROUNDS
//     One worker of the stress test: it writes its own values, overwrites and
//     reads a value all workers share, keeps a counter of its own and creates
//     and deletes a key the others use, as fast as it can. It exits with 0
//     when every call answered as it should and every read was whole.
//   registry_test_helper set-dword KEY NAME NUMBER   (KEY below HKCU)
//   registry_test_helper delete-key KEY              (KEY below HKCU)
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/Registry.h"
#include "platform/WideText.h"
#include "registry/tests/StressPattern.h"

namespace {

using namespace registry_test;

int failures = 0;

void Expect(bool ok, int round, const char* what, LONG rc) {
  if (ok) return;
  std::fprintf(stderr, "round %d: %s answered %d\n", round, what, static_cast<int>(rc));
  ++failures;
}

bool OneOf(LONG rc, std::initializer_list<LONG> allowed) {
  for (LONG a : allowed) {
    if (rc == a) return true;
  }
  return false;
}

void ReadShared(HKEY key, int round) {
  // Another worker may change the size between the two calls; try again then.
  for (int attempt = 0; attempt < 100; ++attempt) {
    DWORD size = 0;
    LONG rc = RegQueryValueEx(key, u"Shared", nullptr, nullptr, nullptr, &size);
    Expect(rc == ERROR_SUCCESS, round, "sizing the shared value", rc);
    if (rc != ERROR_SUCCESS) return;
    std::vector<std::uint8_t> data(size);
    rc = RegQueryValueEx(key, u"Shared", nullptr, nullptr, data.data(), &size);
    if (rc == ERROR_MORE_DATA) continue;
    Expect(rc == ERROR_SUCCESS, round, "reading the shared value", rc);
    data.resize(size);
    if (!CheckSharedValue(data)) {
      std::fprintf(stderr, "round %d: the shared value was read incomplete (%u bytes)\n", round, size);
      ++failures;
    }
    return;
  }
}

void Round(int worker, int round) {
  HKEY key = nullptr;
  LONG rc = RegCreateKeyEx(HKEY_CURRENT_USER, kStressKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
  Expect(rc == ERROR_SUCCESS, round, "creating the stress key", rc);
  if (rc != ERROR_SUCCESS) return;

  const auto own = OwnValueData(worker, round);
  rc = RegSetValueEx(key, OwnValueName(worker, round).c_str(), 0, REG_BINARY, own.data(),
                     static_cast<DWORD>(own.size()));
  Expect(rc == ERROR_SUCCESS, round, "writing an own value", rc);

  const auto shared = SharedValueData(worker, round);
  rc = RegSetValueEx(key, u"Shared", 0, REG_BINARY, shared.data(), static_cast<DWORD>(shared.size()));
  Expect(rc == ERROR_SUCCESS, round, "writing the shared value", rc);
  ReadShared(key, round);

  // A counter only this worker changes: read, add one, write.
  const std::u16string counterKey = u"Worker" + std::u16string(1, static_cast<char16_t>(u'0' + worker));
  HKEY counter = nullptr;
  rc = RegCreateKeyEx(key, counterKey.c_str(), 0, nullptr, 0, 0, nullptr, &counter, nullptr);
  Expect(rc == ERROR_SUCCESS, round, "creating the counter key", rc);
  if (rc == ERROR_SUCCESS) {
    DWORD count = 0;
    DWORD size = sizeof count;
    rc = RegQueryValueEx(counter, u"Count", nullptr, nullptr, reinterpret_cast<BYTE*>(&count), &size);
    Expect(OneOf(rc, {ERROR_SUCCESS, ERROR_FILE_NOT_FOUND}), round, "reading the counter", rc);
    ++count;
    rc = RegSetValueEx(counter, u"Count", 0, REG_DWORD, reinterpret_cast<BYTE*>(&count), sizeof count);
    Expect(rc == ERROR_SUCCESS, round, "writing the counter", rc);
    RegCloseKey(counter);
  }

  // A key every worker creates and, now and then, deletes under the others.
  HKEY scratch = nullptr;
  rc = RegCreateKeyEx(key, u"Scratch\\Deep", 0, nullptr, 0, 0, nullptr, &scratch, nullptr);
  Expect(OneOf(rc, {ERROR_SUCCESS, ERROR_KEY_DELETED}), round, "creating the scratch key", rc);
  if (rc == ERROR_SUCCESS) {
    const DWORD mark = static_cast<DWORD>(round);
    rc = RegSetValueEx(scratch, u"Mark", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&mark), sizeof mark);
    Expect(OneOf(rc, {ERROR_SUCCESS, ERROR_KEY_DELETED}), round, "writing to the scratch key", rc);
    if ((round + worker) % 5 == 0) {
      rc = RegDeleteKey(key, u"Scratch");
      Expect(OneOf(rc, {ERROR_SUCCESS, ERROR_FILE_NOT_FOUND}), round, "deleting the scratch key", rc);
    }
    RegCloseKey(scratch);
  }
  RegCloseKey(key);
}

std::u16string Wide(const char* text) { return platform::Utf8ToUtf16(text); }

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "stress" && argc == 4) {
    const int worker = std::atoi(argv[2]);
    const int rounds = std::atoi(argv[3]);
    for (int round = 0; round < rounds && failures < 20; ++round) Round(worker, round);
    return failures == 0 ? 0 : 1;
  }
  if (command == "set-dword" && argc == 5) {
    HKEY key = nullptr;
    const DWORD number = static_cast<DWORD>(std::strtoul(argv[4], nullptr, 0));
    LONG rc = RegCreateKeyEx(HKEY_CURRENT_USER, Wide(argv[2]).c_str(), 0, nullptr, 0, 0, nullptr, &key, nullptr);
    if (rc == ERROR_SUCCESS) {
      rc = RegSetValueEx(key, Wide(argv[3]).c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), 4);
      RegCloseKey(key);
    }
    return rc == ERROR_SUCCESS ? 0 : 1;
  }
  if (command == "delete-key" && argc == 3) {
    return RegDeleteKey(HKEY_CURRENT_USER, Wide(argv[2]).c_str()) == ERROR_SUCCESS ? 0 : 1;
  }
  std::fprintf(stderr,
               "usage: registry_test_helper stress WORKER ROUNDS | set-dword KEY NAME NUMBER | delete-key KEY\n");
  return 2;
}
