#pragma once
// Failures of the map access layer and of the map engine, the rule that
// turns engine result codes into exceptions, and the small conversions the
// map objects share.

#include <cstdint>
#include <string>

#include "glo/GLO_Exception.h"

namespace mpl {

class Exception_t : public glo::Exception_t {
 public:
  Exception_t(const char* sourceFile, unsigned line, const std::wstring& message = {})
      : glo::Exception_t(sourceFile, line, message) {}
};

// A map, a maps database or an index could not be used.
class MapException_t : public Exception_t {
 public:
  MapException_t(const char* sourceFile, unsigned line, const std::wstring& message = {})
      : Exception_t(sourceFile, line, message) {}
};

// The map engine failed: the message followed by "Error code: " + code +
// "\n"; the detail is the code in decimal.
class MdbException_t : public Exception_t {
 public:
  MdbException_t(const char* sourceFile, unsigned line, int code = 0, const std::wstring& message = {});
  int GetCode() const { return m_code; }

 private:
  int m_code;
};

// A directory search failed: "Error code: " + code + "\nString: " + text + "\n".
class SearchException_t : public MdbException_t {
 public:
  SearchException_t(const char* sourceFile, unsigned line, int code, const std::wstring& text);
};

// Returns when the code is tolerated: always 0; with tolerance 1 also 3 and
// 4 (a search ran out); with tolerance 2 everything but 1. Otherwise throws
// MdbException_t whose message is "Map: " + map id + "\n" (none for id 0).
void ThrowOnMdbError(int code, const char* sourceFile, unsigned line, int tolerance, std::uint32_t mapId = 0);

// Depth and height units of the engine to metres: 0 feet, 1 tenths of a
// foot, 2 metres, 3 decimetres, 4 fathoms. The code comes from map data: an
// unknown one raises MapException_t, and readers leave the value absent.
double MdbUnitsToMeters(double value, std::uint8_t unit);

// The language of a label code page as a Windows locale id; 1250 and 1252
// give the user's own language when they are the user's ANSI code page.
unsigned CodePageToLocale(unsigned codePage);
unsigned CodePageToLocale(unsigned codePage, unsigned userAnsiCodePage, unsigned userLocale);
// The ANSI code page of the user's default locale, read once.
unsigned GetUserAnsiCodePage();

}  // namespace mpl
