#pragma once
// Locale identifiers and code pages. Locales stay Windows locale identifiers
// (LCIDs) in the program, in settings and in error reports; on Linux they
// are taken from the POSIX locale of the environment and mapped to and from
// ICU locale names through ICU, which then serves collation, case mapping,
// date patterns and the other locale information.

#include <string>

namespace win {

constexpr unsigned kLocaleNeutral = 0x0000;
constexpr unsigned kLocaleInvariant = 0x007F;
constexpr unsigned kLocaleUserDefault = 0x0400;
constexpr unsigned kLocaleSystemDefault = 0x0800;
constexpr unsigned kLocaleEnglishUs = 1033;

// Locale information items (the Windows LCTYPE numbers) that the program reads.
enum LocaleItem_t : unsigned {
  kLocaleILanguage = 0x0001,          // language id, four hex digits ("0409")
  kLocaleSAbbrevLangName = 0x0003,    // three-letter language abbreviation ("ENU")
  kLocaleIMeasure = 0x000D,           // "0" metric, "1" US system
  kLocaleSDecimal = 0x000E,           // decimal separator
  kLocaleSThousand = 0x000F,          // digit grouping separator
  kLocaleSDate = 0x001D,              // date separator
  kLocaleSTime = 0x001E,              // time separator
  kLocaleSShortDate = 0x001F,         // short date picture ("M/d/yyyy")
  kLocaleSLongDate = 0x0020,          // long date picture
  kLocaleSIso639LangName = 0x0059,    // "en"
  kLocaleSIso3166CtryName = 0x005A,   // "US"
  kLocaleSEngLanguage = 0x1001,       // "English"
  kLocaleSEngCountry = 0x1002,        // "United States"
  kLocaleSTimeFormat = 0x1003,        // time picture ("h:mm:ss tt")
  kLocaleIDefaultAnsiCodePage = 0x1004,  // "1252"
};

// The user's locale, taken once (on first use) from the environment:
// LC_ALL, else LC_COLLATE, else LANG. For text comparison, numbers and
// code-page look-ups.
unsigned GetUserLocale();
// The same for date and time formatting, from LC_ALL, else LC_TIME, else LANG.
unsigned GetDateTimeLocale();
// The constant "user default" locale (0x400), resolved to GetUserLocale
// wherever a locale is used.
unsigned GetLocaleUserDefault();

// The Windows ANSI code page of the user's locale (1252 for a locale that
// has none of its own), computed once.
unsigned GetAnsiCodePage();
// 20127 (US-ASCII) when this build converts it, else 1252, else the ANSI code page.
unsigned GetAsciiCodePage();
constexpr unsigned GetUtf8CodePage() { return 65001; }
constexpr unsigned GetUtf16CodePage() { return 1200; }

// A locale information item as narrow text (in the ASCII code page). An
// unknown locale or item throws win::Error_t (kErrorInvalidParameter).
std::string GetLocaleInfo(unsigned locale, unsigned item);
// The same as wide text.
std::wstring GetLocaleInfoWide(unsigned locale, unsigned item);

// The LCID of a POSIX locale name ("de_DE.UTF-8", "sr_RS@latin", "en"): a
// language without a territory takes its most likely one; "C", "POSIX", an
// empty name and names ICU does not know give 1033.
unsigned LcidFromPosixLocale(const std::string& posixName);
// The ICU locale name of an LCID ("en_US"); the default-locale constants
// resolve to the user's locale. An LCID that ICU does not know throws
// win::Error_t (kErrorInvalidParameter).
std::string GetIcuLocaleName(unsigned locale);
// The same without throwing: false for an LCID that ICU does not know.
bool FindIcuLocaleName(unsigned locale, std::string& name);
// The Windows ANSI code page of a locale (1252 for one without its own).
unsigned GetAnsiCodePageOf(unsigned locale);

}  // namespace win
