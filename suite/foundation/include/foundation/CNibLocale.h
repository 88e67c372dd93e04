#pragma once
// The suite's language and the resource-ID rule by which every program file
// finds its translations: an English ID of at most 1000, and its translation
// at ID + 1000 x language. IDs above 1000 are never translated.

#include <platform/Types.h>

#include "foundation/CNibRegistry.h"

// The primary language IDs the suite is translated into.
enum SuiteLanguage : DWORD {
  kLanguageCatalan = 3,
  kLanguageChinese = 4,
  kLanguageGerman = 7,
  kLanguageEnglish = 9,
  kLanguageSpanish = 10,
  kLanguageFrench = 12,
  kLanguageItalian = 16,
};

class CNibLocale {
 public:
  CNibLocale() = default;
  virtual ~CNibLocale() = default;

  // Reads the stored language (taken as it is), or else the owner's system
  // language when it is one of the suite's, else English. A language taken
  // from the system is not written back.
  void Load();
  // Sets and stores the language; TRUE whatever the write did.
  BOOL Save(DWORD newLanguage);
  // The ID of baseId in language lang; lang = (UINT)-1 means the current one.
  UINT LocalizedId(UINT baseId, UINT lang = static_cast<UINT>(-1)) const;
  // The same ID as a resource name for the platform's dialog and menu
  // calls; null when the ID lies beyond the 16-bit resource IDs (a stored
  // language such as 99), where no file has a resource: the name is never
  // cut to 16 bits, which would find another resource.
  LPCWSTR LocalizedName(UINT baseId, UINT lang = static_cast<UINT>(-1)) const;

  DWORD language = kLanguageEnglish;

  static constexpr const char16_t* kKey = u"SOFTWARE\\Quillon\\VLT";
  static constexpr const char16_t* kValue = u"Locale";

 private:
  CNibRegistry registry_;
};
