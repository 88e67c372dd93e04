/*
 * Exercises the module functions against modules that ModuleTest copies into a scratch device
 * root. It covers loading by bare name and by path, and reference counts across LoadLibrary,
 * GetModuleHandleEx and FreeLibrary. It also checks the entry point calls that the Lifecycle
 * modules record, the error code left by each kind of failure, export lookup by name and ordinal,
 * and lookup by address. Tests free every reference they take, and TakeModuleCalls drains the call
 * record between checks.
 */
#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "ModuleTestSupport.h"
#include "modules/ModuleRegistry.h"
#include "platform/Errors.h"
#include "platform/Modules.h"

namespace {

using platform::testing::ModuleTest;
using platform::testing::TakeModuleCalls;
using Strings = std::vector<std::string>;

// Casts whatever GetProcAddress returns, so a missing export becomes a null function pointer that
// callers check before calling.
template <class Function>
Function Export(HMODULE module, const char* name) {
  return reinterpret_cast<Function>(GetProcAddress(module, name));
}

class ModuleLoading : public ModuleTest {
 protected:
  // TwinA.dll and TwinB.dll, built from one source with one static library,
  // loaded with their Bump exports.
  struct Twins {
    HMODULE a;
    HMODULE b;
    int (*bumpA)();
    int (*bumpB)();
  };
  // Each twin comes back holding one reference, which the test must free itself.
  Twins LoadTwins() {
    Install("TwinA.dll");
    Install("TwinB.dll");
    const HMODULE a = MustLoad(u"TwinA.dll");
    const HMODULE b = MustLoad(u"TwinB.dll");
    return Twins{a, b, Export<int (*)()>(a, "Bump"), Export<int (*)()>(b, "Bump")};
  }
};

TEST_F(ModuleLoading, LoadsAModuleByDevicePathAndCallsItsExport) {
  Install("Localized.dll");
  const HMODULE module = MustLoad(u"\\Windows\\Localized.dll");
  const auto answer = Export<int (*)()>(module, "LocalizedAnswer");
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(answer(), 42);
  EXPECT_TRUE(FreeLibrary(module));
}

// 22 is the length of \Windows\Localized.dll without its terminator. The name is reported in its
// stored case, not the case it was asked for. The two loads share one module with two references,
// hence the two frees.
TEST_F(ModuleLoading, BareNamesAreFoundInWindowsWithoutCase) {
  Install("Localized.dll");
  const HMODULE byName = MustLoad(u"localized.DLL");
  const HMODULE byPath = MustLoad(u"\\WINDOWS\\Localized.dll");
  EXPECT_EQ(byName, byPath);
  WCHAR path[MAX_PATH] = {};
  EXPECT_EQ(GetModuleFileName(byName, path, MAX_PATH), 22u);
  EXPECT_EQ(std::u16string(path), u"\\Windows\\Localized.dll");
  FreeLibrary(byName);
  FreeLibrary(byPath);
}

// The second load only adds a reference. The first free leaves one reference, so NextCount still
// runs. The second free detaches the module, and a third free finds no module and fails with
// ERROR_INVALID_HANDLE.
TEST_F(ModuleLoading, AttachRunsBeforeLoadReturnsAndDetachBeforeTheLastFree) {
  Install("Lifecycle.dll");
  const HMODULE first = MustLoad(u"Lifecycle.dll");
  EXPECT_EQ(TakeModuleCalls(), Strings{"Lifecycle.dll attach"});
  const HMODULE second = MustLoad(u"Lifecycle.dll");
  EXPECT_EQ(second, first);
  EXPECT_TRUE(TakeModuleCalls().empty()) << "a second load must not attach again";
  ASSERT_TRUE(FreeLibrary(first));
  EXPECT_TRUE(TakeModuleCalls().empty()) << "one reference is left";
  EXPECT_EQ(Export<int (*)()>(first, "NextCount")(), 1);
  ASSERT_TRUE(FreeLibrary(first));
  EXPECT_EQ(TakeModuleCalls(), Strings{"Lifecycle.dll detach"});
  EXPECT_FALSE(FreeLibrary(first));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

// NextCount counts in the module's globals. After the last free, GetModuleHandle finds nothing, so
// the reload maps the module anew and counting restarts at 1.
TEST_F(ModuleLoading, FreeingTheLastReferenceUnloadsTheModule) {
  Install("Lifecycle.dll");
  HMODULE module = MustLoad(u"Lifecycle.dll");
  const auto next = Export<int (*)()>(module, "NextCount");
  EXPECT_EQ(next(), 1);
  EXPECT_EQ(next(), 2);
  FreeLibrary(module);
  EXPECT_EQ(GetModuleHandle(u"Lifecycle.dll"), nullptr);
  module = MustLoad(u"Lifecycle.dll");
  EXPECT_EQ(Export<int (*)()>(module, "NextCount")(), 1) << "a reloaded module starts with fresh globals";
  FreeLibrary(module);
}

// Expects loading Lifecycle.dll to bring Pictures.dll in, and freeing Lifecycle.dll to take
// Pictures.dll out again.
TEST_F(ModuleLoading, AnEntryPointMayLoadAndFreeOtherModules) {
  Install("Lifecycle.dll");
  Install("Pictures.dll");
  const HMODULE module = MustLoad(u"Lifecycle.dll");
  EXPECT_NE(GetModuleHandle(u"Pictures.dll"), nullptr);
  FreeLibrary(module);
  EXPECT_EQ(GetModuleHandle(u"Pictures.dll"), nullptr);
}

// A refused attach leaves no handle, sets ERROR_DLL_INIT_FAILED, and records only the attach call.
TEST_F(ModuleLoading, AModuleThatRefusesToAttachIsNotLoaded) {
  Install("FailingAttach.dll");
  SetLastError(0);
  EXPECT_EQ(LoadLibrary(u"FailingAttach.dll"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DLL_INIT_FAILED));
  EXPECT_EQ(TakeModuleCalls(), Strings{"FailingAttach.dll attach"}) << "no detach after a refused attach";
  EXPECT_EQ(GetModuleHandle(u"FailingAttach.dll"), nullptr);
}

// Describes one bad load: the instance name, the device path given to LoadLibrary, and the error
// expected afterwards.
struct LoadFailure {
  const char* what;
  const char16_t* path;
  DWORD error;
};
// Lets gtest print a case by its name instead of by its bytes.
void PrintTo(const LoadFailure& failure, std::ostream* out) { *out << failure.what; }

class LoadFailures : public ModuleTest, public ::testing::WithParamInterface<LoadFailure> {};

// Every instance prepares the same root: a text file, an empty file, and a 64-byte file holding
// only the ELF magic followed by zeros. It also adds a module with a broken resource table and a
// symbolic link to a real module. Only the path therefore decides which failure is reached.
TEST_P(LoadFailures, FailWithTheHandheldsCode) {
  WriteFile("Windows/Text.dll", "this is a text file, not a library\n");
  WriteFile("Windows/Empty.dll", "");
  WriteFile("Windows/Fake.dll", std::string("\x7f"
                                            "ELF",
                                            4) +
                                    std::string(60, '\0'));
  Install("CorruptTable.dll");
  Install("Localized.dll");
  // The link points at a real module, yet loading through it is expected to report the module as
  // not found.
  std::filesystem::create_symlink(root_.Path() / "Windows" / "Localized.dll", root_.Path() / "Windows" / "Link.dll");
  SetLastError(0);
  EXPECT_EQ(LoadLibrary(GetParam().path), nullptr);
  EXPECT_EQ(GetLastError(), GetParam().error);
}

// Anything that does not name a file inside the root gives ERROR_MOD_NOT_FOUND: a missing file, a
// folder, a path climbing out, a link, or a relative path with folders. A file that is present but
// is no loadable module gives ERROR_BAD_EXE_FORMAT. The empty name is a bad parameter.
INSTANTIATE_TEST_SUITE_P(
    Modules, LoadFailures,
    ::testing::Values(LoadFailure{"Missing", u"\\Windows\\Missing.dll", ERROR_MOD_NOT_FOUND},
                      LoadFailure{"MissingBareName", u"Missing.dll", ERROR_MOD_NOT_FOUND},
                      LoadFailure{"AFolder", u"\\Windows", ERROR_MOD_NOT_FOUND},
                      LoadFailure{"OutsideTheRoot", u"\\..\\Localized.dll", ERROR_MOD_NOT_FOUND},
                      LoadFailure{"ThroughALink", u"\\Windows\\Link.dll", ERROR_MOD_NOT_FOUND},
                      LoadFailure{"RelativeWithFolders", u"Windows\\Localized.dll", ERROR_MOD_NOT_FOUND},
                      LoadFailure{"TextFile", u"\\Windows\\Text.dll", ERROR_BAD_EXE_FORMAT},
                      LoadFailure{"EmptyFile", u"Empty.dll", ERROR_BAD_EXE_FORMAT},
                      LoadFailure{"TruncatedElf", u"Fake.dll", ERROR_BAD_EXE_FORMAT},
                      LoadFailure{"CorruptResourceTable", u"CorruptTable.dll", ERROR_BAD_EXE_FORMAT},
                      LoadFailure{"EmptyName", u"", ERROR_INVALID_PARAMETER}),
    [](const auto& info) { return std::string(info.param.what); });

// A missing export sets ERROR_PROC_NOT_FOUND, and the wide-string form of a name finds the export
// too. An address that is no module handle is refused with ERROR_INVALID_HANDLE.
TEST_F(ModuleLoading, GetProcAddressFindsOnlyTheModulesOwnExports) {
  Install("Localized.dll");
  const HMODULE module = MustLoad(u"Localized.dll");
  SetLastError(0);
  EXPECT_EQ(GetProcAddress(module, "NoSuchExport"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
  // The module's libraries export these, the module does not.
  EXPECT_EQ(GetProcAddress(module, "malloc"), nullptr);
  EXPECT_EQ(GetProcAddress(module, "voltora_not_an_export"), nullptr);
  EXPECT_NE(GetProcAddress(module, u"LocalizedAnswer"), nullptr);
  int notAModule = 0;
  SetLastError(0);
  EXPECT_EQ(GetProcAddress(reinterpret_cast<HMODULE>(&notAModule), "LocalizedAnswer"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  FreeLibrary(module);
}

// The ordinal to look up, and what its export returns; in the listed cases the return value equals
// the ordinal.
struct OrdinalCase {
  WORD ordinal;
  int result;  // 0: no export
};
void PrintTo(const OrdinalCase& c, std::ostream* out) { *out << "ordinal " << c.ordinal; }

class Ordinals : public ModuleTest, public ::testing::WithParamInterface<OrdinalCase> {};

// MAKEINTRESOURCEA turns the ordinal into a name pointer whose value is the ordinal. The wide form
// of that pointer must resolve to the very same address.
TEST_P(Ordinals, ResolveThroughTheModulesOrdinalTable) {
  Install("Ordinals.dll");
  const HMODULE module = MustLoad(u"Ordinals.dll");
  SetLastError(0);
  const auto function = reinterpret_cast<int (*)()>(GetProcAddress(module, MAKEINTRESOURCEA(GetParam().ordinal)));
  if (GetParam().result == 0) {
    EXPECT_EQ(function, nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
  } else {
    ASSERT_NE(function, nullptr);
    EXPECT_EQ(function(), GetParam().result);
    EXPECT_EQ(reinterpret_cast<FARPROC>(function),
              GetProcAddress(module, reinterpret_cast<LPCWSTR>(MAKEINTRESOURCEA(GetParam().ordinal))));
  }
  FreeLibrary(module);
}

// 9 names an export the module does not have; 5 is not in the table.
INSTANTIATE_TEST_SUITE_P(Modules, Ordinals,
                         ::testing::Values(OrdinalCase{240, 240}, OrdinalCase{241, 241}, OrdinalCase{1, 1},
                                           OrdinalCase{9, 0}, OrdinalCase{5, 0}));

// Starting and ending a thread through the registry calls each loaded module with thread-attach
// and then thread-detach. After StopThreadCalls returns true, the same thread start and end no
// longer reach the module.
TEST_F(ModuleLoading, ThreadCallsReachModulesUntilTheyTurnThemOff) {
  Install("Lifecycle.dll");
  const HMODULE module = MustLoad(u"Lifecycle.dll");
  // Drains the attach call so that only the thread calls are compared.
  TakeModuleCalls();
  auto runThread = [] {
    std::thread([] {
      platform::ModuleRegistry::Instance().NotifyThreadStart();
      platform::ModuleRegistry::Instance().NotifyThreadEnd();
    }).join();
  };
  runThread();
  EXPECT_EQ(TakeModuleCalls(), (Strings{"Lifecycle.dll thread-attach", "Lifecycle.dll thread-detach"}));
  ASSERT_TRUE(Export<BOOL (*)()>(module, "StopThreadCalls")());
  runThread();
  EXPECT_TRUE(TakeModuleCalls().empty());
  FreeLibrary(module);
}

// bumpA counts 1, 2 while bumpB still starts at 1, so each twin has its own copy of the static
// library's counter. The library's function is not exported by the module.
TEST_F(ModuleLoading, ModulesKeepTheirOwnCopiesOfStaticLibraries) {
  const auto [a, b, bumpA, bumpB] = LoadTwins();
  ASSERT_TRUE(bumpA && bumpB);
  EXPECT_EQ(bumpA(), 1);
  EXPECT_EQ(bumpA(), 2);
  EXPECT_EQ(bumpB(), 1);
  EXPECT_EQ(GetProcAddress(a, "BumpSharedCounter"), nullptr) << "static library code stays hidden";
  FreeLibrary(a);
  FreeLibrary(b);
}

// GetModuleHandle matches a bare name without its extension, and a full path in any case. It does
// not match the same file name in another folder. Since it takes no reference, one free unloads
// the module.
TEST_F(ModuleLoading, GetModuleHandleFindsLoadedModulesWithoutAReference) {
  Install("Localized.dll");
  EXPECT_EQ(GetModuleHandle(u"Localized.dll"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
  const HMODULE module = MustLoad(u"Localized.dll");
  EXPECT_EQ(GetModuleHandle(u"LOCALIZED"), module);
  EXPECT_EQ(GetModuleHandle(u"\\windows\\localized.dll"), module);
  EXPECT_EQ(GetModuleHandle(u"\\Temp\\Localized.dll"), nullptr);
  FreeLibrary(module);
  EXPECT_EQ(GetModuleHandle(u"Localized.dll"), nullptr) << "GetModuleHandle took no reference";
}

namespace {
// An object of the test program itself.
constexpr int kInTheProgram = 7;
// Looks an address up without changing the module's reference count.
constexpr DWORD kFromAddress = GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT;

// With FROM_ADDRESS set, the address travels in the name parameter.
LPCWSTR AsName(const void* address) { return reinterpret_cast<LPCWSTR>(address); }
}  // namespace

// The twins carry copies of the same code under the same names; an address
// belongs to the copy it lies in.
TEST_F(ModuleLoading, AnAddressNamesTheModuleThatHoldsIt) {
  // Each twin's Bump resolves to its own twin, and a constant of the program resolves to the
  // program's handle.
  const auto [a, b, bumpA, bumpB] = LoadTwins();
  ASSERT_TRUE(bumpA && bumpB);
  struct Case {
    const void* address;
    HMODULE expected;
  };
  const Case cases[] = {{reinterpret_cast<const void*>(bumpA), a},
                        {reinterpret_cast<const void*>(bumpB), b},
                        {&kInTheProgram, GetModuleHandle(nullptr)}};
  for (const Case& c : cases) {
    HMODULE found = nullptr;
    EXPECT_TRUE(GetModuleHandleEx(kFromAddress, AsName(c.address), &found));
    EXPECT_EQ(found, c.expected);
  }
  FreeLibrary(a);
  FreeLibrary(b);
}

// Stack, heap and null addresses are refused with ERROR_MOD_NOT_FOUND, and found, set to 1 first,
// must be written back as null. An extra flag bit 0x1, or a null output pointer, gives
// ERROR_INVALID_PARAMETER.
TEST_F(ModuleLoading, AnAddressOutsideEveryModuleOrABadFlagIsRefused) {
  const int onTheStack = 0;
  const auto onTheHeap = std::make_unique<int>(0);
  for (const void* address : {static_cast<const void*>(&onTheStack), static_cast<const void*>(onTheHeap.get()),
                              static_cast<const void*>(nullptr)}) {
    HMODULE found = reinterpret_cast<HMODULE>(1);
    EXPECT_FALSE(GetModuleHandleEx(kFromAddress, AsName(address), &found));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
    EXPECT_EQ(found, nullptr);
  }
  HMODULE found = nullptr;
  EXPECT_FALSE(GetModuleHandleEx(kFromAddress | 0x1, AsName(&kInTheProgram), &found));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_FALSE(GetModuleHandleEx(kFromAddress, AsName(&kInTheProgram), nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

// The count goes as follows: the load makes 1 and the address lookup makes 2. A free drops it to
// 1, and the lookup by name with flags 0 makes 2 again. Two more frees reach 0 and unload the
// module.
TEST_F(ModuleLoading, WithoutUnchangedRefcountTheHandleCarriesAReference) {
  Install("TwinA.dll");
  const HMODULE module = MustLoad(u"TwinA.dll");
  const auto bump = Export<int (*)()>(module, "Bump");
  HMODULE found = nullptr;
  ASSERT_TRUE(
      GetModuleHandleEx(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, AsName(reinterpret_cast<const void*>(bump)), &found));
  EXPECT_EQ(found, module);
  ASSERT_TRUE(FreeLibrary(module));
  EXPECT_EQ(GetModuleHandle(u"TwinA.dll"), module) << "the second reference keeps it loaded";
  ASSERT_TRUE(GetModuleHandleEx(0, u"TwinA.dll", &found));
  EXPECT_EQ(found, module);
  ASSERT_TRUE(FreeLibrary(module));
  ASSERT_TRUE(FreeLibrary(module));
  EXPECT_EQ(GetModuleHandle(u"TwinA.dll"), nullptr);
}

// Freeing the program's handle succeeds, yet GetModuleHandle(nullptr) still returns the same
// handle afterwards.
TEST_F(ModuleLoading, TheNullModuleIsTheProgram) {
  const HMODULE program = GetModuleHandle(nullptr);
  ASSERT_NE(program, nullptr);
  EXPECT_NE(GetProcAddress(program, "RecordModuleCall"), nullptr);
  EXPECT_EQ(GetProcAddress(nullptr, "RecordModuleCall"), GetProcAddress(program, "RecordModuleCall"));
  EXPECT_TRUE(FreeLibrary(program));
  EXPECT_EQ(GetModuleHandle(nullptr), program);
}

// With room for 9 units, the 22-unit name is cut to its first 8, \Windows, plus a terminator. The
// call returns the buffer size, 9, and sets ERROR_INSUFFICIENT_BUFFER. Once the module is freed,
// the handle gives 0.
TEST_F(ModuleLoading, GetModuleFileNameCutsToTheBuffer) {
  Install("Localized.dll");
  const HMODULE module = MustLoad(u"Localized.dll");
  WCHAR small[9];
  std::fill(std::begin(small), std::end(small), u'#');
  SetLastError(0);
  EXPECT_EQ(GetModuleFileName(module, small, 9), 9u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(std::u16string(small), u"\\Windows");
  FreeLibrary(module);
  EXPECT_EQ(GetModuleFileName(module, small, 9), 0u);
}

}  // namespace
