#pragma once
// The waypoint class code of the user-data files and the display option
// byte, each with its table to the database's values.

#include <cstdint>

namespace rez {

class WaypointClass_t {
 public:
  // A code outside the table raises glo::OutOfRange_t.
  static WaypointClass_t FromCode(std::uint8_t code);
  // The code of a waypoint type. Points of interest (13) are written as map
  // points and waypoints made from photos (14) as user waypoints, the
  // classes whose records carry them best; any other type without a code
  // is a program fault.
  static WaypointClass_t FromType(std::int32_t type);

  std::uint8_t GetCode() const { return m_code; }
  std::int32_t ToType() const;

 private:
  explicit WaypointClass_t(std::uint8_t code) : m_code(code) {}
  std::uint8_t m_code;
};

// The display option byte: bit 0 the symbol, bit 1 the name, bit 2 the
// comment.
class DisplayOption_t {
 public:
  enum Dspl_t : std::uint8_t { kSymbol = 1, kSymbolAndName = 3, kSymbolAndComment = 5 };

  // A byte as read: bits 0 and 1 give kSymbolAndName, else bits 0 and 2
  // kSymbolAndComment, else kSymbol.
  static Dspl_t FromFlags(std::uint8_t flags);
  // The code of a display mode; the image modes (3, 4) have none and are
  // written as kSymbolAndName.
  static Dspl_t FromDisplayMode(std::int32_t mode);
  static std::int32_t ToDisplayMode(Dspl_t code);
};

}  // namespace rez
