/*
 * Builds the exceptions of the map layer, decides which engine result codes become exceptions, and
 * converts units and code pages. Messages grow line by line through the constructors, so a search
 * failure carries its error code before its search text.
 */
#include "mpl/MPL_Exception.h"

#include "win/WIN_Locale.h"

namespace mpl {

// Code 3 with the message "Map: 7\n" gives "Map: 7\nError code: 3\n".
MdbException_t::MdbException_t(const char* sourceFile, unsigned line, int code, const std::wstring& message)
    : Exception_t(sourceFile, line, message + L"Error code: " + std::to_wstring(code) + L"\n"), m_code(code) {
  SetDetail(std::to_string(code));
}

SearchException_t::SearchException_t(const char* sourceFile, unsigned line, int code, const std::wstring& text)
    : MdbException_t(sourceFile, line, code) {
  AppendMessage(L"String: " + text + L"\n");
}

void ThrowOnMdbError(int code, const char* sourceFile, unsigned line, int tolerance, std::uint32_t mapId) {
  if (code == 0) return;
  // Tolerance 2 lets codes such as 3 or 7 pass and throws for 1 alone.
  if (tolerance == 2 && code != 1) return;
  if (tolerance == 1 && (code == 3 || code == 4)) return;
  throw MdbException_t(sourceFile, line, code, mapId != 0 ? L"Map: " + std::to_wstring(mapId) + L"\n" : L"");
}

double MdbUnitsToMeters(double value, std::uint8_t unit) {
  const long double v = value;
  switch (unit) {
    case 0:
      return static_cast<double>(v * 0.3048L);
    case 1:
      // Tenths of a foot: 100 gives 10 feet, or 3.048 metres.
      return static_cast<double>(v / 10 * 0.3048L);
    case 2:
      return value;
    case 3:
      return static_cast<double>(v / 10);
    case 4:
      return static_cast<double>(v * 6 * 0.3048L);
    default:
      throw MapException_t(__FILE__, __LINE__, L"Unknown unit code " + std::to_wstring(unit) + L" in the map.\n");
  }
}

unsigned CodePageToLocale(unsigned codePage, unsigned userAnsiCodePage, unsigned userLocale) {
  // Keeps the primary language in the low ten bits and sets the default sublanguage: 0x0807 (Swiss
  // German) becomes 0x0407 (German).
  const unsigned ownLanguage = (userLocale & 0x3FF) | 0x400;
  switch (codePage) {
    case 932:
      return 1041;
    case 936:
      return 2052;
    case 949:
      return 1042;
    case 950:
      return 1028;
    case 1250:
      return userAnsiCodePage == 1250 ? ownLanguage : 1045;
    case 1251:
      return 1049;
    case 1252:
      return userAnsiCodePage == 1252 ? ownLanguage : 1033;
    case 1253:
      return 1032;
    case 1254:
      return 1055;
    default:
      // 1024 is 0x400, the neutral language with the default sublanguage, which Windows takes as
      // the user's default locale.
      return 1024;
  }
}

unsigned CodePageToLocale(unsigned codePage) {
  return CodePageToLocale(codePage, GetUserAnsiCodePage(), win::GetUserLocale());
}

unsigned GetUserAnsiCodePage() {
  // Initialised on the first call, so a later change of the setting is not seen.
  static const unsigned codePage = win::GetAnsiCodePage();
  return codePage;
}

}  // namespace mpl
