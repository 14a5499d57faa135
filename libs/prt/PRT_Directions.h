#pragma once
// What a print of a route's driving directions holds, as the directions page
// hands it over: the list's columns by index (heading, width, alignment),
// the rows' texts by column index, the route's name and its notes.

#include <cstdint>
#include <string>
#include <vector>

#include "gdi/pc/GDI_LogFont.h"

namespace prt {

// The list's column formats.
inline constexpr int kListFormatLeft = 0;
inline constexpr int kListFormatRight = 1;
inline constexpr int kListFormatCentre = 2;

struct DirectionsColumn_t {
  std::wstring header;
  int width = 0;  // 0: a hidden column, not printed
  int format = kListFormatLeft;
};

struct Directions_t {
  std::wstring routeName;
  std::wstring freeText;
  std::vector<DirectionsColumn_t> columns;
  std::vector<std::vector<std::wstring>> rows;  // by row, one text per column
  LOGFONTW listFont{};
};

// The print job's name of a route: its first 31 characters.
inline std::wstring DirectionsDocumentName(const std::wstring& routeName) { return routeName.substr(0, 31); }

// kTaLeft, kTaRight or kTaCenter for a list format; another raises
// glo::OutOfRange_t.
std::uint32_t ToTextAlignment(int listFormat);

}  // namespace prt
