#pragma once
// The owner's locale: locale identifiers, locale information and the
// formatting of dates and times with the handheld's pictures. Every answer
// comes from ICU's data for the locale; the owner's locale is device.ini's
// [owner] locale, or the host's LANG when that is empty.

#include "platform/Errors.h"
#include "platform/Types.h"

using LCID = DWORD;
using LANGID = WORD;
using LCTYPE = DWORD;

#define MAKELANGID(primary, sub) (static_cast<LANGID>((static_cast<WORD>(sub) << 10) | static_cast<WORD>(primary)))
#define PRIMARYLANGID(langId) (static_cast<WORD>(static_cast<WORD>(langId) & 0x3ff))
#define SUBLANGID(langId) (static_cast<WORD>(static_cast<WORD>(langId) >> 10))
#define MAKELCID(langId, sortId)                                             \
  (static_cast<LCID>((static_cast<DWORD>(static_cast<WORD>(sortId)) << 16) | \
                     static_cast<DWORD>(static_cast<WORD>(langId))))
#define LANGIDFROMLCID(lcid) (static_cast<LANGID>(lcid))
#define SORTIDFROMLCID(lcid) (static_cast<WORD>((static_cast<DWORD>(lcid) >> 16) & 0xf))

#define LANG_NEUTRAL 0x00
#define LANG_CATALAN 0x03
#define LANG_CHINESE 0x04
#define LANG_GERMAN 0x07
#define LANG_ENGLISH 0x09
#define LANG_SPANISH 0x0a
#define LANG_FRENCH 0x0c
#define LANG_ITALIAN 0x10
#define LANG_JAPANESE 0x11

#define SUBLANG_NEUTRAL 0x00
#define SUBLANG_DEFAULT 0x01
#define SUBLANG_SYS_DEFAULT 0x02
#define SORT_DEFAULT 0x0

#define LANG_SYSTEM_DEFAULT MAKELANGID(LANG_NEUTRAL, SUBLANG_SYS_DEFAULT)
#define LANG_USER_DEFAULT MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT)
#define LOCALE_NEUTRAL 0x0000
#define LOCALE_USER_DEFAULT 0x0400
#define LOCALE_SYSTEM_DEFAULT 0x0800

// Flags GetLocaleInfo accepts beside the type; the platform has no user
// overrides and answers in wide text, so both change nothing.
#define LOCALE_NOUSEROVERRIDE 0x80000000
#define LOCALE_USE_CP_ACP 0x40000000

#define LOCALE_ILANGUAGE 0x00000001
#define LOCALE_SENGLANGUAGE 0x00001001
#define LOCALE_SNATIVELANGNAME 0x00000004
#define LOCALE_SENGCOUNTRY 0x00001002
#define LOCALE_SNATIVECTRYNAME 0x00000008
#define LOCALE_IMEASURE 0x0000000D
#define LOCALE_SDECIMAL 0x0000000E
#define LOCALE_STHOUSAND 0x0000000F
#define LOCALE_SGROUPING 0x00000010
#define LOCALE_SNEGATIVESIGN 0x00000051
#define LOCALE_SCURRENCY 0x00000014
#define LOCALE_SINTLSYMBOL 0x00000015
#define LOCALE_SMONDECIMALSEP 0x00000016
#define LOCALE_SMONTHOUSANDSEP 0x00000017
#define LOCALE_ICURRDIGITS 0x00000019
#define LOCALE_SDATE 0x0000001D
#define LOCALE_STIME 0x0000001E
#define LOCALE_SSHORTDATE 0x0000001F
#define LOCALE_SLONGDATE 0x00000020
#define LOCALE_STIMEFORMAT 0x00001003
#define LOCALE_SYEARMONTH 0x00001006
#define LOCALE_IDATE 0x00000021
#define LOCALE_ILDATE 0x00000022
#define LOCALE_ITIME 0x00000023
#define LOCALE_ITIMEMARKPOSN 0x00001005
#define LOCALE_ICENTURY 0x00000024
#define LOCALE_ITLZERO 0x00000025
#define LOCALE_IDAYLZERO 0x00000026
#define LOCALE_IMONLZERO 0x00000027
#define LOCALE_S1159 0x00000028
#define LOCALE_S2359 0x00000029
#define LOCALE_IFIRSTDAYOFWEEK 0x0000100C
// Day names are numbered from Monday (1) to Sunday (7), as on the handheld.
#define LOCALE_SDAYNAME1 0x0000002A
#define LOCALE_SDAYNAME2 0x0000002B
#define LOCALE_SDAYNAME3 0x0000002C
#define LOCALE_SDAYNAME4 0x0000002D
#define LOCALE_SDAYNAME5 0x0000002E
#define LOCALE_SDAYNAME6 0x0000002F
#define LOCALE_SDAYNAME7 0x00000030
#define LOCALE_SABBREVDAYNAME1 0x00000031
#define LOCALE_SABBREVDAYNAME2 0x00000032
#define LOCALE_SABBREVDAYNAME3 0x00000033
#define LOCALE_SABBREVDAYNAME4 0x00000034
#define LOCALE_SABBREVDAYNAME5 0x00000035
#define LOCALE_SABBREVDAYNAME6 0x00000036
#define LOCALE_SABBREVDAYNAME7 0x00000037
#define LOCALE_SMONTHNAME1 0x00000038
#define LOCALE_SMONTHNAME2 0x00000039
#define LOCALE_SMONTHNAME3 0x0000003A
#define LOCALE_SMONTHNAME4 0x0000003B
#define LOCALE_SMONTHNAME5 0x0000003C
#define LOCALE_SMONTHNAME6 0x0000003D
#define LOCALE_SMONTHNAME7 0x0000003E
#define LOCALE_SMONTHNAME8 0x0000003F
#define LOCALE_SMONTHNAME9 0x00000040
#define LOCALE_SMONTHNAME10 0x00000041
#define LOCALE_SMONTHNAME11 0x00000042
#define LOCALE_SMONTHNAME12 0x00000043
#define LOCALE_SMONTHNAME13 0x0000100E
#define LOCALE_SABBREVMONTHNAME1 0x00000044
#define LOCALE_SABBREVMONTHNAME2 0x00000045
#define LOCALE_SABBREVMONTHNAME3 0x00000046
#define LOCALE_SABBREVMONTHNAME4 0x00000047
#define LOCALE_SABBREVMONTHNAME5 0x00000048
#define LOCALE_SABBREVMONTHNAME6 0x00000049
#define LOCALE_SABBREVMONTHNAME7 0x0000004A
#define LOCALE_SABBREVMONTHNAME8 0x0000004B
#define LOCALE_SABBREVMONTHNAME9 0x0000004C
#define LOCALE_SABBREVMONTHNAME10 0x0000004D
#define LOCALE_SABBREVMONTHNAME11 0x0000004E
#define LOCALE_SABBREVMONTHNAME12 0x0000004F
#define LOCALE_SABBREVMONTHNAME13 0x0000100F
#define LOCALE_SISO639LANGNAME 0x00000059
#define LOCALE_SISO3166CTRYNAME 0x0000005A

