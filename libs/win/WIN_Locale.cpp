/*
 * Answers Windows-style locale questions from ICU data. The environment's POSIX locale name is
 * turned into an ICU name and then an LCID; queries go the other way, from LCID to ICU name, and
 * then read patterns, symbols or names from ICU or small tables of Windows values. ICU date
 * patterns are rewritten as Windows pictures, from which the separators are also taken. The
 * process's own locales and code pages are settled once, at first use, while pictures and code
 * pages by locale are cached per thread, so those caches need no lock.
 */
#include "win/WIN_Locale.h"

#include <unicode/udat.h>
#include <unicode/uloc.h>
#include <unicode/ulocdata.h>
#include <unicode/unum.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <tuple>
#include <string_view>

#include "glo/GLO_Exception.h"
#include "glo/GLO_StringConv.h"
#include "glo/impl/GLO_Icu.h"
#include "win/WIN_Error.h"

namespace win {
namespace {

// Windows LCIDs carry the sub-language in bits 10..15; 0 and the values
// 0x1E and 0x1F stand for neutral (language-only) locales, which a user's
// locale never is.
bool IsSpecificLcid(unsigned lcid) {
  // 1033 is 0x0409 and gives 1, a specific locale; the bare language 0x0009 gives 0 and is
  // refused.
  const unsigned sub = (lcid >> 10) & 0x3F;
  return sub != 0 && sub < 0x1E;
}

// Fills in the script and country a name leaves open: "zh_TW" becomes "zh_Hant_TW". If ICU fails,
// the name comes back as it was, so callers must cope with missing parts.
std::string IcuLikely(const std::string& name) {
  char out[ULOC_FULLNAME_CAPACITY];
  UErrorCode err = U_ZERO_ERROR;
  uloc_addLikelySubtags(name.c_str(), out, sizeof out, &err);
  return U_SUCCESS(err) ? std::string(out) : name;
}

// An absent part and an ICU error both give an empty string.
std::string IcuPart(int32_t (*get)(const char*, char*, int32_t, UErrorCode*), const std::string& name) {
  char out[ULOC_FULLNAME_CAPACITY];
  UErrorCode err = U_ZERO_ERROR;
  int32_t n = get(name.c_str(), out, sizeof out, &err);
  return U_SUCCESS(err) && n > 0 ? std::string(out, static_cast<std::size_t>(n)) : std::string();
}

std::string Language(const std::string& name) { return IcuPart(uloc_getLanguage, name); }
std::string Script(const std::string& name) { return IcuPart(uloc_getScript, name); }
std::string Country(const std::string& name) { return IcuPart(uloc_getCountry, name); }

// The POSIX name as ICU writes it: the code set is dropped, the script
// modifiers glibc uses become script subtags.
std::string PosixToIcu(std::string name) {
  std::string modifier;
  // The modifier is cut off before the code set because it stands behind it: in
  // "sr_RS.UTF-8@latin", erasing from the dot first would lose "@latin". That name ends as
  // "sr_Latn_RS".
  if (auto at = name.find('@'); at != std::string::npos) {
    modifier = name.substr(at + 1);
    name.erase(at);
  }
  if (auto dot = name.find('.'); dot != std::string::npos) name.erase(dot);
  if (modifier == "latin") modifier = "Latn";
  else if (modifier == "cyrillic") modifier = "Cyrl";
  else if (modifier == "devanagari") modifier = "Deva";
  else modifier.clear();
  // Other modifiers, such as "euro", have been cleared by now and leave no trace. Without a
  // country the script simply goes last: "sr@latin" gives "sr_Latn".
  if (!modifier.empty()) {
    const auto underscore = name.find('_');
    const std::string lang = name.substr(0, underscore);
    const std::string rest = underscore == std::string::npos ? "" : name.substr(underscore);
    name = lang + "_" + modifier + rest;
  }
  return name;
}

// Windows ANSI code page of a language (with its script where the language
// is written in two). Languages that Windows writes in Unicode only have
// none; they take 1252, as an unknown locale does.
unsigned AnsiCodePageOf(const std::string& icuName) {
  // The likely subtags supply the script the choices below depend on: a bare "sr" becomes Cyrillic
  // and gets 1251, while "sr_Latn" gets 1250.
  const std::string full = IcuLikely(icuName);
  const std::string lang = Language(full);
  const std::string script = Script(full);
  const std::string country = Country(full);
  struct Entry_t {
    const char* language;
    unsigned codePage;
  };
  static const Entry_t kByLanguage[] = {
      {"cs", 1250}, {"hu", 1250}, {"pl", 1250}, {"ro", 1250}, {"sk", 1250}, {"sl", 1250},
      {"hr", 1250}, {"sq", 1250}, {"ru", 1251}, {"uk", 1251}, {"be", 1251}, {"bg", 1251},
      {"mk", 1251}, {"kk", 1251}, {"ky", 1251}, {"tt", 1251}, {"ba", 1251}, {"sah", 1251},
      {"tg", 1251}, {"el", 1253}, {"tr", 1254}, {"he", 1255}, {"ar", 1256}, {"fa", 1256},
      {"ur", 1256}, {"ug", 1256}, {"et", 1257}, {"lv", 1257}, {"lt", 1257}, {"vi", 1258},
      {"th", 874},  {"ja", 932},  {"ko", 949},
  };
  // The country test still finds the traditional script when the name carries no script, as when
  // IcuLikely could not add one.
  if (lang == "zh") return script == "Hant" || country == "TW" || country == "HK" || country == "MO" ? 950 : 936;
  // Languages written in two scripts are decided here and are therefore not in the table, which
  // knows only the language.
  if (lang == "sr" || lang == "bs" || lang == "mn" || lang == "az" || lang == "uz") {
    if (script == "Cyrl") return 1251;
    if (lang == "az" || lang == "uz") return 1254;
    return lang == "mn" ? 1251 : 1250;
  }
  for (const auto& e : kByLanguage)
    if (lang == e.language) return e.codePage;
  return 1252;
}

// Windows' three-letter language abbreviations of the common locales; others
// take the ISO 639-2 code of their language.
std::string AbbreviatedLanguageName(unsigned lcid, const std::string& icuName) {
  struct Entry_t {
    unsigned lcid;
    const char* name;
  };
  // Matched on the whole LCID, so regions of one language differ: 1033 gives ENU and 2057 gives
  // ENG. A region not listed falls through to the language code; Spanish in Argentina (11274)
  // gives SPA.
  static const Entry_t kNames[] = {
      {1033, "ENU"}, {2057, "ENG"}, {3081, "ENA"}, {4105, "ENC"}, {5129, "ENZ"}, {6153, "ENI"},
      {1031, "DEU"}, {2055, "DES"}, {3079, "DEA"}, {4103, "DEL"}, {5127, "DEC"}, {1036, "FRA"},
      {2060, "FRB"}, {3084, "FRC"}, {4108, "FRS"}, {5132, "FRL"}, {1034, "ESP"}, {3082, "ESN"},
      {2058, "ESM"}, {1040, "ITA"}, {2064, "ITS"}, {1043, "NLD"}, {2067, "NLB"}, {1046, "PTB"},
      {2070, "PTG"}, {1030, "DAN"}, {1035, "FIN"}, {1044, "NOR"}, {2068, "NON"}, {1053, "SVE"},
      {1039, "ISL"}, {1045, "PLK"}, {1029, "CSY"}, {1038, "HUN"}, {1051, "SKY"}, {1060, "SLV"},
      {1050, "HRV"}, {1048, "ROM"}, {1026, "BGR"}, {1049, "RUS"}, {1058, "UKR"}, {1032, "ELL"},
      {1055, "TRK"}, {1037, "HEB"}, {1025, "ARA"}, {1041, "JPN"}, {1042, "KOR"}, {2052, "CHS"},
      {1028, "CHT"}, {1054, "THA"}, {1066, "VIT"}, {1061, "ETI"}, {1062, "LVI"}, {1063, "LTH"},
      {1057, "IND"}, {1086, "MSL"}, {1081, "HIN"}, {1027, "CAT"}, {1069, "EUQ"}, {1110, "GLC"},
      {1065, "FAR"},
  };
  for (const auto& e : kNames)
    if (e.lcid == lcid) return e.name;
  std::string iso3 = uloc_getISO3Language(icuName.c_str());
  // The cast to unsigned char is required, since toupper is undefined for negative values other
  // than EOF.
  for (char& c : iso3) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return iso3;
}

// The ICU pattern of a date or time style.
std::wstring IcuPattern(const std::string& icuName, UDateFormatStyle time, UDateFormatStyle date) {
  UErrorCode err = U_ZERO_ERROR;
  // ICU takes the time style first and the date style second; UDAT_NONE leaves that half out of
  // the pattern.
  UDateFormat* format = udat_open(time, date, icuName.c_str(), nullptr, 0, nullptr, 0, &err);
  if (U_FAILURE(err)) throw Error_t(__FILE__, __LINE__, kErrorInvalidParameter);
  UChar buffer[256];
  err = U_ZERO_ERROR;
  const int32_t n = udat_toPattern(format, false, buffer, 256, &err);
  // Closed before the result is checked, so the throw below does not leak the formatter.
  udat_close(format);
  // Exactly 256 units would be only a warning to ICU, with no terminator written, so the length is
  // tested besides the error code.
  if (U_FAILURE(err) || n >= 256) throw Error_t(__FILE__, __LINE__, kErrorInvalidParameter);
  return glo::impl::FromUtf16(buffer, n);
}

// An ICU date pattern as a Windows date or time picture. Years are always
// written with four digits, so no date the program shows is ambiguous.
std::wstring IcuPatternToPicture(const std::wstring& pattern) {
  // For example "M/d/yy" becomes "M/d/yyyy", "h:mm:ss a" becomes "h:mm:ss tt", and "EEEE, MMMM d,
  // y" becomes "dddd, MMMM d, yyyy".
  std::wstring out;
  for (std::size_t i = 0; i < pattern.size();) {
    const wchar_t c = pattern[i];
    if (c == L'\'') {  // quoted literal, '' is a quote
      std::size_t end = i + 1;
      while (end < pattern.size()) {
        // A doubled quote inside the literal is stepped over as a pair, so it does not end the
        // literal.
        if (pattern[end] == L'\'' && end + 1 < pattern.size() && pattern[end + 1] == L'\'') end += 2;
        else if (pattern[end] == L'\'') break;
        else ++end;
      }
      // The literal is copied with its quotes, which Windows pictures use too. When the closing
      // quote is missing, end equals the pattern size; the min keeps the copy in range, and i then
      // passes the end and stops the loop.
      out.append(pattern, i, std::min(end + 1, pattern.size()) - i);
      i = end + 1;
      continue;
    }
    if (!((c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z'))) {
      // No-break spaces, which ICU puts before the day period in some locales, become plain ones,
      // so the trimming at the end also recognises them.
      out += (c == 0x202F || c == 0x00A0) ? L' ' : c;
      ++i;
      continue;
    }
    // ICU expresses the width of a field by repeating its letter, so a whole run is translated at
    // once.
    std::size_t run = 1;
    while (i + run < pattern.size() && pattern[i + run] == c) ++run;
    i += run;
    auto repeat = [&](wchar_t letter, std::size_t count) { out.append(count, letter); };
    switch (c) {
      case L'y': case L'u': repeat(L'y', 4); break;
      // Five letters mean a one-letter month name in ICU; Windows pictures stop at four, so longer
      // runs give the full name.
      case L'M': case L'L': repeat(L'M', std::min<std::size_t>(run, 4)); break;
      case L'd': repeat(L'd', std::min<std::size_t>(run, 2)); break;
      // Windows writes weekdays with the day letter: three for the short name, four for the full
      // one. One to three ICU letters all mean the short name.
      case L'E': case L'c': case L'e': repeat(L'd', run <= 3 ? 3 : 4); break;
      // ICU distinguishes hours counted from 0 and from 1, Windows only 12-hour and 24-hour
      // clocks, so both variants share a letter.
      case L'h': case L'K': repeat(L'h', std::min<std::size_t>(run, 2)); break;
      case L'H': case L'k': repeat(L'H', std::min<std::size_t>(run, 2)); break;
      case L'm': repeat(L'm', std::min<std::size_t>(run, 2)); break;
      case L's': repeat(L's', std::min<std::size_t>(run, 2)); break;
      case L'a': case L'b': case L'B': out += L"tt"; break;
      case L'G': out += L"gg"; break;
      default: break;  // zones, fractions, quarters: no Windows picture letter
    }
  }
  // Fields dropped above may leave separators behind them.
  while (!out.empty() && out.back() == L' ') out.pop_back();
  return out;
}

// The first separator between two fields of a picture ("/" in "M/d/yyyy").
std::wstring PictureSeparator(const std::wstring& picture) {
  // Separators may be longer than one character: "d. M. yyyy" gives ". ". The scan stops at a
  // quote, so literal text is not taken for a separator, and a picture of a single field gives an
  // empty string.
  auto isField = [](wchar_t c) { return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z'); };
  std::size_t i = 0;
  while (i < picture.size() && isField(picture[i])) ++i;
  std::size_t end = i;
  while (end < picture.size() && !isField(picture[end]) && picture[end] != L'\'') ++end;
  return picture.substr(i, end - i);
}

// The symbol is returned as ICU has it: a no-break space used for grouping is not replaced here,
// unlike in pictures.
std::wstring NumberSymbol(const std::string& icuName, UNumberFormatSymbol symbol) {
  UErrorCode err = U_ZERO_ERROR;
  UNumberFormat* format = unum_open(UNUM_DECIMAL, nullptr, 0, icuName.c_str(), nullptr, &err);
  if (U_FAILURE(err)) throw Error_t(__FILE__, __LINE__, kErrorInvalidParameter);
  UChar buffer[32];
  err = U_ZERO_ERROR;
  const int32_t n = unum_getSymbol(format, symbol, buffer, 32, &err);
  unum_close(format);
  if (U_FAILURE(err) || n >= 32) throw Error_t(__FILE__, __LINE__, kErrorInvalidParameter);
  return glo::impl::FromUtf16(buffer, n);
}

// Names are asked for in English whatever the locale, and one that does not fit the buffer throws
// instead of being cut.
std::wstring DisplayName(int32_t (*get)(const char*, const char*, UChar*, int32_t, UErrorCode*),
                         const std::string& icuName) {
  UChar buffer[128];
  UErrorCode err = U_ZERO_ERROR;
  const int32_t n = get(icuName.c_str(), "en", buffer, 128, &err);
  if (U_FAILURE(err) || n >= 128) throw Error_t(__FILE__, __LINE__, kErrorInvalidParameter);
  return glo::impl::FromUtf16(buffer, n);
}

// Widens byte by byte, which is right for ASCII only; it is used for hex digits, language codes
// and the like.
std::wstring Widen(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

// The POSIX locale of a category as the C library would choose it.
std::string EnvironmentLocale(const char* category) {
  // The first variable that is set and not empty wins, so an empty LC_ALL does not hide LANG. If
  // none is set, the empty result leads LcidFromPosixLocale to US English.
  for (const char* name : {"LC_ALL", category, "LANG"}) {
    const char* value = std::getenv(name);
    if (value && *value) return value;
  }
  return {};
}

}  // namespace

unsigned LcidFromPosixLocale(const std::string& posixName) {
  const std::string name = PosixToIcu(posixName);
  // Tested after the code set is gone, so "C.UTF-8" counts as "C".
  if (name.empty() || name == "C" || name == "POSIX") return kLocaleEnglishUs;
  const std::string likely = IcuLikely(name);
  const std::string lang = Language(likely);
  // Tried from the name as given to more complete or simpler forms. "de" alone yields the neutral
  // LCID 7, which is refused, whereas "de_DE" yields 1031. A name ICU has no number for gives 0
  // and is refused in the same way.
  const std::string candidates[] = {
      name,
      lang + "_" + Script(likely) + "_" + Country(likely),
      lang + "_" + Country(likely),
  };
  for (const auto& candidate : candidates) {
    const unsigned lcid = uloc_getLCID(candidate.c_str());
    if (IsSpecificLcid(lcid)) return lcid;
  }
  return kLocaleEnglishUs;
}

bool FindIcuLocaleName(unsigned locale, std::string& name) {
  // These constants are not real locales but stand for the user's own, so they are resolved before
  // ICU is asked.
  if (locale == kLocaleNeutral || locale == kLocaleUserDefault || locale == kLocaleSystemDefault)
    locale = GetUserLocale();
  char buffer[ULOC_FULLNAME_CAPACITY];
  UErrorCode err = U_ZERO_ERROR;
  const int32_t n = uloc_getLocaleForLCID(locale, buffer, sizeof buffer, &err);
  // On failure the caller's string is left untouched.
  if (U_FAILURE(err) || n <= 0 || n >= static_cast<int32_t>(sizeof buffer)) return false;
  name.assign(buffer, static_cast<std::size_t>(n));
  return true;
}

std::string GetIcuLocaleName(unsigned locale) {
  std::string name;
  if (!FindIcuLocaleName(locale, name)) throw Error_t(__FILE__, __LINE__, kErrorInvalidParameter);
  return name;
}

unsigned GetAnsiCodePageOf(unsigned locale) {
  // Asked per character by the narrow character classes: remembered per thread.
  thread_local std::map<unsigned, unsigned> known;
  if (auto found = known.find(locale); found != known.end()) return found->second;
  // An unknown locale throws here, before anything is stored, so failures are not remembered.
  const unsigned codePage = AnsiCodePageOf(GetIcuLocaleName(locale));
  known.emplace(locale, codePage);
  return codePage;
}

// Settled by LC_COLLATE at the first call; later changes of the environment have no effect.
unsigned GetUserLocale() {
  static const unsigned locale = LcidFromPosixLocale(EnvironmentLocale("LC_COLLATE"));
  return locale;
}

// Kept apart from GetUserLocale because LC_TIME may name another locale than LC_COLLATE, such as
// English text with German dates.
unsigned GetDateTimeLocale() {
  static const unsigned locale = LcidFromPosixLocale(EnvironmentLocale("LC_TIME"));
  return locale;
}

// Returns the constant itself, not an actual LCID; the lookups above and below replace it with
// GetUserLocale when they get it.
unsigned GetLocaleUserDefault() { return kLocaleUserDefault; }

unsigned GetAnsiCodePage() {
  static const unsigned codePage = [] {
    const std::string text = GetLocaleInfo(GetUserLocale(), kLocaleIDefaultAnsiCodePage);
    char* end = nullptr;
    const unsigned long value = std::strtoul(text.c_str(), &end, 10);
    // The text has to be a number from its start to its end and fit 16 bits, as "1252" does.
    glo::Assert(!text.empty() && *end == '\0' && value <= 0xFFFFu, __FILE__, __LINE__);
    return static_cast<unsigned>(value);
  }();
  return codePage;
}

unsigned GetAsciiCodePage() {
  static const unsigned codePage = glo::IsCodePageSupported(glo::kCodePageUsAscii)       ? glo::kCodePageUsAscii
                                   : glo::IsCodePageSupported(glo::kCodePageWindows1252) ? glo::kCodePageWindows1252
                                                                                         : GetAnsiCodePage();
  return codePage;
}

namespace {

// The Windows picture of a date or time style. Opening an ICU formatter
// costs far more than the formatting that asks for the picture (exports
// format every track point's time), so pictures are kept per thread.
const std::wstring& DateTimePicture(const std::string& icuName, UDateFormatStyle time, UDateFormatStyle date) {
  thread_local std::map<std::tuple<std::string, int, int>, std::wstring> known;
  // The picture depends on both styles and the locale, so all three form the key.
  const auto key = std::make_tuple(icuName, static_cast<int>(time), static_cast<int>(date));
  if (const auto found = known.find(key); found != known.end()) return found->second;
  // Map elements do not move when others are added, so the reference stays valid, but only as long
  // as the calling thread lives.
  return known.emplace(key, IcuPatternToPicture(IcuPattern(icuName, time, date))).first->second;
}

}  // namespace

std::wstring GetLocaleInfoWide(unsigned locale, unsigned item) {
  // Resolved here, although GetIcuLocaleName would do it too, because the language number and
  // abbreviation below need the actual LCID.
  if (locale == kLocaleNeutral || locale == kLocaleUserDefault || locale == kLocaleSystemDefault)
    locale = GetUserLocale();
  const std::string icu = GetIcuLocaleName(locale);
  switch (item) {
    case kLocaleILanguage: {
      char text[8];
      // 1033 gives "0409". The mask limits the text to four digits, so it fits the buffer.
      std::snprintf(text, sizeof text, "%04x", locale & 0xFFFFu);
      return Widen(text);
    }
    case kLocaleSAbbrevLangName: return Widen(AbbreviatedLanguageName(locale, icu));
    case kLocaleIMeasure: {
      UErrorCode err = U_ZERO_ERROR;
      const UMeasurementSystem system = ulocdata_getMeasurementSystem(icu.c_str(), &err);
      // "1" means US units and "0" metric; an ICU error and the British system both give "0".
      return U_SUCCESS(err) && system == UMS_US ? L"1" : L"0";
    }
    case kLocaleSDecimal: return NumberSymbol(icu, UNUM_DECIMAL_SEPARATOR_SYMBOL);
    case kLocaleSThousand: return NumberSymbol(icu, UNUM_GROUPING_SEPARATOR_SYMBOL);
    case kLocaleSShortDate: return DateTimePicture(icu, UDAT_NONE, UDAT_SHORT);
    case kLocaleSLongDate: return DateTimePicture(icu, UDAT_NONE, UDAT_FULL);
    case kLocaleSTimeFormat: return DateTimePicture(icu, UDAT_MEDIUM, UDAT_NONE);
    // Taken from the cached short date picture, so separator and picture agree: "M/d/yyyy" gives
    // "/".
    case kLocaleSDate: return PictureSeparator(DateTimePicture(icu, UDAT_NONE, UDAT_SHORT));
    case kLocaleSTime: return PictureSeparator(DateTimePicture(icu, UDAT_MEDIUM, UDAT_NONE));
    case kLocaleSIso639LangName: return Widen(Language(icu));
    case kLocaleSIso3166CtryName: return Widen(Country(icu));
    case kLocaleSEngLanguage: return DisplayName(uloc_getDisplayLanguage, icu);
    case kLocaleSEngCountry: return DisplayName(uloc_getDisplayCountry, icu);
    case kLocaleIDefaultAnsiCodePage: return std::to_wstring(AnsiCodePageOf(icu));
    default: throw Error_t(__FILE__, __LINE__, kErrorInvalidParameter);
  }
}

std::string GetLocaleInfo(unsigned locale, unsigned item) {
  // The target code page is the same for the whole process, whatever locale is asked about.
  return glo::ToNarrowString(GetLocaleInfoWide(locale, item), GetAsciiCodePage());
}

}  // namespace win
