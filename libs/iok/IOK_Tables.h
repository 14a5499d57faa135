#pragma once
// The tables between the 8-bit codes of the device records (class, colour,
// display mode, link type and direction) and the database's values, and
// the one-byte symbol codes of the older records.

#include <cstdint>

#include "bin/BIN_istream.h"
#include "bin/BIN_ostream.h"
#include "glo/GLO_Optional.h"
#include "glo/GLO_TwoWayLookupTable.h"
#include "iok/IOK_Smbl102.h"

namespace iok {

// Device code to database value.
using CodeTable_t = glo::TwoWayLookupTable_t<std::uint8_t, std::int32_t>;

// Colours (vdb::Color_t).
const CodeTable_t& GetColor107();
const CodeTable_t& GetColor108();
// The colour half of DsplColor109 (0 to 15, 31 the default colour) and of
// DsplColor110 (0 to 16).
const CodeTable_t& GetColor109();
const CodeTable_t& GetColor110Display();
// Display modes (vdb::DisplayMode_t): Dspl103, also the display half of
// DsplColor109 and DsplColor110; and Dspl104.
const CodeTable_t& GetDspl103();
const CodeTable_t& GetDspl104();
// Waypoint classes (vdb::WaypointType_t::Type_t).
const CodeTable_t& GetType108();
const CodeTable_t& GetType110();
const CodeTable_t& GetType150();
const CodeTable_t& GetType151();
const CodeTable_t& GetType152();
const CodeTable_t& GetType154();
// Route links (vdb::Path_t::Type_t and Direction_t).
const CodeTable_t& GetType210();
const CodeTable_t& GetDirection210();

bool HasCode(const CodeTable_t& table, std::uint8_t code);
// The database value of a code; a code without a row is a program fault:
// the readers only let codes with rows through.
std::int32_t ToValue(const CodeTable_t& table, std::uint8_t code);
glo::Optional_t<std::int32_t> FindValue(const CodeTable_t& table, std::uint8_t code);
// The code of a database value, or the fallback when it has none.
std::uint8_t ToCode(const CodeTable_t& table, std::int32_t value, std::uint8_t fallback);
// The same where a value without a row is a program fault.
std::uint8_t ToCodeOrFail(const CodeTable_t& table, std::int32_t value);

// The 16-bit symbol code kept in one byte on the wire.
class Smbl101_t : public Smbl102_t {
 public:
  Smbl101_t() = default;
  explicit Smbl101_t(const Smbl102_t& code) : Smbl102_t(code) {}
  // One byte, then as the 16-bit reader: a code without a row becomes 18.
  void ReadFrom(bin::istream& in) override;
  // One byte; 18 for a code of 256 or more.
  void WriteTo(bin::ostream& out) const override;
};

// The 16 symbols of D103, D107 and D403: codes 0 to 15.
class Smbl103_t {
 public:
  Smbl103_t() = default;
  // A code above 15 fails the stream.
  void ReadFrom(bin::istream& in);
  void WriteTo(bin::ostream& out) const;
  // 0 for a symbol without a code.
  static Smbl103_t FromSymbol(std::int32_t symbol);
  std::int32_t ToSymbol() const;
  std::uint8_t GetCode() const { return m_code; }

 private:
  std::uint8_t m_code = 0;
};

}  // namespace iok