#define DATE_SHORTDATE 0x00000001
#define DATE_LONGDATE 0x00000002
#define DATE_USE_ALT_CALENDAR 0x00000004
#define DATE_YEARMONTH 0x00000008
#define DATE_LTRREADING 0x00000010
#define DATE_RTLREADING 0x00000020

#define TIME_NOMINUTESORSECONDS 0x00000001
#define TIME_NOSECONDS 0x00000002
#define TIME_NOTIMEMARKER 0x00000004
#define TIME_FORCE24HOURFORMAT 0x00000008

#ifndef ERROR_INVALID_FLAGS
#define ERROR_INVALID_FLAGS 1004L
#endif

// The owner's locale. The device has one locale, so the system's is the
// owner's too. Never fails: a locale the platform cannot use was replaced
// by en_US (0x0409) when it was read.
LCID GetUserDefaultLCID();
LCID GetSystemDefaultLCID();
LANGID GetUserDefaultLangID();
LANGID GetSystemDefaultLangID();

// Locale information as text. lcid is an LCID or LOCALE_USER_DEFAULT,
// LOCALE_SYSTEM_DEFAULT or LOCALE_NEUTRAL (all three the owner's locale).
// Returns the characters written including the terminator; with cchData 0
// the size needed, writing nothing. Returns 0 with ERROR_INSUFFICIENT_BUFFER
// when the text does not fit (the buffer's content is then undefined), and
// with ERROR_INVALID_PARAMETER for an unknown type or LCID, a negative size
// or a null buffer with a size.
int GetLocaleInfo(LCID lcid, LCTYPE type, LPWSTR lpLCData, int cchData);

// A date as text. picture uses the handheld's date pictures: d dd ddd dddd,
// M MM MMM MMMM, y yy yyyy, g gg, and 'quoted' text ('' is a quote); other
// characters are copied. With a null picture, DATE_SHORTDATE (the default),
// DATE_LONGDATE or DATE_YEARMONTH choose the locale's picture; with a
// picture none of them may be given (ERROR_INVALID_FLAGS). A null date means
// today in local time; the day of the week is computed from the date, never
// read from it. An invalid date fails with ERROR_INVALID_PARAMETER. Returns
// as GetLocaleInfo does.
int GetDateFormat(LCID lcid, DWORD dwFlags, const SYSTEMTIME* lpDate, LPCWSTR lpFormat, LPWSTR lpDateStr, int cchDate);

// A time as text. picture uses the handheld's time pictures: h hh (12-hour),
// H HH (24-hour), m mm, s ss, t tt (the time marker, one letter or whole),
// and 'quoted' text; a null picture is the locale's. TIME_NOSECONDS drops
// the seconds and TIME_NOMINUTESORSECONDS the minutes too, each with the
// separator before it; TIME_NOTIMEMARKER drops the marker and the separator
// next to it; TIME_FORCE24HOURFORMAT shows hours from 0 to 23 and, since a
// marker means nothing then, drops it as TIME_NOTIMEMARKER does. A null time
// means now in local time. Returns as GetLocaleInfo does.
int GetTimeFormat(LCID lcid, DWORD dwFlags, const SYSTEMTIME* lpTime, LPCWSTR lpFormat, LPWSTR lpTimeStr, int cchTime);
